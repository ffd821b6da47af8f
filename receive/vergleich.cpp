#include "receive/vergleich.h"

namespace talvek::receive {

using namespace talvek::forms;

vergleich::vergleich()
{
    setCaption(QStringLiteral("Zentrale-Einheit"));
    setPlace({0, 0, 9600, 6600});
    setCenteredOnFirstShow(true);
    ComboG = addComboBox(QStringLiteral("ComboG"), {240, 240, 5000, 315});
    Combo1 = addComboBox(QStringLiteral("Combo1"), {240, 720, 5000, 315});
    start1 = addButton(QStringLiteral("start1"), QStringLiteral("start1"), {240, 7200, 1200, 375}, {.tabStop = false});
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("Command5"), {1560, 7200, 1200, 375}, {.tabStop = false});
}

} // namespace talvek::receive
