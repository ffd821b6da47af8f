#include "receive/vergleich2.h"

#include "addresses/Adressen.h"

namespace talvek::receive {

using namespace talvek::forms;

vergleich2::vergleich2()
{
    setCaption(QStringLiteral("Aufnahme-Einheit"));
    setPlace({0, 0, 9600, 6600});
    setCenteredOnFirstShow(true);
    Combo3 = addComboBox(QStringLiteral("Combo3"), {240, 240, 5000, 315});
    Combo4 = addComboBox(QStringLiteral("Combo4"), {240, 720, 5000, 315});
}

void vergleich2::load()
{
    // The address splash, which fills this window's address boxes (while the splash itself
    // is loading, the program's start creates this window from there, and it fills them).
    step([] { addresses::Adressen::showForUnit(); });
}

} // namespace talvek::receive
