#include "send/Gast1.h"

namespace talvek::send {

using namespace talvek::forms;

Gast1::Gast1()
{
    setCaption(QStringLiteral("Sende-Einheit"));
    setPlace({0, 0, 9600, 6600});
    setCenteredOnFirstShow(true);
    Combo2 = addComboBox(QStringLiteral("Combo2"), {240, 240, 5000, 315}, {.tip = QStringLiteral("Sende-Adresse")});
}

} // namespace talvek::send
