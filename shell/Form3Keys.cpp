// The hub's function keys (the window previews every key before its focused control).

#include "shell/Form3.h"

#include "browser/Lupe.h"
#include "browser/Zwischablage.h"
#include "common/CursorKeys.h"
#include "common/FunctionKeys.h"
#include "common/Helpers.h"
#include "pages/PageHost.h"
#include "shell/Program.h"
#include "shell/hilfe1.h"
#include "shell/homeoeffnen.h"

namespace talvek::shell {

using namespace talvek::forms;

// RunFunctionKey() is asked first and, when it returns true, ends the handling. The switch then
// takes the keys the hub handles itself, and the rest goes to RunCursorKey().
void Form3::keyDown(KeyArgs &k)
{
    // The same steps as openHelpWindowAboveHub() in Form3Launchers.cpp, so F1 and a click on
    // hilfeL1 open the window alike; keep the two in step.
    const auto showHelpWindow = [] {
        step([] {
            hilfe1 &h = forms::show<hilfe1>();
            h.Timer1->setInterval(500);
            h.Timer1->setEnabled(true);
        });
    };
    if (common::RunFunctionKey(k, {.escape = [this] { endProcedure(); },
                                   .f1 = showHelpWindow,
                                   .f3 = [this] { ClickPageElement(Browser, QStringLiteral("stop")); }}))
        return;
    switch (k.key) {
    case Qt::Key_F4:
        forms::show<browser::Lupe>();
        break;
    case Qt::Key_F5:
        forms::show<homeoeffnen>();
        break;
    case Qt::Key_F7:
        readClipboardAloud();
        break;
    // This Check1 belongs to the help window, not to the hub: F8 sets it to 0 and F11 to 1.
    case Qt::Key_F8:
        form<hilfe1>().Check1->setValue(0);
        break;
    case Qt::Key_F9:
        forms::show<browser::Zwischablage>();
        break;
    case Qt::Key_F11:
        form<hilfe1>().Check1->setValue(1);
        break;
    default:
        common::RunCursorKey(k, Picture1M); // F10, F12
        break;
    }
}

} // namespace talvek::shell
