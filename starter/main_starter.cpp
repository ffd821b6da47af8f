// Start-Talvek: the starter of the suite. It shows its one window and ends with it.
// TALVEK_REPORT_SHOWN=1 makes it print "Start-Talvek: erste shown" once the window is shown.
#include "common/ProgramStart.h"
#include "common/ShownReporter.h"
#include "common/TerminationSignals.h"
#include "desktop/StartWarmUp.h"
#include "forms/Dialogs.h"
#include "forms/Form.h"
#include "forms/Look.h"
#include "starter/erste.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Fonts and plug-ins load on a thread of their own while the application object is made.
    talvek::desktop::StartWarmUp warmUp({.tasks = {talvek::forms::prepareWindowFonts}});
    QApplication app(argc, argv);
    warmUp.applicationMade();
    // The program folder holds the pages the starter opens by relative names.
    if (!talvek::common::startProgram({.name = QStringLiteral("Start-Talvek"),
                                       .errorTitle = QStringLiteral("Start-Talvek"),
                                       .quitOnLastWindowClosed = false}))
        return 1;
    talvek::forms::endWithLastWindow();
    talvek::common::catchTerminationSignals(&app, [] {
        if (talvek::forms::isLoaded<talvek::starter::erste>())
            talvek::forms::form<talvek::starter::erste>().unload();
    });
    talvek::forms::setProgramTitle(QCoreApplication::applicationName());
    auto &w = talvek::forms::show<talvek::starter::erste>();
    // The program ends with its only window, however it goes (Esc, "&EXIT", the close box).
    QObject::connect(&w, &talvek::forms::Form::unloaded, &app, [] { QCoreApplication::quit(); },
                     Qt::QueuedConnection);
    // For tests of the real program: a line once the window is shown.
    talvek::common::reportShownWhenAsked(w, "Start-Talvek: erste shown");
    const int rc = app.exec();
    talvek::forms::destroyAllForms();
    return rc;
}
