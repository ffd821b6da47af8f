#pragma once
// Other programs on the computer opening connections: a thread that opens loopback
// connections to a listener of its own, one after the other, keeping the last ones open
// and closing the older ones (the closing side keeps its port a while), so the ports the
// system hands out to outgoing connections are being taken while it runs. Bounded: it ends
// after a number of connections or a length of time, whichever comes first, and when it
// goes.

#include "tests/support/Loopback.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>
#include <utility>

namespace talvek::test {

class OutgoingConnections {
public:
    explicit OutgoingConnections(int maxConnections = 3000, std::chrono::seconds bound = std::chrono::seconds(60))
        : m_max(maxConnections), m_bound(bound)
    {
        int port = 0;
        m_listener = listenOnLoopback(port);
        m_port = port;
        if (m_listener >= 0 && m_port > 0)
            m_thread = std::thread([this] { run(); });
    }
    ~OutgoingConnections() { stop(); }
    OutgoingConnections(const OutgoingConnections &) = delete;
    OutgoingConnections &operator=(const OutgoingConnections &) = delete;

    // Ends the loop and closes every connection; the count made stays.
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
    }
    // How many connections were opened (and accepted) so far.
    int made() const { return m_made; }

private:
    void run()
    {
        constexpr std::size_t kKeptOpen = 128;
        const auto end = std::chrono::steady_clock::now() + m_bound;
        std::deque<std::pair<int, int>> open; // client, accepted
        const auto closeOldest = [&open] {
            ::close(open.front().first); // the client first: its port is held on in TIME_WAIT
            ::close(open.front().second);
            open.pop_front();
        };
        while (!m_stop && m_made < m_max && std::chrono::steady_clock::now() < end) {
            const int client = connectToLoopback(m_port);
            if (client < 0)
                break;
            // Queued by the kernel already: taken at once.
            const int accepted = ::accept(m_listener, nullptr, nullptr);
            if (accepted < 0) {
                ::close(client);
                break;
            }
            open.emplace_back(client, accepted);
            ++m_made;
            if (open.size() > kKeptOpen)
                closeOldest();
            // A pace like a busy desktop's, so the load lasts through a server's restart
            // without taking a large part of the range from everything else on the computer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        while (!open.empty())
            closeOldest();
    }

    const int m_max;
    const std::chrono::seconds m_bound;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_made{0};
    std::thread m_thread;
};

} // namespace talvek::test
