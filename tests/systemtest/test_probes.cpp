// The service probes against real services that the test starts (a PulseAudio server with
// a null sink, the shared X server, a private session bus that starts the accessibility
// bus launcher, a cupsd of our own), against peers that stay silent or answer wrongly, and
// pointed at nothing.

#include "systemtest/Probes.h"
#include "tests/net/RawServer.h"
#include "tests/support/CupsServer.h"
#include "tests/support/DbusSession.h"
#include "tests/support/SoundServer.h"
#include "tests/systemtest/ScriptedPeer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace talvek::systemtest;
using namespace talvek::test;

namespace {

// A live service answers long before this; it only bounds the wait where the service is
// slow to answer because the machine is loaded (the tests' shared X server busy drawing
// for the browser tests answered a connection only after more than 5 s).
constexpr int kAnswer = 30000;
// Pointed at nothing, or at a peer that stays silent: the probe gives up after this.
constexpr int kSilent = 300;

// Starts from an empty QProcessEnvironment rather than the system one, so the object holds just
// the variables named by the caller. A DISPLAY or PULSE_SERVER set where the tests run does not
// get into it.
QProcessEnvironment env(std::initializer_list<std::pair<const char *, QString>> values)
{
    QProcessEnvironment e;
    for (const auto &[name, value] : values)
        e.insert(QString::fromLatin1(name), value);
    return e;
}

// A unix socket file that nobody listens on any more, as a server that died leaves it.
void makeDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The struct is zeroed and at most sizeof sun_path - 1 bytes are copied, so the name keeps its
    // terminating NUL. On Linux, where sun_path has 108 bytes, that is at most 107 bytes of path.
    std::memcpy(a.sun_path, name.constData(), size_t(qMin<qsizetype>(name.size(), sizeof a.sun_path - 1)));
    // bind alone creates the socket file. Without listen a connection to it is refused, and
    // closing the descriptor does not remove the file. A failed QVERIFY returns from this helper
    // only, so the caller carries on with the failure recorded.
    QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0);
    ::close(fd);
    QVERIFY(QFileInfo::exists(path));
}

// A unix socket that listens and never accepts: connections wait in its backlog, unanswered.
class SilentSocket {
public:
    explicit SilentSocket(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(a.sun_path, name.constData(), size_t(qMin<qsizetype>(name.size(), sizeof a.sun_path - 1)));
        // Once listen has succeeded the kernel queues connections by itself, so a client connects
        // and can send, but gets no answer. Nothing takes entries out of the queue, so rows that
        // use this socket share the backlog of 4 for the whole run. The result is kept for the
        // owner to check through ok().
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 && ::listen(m_fd, 4) == 0;
    }
    // Closes the descriptor but leaves the socket file, which goes when the temporary folder
    // around it is removed.
    ~SilentSocket() { ::close(m_fd); }
    bool ok() const { return m_ok; }

private:
    int m_fd = -1;
    bool m_ok = false;
};

// --- D-Bus messages as a bus sends them, built here independently of the probe ---------

void put32(QByteArray &b, quint32 v, bool big)
{
    // Writes the four bytes by shifting, whatever the byte order of the machine; the cast to char
    // keeps the low eight bits. For example 1000 (0x3e8) becomes e8 03 00 00 in little-endian
    // order and 00 00 03 e8 in big-endian order.
    for (int i = 0; i < 4; ++i)
        b.append(char(big ? v >> (24 - 8 * i) : v >> (8 * i)));
}

// Adds zero bytes until the size is a multiple of the given number, and none if it already is. It
// counts from the start of the buffer, so the buffer has to begin where the message begins.
void pad(QByteArray &b, int to)
{
    while (b.size() % to)
        b.append('\0');
}

// A method return (or error) to replySerial carrying one string, with knobs that break it.
struct BusReply {
    QByteArray text;
    char endian = 'l';
    quint8 type = 2; // method return; 3 = error
    // The serial of the call being answered. Hello is serial 1, so 2 is the call that follows it,
    // the one whose reply the probe wants.
    quint32 replySerial = 2;
    QByteArray signature = "s";
    // Left unset, each length is computed from the real content. A set value is written into the
    // message in its place while the content stays as it is, so the two contradict each other.
    std::optional<quint32> fieldsLength, bodyLength, stringLength;
    // When false, the byte after the text is 'x' instead of the NUL that has to end a D-Bus
    // string. The lengths do not change.
    bool terminated = true;

    // Assembles fields and body first, because the fixed 16-byte header in front of them carries
    // their lengths. The steps must stay in this order: fixed header, fields, padding to 8, body.
    QByteArray bytes() const
    {
        // Just 'B' selects big-endian numbers. An invalid mark such as 'x' therefore comes with
        // little-endian numbers, so the mark is the one thing wrong in that message.
        const bool big = endian == 'B';
        QByteArray fields;
        // Header field alignment counts from the message's start; the fields start at 16.
        fields.append(char(5)).append('\1').append('u').append('\0');
        // Field 5 is the reply serial: four bytes of code and type, then the number, eight bytes
        // in all. The next field thus starts on a multiple of 8 again, as D-Bus requires, and
        // needs no padding between them.
        put32(fields, replySerial, big);
        fields.append(char(8)).append('\1').append('g').append('\0');
        // A signature has a one-byte length, unlike a string with its four bytes, and also ends in
        // NUL. With "s" this field takes 7 bytes, which makes 15 for both fields.
        fields.append(char(signature.size())).append(signature).append('\0');
        QByteArray body;
        // The string length leaves out the final NUL, while the body length counts everything. The
        // text ":1.7" gives a string length of 4 and a body of 4 + 4 + 1 = 9 bytes.
        put32(body, stringLength.value_or(quint32(text.size())), big);
        body.append(text).append(terminated ? '\0' : 'x');

        QByteArray m;
        // Byte-order mark, message type, no flags, protocol version 1.
        m.append(endian).append(char(type)).append('\0').append('\1');
        put32(m, bodyLength.value_or(quint32(body.size())), big);
        // D-Bus forbids a serial of zero; apart from that the value is free, as nothing here
        // refers to it.
        put32(m, 1000, big); // serial
        put32(m, fieldsLength.value_or(quint32(fields.size())), big);
        m.append(fields);
        // The body has to start on a multiple of 8. With fields of 15 bytes the message is 31
        // bytes long here, so one zero byte is added. This padding is counted neither in the
        // fields' length nor in the body's.
        pad(m, 8);
        return m + body;
    }
};

// The line with which a D-Bus server accepts the authentication: OK, the server's id as 32 hex
// digits, and CR LF.
const QByteArray kOk = "OK 0123456789abcdef0123456789abcdef\r\n";

// The answer to Hello (serial 1), which the probe must pass over on its way to its reply.
QByteArray helloReply()
{
    BusReply r;
    r.text = ":1.7";
    r.replySerial = 1;
    return r.bytes();
}

// Returns the first number from 731 upwards that has no X socket file. It only looks and reserves
// nothing, so it is called right where the row is built.
QString freeDisplayNumber()
{
    for (int n = 731;; ++n)
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)))
            return QString::number(n);
}

} // namespace

// Makes the type known to Qt's meta-type system, which the "environment" column of
// accessibilityBusAtNothing needs. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(QProcessEnvironment)

class TestProbes : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;      // sockets and fixture roots
    // Passed to probeSound wherever the sound server alone is to decide the result. With the real
    // root, a sound card in the machine could turn an expected empty answer into an ALSA device.
    QString m_noDevices;      // a root without proc/asound/pcm
    RawServer m_silent;       // a TCP listener that never answers
    std::optional<SilentSocket> m_silentSocket; // a unix listener that never accepts
    // Other services where ours are expected: an HTTP server and an SSH server.
    ScriptedPeer m_web{{{"", "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n"}}, ScriptedPeer::End::Close};
    // CUPS speaks HTTP itself, so its row for a foreign service uses an SSH greeting, which is
    // plainly another protocol.
    ScriptedPeer m_ssh{{{"", "SSH-2.0-OpenSSH_9.2p1 Debian-2\r\n"}}, ScriptedPeer::End::Close};
    DbusSession m_plainBus;   // a session bus that knows no services: a bus that answers, nothing more

    // Only builds the name and creates nothing. The rows for a missing socket rely on "missing"
    // not being created anywhere in this class.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // After a probe gave up on the silent listener, the connections it made are closed.
    void checkSilentLeftAlone(int acceptedBefore)
    {
        // Rows that did not reach the listener have nothing to wait for. Otherwise the totals of
        // the whole run are compared, so a connection left open by an earlier row would show up
        // here too. The check retries because the closing is noticed only while the event loop
        // runs.
        if (m_silent.accepted() > acceptedBefore)
            QTRY_COMPARE(m_silent.closedByClients(), m_silent.accepted());
    }

private slots:
    // Runs before the data functions, which already need the socket paths and the address of
    // m_plainBus. If it fails, Qt Test runs none of the test functions.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_noDevices = path(QStringLiteral("no-devices"));
        // Creates proc but no asound/pcm below it, so the list of ALSA devices is missing.
        QVERIFY(QDir().mkpath(m_noDevices + QStringLiteral("/proc")));
        makeDeadSocket(path(QStringLiteral("dead")));
        m_silentSocket.emplace(path(QStringLiteral("silent")));
        QVERIFY(m_silentSocket->ok());
        const QString error = m_plainBus.start(false);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // --- sound --------------------------------------------------------------------------

    void soundServerAnswers()
    {
        SoundServer server;
        const QString error = server.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString address = server.address(); // "unix:/tmp/…/native"
        // Cuts off the five characters of "unix:", which leaves the bare path of the socket.
        const QString socket = address.mid(5);

        QCOMPARE(probeSound(env({{"PULSE_SERVER", address}}), m_noDevices, kAnswer), address);
        // A bare path is accepted as well, but the answer comes back in the full form with
        // "unix:".
        QCOMPARE(probeSound(env({{"PULSE_SERVER", socket}}), m_noDevices, kAnswer), address);
        // A list: the entries before it lead nowhere.
        const QString list = QStringLiteral("unix:%1  %2\t{machine}%3")
                                 .arg(path(QStringLiteral("missing")), path(QStringLiteral("dead")), address);
        // The third entry wins and is reported without its {machine} prefix. The double blank and
        // the tab show that entries may be separated by any run of either.
        QCOMPARE(probeSound(env({{"PULSE_SERVER", list}}), m_noDevices, kAnswer), address);

        // Without $PULSE_SERVER: the session's runtime folder.
        QTemporaryDir runtime;
        QVERIFY(QDir(runtime.path()).mkpath(QStringLiteral("pulse")));
        // The link gives the running server the name pulse/native inside a runtime folder of the
        // test's own.
        QVERIFY(QFile::link(socket, runtime.filePath(QStringLiteral("pulse/native"))));
        // A PULSE_SERVER of blanks counts as not set. The answer names the link that was tried,
        // not the socket it points to.
        QCOMPARE(probeSound(env({{"XDG_RUNTIME_DIR", runtime.path()}, {"PULSE_SERVER", QStringLiteral("  ")}}),
                            m_noDevices, kAnswer),
                 QStringLiteral("unix:") + runtime.filePath(QStringLiteral("pulse/native")));

        // The server dies and leaves its socket behind.
        server.kill();
        QVERIFY(QFileInfo::exists(socket));
        // The files still exist but nobody answers, so a probe that merely looked for the socket
        // would fail here. The same holds for the link in the runtime folder below.
        QCOMPARE(probeSound(env({{"PULSE_SERVER", address}}), m_noDevices, kSilent), QString());
        QCOMPARE(probeSound(env({{"XDG_RUNTIME_DIR", runtime.path()}}), m_noDevices, kSilent), QString());
    }

    void soundAtNothing_data()
    {
        QTest::addColumn<QString>("server");
        const QString port = QString::number(m_silent.port());
        QTest::newRow("missing socket") << QStringLiteral("unix:") + path(QStringLiteral("missing"));
        QTest::newRow("socket nobody listens on") << QStringLiteral("unix:") + path(QStringLiteral("dead"));
        QTest::newRow("socket nobody listens on, bare path") << path(QStringLiteral("dead"));
        QTest::newRow("silent unix listener") << QStringLiteral("unix:") + path(QStringLiteral("silent"));
        QTest::newRow("silent TCP listener") << QStringLiteral("tcp:127.0.0.1:") + port;
        QTest::newRow("silent TCP listener, bare host") << QStringLiteral("127.0.0.1:") + port;
        QTest::newRow("silent TCP listener, IPv6 form") << QStringLiteral("tcp6:[127.0.0.1]:") + port;
        QTest::newRow("X server instead") << QStringLiteral("unix:/tmp/.X11-unix/X") + freeDisplayNumber();
        QTest::newRow("tcp without host") << QStringLiteral("tcp:");
        QTest::newRow("port not a number") << QStringLiteral("tcp:127.0.0.1:sound");
        // Ports end at 65535. Cut down to 16 bits, 70000 would become 4464, a valid port of
        // something else, so the range has to be checked before the number is narrowed.
        QTest::newRow("port out of range") << QStringLiteral("tcp:127.0.0.1:70000");
        QTest::newRow("relative path") << QStringLiteral("unix:pulse/native");
        QTest::newRow("unclosed machine id") << QStringLiteral("{abc unix:/x");
        QTest::newRow("unclosed bracket") << QStringLiteral("tcp:[::1");
        // 301 characters do not fit into the address of a unix socket. Cutting the path short
        // would name a different file.
        QTest::newRow("path too long for a socket") << QStringLiteral("/") + QString(300, QLatin1Char('x'));
    }
    void soundAtNothing()
    {
        QFETCH(QString, server);
        // Read before the probe runs, so that checkSilentLeftAlone can tell whether this row
        // connected to the listener.
        const int accepted = m_silent.accepted();
        QTemporaryDir runtime; // nothing in it: no fallback to the session's socket
        QCOMPARE(probeSound(env({{"PULSE_SERVER", server}, {"XDG_RUNTIME_DIR", runtime.path()}}), m_noDevices, kSilent),
                 QString());
        checkSilentLeftAlone(accepted);
    }

    // Without an answering sound server: a playback device of ALSA.
    void alsaDevices_data()
    {
        QTest::addColumn<QByteArray>("pcm");
        QTest::addColumn<QString>("expected");
        // The numbers lose their leading zeros, "00-00" becoming hw:0,0, and the name is the text
        // after the first colon.
        QTest::newRow("playback and capture")
            << QByteArray("00-00: ALC887-VD Analog : ALC887-VD Analog : playback 1 : capture 1\n")
            << QStringLiteral("ALSA hw:0,0 (ALC887-VD Analog)");
        // The first line offers capture only and is passed over; "01-03" on the second gives
        // hw:1,3.
        QTest::newRow("capture before playback")
            << QByteArray("00-02: ALC887-VD Alt Analog : ALC887-VD Alt Analog : capture 1\n"
                          "01-03: HDMI 0 : HDMI 0 : playback 1\n")
            << QStringLiteral("ALSA hw:1,3 (HDMI 0)");
        QTest::newRow("capture only") << QByteArray("00-00: USB Audio : USB Audio : capture 1\n") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
        // The word "playback" stands in every field, but without card and device numbers there is
        // no hw: name to report.
        QTest::newRow("no device number") << QByteArray("card: playback : playback : playback 1\n") << QString();
        // The size is given because the data begins with a NUL, at which a plain C string would
        // end. The 18 bytes are the 17 written out plus the literal's own final NUL.
        QTest::newRow("binary") << QByteArray("\0\xff\xfe:\n::::playback", 18) << QString();
    }
    void alsaDevices()
    {
        QFETCH(QByteArray, pcm);
        QFETCH(QString, expected);
        // Stands in for "/", so the probe reads the list written here and not the one of the
        // machine.
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("proc/asound")));
        QFile f(root.filePath(QStringLiteral("proc/asound/pcm")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(pcm);
        // Closing writes out what QFile still buffers; before that the probe could find an empty
        // list.
        f.close();
        // The refused connection rules out the sound server, which leaves the device list to
        // decide.
        const QProcessEnvironment nowhere = env({{"PULSE_SERVER", QStringLiteral("unix:") + path(QStringLiteral("dead"))}});
        QCOMPARE(probeSound(nowhere, root.path(), kSilent), expected);
    }

    // The path exists but cannot be read as a list, so finding it there is not enough for an
    // answer.
    void alsaListIsAFolder()
    {
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("proc/asound/pcm")));
        QCOMPARE(probeSound(env({{"PULSE_SERVER", path(QStringLiteral("dead"))}}), root.path(), kSilent), QString());
    }

    // --- X display ----------------------------------------------------------------------

    void displayAnswers()
    {
        const QString shared = qEnvironmentVariable("TALVEK_TEST_DISPLAY");
        if (shared.isEmpty())
            QSKIP("no shared X server: run through tools/run-tests");
        // Takes the bare number out of the display name: ":99.0" gives "99.0" after the last colon
        // and "99" before the dot. A name without a screen part passes through unchanged.
        const QString n = shared.mid(shared.lastIndexOf(QLatin1Char(':')) + 1).section(QLatin1Char('.'), 0, 0);
        // All three spellings lead to the same server, and each comes back exactly as it was
        // given.
        for (const QString &display : {shared, QStringLiteral(":") + n + QStringLiteral(".0"), QStringLiteral("unix:") + n})
            QCOMPARE(probeDisplay(env({{"DISPLAY", display}}), kAnswer), display);
    }

    void displayAtNothing_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("no server on that number") << QStringLiteral(":") + freeDisplayNumber();
        // displayAtNothing inserts DISPLAY for every row, so here the variable is present with an
        // empty value.
        QTest::newRow("unset") << QString();
        QTest::newRow("colon only") << QStringLiteral(":");
        QTest::newRow("no number") << QStringLiteral("localhost");
        QTest::newRow("number not a number") << QStringLiteral(":zero");
        QTest::newRow("number too large") << QStringLiteral(":99999999999");
        QTest::newRow("DECnet form") << QStringLiteral("host::0");
        QTest::newRow("unknown protocol") << QStringLiteral("decnet/host:0");
        // TCP port 6000 + N: the silent listener, and an HTTP server instead of an X server.
        QTest::newRow("silent TCP listener") << QStringLiteral("127.0.0.1:%1").arg(m_silent.port() - 6000);
        // The subtraction cancels the 6000 that is added to a display number: port 40123 is
        // written as display 34123, which leads back to 40123. This needs listeners on ports of
        // 6000 or more.
        QTest::newRow("another service") << QStringLiteral("127.0.0.1:%1").arg(m_web.port() - 6000);
    }
    void displayAtNothing()
    {
        QFETCH(QString, display);
        const int accepted = m_silent.accepted();
        QCOMPARE(probeDisplay(env({{"DISPLAY", display}}), kSilent), QString());
        checkSilentLeftAlone(accepted);
    }

    // --- accessibility bus --------------------------------------------------------------

    void accessibilityBusAnswers()
    {
        DbusSession session;
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // The first call asks the session bus for the address, and that makes it start the
        // launcher. The later calls must find the same bus again, so they compare with this
        // result.
        const QString bus = probeAccessibilityBus(env({{"DBUS_SESSION_BUS_ADDRESS", session.pathAddress()}}), kAnswer);
        QVERIFY2(bus.startsWith(QStringLiteral("unix:path=") + session.runtimeDir() + QStringLiteral("/at-spi/")),
                 qPrintable(bus + QStringLiteral(" / ") + session.log()));
        // The id is a part of the bus address that does not belong in the result; the last check
        // appends one again and expects it to be dropped.
        QVERIFY2(!bus.contains(QLatin1String("guid")), qPrintable(bus));
        // The session bus started Debian's launcher by its service file.
        const QStringList started = session.startedProcesses().values();
        QVERIFY2(started.contains(QStringLiteral("/usr/libexec/at-spi-bus-launcher")), qPrintable(started.join(' ')));

        QCOMPARE(probeAccessibilityBus(env({{"DBUS_SESSION_BUS_ADDRESS", session.abstractAddress()}}), kAnswer), bus);
        // Entries are separated by semicolons and tried in turn: a dead socket, then an autolaunch
        // entry that gives no address, then the real bus.
        QCOMPARE(probeAccessibilityBus(
                     env({{"DBUS_SESSION_BUS_ADDRESS",
                           QStringLiteral("unix:path=%1;autolaunch:;%2").arg(path(QStringLiteral("dead")), session.pathAddress())}}),
                     kAnswer),
                 bus);
        // Without the session bus's variable: the bus of the runtime folder.
        QTemporaryDir runtime;
        // The link gives the session bus the name "bus" inside an otherwise empty runtime folder,
        // which is where it is looked for without the variable.
        QVERIFY(QFile::link(session.folder() + QStringLiteral("/bus"), runtime.filePath(QStringLiteral("bus"))));
        QCOMPARE(probeAccessibilityBus(env({{"XDG_RUNTIME_DIR", runtime.path()}}), kAnswer), bus);
        // Named directly, as the desktop may give it.
        QCOMPARE(probeAccessibilityBus(env({{"AT_SPI_BUS_ADDRESS", bus + QStringLiteral(",guid=0123")}}), kAnswer), bus);
    }

    void accessibilityBusAtNothing_data()
    {
        QTest::addColumn<QProcessEnvironment>("environment");
        const QString silent = QStringLiteral("tcp:host=127.0.0.1,port=%1").arg(m_silent.port());
        const QString dead = QStringLiteral("unix:path=") + path(QStringLiteral("dead"));
        QTest::newRow("nothing set") << QProcessEnvironment();
        // This bus answers, but has no accessibility service to ask, so a working session bus
        // alone is not enough.
        QTest::newRow("session bus without the service") << env({{"DBUS_SESSION_BUS_ADDRESS", m_plainBus.pathAddress()}});
        QTest::newRow("session bus: missing socket")
            << env({{"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=") + path(QStringLiteral("missing"))}});
        QTest::newRow("session bus: socket nobody listens on") << env({{"DBUS_SESSION_BUS_ADDRESS", dead}});
        QTest::newRow("session bus: silent listener") << env({{"DBUS_SESSION_BUS_ADDRESS", silent}});
        // The process id keeps the abstract name apart from that of another run. The session bus
        // is set too, so the row also covers going on to it: it knows no accessibility bus either.
        QTest::newRow("accessibility bus: missing abstract socket")
            << env({{"AT_SPI_BUS_ADDRESS", QStringLiteral("unix:abstract=talvek-nobody-%1").arg(getpid())},
                    {"DBUS_SESSION_BUS_ADDRESS", m_plainBus.pathAddress()}});
        QTest::newRow("accessibility bus: silent listener") << env({{"AT_SPI_BUS_ADDRESS", silent}});
        QTest::newRow("accessibility bus: silent unix listener")
            << env({{"AT_SPI_BUS_ADDRESS", QStringLiteral("unix:path=") + path(QStringLiteral("silent"))}});
        QTest::newRow("accessibility bus: an HTTP server")
            << env({{"AT_SPI_BUS_ADDRESS", QStringLiteral("tcp:host=127.0.0.1,port=%1").arg(m_web.port())}});
        // Malformed addresses: no key or value, a % escape that is not hexadecimal or is cut
        // short, ports that are no number, zero or above 65535, another transport, and a list of
        // empty entries.
        for (const char *bad : {"garbage", "unix:", "unix:path=", "unix:path", "unix:path=%zz", "unix:path=%4",
                                "tcp:host=127.0.0.1,port=x", "tcp:host=127.0.0.1,port=0", "tcp:port=99999",
                                "nonce-tcp:host=127.0.0.1,port=1", ";;;"})
            QTest::newRow(bad) << env({{"DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(bad)}});
    }
    void accessibilityBusAtNothing()
    {
        QFETCH(QProcessEnvironment, environment);
        const int accepted = m_silent.accepted();
        QCOMPARE(probeAccessibilityBus(environment, kSilent), QString());
        checkSilentLeftAlone(accepted);
    }

    // A session bus that answers wrongly: every reply is checked before it is used.
    void sessionBusReplies_data()
    {
        QTest::addColumn<QByteArray>("auth");
        QTest::addColumn<QByteArray>("messages");
        QTest::addColumn<QString>("expected");

        const QString plain = m_plainBus.pathAddress();
        // The valid reply from which the broken ones are made. It names a bus that really runs,
        // because the probe also tries the address it was given.
        BusReply good;
        good.text = plain.toUtf8() + ",guid=0123456789abcdef0123456789abcdef";
        // Copies the good reply, applies one change and puts a valid Hello reply in front, so that
        // each row differs from the accepted case in a single point.
        auto broken = [&](auto change) {
            BusReply r = good;
            change(r);
            return helloReply() + r.bytes();
        };
        QTest::newRow("answers") << kOk << helloReply() + good.bytes() << plain;
        // The Hello reply before it stays little-endian, so the byte order has to be taken from
        // each message anew.
        QTest::newRow("answers big-endian") << kOk << broken([](BusReply &r) { r.endian = 'B'; }) << plain;
        QTest::newRow("error reply") << kOk
                                     << broken([](BusReply &r) {
                                            // The body of an error is a string as well, so the
                                            // type must be checked before the text is taken for an
                                            // address.
                                            r.type = 3;
                                            r.text = "org.freedesktop.DBus.Error.ServiceUnknown";
                                        })
                                     << QString();
        QTest::newRow("reply to another call") << kOk << broken([](BusReply &r) { r.replySerial = 9; }) << QString();
        QTest::newRow("no byte-order mark") << kOk << broken([](BusReply &r) { r.endian = 'x'; }) << QString();
        // Added to the 16 bytes of the header in 32 bits, 0xfffffff0 wraps round to 0, and a size
        // check done after such a sum would let it pass.
        QTest::newRow("header fields beyond any size")
            << kOk << broken([](BusReply &r) { r.fieldsLength = 0xfffffff0u; }) << QString();
        // Ten of the 15 bytes hold the reply serial and the first two bytes of the signature
        // field. The body is still found, as 16 + 10 rounds up to 32 just like 16 + 15, so only
        // the cut field gives the error away.
        QTest::newRow("header fields cut short") << kOk << broken([](BusReply &r) { r.fieldsLength = 10; }) << QString();
        QTest::newRow("body beyond any size") << kOk << broken([](BusReply &r) { r.bodyLength = 0x7fffffffu; }) << QString();
        QTest::newRow("string longer than its body")
            << kOk << broken([](BusReply &r) { r.stringLength = quint32(r.text.size() + 100); }) << QString();
        // One more for the final NUL makes this 0 in 32 bits, which would fit into any body.
        QTest::newRow("string length at the limit")
            << kOk << broken([](BusReply &r) { r.stringLength = 0xffffffffu; }) << QString();
        QTest::newRow("string without its end") << kOk << broken([](BusReply &r) { r.terminated = false; }) << QString();
        // The bytes of the body are unchanged; only the declared type says that they are not a
        // string.
        QTest::newRow("number instead of string") << kOk << broken([](BusReply &r) { r.signature = "i"; }) << QString();
        // The fourth byte is 2 where BusReply writes version 1. The good reply behind it must not
        // be used once this header has been seen. The size is given because the literal contains
        // NUL bytes.
        QTest::newRow("Hello reply of another protocol version") << kOk << QByteArray("l\2\0\2\0\0\0\0\1\0\0\0\0\0\0\0", 16) + good.bytes()
                                              << QString();
        // The reply itself is in order, but its address leads nowhere, so the probe has to connect
        // to it before reporting it.
        QTest::newRow("address of nothing")
            << kOk << broken([](BusReply &r) { r.text = "unix:path=/nonexistent/at-spi/bus"; }) << QString();
        QTest::newRow("address of a silent listener")
            << kOk
            << broken([this](BusReply &r) { r.text = "tcp:host=127.0.0.1,port=" + QByteArray::number(m_silent.port()); })
            << QString();
        QTest::newRow("address empty") << kOk << broken([](BusReply &r) { r.text.clear(); }) << QString();
        // A usable reply is scripted for BEGIN, so a probe that ignored the rejection would get an
        // address and fail the row.
        QTest::newRow("authentication rejected") << QByteArray("REJECTED EXTERNAL\r\n") << good.bytes() << QString();
        // Begins like "OK" but the line does not end, so the probe must stop waiting for its CR
        // LF.
        QTest::newRow("authentication line without end") << QByteArray(4000, 'O') << good.bytes() << QString();
        QTest::newRow("silent after authentication") << kOk << QByteArray() << QString();
    }
    void sessionBusReplies()
    {
        QFETCH(QByteArray, auth);
        QFETCH(QByteArray, messages);
        QFETCH(QString, expected);
        // Follows the order of a D-Bus connection: the authentication is answered as text, and
        // binary messages come after the client's BEGIN.
        ScriptedPeer bus({{"AUTH EXTERNAL ", auth}, {"BEGIN\r\n", messages}});
        const QString session = QStringLiteral("tcp:host=127.0.0.1,port=%1").arg(bus.port());
        // Rows without an expected address may use up their whole time limit, so they get the
        // short one; the two that expect an answer get the long one.
        QCOMPARE(probeAccessibilityBus(env({{"DBUS_SESSION_BUS_ADDRESS", session}}), expected.isEmpty() ? kSilent : kAnswer),
                 expected);
    }

    // --- CUPS ---------------------------------------------------------------------------

    void cupsAnswers()
    {
        CupsServer cups;
        const QString error = cups.start();
        if (!error.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no CUPS server of our own (only the unanswered cases ran): ") + error));
        const QString port = QString::number(cups.port());
        QCOMPARE(probeCups(env({{"CUPS_SERVER", QStringLiteral("127.0.0.1:") + port}}), kAnswer),
                 QStringLiteral("127.0.0.1:") + port);
        QCOMPARE(probeCups(env({{"CUPS_SERVER", QStringLiteral("localhost:") + port}}), kAnswer),
                 QStringLiteral("localhost:") + port);
        // The version suffix is accepted but is not part of the answer.
        QCOMPARE(probeCups(env({{"CUPS_SERVER", QStringLiteral("127.0.0.1:") + port + QStringLiteral("/version=1.1")}}),
                           kAnswer),
                 QStringLiteral("127.0.0.1:") + port);
        // A socket is reported as its bare path, without the "unix:" that probeSound puts in
        // front.
        QCOMPARE(probeCups(env({{"CUPS_SERVER", cups.socketPath()}}), kAnswer), cups.socketPath());
        cups.stop();
        // With the server stopped the same setting must give nothing, so the short limit is
        // enough.
        QCOMPARE(probeCups(env({{"CUPS_SERVER", cups.socketPath()}}), kSilent), QString());
    }

    void cupsAtNothing_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("missing socket") << path(QStringLiteral("missing"));
        QTest::newRow("socket nobody listens on") << path(QStringLiteral("dead"));
        QTest::newRow("silent TCP listener") << QStringLiteral("127.0.0.1:%1").arg(m_silent.port());
        QTest::newRow("silent unix listener") << path(QStringLiteral("silent"));
        QTest::newRow("another service") << QStringLiteral("127.0.0.1:%1").arg(m_ssh.port());
        QTest::newRow("port zero") << QStringLiteral("127.0.0.1:0");
        QTest::newRow("port not a number") << QStringLiteral("127.0.0.1:ipp");
        QTest::newRow("unclosed bracket") << QStringLiteral("[::1");
        QTest::newRow("blank inside") << QStringLiteral("local host");
    }
    void cupsAtNothing()
    {
        QFETCH(QString, server);
        const int accepted = m_silent.accepted();
        QCOMPARE(probeCups(env({{"CUPS_SERVER", server}}), kSilent), QString());
        checkSilentLeftAlone(accepted);
    }
};

// Creates a QCoreApplication, which has the event loop that sockets and retries need but opens no
// display. The tests can therefore run without an X server, and displayAnswers then skips itself.
QTEST_GUILESS_MAIN(TestProbes)
#include "test_probes.moc"
