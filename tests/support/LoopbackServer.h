#pragma once
// The base of a test's own TCP server on 127.0.0.1: a socket listening at a free port and
// a thread of its own that serves it until the object ends. The derived class starts the
// thread with serveOn() in its constructor and calls stopServing() first in its
// destructor, before the members that thread uses are gone.

#include "tests/support/Loopback.h"

#include <atomic>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace talvek::test {

class LoopbackServer {
public:
    LoopbackServer(const LoopbackServer &) = delete;
    LoopbackServer &operator=(const LoopbackServer &) = delete;

    int port() const { return m_port; }

protected:
    LoopbackServer() { m_fd = listenOnLoopback(m_port); }
    ~LoopbackServer()
    {
        stopServing();
        ::close(m_fd);
    }

    template <class Serve>
    void serveOn(Serve serve)
    {
        m_thread = std::thread(std::move(serve));
    }
    // Tells the thread to stop and waits for it.
    void stopServing()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    bool stopping() const { return m_stop; }

    // The next connection, taken within waitMs; -1 when none came.
    int acceptWithin(int waitMs)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return -1;
        return ::accept(m_fd, nullptr, nullptr);
    }

    int m_fd = -1; // the listening socket

private:
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace talvek::test
