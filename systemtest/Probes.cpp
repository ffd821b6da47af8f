/*
 * Looks for a live sound server, X display, accessibility bus and print service, and returns the
 * address that answered, or an empty string. Each probe takes its addresses from the given
 * environment, turns them into Endpoint values and tries them in order until one answers or its
 * Deadline has passed. Connection does the socket work for all of them, and BusClient adds D-Bus
 * authentication and messages on top. Only the sound probe has a fallback without a socket: the
 * kernel's list of ALSA devices.
 */
#include "systemtest/Probes.h"

// Every probe speaks just enough of its service's protocol to tell a live service from a
// socket that nobody serves, a listener that stays silent, or a different service:
//  - sound: the PulseAudio native protocol's first command (AUTH); any reply or error of
//    the server counts (PipeWire's PulseAudio service answers alike);
//  - display: the X11 connection setup; success, failure and "authenticate" all count;
//  - accessibility bus: a minimal D-Bus client (SASL EXTERNAL, Hello, and the session
//    bus's org.a11y.Bus.GetAddress, which starts the bus launcher when needed), then the
//    accessibility bus must accept our authentication and Hello;
//  - CUPS: an HTTP OPTIONS request; any HTTP/1.x status line counts.
// All sockets are non-blocking; one deadline bounds every connect, write and read of a
// probe, so the probe as a whole waits at most its timeout. Nothing writes to a socket
// with SIGPIPE armed, and every reply is read into a bounded buffer and checked before use.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace talvek::systemtest {
namespace {

// Counts the entries that could be parsed; malformed ones are skipped and do not use up the limit.
constexpr int kMaxCandidates = 16;   // addresses tried from one variable
constexpr int kMaxResolved = 8;      // socket addresses tried for one host name
// Given to receive() as the buffer's limit, so the CR LF has to arrive within these bytes too.
constexpr qsizetype kMaxLine = 1024; // longest handshake line we read

// ---------------------------------------------------------------------------------------
// Waiting and connecting

class Deadline {
public:
    // The steady clock does not jump when the system time is set. A negative timeout counts as
    // zero, which makes a deadline that has passed at once.
    explicit Deadline(int ms) : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(qMax(0, ms))) {}
    int remainingMs() const
    {
        // The result goes to poll(), where a negative number would mean waiting forever, so it
        // stops at 0. Part of a millisecond is cut off: with 0.4 ms left this gives 0 while
        // passed() is still false, and poll() then looks without waiting.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_end - std::chrono::steady_clock::now()).count();
        return left > 0 ? int(qMin<qint64>(left, INT_MAX)) : 0;
    }
    bool passed() const { return std::chrono::steady_clock::now() >= m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

// Where a service listens.
struct Endpoint {
    // Abstract is Linux's socket namespace without files; such a name needs a different address
    // layout in Connection::open().
    enum class Kind { Path, Abstract, Tcp };
    Kind kind = Kind::Path;
    // Raw bytes, since a path is in the file system's encoding and need not be UTF-8.
    QByteArray name; // socket path, abstract name, or host
    quint16 port = 0;
};

bool validHost(const QByteArray &host)
{
    // 253 characters is the longest host name DNS allows in text form.
    if (host.isEmpty() || host.size() > 253)
        return false;
    // Blanks and control characters are refused, so a host cannot break the line when the CUPS
    // probe puts it into its Host header. The cast to unsigned keeps bytes from 0x80 up, and with
    // them UTF-8 names, from counting as smaller than a blank.
    for (const char c : host)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f || c == '/' || c == '\\')
            return false;
    return true;
}

// Room for an address of any family used here, with the length that connect() has to be told. The
// zeroed storage matters: open() relies on it for the NUL after a socket path.
struct SockAddr {
    sockaddr_storage addr{};
    socklen_t len = 0;
};

// Host name lookups may wait on a name server far longer than a probe may take: they run
// on a thread of their own, which the probe leaves behind when its time is up.
struct Lookup {
    // The mutex guards finished and result. The probe and the lookup thread each hold a shared
    // pointer to the object, so whichever is done last frees it.
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::vector<SockAddr> result;
};

std::vector<SockAddr> fromAddrinfo(const addrinfo *list)
{
    std::vector<SockAddr> out;
    for (const addrinfo *a = list; a && int(out.size()) < kMaxResolved; a = a->ai_next) {
        // Other families are skipped without counting towards the limit. The length test keeps the
        // copy within addr.
        if ((a->ai_family != AF_INET && a->ai_family != AF_INET6) || a->ai_addrlen > sizeof(sockaddr_storage))
            continue;
        SockAddr s;
        std::memcpy(&s.addr, a->ai_addr, a->ai_addrlen);
        s.len = a->ai_addrlen;
        out.push_back(s);
    }
    return out;
}

std::vector<SockAddr> resolve(const QByteArray &host, quint16 port, const Deadline &deadline)
{
    // An empty result stands for every failure here: a bad host, port 0, an unknown name or no
    // time left.
    if (!validHost(host) || port == 0)
        return {};
    const QByteArray service = QByteArray::number(port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo *list = nullptr;
    if (::getaddrinfo(host.constData(), service.constData(), &hints, &list) == 0) {
        std::vector<SockAddr> out = fromAddrinfo(list);
        ::freeaddrinfo(list);
        return out;
    }

    auto lookup = std::make_shared<Lookup>();
    try {
        // The thread may outlive this call, so it captures copies and touches neither deadline nor
        // the caller's variables. It is detached because joining it would wait for the name server
        // after all.
        std::thread([lookup, host, service] {
            addrinfo h{};
            h.ai_family = AF_UNSPEC;
            h.ai_socktype = SOCK_STREAM;
            h.ai_flags = AI_NUMERICSERV;
            addrinfo *l = nullptr;
            std::vector<SockAddr> found;
            if (::getaddrinfo(host.constData(), service.constData(), &h, &l) == 0) {
                found = fromAddrinfo(l);
                ::freeaddrinfo(l);
            }
            // Locked only after the slow lookup. A caller whose time is up can therefore take the
            // mutex again and leave.
            std::lock_guard lock(lookup->mutex);
            lookup->result = std::move(found);
            lookup->finished = true;
            lookup->done.notify_all();
        }).detach();
    } catch (const std::system_error &) {
        // No thread could be started; the name counts as unresolved.
        return {};
    }
    std::unique_lock lock(lookup->mutex);
    // The predicate covers both a lookup that finished before the wait began and a wake-up without
    // cause.
    lookup->done.wait_for(lock, std::chrono::milliseconds(deadline.remainingMs()), [&] { return lookup->finished; });
    // The lock is still held, so result is copied whole. An answer that comes later stays in the
    // shared object and is dropped with it.
    return lookup->finished ? lookup->result : std::vector<SockAddr>{};
}

// One stream socket to a service, closed with the object.
class Connection {
public:
    Connection() = default;
    // A copy would close the same descriptor a second time, perhaps after the number had been
    // given to another file.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    ~Connection() { close(); }

    bool open(const Endpoint &to, const Deadline &deadline)
    {
        close();
        if (to.kind == Endpoint::Kind::Tcp) {
            // The addresses of one host share the deadline: one that stays silent can use up the
            // time of those after it.
            for (const SockAddr &a : resolve(to.name, to.port, deadline))
                if (attempt(a, deadline))
                    return true;
            return false;
        }
        SockAddr a;
        auto *un = reinterpret_cast<sockaddr_un *>(&a.addr);
        un->sun_family = AF_UNIX;
        const QByteArray &name = to.name;
        // The kernel ends a path at its first NUL, so a longer name would silently reach a
        // different socket.
        if (name.isEmpty() || name.contains('\0'))
            return false;
        if (to.kind == Endpoint::Kind::Path) {
            // The equal case is refused to leave room for the closing NUL. On Linux sun_path has
            // 108 bytes, so 107 is the longest path. The NUL itself comes from the zeroed address
            // and is counted in a.len.
            if (size_t(name.size()) >= sizeof un->sun_path)
                return false;
            std::memcpy(un->sun_path, name.constData(), size_t(name.size()));
            a.len = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(name.size()) + 1);
        } else {
            if (size_t(name.size()) + 1 > sizeof un->sun_path)
                return false;
            un->sun_path[0] = '\0';
            std::memcpy(un->sun_path + 1, name.constData(), size_t(name.size()));
            // An abstract name starts with a NUL and ends where the length says. One byte too many
            // would become part of the name and miss the socket. "/tmp/.X11-unix/X0" has 17 bytes,
            // so the length is 2 for the family, 1 for the NUL and 17: 20.
            a.len = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
        }
        return attempt(a, deadline);
    }

    bool send(const QByteArray &data, const Deadline &deadline)
    {
        qsizetype sent = 0;
        while (sent < data.size()) {
            if (!wait(POLLOUT, deadline))
                return false;
            // The kernel may take only part of the data; sent moves on by what it took, and the
            // loop waits again before offering the rest.
            const ssize_t n = ::send(m_fd, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // Appends what arrives next to buffer, which never grows beyond max bytes. False at
    // the end of the stream, on an error, when the time is up or the buffer is full.
    bool receive(QByteArray &buffer, qsizetype max, const Deadline &deadline)
    {
        char chunk[4096];
        for (;;) {
            // Never asks for more than the buffer may still take: with 1000 of 1024 bytes filled,
            // at most 24 are read. A full buffer ends the call before any waiting.
            const qsizetype room = qMin<qsizetype>(qsizetype(sizeof chunk), max - buffer.size());
            if (room <= 0 || !wait(POLLIN, deadline))
                return false;
            const ssize_t n = ::recv(m_fd, chunk, size_t(room), 0);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            // Zero is the peer's orderly end of the stream, a negative number a real error.
            if (n <= 0)
                return false;
            buffer.append(chunk, n);
            return true;
        }
    }

    // Receives until buffer holds at least count bytes.
    bool receiveAtLeast(QByteArray &buffer, qsizetype count, const Deadline &deadline)
    {
        // count is also the limit given to receive(), so no byte beyond it is fetched. A buffer
        // that already holds enough is left as it is.
        while (buffer.size() < count)
            if (!receive(buffer, count, deadline))
                return false;
        return true;
    }

    // Receives until buffer holds a line ended by CR LF; the line without its end, the
    // rest stays in buffer.
    bool receiveLine(QByteArray &buffer, QByteArray &line, const Deadline &deadline)
    {
        qsizetype end;
        // The buffer is searched before anything is read, so a line that came along with an
        // earlier one is handed out without waiting.
        while ((end = buffer.indexOf("\r\n")) < 0)
            if (!receive(buffer, kMaxLine, deadline))
                return false;
        line = buffer.left(end);
        buffer.remove(0, end + 2);
        return true;
    }

private:
    bool attempt(const SockAddr &a, const Deadline &deadline)
    {
        close();
        // Each address gets a new socket, made for its family. It must be non-blocking, or
        // connect() could wait past the deadline; close-on-exec keeps it out of child processes.
        m_fd = ::socket(a.addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd < 0)
            return false;
        if (::connect(m_fd, reinterpret_cast<const sockaddr *>(&a.addr), a.len) == 0)
            return true;
        // A non-blocking connect() goes on in the background. The socket turns writable when the
        // attempt has ended, not only when it succeeded, so SO_ERROR has to tell which. Any other
        // error counts as a failed address.
        if (errno == EINPROGRESS && wait(POLLOUT, deadline)) {
            int error = 0;
            socklen_t len = sizeof error;
            if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0)
                return true;
        }
        close();
        return false;
    }

    bool wait(short events, const Deadline &deadline)
    {
        for (;;) {
            pollfd p{m_fd, events, 0};
            // The remaining time is worked out anew on each round, so repeated signals cannot
            // stretch the wait.
            const int r = ::poll(&p, 1, deadline.remainingMs());
            if (r < 0 && errno == EINTR)
                continue;
            // An error or hang-up with the wanted event lets the following call report it.
            return r > 0 && (p.revents & (events | POLLERR | POLLHUP));
        }
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // -1 stands for no socket, which lets close() run again from open(), attempt() and the
        // destructor without effect.
        m_fd = -1;
    }

    int m_fd = -1;
};

// "host", "host:port", "[v6]", "[v6]:port", or a bare IPv6 address (no port). False when
// malformed.
bool parseHostPort(const QString &text, quint16 defaultPort, QByteArray &host, quint16 &port)
{
    QString h = text;
    QString p;
    if (text.startsWith(QLatin1Char('['))) {
        // "[::1]:631" has its closing bracket at index 4: h becomes "::1", rest ":631" and p
        // "631". After the bracket only nothing or a colon with a port may follow.
        const int close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        h = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            p = rest.mid(1);
            if (p.isEmpty())
                return false;
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        // Exactly one colon separates host and port. Text with several, such as "::1", skips this
        // branch, is taken whole as the host and keeps the default port.
        const int colon = text.indexOf(QLatin1Char(':'));
        h = text.left(colon);
        p = text.mid(colon + 1);
        if (p.isEmpty())
            return false;
    }
    // port is written before the host is checked, so callers may use the results only when the
    // function returns true.
    port = defaultPort;
    if (!p.isEmpty()) {
        bool ok = false;
        const uint n = p.toUInt(&ok);
        // The test of the first character turns away a sign or blank that the number conversion
        // would accept. Port 0 cannot be connected to.
        if (!ok || n == 0 || n > 65535 || !p.front().isDigit())
            return false;
        port = quint16(n);
    }
    host = h.toUtf8();
    return validHost(host);
}

QString showHostPort(const QByteArray &host, quint16 port)
{
    const QString h = QString::fromUtf8(host);
    // An IPv6 host gets its brackets back so that the port stays distinguishable: "::1" and 631
    // give "[::1]:631". The CUPS probe sends this text as its Host header as well.
    return (h.contains(QLatin1Char(':')) ? QLatin1Char('[') + h + QLatin1Char(']') : h) + QLatin1Char(':')
        + QString::number(port);
}

void appendBE32(QByteArray &b, quint32 v)
{
    // The highest byte goes first: 256 becomes 00 00 01 00.
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    b.append(bytes, 4);
}

quint32 readBE32(const QByteArray &b, qsizetype at)
{
    // The caller must have made sure that four bytes exist from at on. They are read unsigned,
    // since a negative char would spill into the upper bits when widened.
    const auto *u = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(u[0]) << 24 | quint32(u[1]) << 16 | quint32(u[2]) << 8 | quint32(u[3]);
}

quint32 readLE32(const QByteArray &b, qsizetype at)
{
    const auto *u = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(u[3]) << 24 | quint32(u[2]) << 16 | quint32(u[1]) << 8 | quint32(u[0]);
}

// ---------------------------------------------------------------------------------------
// Sound

struct Candidate {
    Endpoint endpoint;
    // What the probe returns when this endpoint answers, and so what its caller gets to see.
    QString shown;
};

// One entry of $PULSE_SERVER: "unix:/path", "/path", "tcp:host[:port]", "tcp4:…",
// "tcp6:…", "host[:port]", each optionally after a "{machine id}".
bool parsePulseServer(QString entry, Candidate &out)
{
    if (entry.startsWith(QLatin1Char('{'))) {
        const int close = entry.indexOf(QLatin1Char('}'));
        if (close < 0)
            return false;
        // The machine id is cut off without being compared with this machine's.
        entry = entry.mid(close + 1);
    }
    if (entry.startsWith(QLatin1String("unix:")) || entry.startsWith(QLatin1Char('/'))) {
        const QString path = entry.startsWith(QLatin1Char('/')) ? entry : entry.mid(5);
        // Only an absolute path is accepted; a relative one would depend on the current folder.
        if (!path.startsWith(QLatin1Char('/')))
            return false;
        out.endpoint = {Endpoint::Kind::Path, QFile::encodeName(path), 0};
        out.shown = QLatin1String("unix:") + path;
        return true;
    }
    // Whichever prefix is cut off, shown says "tcp:" and names the port: "tcp4:box" becomes
    // "tcp:box:4713".
    for (const char *prefix : {"tcp:", "tcp4:", "tcp6:"})
        if (entry.startsWith(QLatin1String(prefix))) {
            entry = entry.mid(int(std::strlen(prefix)));
            break;
        }
    QByteArray host;
    quint16 port = 0;
    // 4713 is PulseAudio's usual TCP port.
    if (!parseHostPort(entry, 4713, host, port))
        return false;
    out.endpoint = {Endpoint::Kind::Tcp, host, port};
    out.shown = QLatin1String("tcp:") + showHostPort(host, port);
    return true;
}

// The client's authentication cookie, as the sound server's clients send it (zeros when
// there is none: a local server knows us by our credentials).
QByteArray pulseCookie(const QProcessEnvironment &env)
{
    // The order is the order of preference: the variable, then the configuration folder, then the
    // two places below the home folder. Variables that are empty add no entry.
    QStringList files;
    if (!env.value(QStringLiteral("PULSE_COOKIE")).isEmpty())
        files << env.value(QStringLiteral("PULSE_COOKIE"));
    const QString config = env.value(QStringLiteral("XDG_CONFIG_HOME"));
    const QString home = env.value(QStringLiteral("HOME"));
    if (!config.isEmpty())
        files << config + QStringLiteral("/pulse/cookie");
    if (!home.isEmpty())
        files << home + QStringLiteral("/.config/pulse/cookie") << home + QStringLiteral("/.pulse-cookie");
    for (const QString &name : files) {
        const QFileInfo info(name);
        // A cookie is exactly 256 bytes long, so other files are passed over. isFile() also
        // excludes pipes, where opening could wait without regard to the deadline.
        if (!info.isFile() || info.size() != 256)
            continue;
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray cookie = f.read(256);
            // Checked again after reading, since the file may have changed since its size was
            // taken.
            if (cookie.size() == 256)
                return cookie;
        }
    }
    return QByteArray(256, '\0');
}

// The native protocol's AUTH command: a control packet (five big-endian words: length,
// channel -1, offset, offset, flags) holding a tag struct of command, tag, protocol
// version (no shared memory) and the cookie.
constexpr quint32 kPulseAuth = 8, kPulseReply = 2, kPulseError = 0, kPulseTag = 1;

// Each number takes a type byte and four bytes, so the payload is 3 × 5 for the numbers, 5 for the
// head of the cookie and 256 for the cookie: 276 bytes. With the 20-byte descriptor 296 bytes go
// out. The length word counts the payload only.
QByteArray pulseAuthPacket(const QByteArray &cookie)
{
    QByteArray payload;
    for (const quint32 v : {kPulseAuth, kPulseTag, quint32(32)}) {
        payload.append('L');
        appendBE32(payload, v);
    }
    payload.append('x');
    appendBE32(payload, quint32(cookie.size()));
    payload.append(cookie);
    QByteArray packet;
    appendBE32(packet, quint32(payload.size()));
    appendBE32(packet, 0xffffffffu);
    appendBE32(packet, 0);
    appendBE32(packet, 0);
    appendBE32(packet, 0);
    return packet + payload;
}

bool pulseAnswers(const Endpoint &to, const QByteArray &cookie, const Deadline &deadline)
{
    Connection c;
    if (!c.open(to, deadline) || !c.send(pulseAuthPacket(cookie), deadline))
        return false;
    // Descriptor (20 bytes), then 'L' command 'L' tag.
    QByteArray in;
    // 30 is the descriptor plus two tagged numbers of 5 bytes each; the rest of the reply is not
    // needed and stays unread.
    if (!c.receiveAtLeast(in, 30, deadline))
        return false;
    const quint32 length = readBE32(in, 0), channel = readBE32(in, 4);
    // The channel must be the control channel again. Two tagged numbers take 10 bytes, so a
    // shorter payload cannot hold them, and more than 1 MiB is no plausible answer to AUTH. The
    // type bytes stand at 20 and 25, each followed by its number.
    if (channel != 0xffffffffu || length < 10 || length > (1u << 20) || in[20] != 'L' || in[25] != 'L')
        return false;
    const quint32 command = readBE32(in, 21), tag = readBE32(in, 26);
    // A server repeats the tag of the command it answers, which ties the reply to our packet.
    return (command == kPulseReply || command == kPulseError) && tag == kPulseTag;
}

// "00-00: id : name : playback 1 : capture 1" -> "ALSA hw:0,0 (id)".
QString alsaPlayback(const QString &root)
{
    // An empty root means the real file system; any other root is put in front of proc/asound/pcm.
    const QString name = QDir(root.isEmpty() ? QStringLiteral("/") : root).filePath(QStringLiteral("proc/asound/pcm"));
    if (!QFileInfo(name).isFile())
        return {};
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression device(QStringLiteral("^(\\d+)-(\\d+)$"));
    // Files below /proc report no useful size, so a fixed limit of 64 KiB bounds the read instead.
    const QList<QByteArray> lines = f.read(1 << 16).split('\n');
    for (const QByteArray &raw : lines) {
        const QStringList fields = QString::fromUtf8(raw).split(QLatin1Char(':'));
        if (fields.size() < 3)
            continue;
        const QRegularExpressionMatch m = device.match(fields[0].trimmed());
        if (!m.hasMatch())
            continue;
        // The first three fields are number, id and name, and the directions follow. "00-03: HDMI
        // 0 : HDMI 0 : playback 1" gives "ALSA hw:0,3 (HDMI 0)", as toInt() drops the leading
        // zeros. Devices that only capture are passed over, and the first one with playback ends
        // the search.
        for (int i = 2; i < fields.size(); ++i)
            if (fields[i].trimmed().startsWith(QLatin1String("playback"))) {
                const QString id = fields[1].trimmed();
                return QStringLiteral("ALSA hw:%1,%2").arg(m.captured(1).toInt()).arg(m.captured(2).toInt())
                    + (id.isEmpty() ? QString() : QStringLiteral(" (") + id + QLatin1Char(')'));
            }
    }
    return {};
}

// ---------------------------------------------------------------------------------------
// X display

// ":N", ":N.S", "unix:N", "host:N", "[v6]:N", "tcp/host:N", "unix/:N": the sockets to try.
bool parseDisplay(const QString &display, std::vector<Endpoint> &out)
{
    // The last colon counts, because an IPv6 host contains colons of its own.
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    QString host = display.left(colon);
    const QString rest = display.mid(colon + 1);
    // The screen after the dot is checked for form and then ignored: all screens of a display
    // share one socket.
    static const QRegularExpression number(QStringLiteral("^(\\d{1,5})(\\.\\d{1,5})?$"));
    const QRegularExpressionMatch m = number.match(rest);
    if (!m.hasMatch())
        return false;
    const int n = m.captured(1).toInt();

    QString protocol;
    const int slash = host.indexOf(QLatin1Char('/'));
    // "tcp/box:1" splits into protocol "tcp" and host "box". "unix/:0" leaves the host empty.
    if (slash >= 0) {
        protocol = host.left(slash);
        host = host.mid(slash + 1);
    }
    if (host.endsWith(QLatin1Char(':'))) // DECnet "host::N"
        return false;
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);

    const bool local = protocol == QLatin1String("unix") || (protocol.isEmpty() && (host.isEmpty() || host == QLatin1String("unix")));
    if (local) {
        // A local protocol with a foreign host, as in "unix/box:0", contradicts itself.
        if (!host.isEmpty() && host != QLatin1String("unix"))
            return false;
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(n);
        // The same name is tried first as an abstract socket and then as a file, since a server
        // may listen on only one of them.
        out.push_back({Endpoint::Kind::Abstract, path, 0});
        out.push_back({Endpoint::Kind::Path, path, 0});
        return true;
    }
    if (!protocol.isEmpty() && protocol != QLatin1String("tcp") && protocol != QLatin1String("inet")
        && protocol != QLatin1String("inet6"))
        return false;
    // Display N listens on TCP port 6000 + N. The port has to fit 16 bits, so 59535 is the highest
    // display number.
    if (n > 65535 - 6000)
        return false;
    const QByteArray h = host.toUtf8();
    if (!validHost(h))
        return false;
    out.push_back({Endpoint::Kind::Tcp, h, quint16(6000 + n)});
    return true;
}

// The connection setup: little-endian, protocol 11.0, no authorization. The server
// answers with 0 (failed, e.g. not authorized), 1 (success) or 2 (authenticate).
bool xAnswers(const Endpoint &to, const Deadline &deadline)
{
    Connection c;
    // The length is given because the literal contains NUL bytes and would otherwise end after the
    // first letter.
    static const QByteArray setup("l\0\x0b\0\0\0\0\0\0\0\0\0", 12);
    if (!c.open(to, deadline) || !c.send(setup, deadline))
        return false;
    QByteArray in;
    // All three kinds of answer begin with at least 8 bytes, and the status and version are within
    // them.
    if (!c.receiveAtLeast(in, 8, deadline))
        return false;
    const auto status = uchar(in[0]);
    // An "authenticate" answer carries no version in bytes 2 and 3, so it has to be accepted
    // before they are looked at.
    if (status == 2)
        return true;
    // Little-endian, because the setup asked for that order with its first byte.
    const int major = uchar(in[2]) | uchar(in[3]) << 8;
    return status <= 1 && major == 11;
}

// ---------------------------------------------------------------------------------------
// D-Bus

enum : quint8 { kMethodCall = 1, kMethodReturn = 2, kError = 3 };
// The numbers are fixed by the D-Bus protocol. Of these fields parseMessage() uses only the reply
// serial and the signature.
enum : quint8 { kFieldPath = 1, kFieldInterface = 2, kFieldMember = 3, kFieldDestination = 6, kFieldReplySerial = 5, kFieldSignature = 8 };
// Applies to the header fields and the body separately; reply() derives its buffer limit from it.
constexpr quint32 kMaxMessagePart = 1u << 20; // our replies are tiny; refuse anything huge

// Rounds up to the next multiple: align(13, 8) is 16, and align(16, 8) stays 16.
qsizetype align(qsizetype at, int to) { return (at + to - 1) / to * to; }

// A method call without arguments, little-endian.
QByteArray methodCall(quint32 serial, const char *path, const char *interface, const char *member, const char *destination)
{
    // Byte order, message type 1 for a call, no flags, protocol version 1.
    QByteArray m("l\x01\x00\x01", 4);
    auto u32 = [&m](quint32 v) {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        m.append(b, 4);
    };
    // D-Bus counts alignment from the start of the message, so m has to begin with the message and
    // nothing may be put in front of it until it is complete.
    auto pad = [&m](int to) {
        while (m.size() % to)
            m.append('\0');
    };
    u32(0); // body length
    u32(serial);
    u32(0); // header field array length, set below
    const struct {
        quint8 code;
        char type;
        const char *value;
    } fields[] = {{kFieldPath, 'o', path}, {kFieldInterface, 's', interface}, {kFieldMember, 's', member},
                  {kFieldDestination, 's', destination}};
    for (const auto &f : fields) {
        // Each field starts on a multiple of 8: code, a one-letter signature with its length and
        // NUL, then the string with a four-byte length that leaves out the closing NUL. The member
        // "Hello" takes 4 + 4 + 5 + 1 = 14 bytes, so two bytes of padding come before the next
        // field.
        pad(8);
        m.append(char(f.code));
        m.append('\x01');
        m.append(f.type);
        m.append('\0');
        pad(4);
        u32(quint32(std::strlen(f.value)));
        m.append(f.value);
        m.append('\0');
    }
    // The array begins at byte 16. Its length is taken before the final padding, which D-Bus does
    // not count, although the message needs it even with an empty body.
    const quint32 fieldsLength = quint32(m.size() - 16);
    const char b[4] = {char(fieldsLength), char(fieldsLength >> 8), char(fieldsLength >> 16), char(fieldsLength >> 24)};
    m.replace(12, 4, QByteArray(b, 4));
    pad(8);
    return m;
}

struct Message {
    quint8 type = 0;
    bool hasReplySerial = false;
    quint32 replySerial = 0;
    QByteArray signature;
    QByteArray body;
    bool bigEndian = false;

    // Reads in the sender's byte order, which may differ from ours. As with readBE32(), the caller
    // checks the range.
    quint32 u32(const QByteArray &b, qsizetype at) const { return bigEndian ? readBE32(b, at) : readLE32(b, at); }
};

// NeedMore is no error: the caller reads on and parses again from the start. Malformed ends the
// exchange, since the start of the next message can no longer be found.
enum class Parsed { Complete, NeedMore, Malformed };

// Parses the message at the start of in; used = its length. Every length is checked
// against what is there before it is used.
Parsed parseMessage(const QByteArray &in, Message &m, qsizetype &used)
{
    // 12 bytes of fixed header and the 4-byte length of the field array, which together tell how
    // long the message is.
    if (in.size() < 16)
        return Parsed::NeedMore;
    if (in[0] != 'l' && in[0] != 'B')
        return Parsed::Malformed;
    // reply() passes the same object for several messages; a serial or signature left from the one
    // before would be taken for this one's.
    m = Message();
    m.bigEndian = in[0] == 'B';
    m.type = quint8(in[1]);
    if (in[3] != 1 || m.type == 0)
        return Parsed::Malformed;
    const quint32 bodyLength = m.u32(in, 4), fieldsLength = m.u32(in, 12);
    // Tested before the lengths are added up and before more is awaited, so a huge length cannot
    // keep the caller reading.
    if (bodyLength > kMaxMessagePart || fieldsLength > kMaxMessagePart)
        return Parsed::Malformed;
    const qsizetype fieldsEnd = 16 + qsizetype(fieldsLength);
    // The body starts on a multiple of 8. With 61 bytes of fields they end at 77, the body starts
    // at 80, and a body of 9 bytes makes a total of 89.
    const qsizetype bodyStart = align(fieldsEnd, 8);
    const qsizetype total = bodyStart + qsizetype(bodyLength);
    // Past this test everything up to total is present, so the loop below need only compare with
    // fieldsEnd before it indexes in.
    if (in.size() < total)
        return Parsed::NeedMore;

    qsizetype at = 16;
    // Whether size bytes follow within the fields once at is aligned to its type.
    const auto fits = [&](int alignment, qsizetype size) {
        // Moves at itself forward to the alignment; the cases below read at that position without
        // aligning again.
        at = align(at, alignment);
        return at + size <= fieldsEnd;
    };
    while (at < fieldsEnd) {
        at = align(at, 8);
        // code, signature length 1, type, NUL
        if (at + 4 > fieldsEnd || in[at + 1] != 1 || in[at + 3] != '\0')
            return Parsed::Malformed;
        const quint8 code = quint8(in[at]);
        const char type = in[at + 2];
        at += 4;
        switch (type) {
        case 'y':
            if (!fits(1, 1))
                return Parsed::Malformed;
            at += 1;
            break;
        case 'u':
        case 'i': {
            if (!fits(4, 4))
                return Parsed::Malformed;
            // Other numbers are stepped over, as are the strings below: their contents do not
            // matter here, but their lengths are needed to find the next field.
            if (code == kFieldReplySerial && type == 'u') {
                m.hasReplySerial = true;
                m.replySerial = m.u32(in, at);
            }
            at += 4;
            break;
        }
        case 's':
        case 'o': {
            if (!fits(4, 4))
                return Parsed::Malformed;
            const quint32 length = m.u32(in, at);
            at += 4;
            // The equal case fails because the closing NUL needs a byte as well: with 6 bytes
            // left, a string may have at most 5. Comparing with what is left avoids adding an
            // unchecked length to at.
            if (qsizetype(length) >= fieldsEnd - at || in[at + qsizetype(length)] != '\0')
                return Parsed::Malformed;
            at += qsizetype(length) + 1;
            break;
        }
        case 'g': {
            if (!fits(1, 1))
                return Parsed::Malformed;
            // A signature differs from a string in its one-byte length, which needs no alignment.
            const int length = uchar(in[at]);
            at += 1;
            if (length >= fieldsEnd - at || in[at + length] != '\0')
                return Parsed::Malformed;
            if (code == kFieldSignature)
                m.signature = in.mid(at, length);
            at += length + 1;
            break;
        }
        default:
            // The length of a value of unknown type cannot be told, so the fields after it are out
            // of reach.
            return Parsed::Malformed;
        }
    }
    if (at != fieldsEnd)
        return Parsed::Malformed;
    m.body = in.mid(bodyStart, bodyLength);
    // Covers header, padding and body, so the next message starts right after it.
    used = total;
    return Parsed::Complete;
}

// The body of a reply of signature "s": its string, or false.
bool stringBody(const Message &m, QByteArray &out)
{
    // The smallest string body has 5 bytes: a length of zero and the closing NUL.
    if (m.signature != "s" || m.body.size() < 5)
        return false;
    const quint32 length = m.u32(m.body, 0);
    if (qsizetype(length) > m.body.size() - 5 || m.body[4 + qsizetype(length)] != '\0')
        return false;
    out = m.body.mid(4, length);
    // A NUL inside would cut the address short wherever it is used as a C string.
    return !out.contains('\0');
}

// One entry of a D-Bus address ("unix:path=…", "unix:abstract=…", "tcp:host=…,port=…").
bool parseBusAddress(const QString &entry, Candidate &out)
{
    const int colon = entry.indexOf(QLatin1Char(':'));
    // The transport's name must not be empty, so a colon in first place is refused too.
    if (colon <= 0)
        return false;
    const QString transport = entry.left(colon);
    QHash<QString, QByteArray> keys;
    for (const QString &pair : entry.mid(colon + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return false;
        const QByteArray raw = pair.mid(eq + 1).toUtf8();
        // Values are %-escaped; a '%' without two hex digits makes the address invalid.
        for (qsizetype i = 0; i < raw.size(); ++i)
            if (raw[i] == '%'
                && (i + 2 >= raw.size() || !isxdigit(uchar(raw[i + 1])) || !isxdigit(uchar(raw[i + 2]))))
                return false;
        // "%2f" becomes "/". The check above is needed because the decoding itself reports no
        // error. A key given twice keeps its last value.
        keys.insert(pair.left(eq), QByteArray::fromPercentEncoding(raw));
    }
    if (transport == QLatin1String("unix")) {
        for (const auto &[key, kind] : {std::pair{QStringLiteral("path"), Endpoint::Kind::Path},
                                        std::pair{QStringLiteral("abstract"), Endpoint::Kind::Abstract}}) {
            // path is looked at before abstract. Keys that are not needed for connecting, such as
            // guid, are ignored.
            const QByteArray value = keys.value(key);
            if (value.isEmpty())
                continue;
            out.endpoint = {kind, value, 0};
            out.shown = QStringLiteral("unix:") + key + QLatin1Char('=') + QString::fromUtf8(value);
            return true;
        }
        return false;
    }
    if (transport == QLatin1String("tcp")) {
        // A missing host means this machine; a missing port makes the address unusable, as the
        // conversion of the empty value fails.
        const QByteArray host = keys.value(QStringLiteral("host"), "localhost");
        bool ok = false;
        const uint port = keys.value(QStringLiteral("port")).toUInt(&ok);
        if (!ok || port == 0 || port > 65535 || !validHost(host))
            return false;
        out.endpoint = {Endpoint::Kind::Tcp, host, quint16(port)};
        out.shown = QStringLiteral("tcp:host=") + QString::fromUtf8(host) + QStringLiteral(",port=")
            + QString::number(port);
        return true;
    }
    return false;
}

// Keeps the order of the address list, which is the order of trying, and leaves out entries that
// cannot be used.
QList<Candidate> busAddresses(const QString &address)
{
    QList<Candidate> out;
    for (const QString &entry : address.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Candidate c;
        if (parseBusAddress(entry.trimmed(), c))
            out << c;
        if (out.size() >= kMaxCandidates)
            break;
    }
    return out;
}

// A connection to a bus that has said hello.
class BusClient {
public:
    // Connects, authenticates as our user (SASL EXTERNAL) and sends Hello, and with it
    // the call (when given). True when the bus accepted us.
    bool open(const Endpoint &to, const Deadline &deadline, const QByteArray &call = {})
    {
        if (!m_connection.open(to, deadline))
            return false;
        // SASL wants the user id's decimal digits written in hex: user 1000 is sent as "31303030".
        const QByteArray uid = QByteArray::number(qulonglong(::geteuid())).toHex();
        // The protocol starts with a single NUL byte before the first line. The length 15 counts
        // it along with the 14 characters that follow.
        if (!m_connection.send(QByteArray("\0AUTH EXTERNAL ", 15) + uid + "\r\n", deadline))
            return false;
        QByteArray line;
        // Anything but OK, such as REJECTED, means that the bus does not accept us by our user id.
        if (!m_connection.receiveLine(m_in, line, deadline) || !(line == "OK" || line.startsWith("OK ")))
            return false;
        // After BEGIN the stream carries binary messages. Hello has to be the first of them, so
        // call may only follow it. Both go out in one write, without waiting for Hello's answer,
        // which the caller can fetch with reply().
        if (!m_connection.send("BEGIN\r\n"
                                   + methodCall(kHello, "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello",
                                                "org.freedesktop.DBus")
                                   + call,
                               deadline))
            return false;
        return true;
    }

    // The reply to the message of that serial (method return or error). False when the
    // stream ends, the time is up or a message is malformed.
    bool reply(quint32 serial, Message &out, const Deadline &deadline)
    {
        // Only complete messages count towards the 64, so a long message arriving in pieces does
        // not use them up. Signals and replies to other calls are dropped on the way.
        for (int messages = 0; messages < 64;) {
            qsizetype used = 0;
            switch (parseMessage(m_in, out, used)) {
            case Parsed::Malformed:
                return false;
            case Parsed::NeedMore:
                // Room for the longest message parseMessage() accepts: the fixed part, 1 MiB each
                // of fields and body, and the padding between them.
                if (!m_connection.receive(m_in, 16 + 2 * qsizetype(kMaxMessagePart) + 8, deadline))
                    return false;
                continue;
            case Parsed::Complete:
                // Removed before the test, so that an unwanted message is not parsed again. out
                // keeps its own copies of signature and body.
                m_in.remove(0, used);
                ++messages;
                if ((out.type == kMethodReturn || out.type == kError) && out.hasReplySerial && out.replySerial == serial)
                    return true;
                continue;
            }
        }
        return false;
    }

    // Our message serials, by which replies are told apart. They must be non-zero and differ from
    // each other.
    static constexpr quint32 kHello = 1, kCall = 2;

private:
    Connection m_connection;
    QByteArray m_in;
};

// The accessibility bus's address, as the session bus's org.a11y.Bus gives it.
QString askSessionBus(const QList<Candidate> &sessionBus, const Deadline &deadline)
{
    const QByteArray call = methodCall(BusClient::kCall, "/org/a11y/bus", "org.a11y.Bus", "GetAddress", "org.a11y.Bus");
    for (const Candidate &bus : sessionBus) {
        BusClient client;
        Message m;
        // Waiting for kCall passes over the reply to Hello, which arrives first. Only a bus that
        // gives no usable answer leads on to the next address.
        if (!client.open(bus.endpoint, deadline, call) || !client.reply(BusClient::kCall, m, deadline))
            continue;
        QByteArray address;
        if (m.type == kMethodReturn && stringBody(m, address))
            return QString::fromUtf8(address);
        return {}; // the session bus answered: there is no accessibility bus
    }
    return {};
}

} // namespace

QString probeSound(const QProcessEnvironment &env, const QString &root, int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    QList<Candidate> candidates;
    const QString servers = env.value(QStringLiteral("PULSE_SERVER")).trimmed();
    // A variable that is set replaces the default socket altogether, even when none of its entries
    // can be parsed.
    if (!servers.isEmpty()) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        for (const QString &entry : servers.split(blanks, Qt::SkipEmptyParts)) {
            Candidate c;
            if (parsePulseServer(entry, c))
                candidates << c;
            if (candidates.size() >= kMaxCandidates)
                break;
        }
    } else {
        // The usual runtime folder of the user stands in for the missing variable. A relative path
        // in the variable yields no candidate.
        QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        if (runtime.isEmpty())
            runtime = QStringLiteral("/run/user/") + QString::number(::getuid());
        const QString path = QDir::cleanPath(runtime + QStringLiteral("/pulse/native"));
        if (path.startsWith(QLatin1Char('/')))
            candidates << Candidate{{Endpoint::Kind::Path, QFile::encodeName(path), 0}, QStringLiteral("unix:") + path};
    }
    if (!candidates.isEmpty()) {
        // Read once, as it is the same for each server tried.
        const QByteArray cookie = pulseCookie(env);
        for (const Candidate &c : candidates) {
            if (deadline.passed())
                break;
            if (pulseAnswers(c.endpoint, cookie, deadline))
                return c.shown;
        }
    }
    // Reached when no server answered or time ran out. It only reads a file, so it still runs
    // after the deadline.
    return alsaPlayback(root);
}

QString probeDisplay(const QProcessEnvironment &env, int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    const QString display = env.value(QStringLiteral("DISPLAY"));
    std::vector<Endpoint> endpoints;
    // An unset variable gives an empty text without a colon, which fails here.
    if (!parseDisplay(display, endpoints))
        return {};
    for (const Endpoint &e : endpoints) {
        if (deadline.passed())
            break;
        // The text of $DISPLAY is returned, whichever of its sockets answered.
        if (xAnswers(e, deadline))
            return display;
    }
    return {};
}

QString probeAccessibilityBus(const QProcessEnvironment &env, int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    // An address given here is used directly, and the session bus is not asked.
    QString address = env.value(QStringLiteral("AT_SPI_BUS_ADDRESS")).trimmed();
    if (address.isEmpty()) {
        // Without the variable, clients of the session bus look in the runtime folder.
        const QString session = env.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).trimmed();
        const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
        QList<Candidate> sessionBus = busAddresses(session);
        // Only an empty variable leads to the default socket; one that is set but unusable leaves
        // the list empty.
        if (session.isEmpty() && runtime.startsWith(QLatin1Char('/'))) {
            const QString path = QDir::cleanPath(runtime + QStringLiteral("/bus"));
            sessionBus << Candidate{{Endpoint::Kind::Path, QFile::encodeName(path), 0}, QStringLiteral("unix:path=") + path};
        }
        // Spends from the same deadline as the connection below, so a slow session bus leaves less
        // time for the accessibility bus.
        address = askSessionBus(sessionBus, deadline);
    }
    for (const Candidate &bus : busAddresses(address)) {
        if (deadline.passed())
            break;
        BusClient client;
        Message m;
        // An error in reply to Hello means that the bus has not let us in, so only a method return
        // counts.
        if (client.open(bus.endpoint, deadline) && client.reply(BusClient::kHello, m, deadline)
            && m.type == kMethodReturn)
            return bus.shown;
    }
    return {};
}

QString probeCups(const QProcessEnvironment &env, int timeoutMs)
{
    const Deadline deadline(timeoutMs);
    QList<Candidate> candidates;
    QString server = env.value(QStringLiteral("CUPS_SERVER")).trimmed();
    if (server.isEmpty()) {
        // Without the variable the local socket comes first, then the printing port 631 on this
        // machine.
        candidates << Candidate{{Endpoint::Kind::Path, "/run/cups/cups.sock", 0}, QStringLiteral("/run/cups/cups.sock")}
                   << Candidate{{Endpoint::Kind::Tcp, "localhost", 631}, QStringLiteral("localhost:631")};
    } else if (server.startsWith(QLatin1Char('/'))) {
        candidates << Candidate{{Endpoint::Kind::Path, QFile::encodeName(server), 0}, server};
    } else {
        const int slash = server.indexOf(QLatin1Char('/')); // "host:port/version=1.1"
        // Whatever follows the slash is dropped: "box:631/version=1.1" is read as "box:631".
        if (slash >= 0)
            server.truncate(slash);
        Candidate c;
        QByteArray host;
        quint16 port = 0;
        if (parseHostPort(server, 631, host, port)) {
            c.endpoint = {Endpoint::Kind::Tcp, host, port};
            c.shown = showHostPort(host, port);
            candidates << c;
        }
    }
    static const QRegularExpression status(QStringLiteral("^HTTP/1\\.\\d \\d\\d\\d"));
    for (const Candidate &c : candidates) {
        if (deadline.passed())
            break;
        Connection connection;
        // HTTP/1.1 requires a Host header, and a socket path has no host to name, so "localhost"
        // stands in.
        const QByteArray host = c.endpoint.kind == Endpoint::Kind::Tcp ? c.shown.toUtf8() : QByteArray("localhost");
        if (!connection.open(c.endpoint, deadline)
            || !connection.send("OPTIONS * HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n", deadline))
            continue;
        QByteArray in;
        // "HTTP/1.1 200" has 12 characters, just what the pattern needs, so no more is read. If
        // the stream ends sooner, the shorter text fails to match.
        while (in.size() < 12 && connection.receive(in, 12, deadline)) {
        }
        if (status.match(QString::fromLatin1(in)).hasMatch())
            return c.shown;
    }
    return {};
}

} // namespace talvek::systemtest
