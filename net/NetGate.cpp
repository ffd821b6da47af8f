#include "net/NetGate.h"
#include "net/NetGateInternal.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvek::net::gate {

namespace detail {
std::atomic<bool> g_offline{false};
} // namespace detail

using namespace detail;

namespace {

// The sockets that connected or sent to the network: one bit per descriptor, a quick first
// look for the calls that send on a connected socket while offline, and for a connection
// still being made at the switch (it has no peer yet). A bit is cleared where the
// descriptor is made anew (socket, accept); the socket itself is looked at before anything
// is done to it.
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

enum class Destination { NotNetwork, LocalService, Network };

// Where a call sends: by the address as the kernel reads it for a socket of the internet.
Destination classify(const sockaddr *addr, socklen_t length, bool unspecAsIpv4)
{
    Address a;
    std::uint16_t port = 0;
    if (!addressOf(addr, length, unspecAsIpv4, &a, &port))
        return Destination::NotNetwork;
    return isService(a, port) ? Destination::LocalService : Destination::Network;
}

// Whether the address may reach the network (online, where only the mark is wanted).
bool mayBeNetwork(const sockaddr *addr, socklen_t length, bool unspecAsIpv4)
{
    Address a;
    std::uint16_t port = 0;
    return addressOf(addr, length, unspecAsIpv4, &a, &port);
}

// --- the calls of the C library behind the gate ---

int domainOf(int fd)
{
    int domain = 0;
    socklen_t size = sizeof domain;
    return getsockopt(fd, SOL_SOCKET, SO_DOMAIN, &domain, &size) == 0 ? domain : 0;
}

// The ports this process listens on at loopback or any address: a connection from this
// machine that one of them accepted is not one to the network (its peer is a process here).
struct Listening {
    static constexpr int kMost = 64;
    std::uint16_t ports[kMost] = {};
    int count = 0;
    bool has(std::uint16_t port) const { return std::find(ports, ports + count, port) != ports + count; }
};

std::uint16_t localPort(int fd, Address *address = nullptr)
{
    sockaddr_storage own{};
    socklen_t size = sizeof own;
    Address a;
    std::uint16_t port = 0;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&own), &size) != 0
        || !addressOf(reinterpret_cast<const sockaddr *>(&own), size, false, &a, &port))
        return 0;
    if (address)
        *address = a;
    return port;
}

// Whether fd is a socket connected (or connecting, where it was marked so) to the network.
bool isNetworkSocket(int fd, bool connectingCounts, const Listening *listening = nullptr)
{
    const int domain = domainOf(fd);
    if (domain != AF_INET && domain != AF_INET6)
        return false;
    int listens = 0;
    socklen_t size = sizeof listens;
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listens, &size) == 0 && listens)
        return false; // what it accepts is looked at as it is accepted
    sockaddr_storage peer{};
    size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) == 0) {
        if (classify(reinterpret_cast<const sockaddr *>(&peer), size, false) != Destination::Network)
            return false;
        Address a;
        std::uint16_t port = 0;
        return !(listening && addressOf(reinterpret_cast<const sockaddr *>(&peer), size, false, &a, &port)
                 && a.isLoopback() && listening->has(localPort(fd)));
    }
    if (!connectingCounts)
        return false;
    int type = 0;
    size = sizeof type;
    getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size);
    tcp_info info{};
    size = sizeof info;
    return type == SOCK_STREAM && getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &size) == 0
        && info.tcpi_state == TCP_SYN_SENT;
}

// A connection ended at once: what it has not sent yet is dropped and the peer is told by a
// reset (a stream), or the socket is no longer connected (a datagram socket). A thread that
// waits on the stream is woken first.
void reset(int fd)
{
    TALVEK_NEXT(connect);
    int type = 0;
    socklen_t size = sizeof type;
    getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &size);
    sockaddr none{};
    none.sa_family = AF_UNSPEC;
    if (type != SOCK_STREAM) {
        real_connect(fd, &none, sizeof none);
        return;
    }
    // (Closed with nothing left to send wherever it is closed: by its owner, at the end.)
    const linger now{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    if (real_connect(fd, &none, sizeof none) != 0) {
        ::shutdown(fd, SHUT_RDWR); // the kernel does not disconnect a socket a thread waits on
        for (int i = 0; i < 100 && real_connect(fd, &none, sizeof none) != 0 && errno == EBUSY; ++i)
            usleep(200);
    }
    // Its owner reads the end of the stream, as from a connection that ended (a library that
    // keeps connections for reuse takes only that for the end of one).
    int error = 0;
    socklen_t length = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    ::shutdown(fd, SHUT_RDWR);
}

bool endIfNetwork(int fd, bool connectingCounts, const Listening *listening = nullptr)
{
    if (!isNetworkSocket(fd, connectingCounts, listening))
        return false;
    reset(fd);
    return true;
}

// The socket behind a number, ended where it is one of the network. A copy of the number is
// looked at and ended: the number may be closed and taken over by something else meanwhile,
// the copy stays the socket it was.
bool endDescriptor(int fd, const Listening &listening)
{
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) // no number left for a copy
        return errno == EMFILE && endIfNetwork(fd, marked(fd), &listening);
    const bool ended = endIfNetwork(copy, marked(fd), &listening);
    ::close(copy);
    return ended;
}

// The numbers the process has open (where /proc is not there: those the gate saw connect).
template <typename Each>
void forEachDescriptor(Each each)
{
    if (DIR *dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent *e = readdir(dir)) {
            char *end = nullptr;
            const long fd = std::strtol(e->d_name, &end, 10);
            if (end != e->d_name && *end == 0 && fd != own && fd >= 0 && fd <= INT_MAX)
                each(int(fd));
        }
        closedir(dir);
        return;
    }
    const int highest = g_highestMark.load();
    for (int w = 0; w <= highest / 64 && w < kMarkedDescriptors / 64; ++w)
        for (std::uint64_t bits = g_marks[w].load(); bits; bits &= bits - 1)
            each(w * 64 + __builtin_ctzll(bits));
}

// Every socket of the process, however it got its number (made, copied, accepted, received).
int endConnections()
{
    Listening listening;
    forEachDescriptor([&](int fd) {
        int on = 0;
        socklen_t size = sizeof on;
        Address a;
        if (listening.count < Listening::kMost && getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &on, &size) == 0 && on)
            if (const std::uint16_t port = localPort(fd, &a); port && a.isLoopback())
                listening.ports[listening.count++] = port;
    });
    int ended = 0;
    forEachDescriptor([&](int fd) { ended += endDescriptor(fd, listening); });
    return ended;
}

// Whether a call that sends to addr (or on a socket connected before) must fail.
bool refusedSend(int fd, const sockaddr *addr, socklen_t length)
{
    if (addr && length > 0) {
        if (!offline()) {
            if (mayBeNetwork(addr, length, true))
                mark(fd, true); // ended with the others at the switch
            return false;
        }
        if (classify(addr, length, true) == Destination::Network)
            return true;
        if (addr->sa_family != AF_UNSPEC)
            return false;
        // (An IPv6 socket sends AF_UNSPEC to the peer it is connected to.)
    }
    if (!offline() || !marked(fd))
        return false;
    if (isNetworkSocket(fd, false))
        return true;
    mark(fd, false);
    return false;
}

// The sockets a message brought (offline): those of the network are ended before the caller
// sees them.
void endReceived(const msghdr *message)
{
    if (!message || !message->msg_control)
        return;
    auto *m = const_cast<msghdr *>(message);
    for (cmsghdr *c = CMSG_FIRSTHDR(m); c; c = CMSG_NXTHDR(m, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const auto *fds = reinterpret_cast<const int *>(CMSG_DATA(c));
        for (std::size_t i = 0; i < count; ++i) {
            int fd;
            std::memcpy(&fd, fds + i, sizeof fd);
            endIfNetwork(fd, true);
        }
    }
}

// An accepted connection from the network, offline: refused (reset and closed).
bool refusedAccepted(int fd)
{
    if (fd < 0 || !offline())
        return false;
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    Address a;
    std::uint16_t port = 0;
    if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0
        || !addressOf(reinterpret_cast<const sockaddr *>(&peer), size, false, &a, &port) || a.isLoopback()
        || isService(a, port))
        return false; // a process of this machine, or a desktop service's host
    const linger now{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd);
    return true;
}

} // namespace

bool isOffline() { return g_offline.load(); }

void addLocalPort(std::uint16_t port) { addLoopbackPort(port); }

#ifndef TALVEK_NETGATE_PLAIN

bool interposes() { return true; }

int setOffline(bool offline)
{
    if (!offline) {
        g_offline.store(false);
        return 0;
    }
    // The local services are read here: online nothing is refused, and each connection
    // made before (the display's, the sound server's) is looked at again with them.
    findServices(true);
    // First the state, then the connections: a connection being made now either sees the
    // state or is looked at here.
    g_offline.store(true);
    return endConnections();
}

} // namespace talvek::net::gate

using namespace talvek::net::gate;
using namespace talvek::net::gate::detail;

#define TALVEK_GATE extern "C" __attribute__((visibility("default")))

TALVEK_GATE int socket(int domain, int type, int protocol) noexcept
{
    TALVEK_NEXT(socket);
    const int fd = real_socket(domain, type, protocol);
    mark(fd, false);
    return fd;
}

namespace {

// Offline, a connection from the network is not accepted: it is refused, and a caller that
// waits goes on waiting for one that may be.
template <typename Accept>
int acceptGated(int fd, sockaddr *addr, socklen_t *length, Accept accept)
{
    for (;;) {
        const int made = accept(fd, addr, length);
        if (made < 0)
            return made;
        if (!refusedAccepted(made)) {
            mark(made, false);
            return made;
        }
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_NONBLOCK)) {
            errno = EAGAIN;
            return -1;
        }
    }
}

} // namespace

TALVEK_GATE int accept(int fd, sockaddr *addr, socklen_t *length)
{
    TALVEK_NEXT(accept);
    return acceptGated(fd, addr, length, real_accept);
}

TALVEK_GATE int accept4(int fd, sockaddr *addr, socklen_t *length, int flags)
{
    TALVEK_NEXT(accept4);
    return acceptGated(fd, addr, length,
                       [flags](int f, sockaddr *a, socklen_t *l) { return real_accept4(f, a, l, flags); });
}

TALVEK_GATE int connect(int fd, const sockaddr *addr, socklen_t length)
{
    TALVEK_NEXT(connect);
    if (!offline()) {
        // (AF_UNSPEC here ends a connection, it makes none.)
        if (!mayBeNetwork(addr, length, false))
            return real_connect(fd, addr, length);
        findServicesOnce();
        mark(fd, true);
        const int result = real_connect(fd, addr, length);
        const int error = errno;
        // Switched while it connected: it ends as the others did.
        if (offline() && classify(addr, length, false) == Destination::Network) {
            reset(fd);
            errno = ENETUNREACH;
            return -1;
        }
        errno = error;
        return result;
    }
    const Destination to = classify(addr, length, false);
    if (to == Destination::Network) {
        mark(fd, true);
        errno = ENETUNREACH;
        return -1;
    }
    if (to == Destination::LocalService)
        mark(fd, false);
    return real_connect(fd, addr, length);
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

TALVEK_GATE ssize_t recvmsg(int fd, msghdr *message, int flags)
{
    TALVEK_NEXT(recvmsg);
    const ssize_t got = real_recvmsg(fd, message, flags);
    if (got >= 0 && offline())
        endReceived(message);
    return got;
}

TALVEK_GATE int recvmmsg(int fd, mmsghdr *messages, unsigned int count, int flags, timespec *timeout)
{
    TALVEK_NEXT(recvmmsg);
    const int got = real_recvmmsg(fd, messages, count, flags, timeout);
    if (got > 0 && offline())
        for (int i = 0; i < got; ++i)
            endReceived(&messages[i].msg_hdr);
    return got;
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
