// The offline gate between hosts: gate_probe (a program that links only the gate) runs in a
// network namespace of its own, the client host; the witnesses run on a second host, the
// server, joined to it by a virtual cable. They see what really crosses: a name server that
// notes every question, a slow reader, a sink for streams and datagrams, a peer that
// connects to the probe. Each row: the probe does one thing, switches offline in the middle,
// and what reached the witnesses later than the switch + 1 s is nothing. Then the desktop's
// services where they are named another way: a print server on the other host, the display
// by this machine's name, and the sound server named in the user's client.conf, heard
// offline. Needs root (for the namespaces) and iproute2; skips otherwise.
#include "tests/support/SoundServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>


// The engine's rows show pages: they need the X server.
#define TALVEK_SKIP_WITHOUT_X(program)                                                          \
    if ((program) == QLatin1String("engine") && qEnvironmentVariableIsEmpty("DISPLAY"))        \
    QSKIP("the engine's rows need an X server")

using talvek::test::Listener;
using talvek::test::SoundServer;

namespace {

qint64 now()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// What a witness saw: bytes (or one datagram, question, connection) at a time.
struct Seen {
    qint64 at;
    qint64 bytes;
    QByteArray what;
};

// The witnesses on the server host: each listens from a thread that entered the host's
// network namespace (the sockets stay there).
class Witnesses {
public:
    std::mutex lock;
    QList<Seen> dns, slow, sink, sink6, datagrams, print, connector;
    std::atomic<bool> stop{false};
    std::atomic<bool> connectorOn{false};
    std::atomic<int> connectorConnections{0};

    ~Witnesses()
    {
        stop = true;
        for (auto &t : m_threads)
            t.join();
    }

    bool start(const QString &ns, const char *client)
    {
        m_ns = ns;
        m_client = client;
        std::atomic<int> ready{0};
        const auto run = [&](auto serve) {
            m_threads.emplace_back([this, serve, &ready] {
                const int nsFd = ::open(QFile::encodeName("/var/run/netns/" + m_ns).constData(), O_RDONLY);
                if (nsFd < 0 || setns(nsFd, CLONE_NEWNET) != 0) {
                    ready += 1000;
                    return;
                }
                ::close(nsFd);
                serve(ready);
            });
        };
        run([this](std::atomic<int> &r) { serveDns(r); });
        run([this](std::atomic<int> &r) { serveStreams(r); });
        run([this](std::atomic<int> &r) { serveConnector(r); });
        return QTest::qWaitFor([&] { return ready.load() >= 3; }, 10000) && ready.load() < 1000;
    }

    // What list saw later than `after` (ns): the sum of its bytes.
    qint64 bytesAfter(const QList<Seen> &list, qint64 after)
    {
        const std::lock_guard l(lock);
        qint64 sum = 0;
        for (const Seen &s : list)
            if (s.at > after)
                sum += s.bytes;
        return sum;
    }
    qint64 total(const QList<Seen> &list) { return bytesAfter(list, 0); }
    QList<QByteArray> names()
    {
        const std::lock_guard l(lock);
        QList<QByteArray> out;
        for (const Seen &s : dns)
            out << s.what;
        return out;
    }

private:
    void note(QList<Seen> &list, qint64 bytes, const QByteArray &what = {})
    {
        const std::lock_guard l(lock);
        list.append({now(), bytes, what});
    }

    static int listener(int family, int type, const char *address, int port, int receiveBuffer = 0)
    {
        const int fd = ::socket(family, type, 0);
        const int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (receiveBuffer)
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_storage a{};
        socklen_t size;
        if (family == AF_INET) {
            auto *in = reinterpret_cast<sockaddr_in *>(&a);
            in->sin_family = AF_INET;
            in->sin_port = htons(port);
            inet_pton(AF_INET, address, &in->sin_addr);
            size = sizeof *in;
        } else {
            auto *in6 = reinterpret_cast<sockaddr_in6 *>(&a);
            in6->sin6_family = AF_INET6;
            in6->sin6_port = htons(port);
            inet_pton(AF_INET6, address, &in6->sin6_addr);
            size = sizeof *in6;
        }
        if (::bind(fd, reinterpret_cast<sockaddr *>(&a), size) != 0) {
            ::close(fd);
            return -1;
        }
        if (type == SOCK_STREAM)
            ::listen(fd, 16);
        fcntl(fd, F_SETFL, O_NONBLOCK);
        return fd;
    }

    // The name server: notes each question's name and answers that there is no such name.
    void serveDns(std::atomic<int> &ready)
    {
        const int udp = listener(AF_INET, SOCK_DGRAM, "10.79.0.2", 53);
        const int tcp = listener(AF_INET, SOCK_STREAM, "10.79.0.2", 53);
        ++ready;
        const auto nameOf = [](const unsigned char *q, ssize_t n) {
            QByteArray name;
            for (ssize_t i = 12; i < n && q[i];) {
                const int len = q[i++];
                if (!name.isEmpty())
                    name += '.';
                name += QByteArray(reinterpret_cast<const char *>(q + i), int(std::min<ssize_t>(len, n - i)));
                i += len;
            }
            return name;
        };
        while (!stop) {
            pollfd p[2] = {{udp, POLLIN, 0}, {tcp, POLLIN, 0}};
            if (::poll(p, 2, 50) <= 0)
                continue;
            unsigned char q[1500];
            sockaddr_storage from{};
            socklen_t size = sizeof from;
            if (p[0].revents) {
                const ssize_t n = ::recvfrom(udp, q, sizeof q, 0, reinterpret_cast<sockaddr *>(&from), &size);
                if (n >= 12) {
                    note(dns, 1, nameOf(q, n));
                    q[2] |= 0x80; // an answer
                    q[3] = (q[3] & 0xf0) | 3; // no such name
                    ::sendto(udp, q, n, 0, reinterpret_cast<sockaddr *>(&from), size);
                }
            }
            if (p[1].revents) {
                const int c = ::accept(tcp, nullptr, nullptr);
                if (c >= 0) {
                    pollfd w{c, POLLIN, 0};
                    ssize_t n = ::poll(&w, 1, 1000) == 1 ? ::recv(c, q, sizeof q, 0) : 0;
                    note(dns, 1, n > 14 ? nameOf(q + 2, n - 2) : QByteArray("tcp"));
                    ::close(c);
                }
            }
        }
        ::close(udp);
        ::close(tcp);
    }

    // The slow reader (9000: 4 KB each 10 ms through a small window), the sinks for
    // streams (9002, and 9006 on IPv6) and datagrams (9001), the print server (8631).
    void serveStreams(std::atomic<int> &ready)
    {
        struct Listening {
            int fd;
            QList<Seen> *list;
            bool slow;
        };
        std::vector<Listening> listening = {
            {listener(AF_INET, SOCK_STREAM, "10.79.0.2", 9000, 4096), &slow, true},
            {listener(AF_INET, SOCK_STREAM, "10.79.0.2", 9002), &sink, false},
            {listener(AF_INET6, SOCK_STREAM, "fd79::2", 9006), &sink6, false},
            {listener(AF_INET, SOCK_STREAM, "10.79.0.2", 8631), &print, false},
        };
        const int udp = listener(AF_INET, SOCK_DGRAM, "10.79.0.2", 9001);
        ++ready;
        struct Open {
            int fd;
            QList<Seen> *list;
            bool slow;
        };
        std::vector<Open> open;
        while (!stop) {
            std::vector<pollfd> p;
            for (const Listening &l : listening)
                p.push_back({l.fd, POLLIN, 0});
            p.push_back({udp, POLLIN, 0});
            for (const Open &o : open)
                p.push_back({o.fd, short(o.slow ? 0 : POLLIN), 0});
            ::poll(p.data(), p.size(), 10);
            for (std::size_t i = 0; i < listening.size(); ++i)
                if (p[i].revents)
                    if (const int c = ::accept(listening[i].fd, nullptr, nullptr); c >= 0) {
                        fcntl(c, F_SETFL, O_NONBLOCK);
                        open.push_back({c, listening[i].list, listening[i].slow});
                        note(*listening[i].list, 0, "connected");
                    }
            char buffer[65536];
            if (p[listening.size()].revents) {
                const ssize_t n = ::recv(udp, buffer, sizeof buffer, 0);
                if (n > 0)
                    note(datagrams, n);
            }
            for (Open &o : open) {
                if (o.fd < 0)
                    continue;
                const ssize_t n = ::recv(o.fd, buffer, o.slow ? 4096 : sizeof buffer, 0);
                if (n > 0) {
                    note(*o.list, n);
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    note(*o.list, 0, n == 0 ? "end" : "reset");
                    ::close(o.fd);
                    o.fd = -1;
                }
            }
        }
        for (const Open &o : open)
            if (o.fd >= 0)
                ::close(o.fd);
        for (const Listening &l : listening)
            ::close(l.fd);
        ::close(udp);
    }

    // The peer that connects to the probe (10.79.0.1:9100) once switched on: reads what the
    // probe writes, and tries a new connection every 200 ms.
    void serveConnector(std::atomic<int> &ready)
    {
        ++ready;
        std::vector<int> open;
        qint64 lastTry = 0;
        while (!stop) {
            if (connectorOn && now() - lastTry > 200000000LL) {
                lastTry = now();
                const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                sockaddr_in a{};
                a.sin_family = AF_INET;
                a.sin_port = htons(9100);
                inet_pton(AF_INET, m_client, &a.sin_addr);
                if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0) {
                    fcntl(fd, F_SETFL, O_NONBLOCK);
                    open.push_back(fd);
                    ++connectorConnections;
                } else {
                    ::close(fd);
                }
            }
            char buffer[4096];
            for (int &fd : open) {
                if (fd < 0)
                    continue;
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n > 0) {
                    note(connector, n);
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
                    ::close(fd);
                    fd = -1;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (int fd : open)
            if (fd >= 0)
                ::close(fd);
    }

    QString m_ns;
    const char *m_client = nullptr;
    std::vector<std::thread> m_threads;
};

} // namespace

class TestNetGateHosts : public QObject {
    Q_OBJECT
    QString client, server;
    std::unique_ptr<Witnesses> witnesses;
    QString probe, servicesProbe, engineProbe;

    static bool ip(const QStringList &args)
    {
        QProcess p;
        p.start(QStringLiteral("ip"), args);
        if (!p.waitForFinished(20000) || p.exitCode() != 0) {
            qWarning("ip %s: %s", qPrintable(args.join(' ')), p.readAllStandardError().constData());
            return false;
        }
        return true;
    }

    // Runs a probe (on the client host where withinHost); its lines. The event loop runs
    // meanwhile (a recording goes on).
    static QStringList run(const QString &program, const QStringList &args,
                           const QProcessEnvironment &env, const QString &host)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!host.isEmpty())
            p.start(QStringLiteral("ip"), QStringList{QStringLiteral("netns"), QStringLiteral("exec"), host, program} + args);
        else
            p.start(program, args);
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 60000))
            p.kill();
        p.waitForFinished(5000);
        return QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }
    // A row by the program that links only the gate ("gate") or with the engine running
    // ("engine": it shows pages, so it needs the X server).
    QStringList runProbe(const QStringList &args, const QString &program = QStringLiteral("gate"))
    {
        return run(program == QLatin1String("engine") ? engineProbe : probe, args,
                   QProcessEnvironment::systemEnvironment(), client);
    }
    static void programs(const char *row, const QStringList &gateArgs, const QStringList &engineArgs)
    {
        QTest::newRow(qPrintable(QStringLiteral("%1, gate only").arg(row))) << QStringLiteral("gate") << gateArgs;
        QTest::newRow(qPrintable(QStringLiteral("%1, engine running").arg(row))) << QStringLiteral("engine") << engineArgs;
    }

    static qint64 switchedAt(const QStringList &lines)
    {
        for (const QString &l : lines)
            if (l.startsWith(QLatin1String("switched ")))
                return l.mid(9).toLongLong();
        return 0;
    }

    static QString lineAfter(const QStringList &lines, const QString &start)
    {
        for (const QString &l : lines)
            if (l.startsWith(start))
                return l.mid(start.size());
        return QStringLiteral("<none>");
    }

private slots:
    void initTestCase()
    {
        probe = QStringLiteral(TALVEK_GATE_PROBE);
        servicesProbe = QStringLiteral(TALVEK_GATE_SERVICES_PROBE);
        engineProbe = QStringLiteral(TALVEK_GATE_ENGINE_PROBE);
        if (::geteuid() != 0)
            QSKIP("the test hosts need root (network namespaces)");
        if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty())
            QSKIP("ip (iproute2) is missing (tools/debian-packages.txt)");
        const QString id = QString::number(QCoreApplication::applicationPid());
        client = QStringLiteral("tgc") + id;
        server = QStringLiteral("tgs") + id;
        QVERIFY(ip({"netns", "add", client}));
        QVERIFY(ip({"netns", "add", server}));
        QVERIFY(ip({"link", "add", "tgc" + id, "type", "veth", "peer", "name", "tgs" + id}));
        QVERIFY(ip({"link", "set", "tgc" + id, "netns", client}));
        QVERIFY(ip({"link", "set", "tgs" + id, "netns", server}));
        for (const auto &[ns, dev, v4, v6] :
             {std::tuple{client, "tgc" + id, QStringLiteral("10.79.0.1/24"), QStringLiteral("fd79::1/64")},
              std::tuple{server, "tgs" + id, QStringLiteral("10.79.0.2/24"), QStringLiteral("fd79::2/64")}}) {
            QVERIFY(ip({"-n", ns, "link", "set", "lo", "up"}));
            QVERIFY(ip({"-n", ns, "addr", "add", v4, "dev", dev}));
            QVERIFY(ip({"-n", ns, "addr", "add", v6, "dev", dev, "nodad"}));
            QVERIFY(ip({"-n", ns, "link", "set", dev, "up"}));
        }
        // The client host's own name server (the witness) and hosts file.
        const QString etc = QStringLiteral("/etc/netns/") + client;
        QVERIFY(QDir().mkpath(etc));
        QFile resolv(etc + "/resolv.conf");
        QVERIFY(resolv.open(QIODevice::WriteOnly));
        resolv.write("nameserver 10.79.0.2\noptions timeout:1 attempts:1\n");
        resolv.close();
        QFile hosts(etc + "/hosts");
        QVERIFY(hosts.open(QIODevice::WriteOnly));
        hosts.write("127.0.0.1 localhost\n::1 localhost\n10.79.0.2 drucker.test\n10.79.0.1 gate-display-host\n");
        hosts.close();
        witnesses = std::make_unique<Witnesses>();
        QVERIFY(witnesses->start(server, "10.79.0.1"));
    }

    void cleanupTestCase()
    {
        witnesses.reset();
        if (client.isEmpty())
            return;
        ip({"netns", "del", client});
        ip({"netns", "del", server});
        QDir(QStringLiteral("/etc/netns/") + client).removeRecursively();
    }

    // An upload in flight at the switch: its rest never reaches the slow reader (a reset
    // ends it; what arrives later than the switch + 1 s is at most what was on its way).
    void uploadInFlight_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        programs("a thread's send", {"upload", "10.79.0.2", "9000"}, {"upload", "10.79.0.2", "9000"});
        QTest::newRow("a page's POST, engine") << QStringLiteral("engine") << QStringList{"page-upload", "10.79.0.2:9000"};
    }
    void uploadInFlight()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        TALVEK_SKIP_WITHOUT_X(program);
        const qint64 before = witnesses->total(witnesses->slow);
        const QStringList lines = runProbe(args, program);
        const qint64 switched = switchedAt(lines);
        QVERIFY2(switched, qPrintable(lines.join('\n')));
        QTest::qWait(500);
        QVERIFY(witnesses->total(witnesses->slow) - before > 64 * 1024); // it did flow before
        const qint64 late = witnesses->bytesAfter(witnesses->slow, switched + 1000000000LL);
        QVERIFY2(late == 0, qPrintable(QStringLiteral("%1 bytes after the switch + 1 s").arg(late)));
    }

    // Each lookup entry offline asks no name server: the witness hears nothing, and only the
    // names of this machine are found. (Online, the same host does ask it.)
    void lookupsAskNoNameServer_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        programs("every entry", {"lookups", "gate.test", "10.99.0.7"}, {"lookups", "gate.test", "10.99.0.7"});
        QTest::newRow("a page's names, engine") << QStringLiteral("engine") << QStringList{"page-lookups", "seiten.test"};
    }
    void lookupsAskNoNameServer()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        TALVEK_SKIP_WITHOUT_X(program);
        if (args.first() == QLatin1String("page-lookups")) {
            // Online the engine asks the witness (which says there is no such name); offline
            // nothing of the page's names is asked.
            const qsizetype before = witnesses->names().size();
            const QStringList lines = runProbe(args, program);
            QVERIFY2(switchedAt(lines), qPrintable(lines.join('\n')));
            const QList<QByteArray> asked = witnesses->names().mid(before);
            QVERIFY2(asked.contains("online-engine.seiten.test"), asked.join(' ').constData());
            QList<QByteArray> late;
            for (const QByteArray &name : asked)
                if (name != "online-engine.seiten.test")
                    late << name;
            QVERIFY2(late.isEmpty(), late.join(' ').constData());
            return;
        }
        QProcess control;
        control.start(QStringLiteral("ip"), {"netns", "exec", client, "getent", "hosts", "online.test"});
        control.waitForFinished(20000);
        QTRY_VERIFY_WITH_TIMEOUT(witnesses->names().contains("online.test"), 5000);
        const qsizetype before = witnesses->names().size();
        const QStringList lines = runProbe(args, program);
        QVERIFY2(switchedAt(lines), qPrintable(lines.join('\n')));
        QTest::qWait(300);
        const QList<QByteArray> asked = witnesses->names().mid(before);
        QVERIFY2(asked.isEmpty(), asked.join(' ').constData());
        const QStringList found = {"getaddrinfo-localhost", "getaddrinfo-own-name"};
        int rows = 0;
        for (const QString &l : lines) {
            if (!l.startsWith(QLatin1String("lookup ")))
                continue;
            ++rows;
            const QString entry = l.section(' ', 1, 1);
            QVERIFY2(l.endsWith(found.contains(entry) ? QLatin1String(" found") : QLatin1String(" not found")), qPrintable(l));
        }
        QCOMPARE(rows, 11);
    }

    // Addresses written another way, copies and accepted connections: online they reach the
    // other host; offline nothing does.
    void gotRoundNever_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        for (const QStringList &args : {QStringList{"short-ipv6", "fd79::2", "9006"},
                                        QStringList{"unspec", "10.79.0.2", "9001"},
                                        QStringList{"copies", "10.79.0.2", "9002"}, QStringList{"accepted", "9100"}})
            programs(qPrintable(args.first()), args, args);
    }
    void gotRoundNever()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        TALVEK_SKIP_WITHOUT_X(program);
        const QString row = args.first();
        QList<Seen> *witness = row == "short-ipv6" ? &witnesses->sink6
            : row == "unspec"                      ? &witnesses->datagrams
            : row == "copies"                      ? &witnesses->sink
                                                   : &witnesses->connector;
        const qint64 before = witnesses->total(*witness);
        witnesses->connectorOn = row == "accepted";
        const QStringList lines = runProbe(args, program);
        witnesses->connectorOn = false;
        const qint64 switched = switchedAt(lines);
        QVERIFY2(switched, qPrintable(lines.join('\n')));
        QTest::qWait(300);
        QVERIFY2(witnesses->total(*witness) > before, "nothing reached the other host online");
        const qint64 late = witnesses->bytesAfter(*witness, switched + 1000000000LL);
        QVERIFY2(late == 0, qPrintable(QStringLiteral("%1 bytes after the switch + 1 s; %2").arg(late).arg(lines.join(" | "))));
        if (row == "short-ipv6" || row == "unspec") {
            QCOMPARE(lineAfter(lines, "online "), QString("sent"));
            QCOMPARE(lineAfter(lines, "offline "), QString("refused Network is unreachable"));
        } else if (row == "copies") {
            QCOMPARE(lineAfter(lines, "copies sent after the switch "), QString("0"));
        } else {
            QCOMPARE(lineAfter(lines, "accepted offline "), QString("0"));
        }
    }

    // The print server on the other host, named by CUPS_SERVER: reached offline, by the
    // connection made before and by a new one (the print server's library finds it).
    void printServerElsewhere()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CUPS_SERVER"), QStringLiteral("drucker.test:8631"));
        const QStringList lines = run(servicesProbe, {"print"}, env, client);
        const qint64 switched = switchedAt(lines);
        QVERIFY2(switched, qPrintable(lines.join('\n')));
        QCOMPARE(lineAfter(lines, "print "), QString("kept yes new yes"));
        QTRY_VERIFY_WITH_TIMEOUT(witnesses->bytesAfter(witnesses->print, switched) >= 13, 5000);
    }

    // The display named by this machine's host name (TCP to the machine's own address):
    // the connection made before and a new one both work offline.
    void displayByHostName()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("Xvfb is missing (tools/debian-packages.txt)");
        int number = 180;
        while (number < 200 && QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            ++number;
        QProcess x;
        x.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        x.start(QStringLiteral("ip"), {"netns", "exec", client, "Xvfb", QStringLiteral(":%1").arg(number), "-listen", "tcp",
                                       "-ac", "-screen", "0", "320x240x24"});
        const auto end = qScopeGuard([&] {
            x.terminate();
            x.waitForFinished(5000);
        });
        QVERIFY(QTest::qWaitFor([&] { return QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)); }, 20000));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral("gate-display-host:%1").arg(number));
        const QStringList lines = run(servicesProbe, {"display", "gate-display-host"}, env, client);
        QVERIFY2(switchedAt(lines), qPrintable(lines.join('\n')));
        QCOMPARE(lineAfter(lines, "display "), QString("kept yes new yes"));
    }

    // The sound server that only the user's client.conf names (TCP on this machine, no
    // PULSE_SERVER): heard offline, on the stream opened before and on a new one.
    void soundServerOfClientConf()
    {
        SoundServer sound;
        quint16 port = 0;
        {
            const int probeFd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(probeFd, reinterpret_cast<sockaddr *>(&a), sizeof a);
            socklen_t size = sizeof a;
            getsockname(probeFd, reinterpret_cast<sockaddr *>(&a), &size);
            port = ntohs(a.sin_port);
            ::close(probeFd);
        }
        const QString error = sound.startForThisProcess(
            {QStringLiteral("module-native-protocol-tcp port=%1 listen=127.0.0.1 auth-anonymous=1").arg(port)});
        if (error.contains(QLatin1String("missing")))
            QSKIP(qPrintable(error));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Listener listener;
        QVERIFY(listener.startOnHeardDevice());
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral(".config/pulse")));
        QFile conf(home.filePath(QStringLiteral(".config/pulse/client.conf")));
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write(QStringLiteral("default-server = tcp:127.0.0.1:%1\nautospawn = no\n").arg(port).toUtf8());
        conf.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"PULSE_SERVER", "DISPLAY", "PULSE_CLIENTCONFIG", "XDG_CONFIG_HOME"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        const QStringList lines = run(servicesProbe, {"sound"}, env, QString());
        const qint64 switched = switchedAt(lines);
        QVERIFY2(switched, qPrintable(lines.join('\n')));
        QCOMPARE(lineAfter(lines, "sound "), QString("kept yes new yes"));
        QTest::qWait(300);
        const int heard = listener.loudSince(listener.blockAt(switched / 1000000));
        QVERIFY2(heard > 50, qPrintable(QStringLiteral("%1 loud blocks of 20 ms after the switch").arg(heard)));
    }
};

QTEST_GUILESS_MAIN(TestNetGateHosts)
#include "test_net_gate_hosts.moc"
