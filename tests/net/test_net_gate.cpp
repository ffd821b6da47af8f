// The offline gate in the process's own socket calls, with real sockets on this machine:
// what may go out while offline (nothing to the network, the local services and Unix
// sockets always), what the switch ends, what stays alone, and names.

#include "net/NetGate.h"
#include "net/Offline.h"
#include "tests/net/Descriptors.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace talvek;

namespace {

struct Online {
    ~Online() { net::setOffline(false); }
};

// A descriptor closed when it goes.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd &&o) noexcept : fd(o.fd) { o.fd = -1; }
    Fd &operator=(Fd &&o) noexcept
    {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    operator int() const { return fd; }
};

sockaddr_in loopback(quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

quint16 portOf(int fd)
{
    sockaddr_in a{};
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &size);
    return ntohs(a.sin_port);
}

// A socket of type bound to 127.0.0.1 (port 0: any), listening where it is a stream.
Fd bound(int type, quint16 port = 0)
{
    Fd fd(::socket(AF_INET, type, 0));
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0)
        return Fd();
    if (type == SOCK_STREAM)
        ::listen(fd, 8);
    return fd;
}

// A free loopback port (for a service the environment names).
quint16 freePort()
{
    Fd probe = bound(SOCK_STREAM);
    return portOf(probe);
}

// A TCP connection to 127.0.0.1:port; -1 and errno where connect failed.
int connectTo(quint16 port, int *error = nullptr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = loopback(port);
    const int result = ::connect(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a);
    if (error)
        *error = result == 0 ? 0 : errno;
    if (result != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A datagram to 127.0.0.1:port from fd; errno where it failed, else 0.
int datagramTo(int fd, quint16 port)
{
    const sockaddr_in a = loopback(port);
    return ::sendto(fd, "x", 1, 0, reinterpret_cast<const sockaddr *>(&a), sizeof a) == 1 ? 0 : errno;
}

// Whether fd has something to read (or its end) within ms.
bool readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

} // namespace

class TestNetGate : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(net::gate::interposes()); }
    void cleanup() { net::setOffline(false); }

    // Offline, a connection or a datagram to a network address fails with ENETUNREACH;
    // the message server on this machine is such an address as any server is. A local
    // service's port and a Unix socket answer as before. Online, all go out.
    void offlineRefusesTheNetworkOnly()
    {
        Online online;
        Fd server = bound(SOCK_STREAM), local = bound(SOCK_STREAM), udp = bound(SOCK_DGRAM),
           localUdp = bound(SOCK_DGRAM);
        net::gate::addLocalPort(portOf(local));
        net::gate::addLocalPort(portOf(localUdp));
        const QString unixPath = QDir::temp().filePath(QStringLiteral("talvek-gate-%1").arg(::getpid()));
        Fd unixServer(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un u{};
        u.sun_family = AF_UNIX;
        qstrncpy(u.sun_path, QFile::encodeName(unixPath).constData(), sizeof u.sun_path);
        ::unlink(u.sun_path);
        QCOMPARE(::bind(unixServer, reinterpret_cast<sockaddr *>(&u), sizeof u), 0);
        ::listen(unixServer, 4);

        for (const bool offline : {false, true, false}) {
            net::setOffline(offline);
            QCOMPARE(net::isOffline(), offline);
            int error = 0;
            Fd toNet(connectTo(portOf(server), &error));
            QCOMPARE(error, offline ? ENETUNREACH : 0);
            Fd toLocal(connectTo(portOf(local), &error));
            QCOMPARE(error, 0);
            Fd sender(::socket(AF_INET, SOCK_DGRAM, 0));
            QCOMPARE(datagramTo(sender, portOf(udp)), offline ? ENETUNREACH : 0);
            QCOMPARE(datagramTo(sender, portOf(localUdp)), 0);
            Fd toUnix(::socket(AF_UNIX, SOCK_STREAM, 0));
            QCOMPARE(::connect(toUnix, reinterpret_cast<sockaddr *>(&u), sizeof u), 0);
            // The same by IPv6's loopback, where the machine has it.
            Fd six(::socket(AF_INET6, SOCK_STREAM, 0));
            sockaddr_in6 a6{};
            a6.sin6_family = AF_INET6;
            a6.sin6_addr = in6addr_loopback;
            a6.sin6_port = htons(portOf(server)); // nobody listens on ::1 there
            errno = 0;
            const int r6 = ::connect(six, reinterpret_cast<sockaddr *>(&a6), sizeof a6);
            if (offline) {
                QCOMPARE(r6, -1);
                QCOMPARE(errno, ENETUNREACH);
            } else {
                QVERIFY(r6 == 0 || errno != ENETUNREACH);
            }
        }
        ::unlink(u.sun_path);
    }

    // The switch ends every connection of the process to the network at once: the stream is
    // reset (the network's side sees it after what arrived before), a datagram socket that
    // was connected to the network is no longer, an unconnected one sends there no more.
    // What went to a local service, a Unix socket and the server side of a connection from
    // this machine stay. Online again, new connections work; the ended ones stay ended.
    void switchEndsWhatWentToTheNetwork()
    {
        Online online;
        Fd server = bound(SOCK_STREAM), local = bound(SOCK_STREAM), udp = bound(SOCK_DGRAM);
        net::gate::addLocalPort(portOf(local));
        Fd client(connectTo(portOf(server)));
        QVERIFY(client >= 0);
        Fd accepted(::accept(server, nullptr, nullptr));
        Fd localClient(connectTo(portOf(local)));
        Fd localAccepted(::accept(local, nullptr, nullptr));
        Fd connectedUdp(::socket(AF_INET, SOCK_DGRAM, 0)), freeUdp(::socket(AF_INET, SOCK_DGRAM, 0));
        const sockaddr_in to = loopback(portOf(udp));
        QCOMPARE(::connect(connectedUdp, reinterpret_cast<const sockaddr *>(&to), sizeof to), 0);
        QCOMPARE(::send(connectedUdp, "a", 1, 0), ssize_t(1));
        QCOMPARE(datagramTo(freeUdp, portOf(udp)), 0);
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        Fd pairA(pair[0]), pairB(pair[1]);
        QCOMPARE(::send(client, "hallo", 5, 0), ssize_t(5));

        net::setOffline(true);
        // The network's side reads what arrived before, then the reset.
        char buffer[16];
        QVERIFY(readable(accepted, 5000));
        QCOMPARE(::recv(accepted, buffer, sizeof buffer, 0), ssize_t(5));
        QVERIFY(readable(accepted, 5000));
        QVERIFY(::recv(accepted, buffer, sizeof buffer, 0) <= 0);
        QVERIFY(readable(client, 5000));
        QVERIFY(::recv(client, buffer, sizeof buffer, 0) <= 0);
        QCOMPARE(::send(client, "x", 1, MSG_NOSIGNAL), ssize_t(-1));
        QCOMPARE(::send(connectedUdp, "b", 1, 0), ssize_t(-1));
        QCOMPARE(datagramTo(freeUdp, portOf(udp)), ENETUNREACH);
        // Neither datagram socket is left readable for ever (an empty read without end).
        QVERIFY(!readable(connectedUdp, 0));
        QVERIFY(!readable(freeUdp, 0));
        // Local things go on.
        QCOMPARE(::send(localClient, "l", 1, 0), ssize_t(1));
        QVERIFY(readable(localAccepted, 5000));
        QCOMPARE(::recv(localAccepted, buffer, sizeof buffer, 0), ssize_t(1));
        QCOMPARE(::send(pairA, "p", 1, 0), ssize_t(1));
        QCOMPARE(::recv(pairB, buffer, sizeof buffer, 0), ssize_t(1));

        net::setOffline(false);
        Fd again(connectTo(portOf(server)));
        QVERIFY(again >= 0);
        Fd againAccepted(::accept(server, nullptr, nullptr));
        QCOMPARE(::send(again, "neu", 3, 0), ssize_t(3));
        QVERIFY(readable(againAccepted, 5000));
        QCOMPARE(::recv(againAccepted, buffer, sizeof buffer, 0), ssize_t(3));
        Fd newUdp(::socket(AF_INET, SOCK_DGRAM, 0));
        QCOMPARE(datagramTo(newUdp, portOf(udp)), 0);
        QCOMPARE(::send(client, "x", 1, MSG_NOSIGNAL), ssize_t(-1));
    }

    // What the process had not sent yet when it switched never leaves it: the stream is reset
    // and its queue dropped, where a shutdown would have sent it all before its end. The
    // receiver here takes only a little at a time, as a slow server does.
    void switchDropsWhatWasNotSent()
    {
        Online online;
        Fd server(::socket(AF_INET, SOCK_STREAM, 0));
        const int small = 4096;
        setsockopt(server, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const sockaddr_in any = loopback(0);
        QCOMPARE(::bind(server, reinterpret_cast<const sockaddr *>(&any), sizeof any), 0);
        ::listen(server, 1);
        Fd client(::socket(AF_INET, SOCK_STREAM, 0));
        const int big = 1 << 20;
        setsockopt(client, SOL_SOCKET, SO_SNDBUF, &big, sizeof big);
        const sockaddr_in to = loopback(portOf(server));
        QCOMPARE(::connect(client, reinterpret_cast<const sockaddr *>(&to), sizeof to), 0);
        Fd accepted(::accept(server, nullptr, nullptr));
        ::fcntl(client, F_SETFL, O_NONBLOCK);
        const QByteArray chunk(64 * 1024, 'u');
        qint64 queued = 0;
        for (ssize_t n; (n = ::send(client, chunk.constData(), chunk.size(), MSG_NOSIGNAL)) > 0;)
            queued += n;
        QVERIFY2(queued > 512 * 1024, qPrintable(QString::number(queued)));

        net::setOffline(true);
        qint64 arrived = 0;
        char buffer[65536];
        for (ssize_t n; readable(accepted, 5000) && (n = ::recv(accepted, buffer, sizeof buffer, 0)) > 0;)
            arrived += n;
        QVERIFY2(arrived < queued / 2, qPrintable(QStringLiteral("%1 of %2").arg(arrived).arg(queued)));
    }

    // The gate goes by the socket, not by how the caller wrote the address: an IPv6 address in
    // the older size without its scope, and a datagram whose address says AF_UNSPEC (an IPv4
    // socket sends it where its bytes say), are refused offline as any other; online both
    // go out (the kernel takes them).
    void addressesAsTheKernelReadsThem()
    {
        Online online;
        Fd udp = bound(SOCK_DGRAM);
        Fd server6(::socket(AF_INET6, SOCK_STREAM, 0));
        sockaddr_in6 at6{};
        at6.sin6_family = AF_INET6;
        at6.sin6_addr = in6addr_loopback;
        const bool haveSix = ::bind(server6, reinterpret_cast<sockaddr *>(&at6), sizeof at6) == 0;
        if (haveSix)
            ::listen(server6, 4);
        socklen_t size6 = sizeof at6;
        getsockname(server6, reinterpret_cast<sockaddr *>(&at6), &size6);
        const socklen_t shortSix = offsetof(sockaddr_in6, sin6_scope_id); // 24 bytes
        for (const bool offline : {false, true}) {
            net::setOffline(offline);
            sockaddr_in unspec = loopback(portOf(udp));
            unspec.sin_family = AF_UNSPEC;
            Fd sender(::socket(AF_INET, SOCK_DGRAM, 0));
            const ssize_t sent = ::sendto(sender, "u", 1, 0, reinterpret_cast<sockaddr *>(&unspec), sizeof unspec);
            QCOMPARE(sent, offline ? ssize_t(-1) : ssize_t(1));
            char got;
            QCOMPARE(readable(udp, offline ? 200 : 5000), !offline);
            if (!offline)
                QCOMPARE(::recv(udp, &got, 1, 0), ssize_t(1));
            if (!haveSix)
                continue;
            Fd six(::socket(AF_INET6, SOCK_STREAM, 0));
            errno = 0;
            const int r = ::connect(six, reinterpret_cast<sockaddr *>(&at6), shortSix);
            QCOMPARE(r, offline ? -1 : 0);
            if (offline)
                QCOMPARE(errno, ENETUNREACH);
            else
                Fd(::accept(server6, nullptr, nullptr));
        }
    }

    // A copy of a connection (by dup, by F_DUPFD, received over a Unix socket) whose first
    // number was closed before the switch ends with the switch as the connection does.
    void copiesEndWithTheSwitch()
    {
        Online online;
        Fd server = bound(SOCK_STREAM);
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        Fd pairA(pair[0]), pairB(pair[1]);
        const auto copies = [&](int how) {
            const int first = connectTo(portOf(server));
            int copy = -1;
            if (how == 0) {
                copy = ::dup(first);
            } else if (how == 1) {
                copy = ::fcntl(first, F_DUPFD, 500);
            } else if (test::sendDescriptor(pairA, first)) {
                copy = test::receiveDescriptor(pairB);
            }
            ::close(first);
            return copy;
        };
        std::vector<Fd> held, accepted;
        for (int how : {0, 1, 2}) {
            held.emplace_back(copies(how));
            QVERIFY(held.back() >= 0);
            accepted.emplace_back(::accept(server, nullptr, nullptr));
        }
        net::setOffline(true);
        char buffer[8];
        for (std::size_t i = 0; i < held.size(); ++i) {
            QCOMPARE(::send(held[i], "c", 1, MSG_NOSIGNAL), ssize_t(-1));
            QVERIFY(readable(accepted[i], 5000));
            QVERIFY(::recv(accepted[i], buffer, sizeof buffer, 0) <= 0);
        }
    }

    // A connection made by another process and handed over while offline (the web engine's
    // processes hand sockets about) is ended before the receiver sees it.
    void receivedWhileOfflineIsEnded()
    {
        Online online;
        Fd server = bound(SOCK_STREAM);
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        Fd pairA(pair[0]), pairB(pair[1]);
        int go[2];
        QCOMPARE(::pipe(go), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            // The other process (online: it never switched): it connects once told to, and
            // hands the connection over.
            char wait;
            (void)::read(go[0], &wait, 1);
            const int fd = connectTo(portOf(server));
            ::_exit(test::sendDescriptor(pairA, fd) ? 0 : 1);
        }
        net::setOffline(true);
        QCOMPARE(::write(go[1], "g", 1), ssize_t(1));
        const int received = test::receiveDescriptor(pairB);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(go[0]);
        ::close(go[1]);
        QVERIFY(received >= 0);
        Fd handed(received);
        Fd accepted(::accept(server, nullptr, nullptr));
        QCOMPARE(::send(handed, "h", 1, MSG_NOSIGNAL), ssize_t(-1));
        char buffer[4];
        QVERIFY(readable(accepted, 5000));
        QVERIFY(::recv(accepted, buffer, sizeof buffer, 0) <= 0);
    }

    // The switch toggled many times a second while a large upload runs and other threads
    // open, use and close sockets: no socket pair or file is ever ended (their numbers are
    // the ones the ended sockets had a moment before), and the upload is ended offline and
    // starts again online.
    void togglingUnderLoadEndsOnlyTheNetwork()
    {
        Online online;
        Fd server = bound(SOCK_STREAM);
        std::atomic<bool> stop{false};
        std::atomic<int> pairsHurt{0}, pairsUsed{0};
        std::vector<std::thread> threads;
        // A reader for every connection to the server, slowly.
        threads.emplace_back([&] {
            std::vector<int> open;
            while (!stop) {
                pollfd p{server, POLLIN, 0};
                if (::poll(&p, 1, 10) == 1)
                    open.push_back(::accept(server, nullptr, nullptr));
                char buffer[4096];
                for (int fd : open)
                    (void)::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            }
            for (int fd : open)
                ::close(fd);
        });
        // The upload, connecting again whenever it was ended.
        threads.emplace_back([&] {
            const QByteArray chunk(64 * 1024, 'u');
            while (!stop) {
                const int fd = connectTo(portOf(server));
                if (fd < 0) {
                    ::usleep(1000);
                    continue;
                }
                while (!stop && ::send(fd, chunk.constData(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != -1)
                    ;
                ::close(fd);
            }
        });
        // Threads that close connections and reuse their numbers for socket pairs at once.
        for (int t = 0; t < 3; ++t)
            threads.emplace_back([&] {
                while (!stop) {
                    const int fd = connectTo(portOf(server));
                    if (fd >= 0)
                        ::close(fd);
                    int pair[2];
                    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
                        continue;
                    char got;
                    if (::send(pair[0], "p", 1, MSG_NOSIGNAL) != 1 || ::recv(pair[1], &got, 1, 0) != 1)
                        ++pairsHurt;
                    ++pairsUsed;
                    ::close(pair[0]);
                    ::close(pair[1]);
                }
            });
        QElapsedTimer running;
        running.start();
        int switches = 0;
        while (running.elapsed() < 3000) {
            net::setOffline(switches % 2 == 0);
            ++switches;
            ::usleep(200);
        }
        net::setOffline(false);
        stop = true;
        for (auto &t : threads)
            t.join();
        QCOMPARE(pairsHurt.load(), 0);
        QVERIFY(pairsUsed.load() > 100);
        QVERIFY(switches > 100);
        Fd again(connectTo(portOf(server)));
        QVERIFY(again >= 0);
    }

    // A number that belonged to a socket that went to the network and now belongs to
    // something else (a local datagram socket, a file, a socket this process accepted) is
    // left alone at the switch.
    void numbersTakenOverAreLeftAlone()
    {
        Online online;
        Fd server = bound(SOCK_STREAM), localUdp = bound(SOCK_DGRAM), localServer = bound(SOCK_STREAM);
        net::gate::addLocalPort(portOf(localUdp));
        net::gate::addLocalPort(portOf(localServer));
        int numbers[3];
        for (int &n : numbers) {
            n = connectTo(portOf(server));
            QVERIFY(n >= 0);
            Fd(::accept(server, nullptr, nullptr));
        }
        for (int n : numbers)
            ::close(n);
        // Taken again, lowest number first, by a datagram socket, a file and a connection to
        // a local service (accepted here too).
        Fd udpAgain(::socket(AF_INET, SOCK_DGRAM, 0));
        QCOMPARE(int(udpAgain), numbers[0]);
        Fd file(::open("/dev/null", O_WRONLY));
        QCOMPARE(int(file), numbers[1]);
        Fd peer(connectTo(portOf(localServer))); // takes numbers[2]; accepted below on another
        QCOMPARE(int(peer), numbers[2]);
        Fd accepted(::accept(localServer, nullptr, nullptr));

        net::setOffline(true);
        QCOMPARE(datagramTo(udpAgain, portOf(localUdp)), 0);
        QCOMPARE(::write(file, "x", 1), ssize_t(1));
        QCOMPARE(::send(accepted, "x", 1, MSG_NOSIGNAL), ssize_t(1));
        QCOMPARE(::send(peer, "y", 1, MSG_NOSIGNAL), ssize_t(1));

        // Refused offline, closed, and its number taken by a socket pair (the web engine's
        // processes talk over such pairs): the pair sends.
        int error = 0;
        const int refused = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in to = loopback(portOf(server));
        QCOMPARE(::connect(refused, reinterpret_cast<const sockaddr *>(&to), sizeof to), -1);
        error = errno;
        QCOMPARE(error, ENETUNREACH);
        ::close(refused);
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        Fd pairA(pair[0]), pairB(pair[1]);
        QCOMPARE(int(pairA), refused);
        QCOMPARE(::send(pairA, "p", 1, 0), ssize_t(1));
        msghdr message{};
        iovec part{const_cast<char *>("q"), 1};
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        QCOMPARE(::sendmsg(pairA, &message, 0), ssize_t(1));
    }

    // Offline, a name is looked up only where no name server is asked: this machine's
    // names and numbers are found, any other name is not.
    void namesOffline_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("found");
        char own[256] = {};
        ::gethostname(own, sizeof own - 1);
        QTest::newRow("localhost") << QByteArray("localhost") << true;
        QTest::newRow("a name under localhost") << QByteArray("seite.localhost") << true;
        QTest::newRow("this machine") << QByteArray(own) << true;
        QTest::newRow("number") << QByteArray("127.0.0.1") << true;
        QTest::newRow("v6 number") << QByteArray("::1") << true;
        QTest::newRow("remote number") << QByteArray("192.0.2.7") << true;
        QTest::newRow("remote name") << QByteArray("nachrichten.example.org") << false;
    }
    void namesOffline()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, found);
        Online online;
        net::setOffline(true);
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *result = nullptr;
        const int error = ::getaddrinfo(name.constData(), "80", &hints, &result);
        if (result)
            ::freeaddrinfo(result);
        QCOMPARE(error == 0, found);
    }

    // The local services the environment names are local from the switch on: the print
    // server (its port, or the usual one), the display by TCP, the sound server, the
    // speech service and a message bus by TCP. A service on another machine is not.
    void servicesTheEnvironmentNames_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");   // PORT stands for the service's port
        QTest::addColumn<bool>("local");
        QTest::newRow("print server") << QByteArray("CUPS_SERVER") << QByteArray("localhost:PORT") << true;
        QTest::newRow("print server v4") << QByteArray("CUPS_SERVER") << QByteArray("127.0.0.1:PORT") << true;
        QTest::newRow("print server elsewhere") << QByteArray("CUPS_SERVER") << QByteArray("drucker.example.org:PORT") << false;
        QTest::newRow("sound server") << QByteArray("PULSE_SERVER") << QByteArray("unix:/tmp/x tcp:127.0.0.1:PORT") << true;
        QTest::newRow("speech") << QByteArray("SPEECHD_ADDRESS") << QByteArray("inet_socket:localhost:PORT") << true;
        QTest::newRow("bus") << QByteArray("DBUS_SESSION_BUS_ADDRESS")
                             << QByteArray("unix:path=/tmp/nix;tcp:host=localhost,port=PORT") << true;
        QTest::newRow("display") << QByteArray("DISPLAY") << QByteArray("localhost:DISPLAYNUMBER") << true;
    }
    void servicesTheEnvironmentNames()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(bool, local);
        Online online;
        Fd service;
        quint16 port = 0;
        if (value.contains("DISPLAYNUMBER")) {
            for (int n = 900; n < 1000 && service < 0; ++n) {
                service = bound(SOCK_STREAM, quint16(6000 + n));
                port = quint16(6000 + n);
                value.replace("DISPLAYNUMBER", QByteArray::number(n));
            }
        } else {
            port = freePort();
            service = bound(SOCK_STREAM, port);
        }
        QVERIFY(service >= 0);
        value.replace("PORT", QByteArray::number(port));
        const QByteArray before = qgetenv(variable.constData());
        const bool had = qEnvironmentVariableIsSet(variable.constData());
        qputenv(variable.constData(), value);
        const auto restore = qScopeGuard([&] {
            if (had)
                qputenv(variable.constData(), before);
            else
                qunsetenv(variable.constData());
        });
        net::setOffline(true);
        int error = 0;
        Fd reached(connectTo(port, &error));
        QCOMPARE(error, local ? 0 : ENETUNREACH);
    }

    // Off, on and off again within a few milliseconds: the last state holds, and what was
    // open is ended.
    void quickSwitchesEndAsTheLast()
    {
        Online online;
        Fd server = bound(SOCK_STREAM);
        Fd client(connectTo(portOf(server)));
        Fd accepted(::accept(server, nullptr, nullptr));
        for (const bool on : {true, false, true})
            net::setOffline(on);
        QVERIFY(net::isOffline());
        char buffer[4];
        QVERIFY(readable(client, 5000));
        QVERIFY(::recv(client, buffer, sizeof buffer, 0) <= 0);
        int error = 0;
        Fd refused(connectTo(portOf(server), &error));
        QCOMPARE(error, ENETUNREACH);
    }
};

QTEST_GUILESS_MAIN(TestNetGate)
#include "test_net_gate.moc"
