// A small program for test_window_end, started as a process of its own so that it runs its
// own event loop as a program does. It shows windows of the forms layer, closes them as a
// program's user would and prints a line at each step:
//
//   window_end others busy|waits  - ends by its own command only (as talvek): two windows;
//       one is closed while its work runs (a Busy hold, or work it waits for), the work
//       ends, and the program must go on ("alive") until it reads "end" on its input.
//   window_end last busy|waits    - ends with its last window: the only window is closed
//       while its work runs; the program ends once the work has ended.
//   window_end last idle          - ends with its last window, closed with nothing running.
//   window_end last hidden        - ends with its last window: one window hidden (still
//       loaded), the other closed; the program goes on until the hidden one is unloaded.
//
// "exec returned <rc>" is its last line when its event loop ends.
#include "clock/Clock.h"
#include "forms/Form.h"

#include <QApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

using namespace talvek;
using namespace talvek::forms;

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// A window whose closing may have to wait for its work, as a send window does.
class Worker : public Form {
public:
    Worker()
    {
        setCaption("Senden");
        setPlace({0, 0, 3000, 1500});
    }
    bool queued = false; // work queued that will run under a Busy hold

    // The queued work runs (under a hold, as the windows run theirs) and is done.
    void runQueued()
    {
        const Busy busy(*this);
        queued = false;
    }

protected:
    bool waitsForWork() const override { return queued; }
};

class Hub : public Form {
public:
    Hub()
    {
        setCaption("Hub");
        setPlace({0, 0, 3000, 1500});
    }
};

// Closes the worker while its work runs; ends the work ms later.
void closeWhileWorking(Worker &w, bool busy, int ms)
{
    std::shared_ptr<Form::Busy> hold;
    if (busy)
        hold = std::make_shared<Form::Busy>(w);
    else
        w.queued = true;
    w.close();
    say("closed");
    singleShot(ms, qApp, [&w, hold, busy]() mutable {
        say("work ends");
        if (busy)
            hold.reset();
        else
            w.runQueued();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_end others|last busy|waits|idle|hidden\n");
        return 2;
    }
    const bool last = std::strcmp(argv[1], "last") == 0;
    const QByteArray how = argv[2];
    if (last)
        endWithLastWindow();
    else
        QApplication::setQuitOnLastWindowClosed(false); // as talvek: hidden windows and a tray keep it

    // Never more than this, whatever happens: the test must not hang.
    singleShot(20000, &app, [] {
        say("watchdog");
        QCoreApplication::exit(3);
    });
    // The program's own end command.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char buffer[64];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0 && std::strncmp(buffer, "end", 3) == 0) {
            say("ended by command");
            QCoreApplication::exit(0);
        } else if (n <= 0) {
            input.setEnabled(false);
        }
    });

    Worker &w = show<Worker>();
    QObject::connect(&w, &QObject::destroyed, &app, [] {
        say("window gone");
        // Some turns of the event loop later the program still runs.
        singleShot(200, qApp, [] { say("alive"); });
    });
    if (!last || how == "hidden")
        show<Hub>();

    singleShot(50, &app, [&w, last, how] {
        if (how == "busy" || how == "waits") {
            closeWhileWorking(w, how == "busy", last ? 300 : 100);
        } else if (how == "idle") {
            w.close();
            say("closed");
        } else if (how == "hidden") {
            form<Hub>().hide();
            w.close();
            say("closed");
            singleShot(400, qApp, [] {
                say("unloading the hidden one");
                unload<Hub>();
            });
        }
        (void)last;
    });
    say("started");
    const int rc = app.exec();
    std::printf("exec returned %d\n", rc);
    std::fflush(stdout);
    destroyAllForms();
    return rc;
}
