// The program's end while a share copy stalls inside Samba's library, built with
// AddressSanitizer and UBSan (tests/net/CMakeLists.txt builds the share layer and the layers
// below it instrumented into this program): the event loop ends in the middle of the copy,
// as a user's quit ends it, and the program's statics go. The end must stop the copy and wait
// for its worker, so that nothing of the layer runs on or posts into what is gone.
//
//   share_end_sanitized [end]      the end as talvek's main calls it (shutDownShares())
//   share_end_sanitized statics    the end left to the statics alone
//
// Exit status 0: clean (a sanitizer's finding ends the program with a status of its own);
// 1: a check failed; 77: no share server here (the test skips).

#include "LocalShareServer.h"
#include "clock/Clock.h"
#include "clock/Timer.h"
#include "net/ServerSettings.h"
#include "net/ShareAsync.h"
#include "tests/send/TcpRelay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace talvek;

namespace {

int failed(const char *what)
{
    std::fprintf(stderr, "share_end_sanitized: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool atStatics = argc > 1 && qstrcmp(argv[1], "statics") == 0;
    QTemporaryDir home;
    if (!home.isValid())
        return failed("no temporary folder");
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());

    testing::LocalShareServer server;
    QString why;
    if (!server.ensure(&why)) {
        std::fprintf(stderr, "share_end_sanitized: skipped: %s\n", qPrintable(why));
        return 77;
    }
    // The server as a relay passes it on, so that the test can hold it silent.
    test::TcpRelay relay(server.settings.smbPort);
    net::ShareSettings through = server.settings;
    through.smbPort = relay.port();
    if (!through.save(net::settingsFilePath()))
        return failed("the settings cannot be written");
    net::setShareTimeoutMs(1000); // the stalled step comes back within the end's wait

    const QString folder = QStringLiteral("ende-sanitized-%1-%2")
                               .arg(QCoreApplication::applicationPid())
                               .arg(atStatics ? QStringLiteral("statics") : QStringLiteral("end"));
    const QString onDisk = server.onDisk(QStringLiteral("USER01"), folder);
    if (!QDir().mkpath(onDisk) || !QFile::setPermissions(onDisk, QFileDevice::Permissions(0x7777)))
        return failed("the share's folder cannot be made");
    QFile local(home.path() + QStringLiteral("/Gast.txt"));
    if (!local.open(QIODevice::WriteOnly) || local.write("zum Schluss\r\n") < 0)
        return failed("the local file cannot be written");
    local.close();

    int answers = 0;
    {
        QObject window; // the answers' context, gone before the statics as a window is
        relay.hold(true);
        for (int i = 0; i < 2; ++i) // one stalls inside the library, one waits for its turn
            net::startShareCopy(local.fileName(), server.unc(QStringLiteral("USER01"), folder), true, &window,
                                [&](const net::ShareResult &) { ++answers; });
        // The user quits once the first copy is inside the library (it has reached the server).
        Timer poll(&window, 10, true);
        QObject::connect(&poll, &Timer::timeout, &window, [&] {
            if (relay.accepted() > 0)
                QCoreApplication::exit(0);
        });
        app.exec();
        if (!atStatics) {
            net::shutDownShares();
            if (net::runningShareOperations() != 0)
                return failed("a share operation outlived the end");
            QCoreApplication::processEvents();
            if (answers != 0)
                return failed("an answer came after the end");
        }
    }
    const bool landed = !QDir(onDisk).entryList(QDir::Files | QDir::Hidden).isEmpty();
    QDir(onDisk).removeRecursively();
    if (landed && !atStatics)
        return failed("a copy stopped by the end landed in the share");
    return 0; // the relay closes its connections; the rest is the statics' end (and the sanitizers' word on it)
}
