#pragma once
// A CUPS server of the test's own: cupsd with its configuration and files in a temporary
// folder, listening on a free loopback port and on a socket file there. No printers, unless
// addRawPrinter() names one before the start: a raw queue (no filters, no driver) whose
// jobs the server keeps in its spool folder as they came (spooledDocuments()); the queue
// can start stopped (it takes jobs and holds them) or refusing jobs. It ends with the
// object. cupsd wants root (as CI has); where it cannot run, start() says why.

#include "tests/support/HelperProcess.h"
#include "tests/support/Loopback.h"
#include "tests/support/LoopbackServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <poll.h>
#include <vector>

namespace talvek::test {

class CupsServer : public HelperProcess {
public:
    CupsServer() = default;
    ~CupsServer() { stop(); }

    // Starts cupsd; an empty string when it answers on its port and socket, else what
    // went wrong.
    QString start()
    {
        const QString cupsd =
            findProgram(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        if (const QString why =
                whyNotReady(cupsd, QStringLiteral("cupsd is missing (package cups-daemon, tools/debian-packages.txt)"));
            !why.isEmpty())
            return why;
        for (const char *sub : {"spool", "tmp", "cache", "state", "log"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
        m_port = freeLoopbackPort();
        if (m_port == 0)
            return QStringLiteral("no free port");

        const QString d = m_dir.path();
        if (!writeFile(QStringLiteral("cupsd.conf"),
                       QStringLiteral("Listen 127.0.0.1:%1\n"
                                      "Listen %2\n"
                                      "LogLevel warn\n"
                                      "Browsing No\n"
                                      "WebInterface No\n"
                                      "PreserveJobFiles Yes\n"
                                      "DefaultAuthType None\n"
                                      "<Location />\n"
                                      "  Order allow,deny\n"
                                      "  Allow all\n"
                                      "</Location>\n")
                           .arg(m_port)
                           .arg(socketPath()))
            || !writeFile(QStringLiteral("cups-files.conf"),
                          QStringLiteral("ServerRoot %1\n"
                                         "RequestRoot %1/spool\n"
                                         "TempDir %1/tmp\n"
                                         "CacheDir %1/cache\n"
                                         "StateDir %1/state\n"
                                         "ErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\n"
                                         "PageLog %1/log/page_log\n"
                                         "FileDevice Yes\n")
                              .arg(d)))
            return QStringLiteral("cannot write the configuration");

        if (!m_printer.isEmpty()
            && !writeFile(QStringLiteral("printers.conf"),
                          QStringLiteral("<DefaultPrinter %1>\n"
                                         "Info %1\n"
                                         "DeviceURI file:///dev/null\n"
                                         "State %2\n"
                                         "Accepting %3\n"
                                         "Shared No\n"
                                         "</DefaultPrinter>\n")
                              .arg(m_printer)
                              .arg(m_queue == Stopped ? QStringLiteral("Stopped") : QStringLiteral("Idle"))
                              .arg(m_queue == Refusing ? QStringLiteral("No") : QStringLiteral("Yes"))))
            return QStringLiteral("cannot write the printer");

        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!launch(cupsd,
                    {QStringLiteral("-f"), QStringLiteral("-c"), m_dir.filePath(QStringLiteral("cupsd.conf")),
                     QStringLiteral("-s"), m_dir.filePath(QStringLiteral("cups-files.conf"))}))
            return QStringLiteral("cupsd did not start");
        if (!waitUntilUp([&] { return QFile::exists(socketPath()) && loopbackAccepts(m_port); }))
            return QStringLiteral("cupsd did not come up: ") + errorLog();
        return QString();
    }

    enum Queue {
        Idle,     // prints what it takes
        Stopped,  // takes jobs and holds them until it is started again
        Refusing, // takes no jobs
    };
    // A raw queue named name, the server's default printer (call before start()).
    void addRawPrinter(const QString &name, Queue queue = Idle)
    {
        m_printer = name;
        m_queue = queue;
    }
    // The documents of every job the server took, as they came, oldest first.
    QStringList spooledDocuments() const
    {
        QDir spool(m_dir.filePath(QStringLiteral("spool")));
        QStringList out;
        for (const QString &f : spool.entryList({QStringLiteral("d*")}, QDir::Files, QDir::Name))
            out << spool.filePath(f);
        return out;
    }

    int port() const { return m_port; }
    QString socketPath() const { return m_dir.filePath(QStringLiteral("cups.sock")); }
    QString errorLog() const { return fileText(QStringLiteral("log/error_log"), QStringLiteral("(no log)")); }

private:
    int m_port = 0;
    QString m_printer;
    Queue m_queue = Idle;
};

// A print server that is none: it takes every connection on a loopback port (point
// CUPS_SERVER at "127.0.0.1:" + port()) and then never answers (Silent: it reads what
// comes and keeps the connection open) or hangs up once the first bytes of a request have
// come (HangsUp).
class BrokenPrintServer : public LoopbackServer {
public:
    enum Kind { Silent, HangsUp };
    explicit BrokenPrintServer(Kind kind)
    {
        serveOn([this, kind] { serve(kind); });
    }
    ~BrokenPrintServer()
    {
        stopServing();
        for (int fd : m_open)
            ::close(fd);
    }
    // Connections taken so far.
    int connections() const { return m_connections; }

private:
    void serve(Kind kind)
    {
        while (!stopping()) {
            if (const int fd = acceptWithin(50); fd >= 0) {
                ++m_connections;
                if (kind == HangsUp) {
                    pollfd p{fd, POLLIN, 0};
                    char buf[256];
                    if (::poll(&p, 1, 2000) > 0)
                        (void)::recv(fd, buf, sizeof buf, 0);
                    ::close(fd);
                } else {
                    m_open.push_back(fd);
                }
            }
            for (int fd : m_open) {
                char buf[4096];
                while (::recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {}
            }
        }
    }

    std::vector<int> m_open; // the serving thread's
    std::atomic<int> m_connections{0};
};

} // namespace talvek::test
