#pragma once
// A relay on 127.0.0.1 in front of a real FTP server's control port that lets the answer
// to one command go astray, for tests of what a client does when it cannot tell whether
// the server did what it asked: the chosen command (the n-th client line that matches a
// pattern, counted over every connection) reaches the server and its answer comes only
// after the client has given up waiting for it, or the connection is cut when that answer
// comes, or the connection is cut before the command reaches the server at all. Every
// other line goes both ways unchanged; data connections do not pass here (active mode:
// the server connects to the client; passive mode: the client to the server's port).

#include "tests/support/Loopback.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace talvek::test {

class FtpStallRelay {
public:
    enum class Stall {
        AnswerLate, // the command is done; its answer waits until the client sends more or leaves
        AnswerLost, // the command is done; when its answer comes, the connection is cut instead
        NeverSent,  // the connection is cut before the command reaches the server
    };

    // onCommand runs on the relay's thread when the chosen command arrives from the client,
    // before anything else happens to it.
    FtpStallRelay(int targetPort, const QString &commandPattern, int occurrence, Stall stall,
                  std::function<void()> onCommand = {})
        : m_target(targetPort), m_pattern(commandPattern), m_occurrence(occurrence), m_stall(stall),
          m_onCommand(std::move(onCommand))
    {
        m_listen = listenOnLoopback(m_port);
        m_thread = std::thread([this] { run(); });
    }
    ~FtpStallRelay()
    {
        m_stop = true;
        m_thread.join();
        for (Link &l : m_links)
            closeLink(l);
        ::close(m_listen);
    }
    FtpStallRelay(const FtpStallRelay &) = delete;
    FtpStallRelay &operator=(const FtpStallRelay &) = delete;

    int port() const { return m_port; }
    // Whether the chosen command came.
    bool stalled() const { return m_stalled; }
    // Every line the clients sent (passed on or not), in order.
    QByteArray clientBytes() const
    {
        std::lock_guard lock(m_mutex);
        return m_fromClients;
    }

private:
    enum class State { Passing, AwaitingAnswer, Holding };
    struct Link {
        int client = -1, server = -1;
        State state = State::Passing;
        QByteArray fromClient; // a command line not yet complete
        QByteArray fromServer; // reply lines not yet complete, while the answer is awaited
        QByteArray held;       // the late answer and what came after it
        bool alive = true;
    };

    static bool writeAll(int fd, const QByteArray &bytes)
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (w <= 0)
                return false;
            done += w;
        }
        return true;
    }
    static void closeLink(Link &l)
    {
        if (l.client >= 0) {
            ::shutdown(l.client, SHUT_RDWR);
            ::close(l.client);
        }
        if (l.server >= 0)
            ::close(l.server);
        l.client = l.server = -1;
        l.alive = false;
    }

    void fromClient(Link &l)
    {
        char buf[8192];
        const ssize_t n = ::read(l.client, buf, sizeof buf);
        if (n <= 0) {
            closeLink(l);
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_fromClients.append(buf, n);
        }
        if (l.state == State::Holding) {
            // The client has moved on: now the answer it gave up on comes.
            if (!writeAll(l.client, l.held)) {
                closeLink(l);
                return;
            }
            l.held.clear();
            l.state = State::Passing;
        }
        l.fromClient.append(buf, n);
        qsizetype end;
        while (l.alive && (end = l.fromClient.indexOf('\n')) >= 0) {
            const QByteArray line = l.fromClient.left(end + 1);
            l.fromClient.remove(0, end + 1);
            bool chosen = false;
            if (!m_stalled && m_pattern.match(QString::fromUtf8(line).trimmed()).hasMatch())
                chosen = ++m_seen == m_occurrence;
            if (chosen) {
                m_stalled = true;
                if (m_onCommand)
                    m_onCommand();
                if (m_stall == Stall::NeverSent) {
                    closeLink(l);
                    return;
                }
                l.state = State::AwaitingAnswer;
            }
            if (!writeAll(l.server, line))
                closeLink(l);
        }
    }

    void fromServer(Link &l)
    {
        char buf[8192];
        const ssize_t n = ::read(l.server, buf, sizeof buf);
        if (n <= 0) {
            closeLink(l);
            return;
        }
        if (l.state == State::Holding) {
            l.held.append(buf, n);
            return;
        }
        if (l.state == State::Passing) {
            if (!writeAll(l.client, QByteArray(buf, n)))
                closeLink(l);
            return;
        }
        // Awaiting the chosen command's answer: preliminary replies (1xx) pass, the first
        // final reply is the answer.
        l.fromServer.append(buf, n);
        qsizetype end;
        while ((end = l.fromServer.indexOf('\n')) >= 0) {
            const QByteArray line = l.fromServer.left(end + 1);
            if (line.startsWith('1')) {
                l.fromServer.remove(0, end + 1);
                if (!writeAll(l.client, line)) {
                    closeLink(l);
                    return;
                }
                continue;
            }
            if (m_stall == Stall::AnswerLost) {
                closeLink(l);
                return;
            }
            l.held = l.fromServer;
            l.fromServer.clear();
            l.state = State::Holding;
            return;
        }
    }

    void run()
    {
        while (!m_stop) {
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (const Link &l : m_links) {
                fds.push_back({l.client, POLLIN, 0});
                fds.push_back({l.server, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            for (size_t i = 0; i < m_links.size(); ++i) {
                Link &l = m_links[i];
                if (l.alive && (fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)))
                    fromClient(l);
                if (l.alive && (fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)))
                    fromServer(l);
            }
            std::erase_if(m_links, [](const Link &l) { return !l.alive; });
            if (fds[0].revents & POLLIN) {
                const int client = ::accept(m_listen, nullptr, nullptr);
                if (client >= 0) {
                    const int server = connectToLoopback(m_target);
                    if (server >= 0) {
                        Link l;
                        l.client = client;
                        l.server = server;
                        m_links.push_back(std::move(l));
                    } else {
                        ::close(client);
                    }
                }
            }
        }
    }

    int m_target;
    QRegularExpression m_pattern;
    int m_occurrence;
    Stall m_stall;
    std::function<void()> m_onCommand;
    int m_listen = -1;
    int m_port = 0;
    int m_seen = 0;            // matching lines so far (relay thread only)
    std::vector<Link> m_links; // relay thread only
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_stalled{false};
    mutable std::mutex m_mutex;
    QByteArray m_fromClients;
    std::thread m_thread;
};

} // namespace talvek::test
