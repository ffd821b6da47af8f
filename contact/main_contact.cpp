// Talvek-NR: the contact program. It starts with the contact window and ends with its last
// window.
#include "contact/Gast1.h"
#include "contact/Program.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const int savedErrno = errno;
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &c, 1);
    errno = savedErrno;
}

// A termination signal (the session ending, kill, Ctrl+C) closes the contact window as its
// close box does, once the event loop has it; the program then ends with it.
void catchTerminationSignals(QObject *context)
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [] {
        char buf[16];
        while (::read(g_signalPipe[0], buf, sizeof buf) > 0) {
        }
        if (talvek::forms::isLoaded<talvek::contact::Gast1>())
            talvek::forms::form<talvek::contact::Gast1>().unload();
        QCoreApplication::exit(0);
    });
    struct sigaction sa = {};
    sa.sa_handler = onTerminationSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGHUP, SIGINT})
        ::sigaction(sig, &sa, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Talvek-NR"));
    QApplication::setQuitOnLastWindowClosed(true);
    const QString error = talvek::files::initProgramFolder();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        QMessageBox::critical(nullptr, QStringLiteral("Talvek-NR"), error);
        return 1;
    }
    catchTerminationSignals(&app);
    talvek::contact::startContactProgram();
    const int rc = app.exec();
    talvek::contact::endContactProgram();
    return rc;
}
