// The real printer against print servers that hold a job by sending a byte now and then: a
// server that drips its header lines, one that drips its body, one byte every 0.05 s, so that
// the print server's library never waits long enough to give up by itself. Each job ends by
// its deadline as a failed print, the job given after it runs, and the worker's stop (the
// program's end) breaks a job off in a moment. The page setup at a server that takes the
// connection and never answers says that the printer does not answer.
// (A process of its own: the jobs' deadlines are real time.)
#include "forms/Dialogs.h"
#include "forms/Printer.h"
#include "forms/SocketWatch.h"
#include "forms/TestDialogs.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/WhenModal.h"

#include <QElapsedTimer>
#include <QPageSetupDialog>
#include <QPainter>
#include <QProcess>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

using namespace talvek;
using namespace talvek::forms;

namespace {

// A print server of the test's own on 127.0.0.1: it takes every connection and reads what
// comes; once a request has come it answers it as kind says, the dripped part one byte
// every 0.05 s, on every connection, until the client goes or the server ends.
class DripServer : public test::LoopbackServer {
public:
    enum Kind {
        Silent,  // never a byte
        Headers, // a status line and header lines without end, dripped
        Body,    // the status line and headers at once, then a long IPP response, dripped
        // Every request on the first connection answered at once ("no such printer"), the
        // later connections' answers dripped as Headers.
        FirstConnectionAnswers,
    };
    explicit DripServer(Kind kind) : m_kind(kind)
    {
        serveOn([this] { serve(); });
    }
    ~DripServer()
    {
        stopServing();
        for (const Connection &c : m_open)
            ::close(c.fd);
    }
    int connections() const { return m_connections; }
    int dripped() const { return m_dripped; } // bytes dripped so far, over every connection

private:
    struct Connection {
        int fd = -1;
        bool first = false;
        bool asked = false;
        QByteArray dripping; // what is still to be dripped
    };

    // What the server sends at once to a request, and what it drips after that.
    std::pair<QByteArray, QByteArray> answer() const
    {
        switch (m_kind) {
        case Silent:
            return {};
        case FirstConnectionAnswers:
        case Headers:
            return {{}, QByteArray("HTTP/1.1 200 OK\r\n") + QByteArray("X-Tropfen: 1\r\n").repeated(200)};
        case Body: {
            // An IPP response (version 2.0, successful-ok) whose first printer attribute
            // has a value of the greatest length.
            QByteArray ipp("\x02\x00\x00\x00\x00\x00\x00\x01\x01", 9);
            const auto attribute = [&ipp](char tag, const QByteArray &name, const QByteArray &value, int length) {
                ipp += tag;
                ipp += char(name.size() >> 8);
                ipp += char(name.size() & 0xff);
                ipp += name;
                ipp += char(length >> 8);
                ipp += char(length & 0xff);
                ipp += value;
            };
            attribute('\x47', "attributes-charset", "utf-8", 5);
            attribute('\x48', "attributes-natural-language", "de", 2);
            ipp += '\x04';
            attribute('\x41', "printer-info", QByteArray(), 0x7fff);
            ipp += QByteArray(0x7fff, 'a');
            ipp += '\x03';
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: "
                + QByteArray::number(ipp.size()) + "\r\n\r\n";
            return {head, ipp};
        }
        }
        return {};
    }

    // An IPP response at once: version 2.0, client-error-not-found.
    static QByteArray notFound()
    {
        QByteArray ipp("\x02\x00\x04\x06\x00\x00\x00\x01\x01", 9);
        ipp += QByteArray("\x47\x00\x12", 3) + "attributes-charset" + QByteArray("\x00\x05", 2) + "utf-8";
        ipp += QByteArray("\x48\x00\x1b", 3) + "attributes-natural-language" + QByteArray("\x00\x02", 2) + "de";
        ipp += '\x03';
        return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " + QByteArray::number(ipp.size())
            + "\r\n\r\n" + ipp;
    }

    void serve()
    {
        using Clock = std::chrono::steady_clock;
        auto nextDrip = Clock::now() + std::chrono::milliseconds(50);
        while (!stopping()) {
            const int waitMs = int(std::clamp<long long>(
                std::chrono::duration_cast<std::chrono::milliseconds>(nextDrip - Clock::now()).count(), 0, 20));
            if (const int fd = acceptWithin(waitMs); fd >= 0) {
                Connection c;
                c.first = m_connections++ == 0;
                c.fd = fd;
                m_open.push_back(c);
            }
            for (Connection &c : m_open) {
                char buf[4096];
                ssize_t n = 0;
                while ((n = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) {
                    if (c.first && m_kind == FirstConnectionAnswers) {
                        const QByteArray reply = notFound();
                        for (int i = QByteArray(buf, int(n)).count("POST "); i > 0; --i)
                            (void)::send(c.fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
                        continue;
                    }
                    if (!c.asked) {
                        c.asked = true;
                        auto [atOnce, later] = answer();
                        c.dripping = later;
                        if (!atOnce.isEmpty())
                            (void)::send(c.fd, atOnce.constData(), size_t(atOnce.size()), MSG_NOSIGNAL);
                    }
                }
                if (n == 0) // the client has gone
                    c.dripping.clear();
            }
            if (Clock::now() < nextDrip)
                continue;
            nextDrip += std::chrono::milliseconds(50);
            for (Connection &c : m_open) {
                if (c.dripping.isEmpty())
                    continue;
                if (::send(c.fd, c.dripping.constData(), 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1) {
                    c.dripping.remove(0, 1);
                    ++m_dripped;
                } else {
                    c.dripping.clear();
                }
            }
        }
    }

    const Kind m_kind;
    std::vector<Connection> m_open; // the serving thread's
    std::atomic<int> m_connections{0};
    std::atomic<int> m_dripped{0};
};

// A server of the test's own on 127.0.0.1 that sends back what comes, on every connection,
// and notes the connections whose client has shut them down or closed them.
class EchoServer : public test::LoopbackServer {
public:
    EchoServer()
    {
        serveOn([this] { serve(); });
    }
    ~EchoServer()
    {
        stopServing();
        for (const auto &[fd, port] : m_open)
            ::close(fd);
    }
    // Whether the connection from the client's local port has ended at the client's side.
    bool ended(int clientPort) const
    {
        std::lock_guard lock(m_mutex);
        return m_ended.count(clientPort) > 0;
    }
    // How many connections the server has taken so far. The serving thread takes the
    // lowest free descriptor number as the test's own thread does, so a test that reuses a
    // number waits until the server has taken every connection made before.
    int accepted() const { return m_accepted; }

private:
    void serve()
    {
        while (!stopping()) {
            if (const int fd = acceptWithin(10); fd >= 0) {
                sockaddr_in peer{};
                socklen_t length = sizeof peer;
                ::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length);
                m_open.emplace_back(fd, ntohs(peer.sin_port));
                ++m_accepted;
            }
            for (const auto &[fd, port] : m_open) {
                char buf[256];
                const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n > 0) {
                    (void)::send(fd, buf, size_t(n), MSG_NOSIGNAL);
                } else if (n == 0) {
                    std::lock_guard lock(m_mutex);
                    m_ended.insert(port);
                }
            }
        }
    }

    std::vector<std::pair<int, int>> m_open; // descriptor, client's port (the serving thread's)
    mutable std::mutex m_mutex;
    std::set<int> m_ended;
    std::atomic<int> m_accepted{0};
};

// The local port of a connected socket.
int localPort(int fd)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length);
    return ntohs(local.sin_port);
}

// Whether a byte sent on fd comes back (the echo server's connection still works).
bool echoes(int fd)
{
    if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1)
        return false;
    pollfd p{fd, POLLIN, 0};
    char c = 0;
    return ::poll(&p, 1, 5000) == 1 && ::recv(fd, &c, 1, 0) == 1 && c == 'x';
}

// The test's dialogs, but the page setup is Qt's real one.
struct RealPageSetup : TestDialogs {
    std::optional<QPageLayout> pageSetup(const PageSetupRequest &r) override { return Dialogs::real().pageSetup(r); }
};

const char *outcomeName(PrintOutcome out)
{
    switch (out) {
    case PrintOutcome::Printed:
        return "printed";
    case PrintOutcome::NoPrinter:
        return "no printer";
    case PrintOutcome::Failed:
        return "failed";
    }
    return "?";
}

void onePage(QPainter &p, const QRect &area) { p.drawText(area, 0, QStringLiteral("Eine Seite")); }

} // namespace

class TestPrintDeadline : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_limit = printTimeLimit();
        // No job may leave its worker running past the stop, nor find it still running.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("print worker did not end")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral("print worker stopped before has not ended")));
    }
    void cleanup()
    {
        shutDownPrinting();
        setPrintTimeLimit(m_limit);
        qunsetenv("CUPS_SERVER");
    }

    // A job held by a dripping server fails when its time is over (the server dripped all
    // along), and the job given after it then runs: it asks the server itself, and fails as
    // the first did, after it. Before, the header lines held the job for good and the body
    // for minutes, and every later job waited behind it.
    void dripHeldJobFailsByItsDeadline_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("header lines dripped") << int(DripServer::Headers);
        QTest::newRow("body dripped") << int(DripServer::Body);
    }
    void dripHeldJobFailsByItsDeadline()
    {
        QFETCH(int, kind);
        DripServer server{DripServer::Kind(kind)};
        useServer(server);
        setPrintTimeLimit(2000);
        SeamInstall<Printer> real(&Printer::real());

        QStringList events;
        int connectionsAtFirst = 0, drippedAtFirst = 0;
        startPrintPage(&onePage, QStringLiteral("erster"), nullptr, [&](PrintOutcome out) {
            events << QStringLiteral("erster: %1").arg(outcomeName(out));
            connectionsAtFirst = server.connections();
            drippedAtFirst = server.dripped();
        });
        startPrintPage(&onePage, QStringLiteral("zweiter"), nullptr,
                       [&](PrintOutcome out) { events << QStringLiteral("zweiter: %1").arg(outcomeName(out)); });
        QCOMPARE(runningPrints(), 2);
        // Well under the minutes the drip held a job before; the deadline is 2 s.
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2, 60000);
        QCOMPARE(events, (QStringList{QStringLiteral("erster: failed"), QStringLiteral("zweiter: failed")}));
        QVERIFY2(drippedAtFirst >= 3, qPrintable(QString::number(drippedAtFirst))); // a drip, not a silence
        QVERIFY(connectionsAtFirst >= 1);
        QVERIFY2(server.connections() > connectionsAtFirst,
                 qPrintable(QStringLiteral("%1 / %2").arg(connectionsAtFirst).arg(server.connections())));
        QCOMPARE(runningPrints(), 0);
    }

    // The worker's stop (the program's end does it) in the middle of a dripped answer, long
    // before the job's deadline: the job is broken off and its worker ends in a moment (a
    // worker that does not end says so: init()), no outcome comes, and the next job runs on
    // a worker of its own.
    void stopBreaksOffADrippedJob()
    {
        DripServer server(DripServer::Headers);
        useServer(server);
        setPrintTimeLimit(120000);
        SeamInstall<Printer> real(&Printer::real());

        bool over = false;
        startPrintPage(&onePage, QStringLiteral("abgebrochen"), nullptr, [&](PrintOutcome) { over = true; });
        QTRY_VERIFY_WITH_TIMEOUT(server.dripped() >= 3, 20000); // the job reads the drip
        shutDownPrinting();
        QCOMPARE(runningPrints(), 0);
        QCoreApplication::processEvents();
        QVERIFY(!over);

        setPrintTimeLimit(1000);
        std::optional<PrintOutcome> next;
        const int connections = server.connections();
        startPrintPage(&onePage, QStringLiteral("danach"), nullptr, [&](PrintOutcome out) { next = out; });
        QTRY_COMPARE_WITH_TIMEOUT(next, std::optional<PrintOutcome>(PrintOutcome::Failed), 60000);
        QVERIFY(server.connections() > connections);
        QVERIFY(!over);
    }

    // The page setup at a server that takes the connection and never answers shows no
    // dialog and says that the printer does not answer, not that there is none.
    void pageSetupAtASilentServer()
    {
        DripServer server(DripServer::Silent);
        useServer(server);
        setPrintTimeLimit(1000);
        RealPageSetup dialogs;
        SeamInstall<Dialogs> installed(&dialogs);
        auto shown = std::make_shared<bool>(false); // (the step waits for a dialog after the test)
        test::whenModal<QPageSetupDialog>([shown](QPageSetupDialog &d) {
            *shown = true;
            d.reject();
        });
        QVERIFY(!pageSetup(QPageLayout()));
        QVERIFY(!*shown);
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes[0].text, QStringLiteral("Drucker antwortet nicht"));
        QCOMPARE(dialogs.boxes[0].icon, MsgIcon::Exclamation);
        QVERIFY(server.connections() > 0);
    }

    // The program's end while the page setup looks up its printer at a print server that
    // drips: the process is gone within the end's wait for its workers (kEndWaitMs, and a
    // margin for a loaded machine), where it lived on for a minute after its event loop;
    // and a program started right after it shows its window. Headers: the server drips
    // from its first answer on (the lookup's own question to the server is broken off);
    // FirstConnectionAnswers: it answers that question and drips Qt's own ones after it
    // (the end does not wait for those).
    void quitDuringPageSetupEndsTheProcess_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("every answer dripped") << int(DripServer::Headers);
        QTest::newRow("Qt's questions dripped") << int(DripServer::FirstConnectionAnswers);
    }
    void quitDuringPageSetupEndsTheProcess()
    {
        QFETCH(int, kind);
        DripServer server{DripServer::Kind(kind)};
        QProcess setup;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("127.0.0.1:%1").arg(server.port()));
        setup.setProcessEnvironment(env);
        setup.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        setup.start(QStringLiteral(PAGE_SETUP_QUIT), {QStringLiteral("setup")});
        QVERIFY(setup.waitForStarted());
        while (!setup.canReadLine() && setup.waitForReadyRead(30000)) {
        }
        QVERIFY2(setup.canReadLine(), "the program did not quit");
        QElapsedTimer sinceQuit;
        sinceQuit.start();
        QCOMPARE(setup.readLine().trimmed(), QByteArray("quit"));
        QVERIFY2(server.dripped() >= 3, qPrintable(QString::number(server.dripped()))); // held by a drip
        // Real time, as an upper bound only: before, the process lived 60 s and more.
        QVERIFY2(setup.waitForFinished(kEndWaitMs + 10000),
                 qPrintable(QStringLiteral("still running %1 ms after the quit").arg(sinceQuit.elapsed())));
        QCOMPARE(setup.exitStatus(), QProcess::NormalExit);

        QProcess next;
        next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        next.start(QStringLiteral(PAGE_SETUP_QUIT), {QStringLiteral("show")});
        QVERIFY(next.waitForStarted());
        QVERIFY(next.waitForFinished(30000));
        QCOMPARE(next.exitCode(), 0);
        QCOMPARE(next.readAllStandardOutput().trimmed(), QByteArray("shown"));
    }

    // The watchdog shuts down the job's own connection, never another one that got its
    // number after the print server's library let go of it, though it leads to the same
    // server and port. The library's number (what the watchdog's look at the connection
    // reads) goes as the library's does: -1 once it has closed it, the new socket's after it
    // connected afresh; a socket that the job's thread did not note is followed only when
    // the number names it on two looks.
    void watchdogShutsOnlyTheJobsConnection_data()
    {
        QTest::addColumn<bool>("connectedAfresh");
        QTest::addColumn<bool>("noted");
        QTest::addColumn<bool>("otherNamedOnce");
        QTest::newRow("let go, number taken by another") << false << false << false;
        QTest::newRow("afresh and noted, old number taken by another") << true << true << false;
        QTest::newRow("afresh inside a call, number named another for a look") << true << false << true;
    }
    void watchdogShutsOnlyTheJobsConnection()
    {
        QFETCH(bool, connectedAfresh);
        QFETCH(bool, noted);
        QFETCH(bool, otherNamedOnce);
        EchoServer server;
        std::atomic<bool> stop{false};
        std::atomic<int> named{-1}; // the library's number for the connection
        std::atomic<int> looks{0};
        const int first = test::connectToLoopback(server.port());
        QVERIFY(first >= 0);
        const int firstPort = localPort(first);
        const PrintBounds bounds{std::chrono::steady_clock::now() + std::chrono::hours(1), &stop};
        SocketWatch watch(bounds, [&] { return otherNamedOnce && looks++ < 2 ? first : named.load(); });
        named = first;
        watch.note(first);

        int job = -1, jobsPort = firstPort;
        if (connectedAfresh) {
            job = test::connectToLoopback(server.port());
            QVERIFY(job >= 0);
            jobsPort = localPort(job);
            if (noted)
                watch.note(job);
        }
        QTRY_COMPARE_WITH_TIMEOUT(server.accepted(), job >= 0 ? 2 : 1, 5000);
        named = job;   // the library closes the first socket (-1, or the new one's number) ...
        ::close(first);
        const int other = test::connectToLoopback(server.port()); // ... another takes the number
        QVERIFY(other >= 0);
        if (other != first) { // (the lowest free number is the first's anyway)
            QCOMPARE(::dup2(other, first), first);
            ::close(other);
        }
        QVERIFY(echoes(first));
        QCOMPARE(watch.shutDowns(), 0);

        stop = true; // the job's end of time
        QTRY_VERIFY_WITH_TIMEOUT(server.ended(jobsPort), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(server.ended(firstPort), 5000); // shut, or let go at the afresh note
        QCOMPARE(watch.shutDowns(), connectedAfresh && !noted ? 2 : 1);
        QVERIFY(echoes(first));
        QVERIFY(!server.ended(localPort(first)));
        ::close(first);
        if (job >= 0)
            ::close(job);
    }

private:
    static void useServer(const DripServer &server)
    {
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(server.port()));
    }

    int m_limit = 0;
};

QTEST_MAIN(TestPrintDeadline)
#include "test_print_deadline.moc"
