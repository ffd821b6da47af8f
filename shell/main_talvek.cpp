// talvek: the main program of the suite.
//
// TALVEK_REPORT_SHOWN=1 makes the program print the line "talvek: hub shown" once the hub
// window is first exposed on the screen (for measuring the start).
#include "common/ProgramStart.h"
#include "common/TerminationSignals.h"
#include "desktop/Sound.h"
#include "desktop/StartWarmUp.h"
#include "files/BackgroundWrites.h"
#include "forms/Form.h"
#include "forms/Look.h"
#include "net/AsyncFetch.h"
#include "net/ShareAsync.h"
#include "shell/Form3.h"
#include "shell/Program.h"
#include "shell/ShownReporter.h"
#include "shell/StartPictures.h"
#include "shell/zeichen.h"

#include <QApplication>
#include <QSessionManager>

namespace {

// The tray window closed by code, as the system does when the session ends: the icon
// goes, the desktop icons come back and the program ends through its end procedure.
void closeTrayWindow()
{
    if (talvek::forms::isLoaded<talvek::shell::zeichen>())
        talvek::forms::form<talvek::shell::zeichen>().unload();
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and plug-ins load on a thread of their own while the application object is made.
    talvek::desktop::StartWarmUp warmUp({.pictureReaders = true,
                                         .tasks = {talvek::forms::prepareWindowFonts},
                                         .libraries = {talvek::desktop::kSoundLibraryFile}});
    QApplication app(argc, argv);
    warmUp.applicationMade();
    // The start's pictures unpack on a thread of their own while the folder is read.
    talvek::shell::StartPictures pictures(talvek::shell::startPictureNames());
    // Hidden units and the tray keep the program alive; only the end procedure ends it.
    if (!talvek::common::startProgram(
            {.name = QStringLiteral("talvek"), .errorTitle = QStringLiteral("Talvek"), .quitOnLastWindowClosed = false}))
        return 1;
    // The session ending closes the tray window by code: the icon goes and the program ends.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager &) { closeTrayWindow(); });
    // A termination signal (the session ending, kill, Ctrl+C) ends the program the same way.
    talvek::common::catchTerminationSignals(&app, closeTrayWindow);
    talvek::shell::startProgram();
    pictures.startEnded();
    if (qEnvironmentVariableIntValue("TALVEK_REPORT_SHOWN") == 1 && talvek::forms::isLoaded<talvek::shell::Form3>())
        talvek::shell::ShownReporter::watch(talvek::forms::form<talvek::shell::Form3>(), &app);
    const int rc = app.exec();
    talvek::net::shutDownFetches(); // no answer comes into a window that is going
    talvek::net::shutDownShares();  // nor a share operation's; none is left running
    talvek::files::stopBackgroundWrites(); // what the windows handed over lands before the end
    talvek::forms::destroyAllForms();
    return rc;
}
