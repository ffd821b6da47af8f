#include "net/NetGate.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>

#include <dlfcn.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvek::net::gate {

namespace {

std::atomic<bool> g_offline{false};

// The sockets that connected or sent to the network: one bit per descriptor. A bit is
// cleared where the descriptor is made anew (socket, accept), and each is checked again
// before it is ended, so a number taken over by a file or a local socket is left alone.
constexpr int kMarkedDescriptors = 1 << 20;
std::atomic<std::uint64_t> g_marks[kMarkedDescriptors / 64];
std::atomic<int> g_highestMark{-1};

void mark(int fd, bool on)
{
    if (fd < 0 || fd >= kMarkedDescriptors)
        return;
    std::atomic<std::uint64_t> &word = g_marks[fd / 64];
    const std::uint64_t bit = std::uint64_t(1) << (fd % 64);
    if (on) {
        if (word.load(std::memory_order_relaxed) & bit)
            return;
        word.fetch_or(bit);
        int highest = g_highestMark.load();
        while (fd > highest && !g_highestMark.compare_exchange_weak(highest, fd)) {
        }
    } else if (word.load(std::memory_order_relaxed) & bit) {
        word.fetch_and(~bit);
    }
}

bool marked(int fd)
{
    return fd >= 0 && fd < kMarkedDescriptors
        && (g_marks[fd / 64].load(std::memory_order_relaxed) & (std::uint64_t(1) << (fd % 64)));
}

// The ports on loopback that are local services (0: a free place). Written on the thread
// that switches, read by every socket call.
constexpr int kLocalPorts = 64;
std::atomic<std::uint32_t> g_localPorts[kLocalPorts];
std::mutex g_localPortsWriting;

void addPort(std::uint16_t port)
{
    if (port == 0)
        return;
    const std::lock_guard<std::mutex> lock(g_localPortsWriting);
    for (auto &slot : g_localPorts) {
        const std::uint32_t held = slot.load();
        if (held == port)
            return;
        if (held == 0) {
            slot.store(port);
            return;
        }
    }
}

bool isLocalPort(std::uint16_t port)
{
    for (const auto &slot : g_localPorts) {
        const std::uint32_t held = slot.load(std::memory_order_relaxed);
        if (held == 0)
            return false;
        if (held == port)
            return true;
    }
    return false;
}

enum class Destination { NotNetwork, LocalService, Network };

Destination classify(const sockaddr *addr, socklen_t length)
{
    if (!addr || length < socklen_t(sizeof(sa_family_t)))
        return Destination::NotNetwork;
    bool loopback = false;
    std::uint16_t port = 0;
    if (addr->sa_family == AF_INET && length >= socklen_t(sizeof(sockaddr_in))) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(addr);
        const std::uint32_t ip = ntohl(in->sin_addr.s_addr);
        loopback = (ip >> 24) == 127 || ip == INADDR_ANY; // "any" reaches this machine too
        port = ntohs(in->sin_port);
    } else if (addr->sa_family == AF_INET6 && length >= socklen_t(sizeof(sockaddr_in6))) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(addr);
        const in6_addr &a = in6->sin6_addr;
        loopback = IN6_IS_ADDR_LOOPBACK(&a) || IN6_IS_ADDR_UNSPECIFIED(&a)
            || (IN6_IS_ADDR_V4MAPPED(&a) && (a.s6_addr[12] == 127 || (a.s6_addr[12] | a.s6_addr[13] | a.s6_addr[14] | a.s6_addr[15]) == 0));
        port = ntohs(in6->sin6_port);
    } else {
        return Destination::NotNetwork;
    }
    return loopback && isLocalPort(port) ? Destination::LocalService : Destination::Network;
}

// --- the local services the environment names ---

std::string lower(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

bool isLoopbackName(std::string_view host)
{
    const std::string h = lower(host);
    return h.empty() || h == "localhost" || h == "localhost.localdomain" || h == "ip6-localhost"
        || h == "ip6-loopback" || h == "::1" || h == "[::1]" || h.rfind("127.", 0) == 0
        || (h.size() > 10 && h.compare(h.size() - 10, 10, ".localhost") == 0);
}

std::uint16_t portNumber(std::string_view text)
{
    if (text.empty() || text.size() > 5)
        return 0;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + unsigned(c - '0');
    }
    return value <= 65535 ? std::uint16_t(value) : 0;
}

// "host:port", "[v6]:port" or "host" (then fallback) on loopback: its port.
void addHostPort(std::string_view text, std::uint16_t fallback)
{
    std::string_view host = text, port;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return;
        host = text.substr(0, close + 1);
        if (close + 1 < text.size() && text[close + 1] == ':')
            port = text.substr(close + 2);
    } else if (const auto colon = text.rfind(':'); colon != std::string_view::npos && text.find(':') == colon) {
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    if (!host.empty() && host.front() == '/')
        return; // a socket file
    if (isLoopbackName(host))
        addPort(port.empty() ? fallback : portNumber(port));
}

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// A message bus address: "tcp:host=localhost,port=1234;unix:path=...".
void addBusPorts(const std::string &address)
{
    std::string_view rest = address;
    while (!rest.empty()) {
        const auto end = rest.find(';');
        const std::string_view one = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (one.rfind("tcp:", 0) != 0 && one.rfind("nonce-tcp:", 0) != 0)
            continue;
        std::string_view host, port, keys = one.substr(one.find(':') + 1);
        while (!keys.empty()) {
            const auto comma = keys.find(',');
            const std::string_view pair = keys.substr(0, comma);
            keys = comma == std::string_view::npos ? std::string_view() : keys.substr(comma + 1);
            if (pair.rfind("host=", 0) == 0)
                host = pair.substr(5);
            else if (pair.rfind("port=", 0) == 0)
                port = pair.substr(5);
        }
        if (isLoopbackName(host))
            addPort(portNumber(port));
    }
}

void addPrintServerFromFile(const std::string &path)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || lower(std::string_view(line).substr(start, 10)) != "servername")
            continue;
        std::string_view value = std::string_view(line).substr(start + 10);
        const auto from = value.find_first_not_of(" \t");
        if (from == std::string_view::npos)
            continue;
        value = value.substr(from);
        value = value.substr(0, value.find_first_of(" \t\r"));
        addHostPort(value, 631);
    }
}

void addPortsFromEnvironment()
{
    addPort(631); // the print server's own port (IPP)
    if (const std::string cups = environment("CUPS_SERVER"); !cups.empty()) {
        addHostPort(cups, 631);
    } else {
        addPrintServerFromFile(environment("HOME") + "/.cups/client.conf");
        addPrintServerFromFile("/etc/cups/client.conf");
    }
    // The display: "host:N.S" is TCP port 6000 + N on host; ":N" is a socket file.
    if (const std::string display = environment("DISPLAY"); !display.empty()) {
        const auto colon = display.rfind(':');
        if (colon != std::string::npos && colon > 0 && isLoopbackName(display.substr(0, colon))) {
            const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
            if (const std::uint16_t n = portNumber(number); n < 1000 && !number.empty())
                addPort(std::uint16_t(6000 + n));
        }
    }
    // The sound server: "tcp:host:port", "tcp6:...", "{machine}tcp:...", several by blanks.
    const std::string pulse = environment("PULSE_SERVER");
    for (std::string_view rest = pulse; !rest.empty();) {
        const auto blank = rest.find(' ');
        std::string_view one = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        if (!one.empty() && one.front() == '{')
            one = one.substr(std::min(one.size(), one.find('}') + 1));
        if (one.rfind("tcp:", 0) == 0 || one.rfind("tcp4:", 0) == 0 || one.rfind("tcp6:", 0) == 0)
            addHostPort(one.substr(one.find(':') + 1), 4713);
    }
    // The speech service: "inet_socket:host:port".
    if (const std::string speech = environment("SPEECHD_ADDRESS"); speech.rfind("inet_socket", 0) == 0) {
        const std::string_view rest = std::string_view(speech).substr(11);
        addHostPort(rest.empty() ? std::string_view() : rest.substr(1), 6560);
    }
    addBusPorts(environment("DBUS_SESSION_BUS_ADDRESS"));
    addBusPorts(environment("DBUS_SYSTEM_BUS_ADDRESS"));
    addBusPorts(environment("AT_SPI_BUS_ADDRESS"));
}

// --- the calls of the C library behind the gate ---

template <typename Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

#define TALVEK_NEXT(name) \
    static const auto real_##name = next<decltype(&::name)>(#name)

// Whether fd is still a socket of the network (its number may have been taken over since
// it was marked: by a file, a socket pair, a copy the gate did not see).
bool isNetworkSocket(int fd)
{
    int domain = 0, listening = 0;
    socklen_t size = sizeof domain;
    if (getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) != 0 || (domain != AF_INET && domain != AF_INET6))
        return false;
    size = sizeof listening;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && listening)
        return false;
    sockaddr_storage peer{};
    size = sizeof peer;
    return getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0
        || classify(reinterpret_cast<const sockaddr *>(&peer), size) == Destination::Network;
}

// A descriptor that connected or sent to the network, ended: a stream shut down both ways,
// a datagram socket for sending (it must not read empty datagrams for ever). false where
// the number no longer belongs to such a socket.
bool endIfNetwork(int fd)
{
    if (!isNetworkSocket(fd))
        return false;
    int type = 0;
    socklen_t size = sizeof type;
    getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size);
    ::shutdown(fd, type == SOCK_STREAM ? SHUT_RDWR : SHUT_WR);
    return true;
}

int endConnections()
{
    int ended = 0;
    const int highest = g_highestMark.load();
    for (int w = 0; w <= highest / 64 && w < kMarkedDescriptors / 64; ++w) {
        std::uint64_t bits = g_marks[w].load();
        while (bits) {
            const int fd = w * 64 + __builtin_ctzll(bits);
            bits &= bits - 1;
            if (endIfNetwork(fd))
                ++ended;
            else
                mark(fd, false);
        }
    }
    return ended;
}

// Whether a call that sends to addr (or on a socket connected before) must fail.
bool refusedSend(int fd, const sockaddr *addr, socklen_t length)
{
    if (addr) {
        if (classify(addr, length) != Destination::Network)
            return false;
        mark(fd, true); // ended with the others at the switch
        return g_offline.load();
    }
    if (!g_offline.load(std::memory_order_relaxed) || !marked(fd))
        return false;
    if (isNetworkSocket(fd))
        return true;
    mark(fd, false);
    return false;
}

bool isLocalName(const char *node)
{
    if (isLoopbackName(node))
        return true;
    char own[256] = {};
    return gethostname(own, sizeof own - 1) == 0 && lower(own) == lower(node);
}

} // namespace

bool isOffline() { return g_offline.load(); }

void addLocalPort(std::uint16_t port) { addPort(port); }

#ifndef TALVEK_NETGATE_PLAIN

bool interposes() { return true; }

int setOffline(bool offline)
{
    if (!offline) {
        g_offline.store(false);
        return 0;
    }
    // The local services are read here, not at the start: online nothing is refused, and
    // each connection made before (the display's, the sound server's) is looked at again
    // with them before it is ended.
    addPortsFromEnvironment();
    // First the state, then the connections: a connection being made now either sees the
    // state or is marked before it is looked at here.
    g_offline.store(true);
    return endConnections();
}

} // namespace talvek::net::gate

using talvek::net::gate::Destination;
using namespace talvek::net::gate;

#define TALVEK_GATE extern "C" __attribute__((visibility("default")))

TALVEK_GATE int socket(int domain, int type, int protocol) noexcept
{
    TALVEK_NEXT(socket);
    const int fd = real_socket(domain, type, protocol);
    mark(fd, false);
    return fd;
}

TALVEK_GATE int accept(int fd, sockaddr *addr, socklen_t *length)
{
    TALVEK_NEXT(accept);
    const int made = real_accept(fd, addr, length);
    mark(made, false);
    return made;
}

TALVEK_GATE int accept4(int fd, sockaddr *addr, socklen_t *length, int flags)
{
    TALVEK_NEXT(accept4);
    const int made = real_accept4(fd, addr, length, flags);
    mark(made, false);
    return made;
}

TALVEK_GATE int connect(int fd, const sockaddr *addr, socklen_t length)
{
    TALVEK_NEXT(connect);
    const Destination to = classify(addr, length);
    if (to != Destination::Network) {
        if (to == Destination::LocalService)
            mark(fd, false);
        return real_connect(fd, addr, length);
    }
    mark(fd, true);
    if (g_offline.load()) {
        errno = ENETUNREACH;
        return -1;
    }
    const int result = real_connect(fd, addr, length);
    const int error = errno;
    if (g_offline.load()) { // switched while it connected: it ends as the others did
        endIfNetwork(fd);
        errno = ENETUNREACH;
        return -1;
    }
    errno = error;
    return result;
}

TALVEK_GATE ssize_t send(int fd, const void *data, size_t size, int flags)
{
    TALVEK_NEXT(send);
    if (refusedSend(fd, nullptr, 0)) {
        errno = ENETUNREACH;
        return -1;
    }
    return real_send(fd, data, size, flags);
}

TALVEK_GATE ssize_t sendto(int fd, const void *data, size_t size, int flags, const sockaddr *addr, socklen_t length)
{
    TALVEK_NEXT(sendto);
    if (refusedSend(fd, addr, length)) {
        errno = ENETUNREACH;
        return -1;
    }
    return real_sendto(fd, data, size, flags, addr, length);
}

TALVEK_GATE ssize_t sendmsg(int fd, const msghdr *message, int flags)
{
    TALVEK_NEXT(sendmsg);
    if (message && refusedSend(fd, static_cast<const sockaddr *>(message->msg_name), message->msg_namelen)) {
        errno = ENETUNREACH;
        return -1;
    }
    return real_sendmsg(fd, message, flags);
}

TALVEK_GATE int sendmmsg(int fd, mmsghdr *messages, unsigned int count, int flags)
{
    TALVEK_NEXT(sendmmsg);
    bool refused = count == 0 && refusedSend(fd, nullptr, 0);
    for (unsigned int i = 0; i < count && messages; ++i)
        refused = refusedSend(fd, static_cast<const sockaddr *>(messages[i].msg_hdr.msg_name),
                              messages[i].msg_hdr.msg_namelen)
            || refused;
    if (refused) {
        errno = ENETUNREACH;
        return -1;
    }
    return real_sendmmsg(fd, messages, count, flags);
}

// Offline, a name is looked up only where no name server is asked: a number, or a name of
// this machine. Any other name is not found.
TALVEK_GATE int getaddrinfo(const char *node, const char *service, const addrinfo *hints, addrinfo **found)
{
    TALVEK_NEXT(getaddrinfo);
    if (node && g_offline.load() && !isLocalName(node)) {
        addrinfo numeric{};
        if (hints)
            numeric = *hints;
        numeric.ai_flags |= AI_NUMERICHOST;
        return real_getaddrinfo(node, service, &numeric, found);
    }
    return real_getaddrinfo(node, service, hints, found);
}

#else // a program without the gate: the state only, for a comparison

bool interposes() { return false; }

int setOffline(bool offline)
{
    g_offline.store(offline);
    return 0;
}

} // namespace talvek::net::gate

#endif
