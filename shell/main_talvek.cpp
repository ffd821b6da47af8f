// talvek: the main program of the suite.
//
// TALVEK_REPORT_SHOWN=1 makes the program print the line "talvek: hub shown" once the hub
// window is shown and the event loop runs (for measuring the start).
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "shell/Program.h"
#include "shell/zeichen.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>
#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvek"));
    // Hidden units and the tray keep the program alive; only the end procedure ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    const QString error = talvek::files::initProgramFolder();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        QMessageBox::critical(nullptr, QStringLiteral("Talvek"), error);
        return 1;
    }
    // The session ending closes the tray window by code: the icon goes and the program ends.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [](QSessionManager &) {
        if (talvek::forms::isLoaded<talvek::shell::zeichen>())
            talvek::forms::form<talvek::shell::zeichen>().unload();
    });
    talvek::shell::startProgram();
    if (qEnvironmentVariableIntValue("TALVEK_REPORT_SHOWN") == 1)
        QMetaObject::invokeMethod(
            &app,
            [] {
                std::printf("talvek: hub shown\n");
                std::fflush(stdout);
            },
            Qt::QueuedConnection);
    const int rc = app.exec();
    talvek::forms::destroyAllForms();
    return rc;
}
