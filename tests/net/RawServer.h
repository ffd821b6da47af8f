#pragma once
// A raw TCP server on 127.0.0.1 for tests of what a real server never does on purpose:
// an error page of our choosing, a body cut short, or silence.

#include "tests/support/LoopbackServer.h"
#include "net/Fetch.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace talvek::test {

// An HTTP answer: the status ("200 OK"), further header lines (each ending in CR LF) and
// the body, after which the server closes the connection.
inline QByteArray httpAnswer(const QByteArray &status, const QByteArray &body, const QByteArray &headers = {})
{
    return "HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// Fetch options that give up on a silent server within a second.
inline net::FetchOptions quickFetch()
{
    net::FetchOptions o;
    o.connectTimeoutMs = 500;
    o.totalTimeoutMs = 1000;
    return o;
}

// A listening socket on 127.0.0.1. Silent: connections are taken and held open, and never
// answered; they are counted, and so are those the clients close again. Otherwise each
// connection gets `reply` after its request head, which is kept.
class RawServer : public LoopbackServer {
public:
    explicit RawServer(QByteArray reply = {}) : m_reply(std::move(reply))
    {
        serveOn([this] { m_reply.isEmpty() ? hold() : serve(); });
    }
    ~RawServer() { stopServing(); }
    QByteArray request()
    {
        std::lock_guard lock(m_mutex);
        return m_request;
    }
    // Connections taken so far, and (silent) those of them that the client has closed.
    int accepted() const { return m_accepted; }
    int closedByClients() const { return m_closed; }

private:
    void hold()
    {
        std::vector<int> open;
        while (!stopping()) {
            std::vector<pollfd> fds{{m_fd, POLLIN, 0}};
            for (int c : open)
                fds.push_back({c, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            std::vector<int> kept;
            for (size_t i = 1; i < fds.size(); ++i) {
                const int c = fds[i].fd;
                bool alive = true;
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    char buf[4096];
                    const ssize_t n = ::read(c, buf, sizeof buf);
                    if (n > 0) {
                        std::lock_guard lock(m_mutex);
                        m_request.append(buf, n);
                    } else {
                        alive = false;
                    }
                }
                if (alive) {
                    kept.push_back(c);
                } else {
                    ::close(c);
                    ++m_closed;
                }
            }
            open = std::move(kept);
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c >= 0) {
                    open.push_back(c);
                    ++m_accepted;
                }
            }
        }
        for (int c : open)
            ::close(c);
    }

    void serve()
    {
        while (!stopping()) {
            const int c = acceptWithin(50);
            if (c < 0)
                continue;
            ++m_accepted;
            QByteArray head;
            char buf[4096];
            while (!head.contains("\r\n\r\n")) {
                pollfd q{c, POLLIN, 0};
                if (::poll(&q, 1, 2000) <= 0)
                    break;
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                head.append(buf, n);
            }
            {
                std::lock_guard lock(m_mutex);
                m_request = head;
            }
            ::write(c, m_reply.constData(), m_reply.size());
            ::close(c);
        }
    }

    QByteArray m_reply;
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_closed{0};
    std::mutex m_mutex;
    QByteArray m_request;
};

} // namespace talvek::test
