#include "forms/SocketWatch.h"

#include <chrono>
#include <cstddef>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace talvek::forms {

bool SocketWatch::Address::operator==(const Address &other) const
{
    return length == other.length && std::memcmp(&bytes, &other.bytes, length) == 0;
}

SocketWatch::SocketWatch(const PrintBounds &bounds, std::function<int()> current)
    : m_bounds(bounds), m_current(std::move(current))
{
    m_thread = std::thread([this] { watch(); });
}

SocketWatch::~SocketWatch()
{
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_wake.notify_one();
    m_thread.join();
    if (m_held.fd >= 0)
        ::close(m_held.fd);
}

// The local and peer address of a connected socket: one to a server's address and port,
// or to a local socket with a path.
bool SocketWatch::addressesOf(int fd, Address &local, Address &peer)
{
    peer.length = sizeof peer.bytes;
    if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer.bytes), &peer.length) != 0)
        return false;
    switch (peer.bytes.ss_family) {
    case AF_INET:
    case AF_INET6:
        break;
    case AF_UNIX:
        if (peer.length <= offsetof(sockaddr_un, sun_path)
            || !reinterpret_cast<const sockaddr_un &>(peer.bytes).sun_path[0])
            return false;
        break;
    default:
        return false;
    }
    local.length = sizeof local.bytes;
    return ::getsockname(fd, reinterpret_cast<sockaddr *>(&local.bytes), &local.length) == 0;
}

void SocketWatch::note(int fd)
{
    struct stat status{};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISSOCK(status.st_mode))
        return;
    {
        std::lock_guard lock(m_mutex);
        if (m_held.fd >= 0 && m_held.device == status.st_dev && m_held.inode == status.st_ino)
            return; // the socket noted before (a socket's inode is its own while we hold it)
    }
    Socket socket;
    if (!addressesOf(fd, socket.local, socket.peer))
        return;
    socket.fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (socket.fd < 0)
        return;
    socket.device = status.st_dev;
    socket.inode = status.st_ino;
    {
        std::lock_guard lock(m_mutex);
        hold(socket);
    }
    m_wake.notify_one(); // a socket noted after the end of time goes at once
}

void SocketWatch::hold(const Socket &socket)
{
    if (m_held.fd >= 0)
        ::close(m_held.fd); // the library has let go of it (it closed its own descriptor)
    m_held = socket;
    m_seen = 0;
}

void SocketWatch::follow()
{
    if (!m_current || m_held.fd < 0)
        return;
    const int number = m_current();
    Socket socket;
    struct stat copy{}, named{};
    if (number >= 0)
        socket.fd = ::fcntl(number, F_DUPFD_CLOEXEC, 0);
    const bool same = socket.fd >= 0 && m_current() == number && ::fstat(socket.fd, &copy) == 0
        && ::fstat(number, &named) == 0 && S_ISSOCK(copy.st_mode) && copy.st_dev == named.st_dev
        && copy.st_ino == named.st_ino;
    const ino_t seenBefore = m_seen;
    m_seen = 0;
    if (!same || (copy.st_dev == m_held.device && copy.st_ino == m_held.inode)
        || !addressesOf(socket.fd, socket.local, socket.peer) || !(socket.peer == m_held.peer)) {
        if (socket.fd >= 0)
            ::close(socket.fd);
        return;
    }
    if (seenBefore != copy.st_ino) {
        m_seen = copy.st_ino; // looked at once: another look a tick later
        ::close(socket.fd);
        return;
    }
    socket.device = copy.st_dev;
    socket.inode = copy.st_ino;
    hold(socket);
}

int SocketWatch::shutDowns() const
{
    std::lock_guard lock(m_mutex);
    return m_shutDowns;
}

void SocketWatch::shutDownHeld()
{
    if (m_held.fd < 0 || m_held.shut)
        return;
    Address local, peer;
    m_held.shut = true;
    // (A socket whose peer is gone has no peer address any more: nothing to shut down.)
    if (!addressesOf(m_held.fd, local, peer) || !(local == m_held.local) || !(peer == m_held.peer))
        return;
    if (::shutdown(m_held.fd, SHUT_RDWR) == 0) // (the library ignores SIGPIPE: a write after it fails)
        ++m_shutDowns;
}

// From the job's end of time (or its stop) on, the socket noted last is shut down, and so
// is each one noted or followed later.
void SocketWatch::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_done) {
        if (m_bounds.over()) {
            shutDownHeld();
            follow();
            shutDownHeld();
        }
        m_wake.wait_for(lock, std::chrono::milliseconds(50));
    }
}

} // namespace talvek::forms
