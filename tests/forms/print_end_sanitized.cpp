// The program's end while a print job does not come back, under AddressSanitizer and UBSan:
// the forms layer built instrumented into a small program of its own. A job waits at a print
// server that does not answer when the application quits; the end waits for the print
// worker a while and lets it go; the job comes back while the program's statics are being
// destroyed, and the worker ends then. The sanitizers end the run with an error on any use
// of what is gone; no outcome is delivered after the end.

#include "forms/Printer.h"
#include "tests/forms/GatedPrinter.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace talvek;

namespace {

// The print server: it answers when the statics go. Made before the print worker's statics,
// so it goes after them.
struct Server {
    test::GatedPrinter printer;
    ~Server()
    {
        printer.open();
        for (int i = 0; i < 200 && printer.running.load() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the worker's last steps
        std::fprintf(stderr, "the job came back after the end\n");
    }
};

} // namespace

int main(int argc, char **argv)
{
    static Server server;
    SeamInstall<forms::Printer> installed(&server.printer);
    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        bool delivered = false;
        forms::startPrintPage({}, QStringLiteral("Brief"), nullptr, [&](forms::PrintOutcome) { delivered = true; });
        forms::startPrintPage({}, QStringLiteral("danach"), nullptr, [&](forms::PrintOutcome) { delivered = true; });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &app, [&] {
            if (server.printer.running.load() == 1)
                app.quit(); // the end, with the job at the server
        });
        poll.start(1);
        app.exec();
        QCoreApplication::processEvents();
        if (delivered || forms::runningPrints() != 0) {
            std::fprintf(stderr, "an outcome came after the end\n");
            rc = 1;
        }
    }
    std::fprintf(stderr, "ended while a job was at the print server\n");
    return rc;
}
