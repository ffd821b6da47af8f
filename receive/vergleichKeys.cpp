// The central unit's function keys (the window sees every key before its focused control;
// Shift, Ctrl and Alt are not looked at, and the key goes on to the control afterwards).
// F3 stops the program's speech page only: channel 2 speaks on this window's own page,
// which only "Ton -Stop" stops.

#include "receive/vergleich.h"

#include "browser/Browser1B.h"
#include "common/CursorKeys.h"
#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"

namespace talvek::receive {

using namespace talvek::forms;

void vergleich::keyDown(KeyArgs &k)
{
    if (common::RunFunctionKey(k, {.escape = [this] { schliessen->press(); }}))
        return;
    if (k.key == Qt::Key_F7)
        step([] { form<browser::Browser1B>().zwisch->press(); });
    else
        common::RunCursorKey(k, Picture1M);
}

} // namespace talvek::receive
