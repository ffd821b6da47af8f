#pragma once
// The watchdog of one connection to the print server (forms/PrintModule.cpp): once the
// connection's job is over its time or stopped, the socket the connection uses is shut
// down, so that a read waiting on it ends at once, as if the server had hung up, whatever
// the server sends meanwhile (a byte now and then keeps the print server's library waiting
// for good).
//
// The connection's descriptor is changed by the print server's library on the
// connection's own thread (it closes it and connects afresh), and the number may then be
// taken by any other file or connection of the program. So the watchdog never reads the
// number itself: the connection's own thread tells it the socket with note(), at points
// where the library cannot change it (between the library's calls, and inside the
// library's wait on that very descriptor), and the watchdog keeps a copy of the socket of
// its own. That copy stays the connection's socket however the number is used later; it
// is shut down only while its local and peer address are still those it had when noted.
//
// The library also connects afresh inside one of its calls (a request after a failed one),
// and then waits on a socket the connection's thread has not seen yet. Once the job is
// over, the watchdog follows such a socket through the connection's number (current):
// it takes a copy and keeps it only when the number named that very socket before and
// after the copy was taken, on two looks a tick apart, and the socket leads to the whole
// address (host and port) the connection's noted socket leads to. A number the library has
// let go of and another connection of the program has taken is never named by the
// connection that long.

#include "forms/PrintModule.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <sys/socket.h>
#include <sys/types.h>

namespace talvek::forms {

class SocketWatch {
public:
    // Watches until the object goes; bounds (deadline and stop) must outlive it.
    // current, where given, reads the connection's descriptor (-1: none) from the
    // watchdog's thread.
    explicit SocketWatch(const PrintBounds &bounds, std::function<int()> current = {});
    ~SocketWatch();
    SocketWatch(const SocketWatch &) = delete;
    SocketWatch &operator=(const SocketWatch &) = delete;

    // On the connection's own thread, where fd cannot change meanwhile: the socket behind
    // fd is the connection's from now on (the one noted before is let go). Anything but a
    // connected socket is ignored.
    void note(int fd);
    // How many sockets have been shut down so far.
    int shutDowns() const;

private:
    struct Address {
        sockaddr_storage bytes{};
        socklen_t length = 0;
        bool operator==(const Address &other) const;
    };
    struct Socket {
        int fd = -1; // our copy
        dev_t device = 0;
        ino_t inode = 0;
        Address local, peer;
        bool shut = false;
    };
    static bool addressesOf(int fd, Address &local, Address &peer);
    void watch();
    void shutDownHeld(); // under m_mutex
    void follow();       // under m_mutex
    void hold(const Socket &socket); // under m_mutex; closes the one held before

    const PrintBounds &m_bounds;
    const std::function<int()> m_current;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    Socket m_held;
    ino_t m_seen = 0; // the socket the connection's number named at the last look (0: none)
    int m_shutDowns = 0;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace talvek::forms
