#include "translate/uebersetzer.h"

#include "common/Helpers.h"

namespace talvek::translate {

using namespace talvek::forms;

uebersetzer::uebersetzer()
{
    setPlace({0, 0, 9000, 6000});
    setCenteredOnFirstShow(true);
    beende3 = addButton(QStringLiteral("beende3"), QStringLiteral("&X"), {8400, 120, 375, 375});
    Timer1 = addTimer(QStringLiteral("Timer1"), 0, false);
    on(beende3, &CommandButton::Click, [this] {
        step([] { common::PlaySoundFile(QStringLiteral("Tschuess")); });
        Timer1->setEnabled(false);
        unload();
    });
}

} // namespace talvek::translate
