// A small program for test_print_deadline, started as a process of its own:
//   page_setup_quit setup  - asks for the page setup (Qt's real one, at the print server
//                            CUPS_SERVER names) and quits 1.5 s later, while the page setup
//                            still looks up its printer; it prints "quit" as it quits.
//   page_setup_quit show   - shows a window and prints "shown" once it is on the screen.
#include "forms/Dialogs.h"
#include "forms/Printer.h"
#include "forms/TestDialogs.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstring>

using namespace talvek;
using namespace talvek::forms;

namespace {

// The test's dialogs, but the page setup is Qt's real one.
struct RealPageSetup : TestDialogs {
    std::optional<QPageLayout> pageSetup(const PageSetupRequest &r) override { return Dialogs::real().pageSetup(r); }
};

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "setup") == 0) {
        RealPageSetup dialogs;
        SeamInstall<Dialogs> installed(&dialogs);
        setPrintTimeLimit(120000); // only the quit ends the lookup
        QTimer::singleShot(0, [] { (void)pageSetup(QPageLayout()); });
        QTimer::singleShot(1500, &app, [&app] {
            say("quit");
            app.quit();
        });
        return app.exec();
    }
    if (argc == 2 && std::strcmp(argv[1], "show") == 0) {
        QWidget window;
        window.resize(200, 100);
        window.show();
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            if (window.windowHandle() && window.windowHandle()->isExposed()) {
                say("shown");
                app.quit();
            }
        });
        poll.start(10);
        QTimer::singleShot(20000, &app, [&app] { app.exit(1); });
        return app.exec();
    }
    std::fprintf(stderr, "usage: page_setup_quit setup|show\n");
    return 2;
}
