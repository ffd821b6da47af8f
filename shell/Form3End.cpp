// Hiding the hub and every end of the program: "&ENDE" (schließen), "E N D E" (Label7,
// which first closes the units' windows), Escape and closing the window all run the end
// procedure, once per process.

#include "shell/Form3.h"

#include "common/Helpers.h"
#include "receive/TextWindows.h"
#include "send/Gast1.h"
#include "shell/Program.h"
#include "shell/TrayIcon.h"
#include "shell/Units.h"

namespace talvek::shell {

using namespace talvek::forms;
using common::PlaySoundFile;

void Form3::wireEnd()
{
    on(schliessen, &CommandButton::Click, [this] { endProcedure(); });
    on(Label7, &Label::Click, [this] {
        step([] { closeClipboardMonitor(); });
        step([] { closeProgramChooser(); });
        step([] { forms::unload<receive::F3>(); });
        step([] { forms::unload<receive::F4>(); });
        step([] { closeWordTranslator(); });
        step([] { closeTextTranslator(); });
        step([] { closeMorseUnit(); });
        endProcedure();
    });
    on(verstecken, &CommandButton::Click, [this] {
        hideHub();
        PlaySoundFile(QStringLiteral("verstecken1"));
    });
    on(Label14, &Label::Click, [this] { verstecken->press(); });
}

bool Form3::queryUnload(UnloadReason)
{
    // However the hub is closed, the program ends.
    endProcedure();
    return true;
}

void Form3::hideHub()
{
    if (trayIcon().isAvailable())
        hide();
}

void Form3::endProcedure()
{
    if (!beginEnd())
        return;
    m_ended = true;
    step([] { forms::unload<receive::F3>(); });
    step([] { forms::unload<receive::F4>(); });
    step([&] { ShowDesktopIcons(); });
    step([] { trayIcon().remove(); });
    // A send on its way ends now rather than at its time-out; what did not go is kept for
    // the next start.
    step([] { send::Gast1::giveUpAllSends(); });
    endProcess();
}

} // namespace talvek::shell
