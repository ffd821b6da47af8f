#pragma once
// A TCP relay on 127.0.0.1 in front of a real server, for tests of a server that drops its
// clients and of what a client says: every connection it takes is passed on to the target
// port and relayed both ways on a thread of its own (the session under test blocks the
// test's thread while it talks), until dropAll() closes them all at once.

#include "tests/support/Loopback.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace talvek::test {

class TcpRelay {
public:
    explicit TcpRelay(int targetPort) : m_target(targetPort)
    {
        m_listen = listenOnLoopback(m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~TcpRelay()
    {
        m_stop = true;
        m_thread.join();
        closeAll();
        ::close(m_listen);
    }
    TcpRelay(const TcpRelay &) = delete;
    TcpRelay &operator=(const TcpRelay &) = delete;

    int port() const { return m_port; }
    // Connections taken so far.
    int accepted() const { return m_accepted; }
    // Everything the clients have sent so far (an FTP client's commands).
    QByteArray clientBytes() const
    {
        std::lock_guard lock(m_mutex);
        return m_fromClients;
    }
    // Holding: nothing is passed either way (a server that has gone silent mid-session);
    // what was sent waits and goes on when the hold ends. New connections are still taken.
    void hold(bool on) { m_hold = on; }
    // Closes every connection relayed so far; returns when they are closed.
    void dropAll()
    {
        m_drop = true;
        while (m_drop)
            std::this_thread::yield();
    }

private:
    void closeAll()
    {
        for (auto &[client, server] : m_pairs) {
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
            ::close(server);
        }
        m_pairs.clear();
    }
    // Passes what one side has on to the other; false when either side has ended.
    bool pass(int from, int to, bool fromClient)
    {
        char buf[8192];
        const ssize_t n = ::read(from, buf, sizeof buf);
        if (n <= 0)
            return false;
        if (fromClient) {
            std::lock_guard lock(m_mutex);
            m_fromClients.append(buf, n);
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(to, buf + done, size_t(n - done));
            if (w <= 0)
                return false;
            done += w;
        }
        return true;
    }
    void run()
    {
        while (!m_stop) {
            if (m_drop) {
                closeAll();
                m_drop = false;
            }
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            const bool held = m_hold;
            for (const auto &[client, server] : m_pairs) {
                fds.push_back({client, short(held ? 0 : POLLIN), 0});
                fds.push_back({server, short(held ? 0 : POLLIN), 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            std::vector<std::pair<int, int>> kept;
            for (size_t i = 0; i < m_pairs.size(); ++i) {
                const auto [client, server] = m_pairs[i];
                const short toServer = fds[1 + 2 * i].revents, toClient = fds[2 + 2 * i].revents;
                bool alive = true;
                if (held) {
                    kept.emplace_back(client, server);
                    continue;
                }
                if (toServer & (POLLIN | POLLHUP | POLLERR))
                    alive = pass(client, server, true);
                if (alive && (toClient & (POLLIN | POLLHUP | POLLERR)))
                    alive = pass(server, client, false);
                if (alive) {
                    kept.emplace_back(client, server);
                } else {
                    ::close(client);
                    ::close(server);
                }
            }
            m_pairs = std::move(kept);
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                if (client >= 0) {
                    const int server = connectToLoopback(m_target);
                    if (server >= 0) {
                        m_pairs.emplace_back(client, server);
                        ++m_accepted;
                    } else {
                        ::close(client);
                    }
                }
            }
        }
    }

    int m_target;
    int m_listen = -1;
    int m_port = 0;
    std::vector<std::pair<int, int>> m_pairs; // client side, server side (relay thread only)
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_drop{false};
    std::atomic<bool> m_hold{false};
    std::atomic<int> m_accepted{0};
    mutable std::mutex m_mutex;
    QByteArray m_fromClients;
    std::thread m_thread;
};

} // namespace talvek::test
