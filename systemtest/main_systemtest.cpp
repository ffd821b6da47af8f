// Systemtest: finds out what the suite needs on this computer and what is missing, and
// installs it. It links only Qt's Core, Gui and Widgets and the windows layer, so that it
// starts where what it reports is missing. It writes no settings and does not touch the
// program folder: it reports on it as it finds it.
// TALVEK_REPORT_SHOWN=1 makes it print "Systemtest: Form1 shown" once the window is shown.
#include "common/ShownReporter.h"
#include "desktop/Language.h"
#include "desktop/StartWarmUp.h"
#include "forms/Dialogs.h"
#include "forms/Form.h"
#include "forms/Look.h"
#include "systemtest/Form1.h"

#include <QApplication>
#include <csignal>
#include <cstdio>

int main(int argc, char **argv)
{
    // Fonts and plug-ins load on a thread of their own while the application object is made.
    talvek::desktop::StartWarmUp warmUp({.tasks = {talvek::forms::prepareWindowFonts}});
    QApplication app(argc, argv);
    warmUp.applicationMade();
    talvek::desktop::installGermanQtTexts(); // Qt's own dialogs speak German
    QApplication::setApplicationName(QStringLiteral("Systemtest"));
    QApplication::setQuitOnLastWindowClosed(false);
    talvek::forms::setProgramTitle(QStringLiteral("System-Test Talvek"));
    auto &w = talvek::forms::show<talvek::systemtest::Form1>();
    // The program ends with its main window, however it goes.
    QObject::connect(&w, &talvek::forms::Form::unloaded, &app, [] { QCoreApplication::quit(); },
                     Qt::QueuedConnection);
    talvek::common::reportShownWhenAsked(
        w, "Systemtest: Form1 shown (pid " + QByteArray::number(QCoreApplication::applicationPid()) + ')');
    const int rc = app.exec();
    talvek::forms::destroyAllForms();
    return rc;
}
