#pragma once
// A small FTP client over plain sockets for tests that send the server exactly the command
// under test (libcurl would add its own CWD, TYPE and SIZE around it). Every wait is
// bounded: a server that does not answer within the time-out gives code 0.

#include "tests/support/Loopback.h"

#include <QByteArray>
#include <QList>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace talvek::test {

class RawFtp {
public:
    struct Reply {
        int code = 0; // 0: no answer (closed or timed out)
        QByteArray text;
    };

    explicit RawFtp(int port, int timeoutMs = 10000) : m_timeoutMs(timeoutMs)
    {
        m_fd = open(port);
        m_greeting = reply();
    }
    ~RawFtp()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawFtp(const RawFtp &) = delete;
    RawFtp &operator=(const RawFtp &) = delete;

    const Reply &greeting() const { return m_greeting; }

    bool login(const QByteArray &user, const QByteArray &password)
    {
        return command("USER " + user).code == 331 && command("PASS " + password).code == 230;
    }

    Reply command(const QByteArray &line)
    {
        if (!sendAll(m_fd, line + "\r\n"))
            return {};
        return reply();
    }

    // A command with a passive data connection (STOR, APPE, RETR, LIST, …): upload is
    // sent on it, or what comes back lands in download. The reply is the final one, or the
    // refusal that came instead of the transfer.
    Reply transfer(const QByteArray &line, const QByteArray &upload = {}, QByteArray *download = nullptr)
    {
        const Reply pasv = command("PASV");
        static const QRegularExpression numbers(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
        const auto m = numbers.match(QString::fromLatin1(pasv.text));
        if (pasv.code != 227 || !m.hasMatch())
            return pasv;
        const int data = open(m.captured(5).toInt() * 256 + m.captured(6).toInt());
        if (data < 0)
            return {};
        Reply r = command(line);
        if (r.code / 100 == 1) {
            if (!upload.isEmpty())
                sendAll(data, upload);
            if (download && upload.isEmpty()) {
                char buf[4096];
                for (;;) {
                    pollfd p{data, POLLIN, 0};
                    if (::poll(&p, 1, m_timeoutMs) <= 0)
                        break;
                    const ssize_t n = ::recv(data, buf, sizeof buf, 0);
                    if (n <= 0)
                        break;
                    if (download)
                        download->append(buf, n);
                }
            }
            ::close(data);
            r = reply();
        } else {
            ::close(data);
        }
        return r;
    }

private:
    static int open(int port)
    {
        return connectToLoopback(port);
    }

    static bool sendAll(int fd, const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (fd >= 0 && sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return fd >= 0;
    }

    bool readLine(QByteArray *line)
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end >= 0) {
                *line = m_buffer.left(end);
                m_buffer.remove(0, end + 2);
                return true;
            }
            pollfd p{m_fd, POLLIN, 0};
            if (m_fd < 0 || ::poll(&p, 1, m_timeoutMs) <= 0)
                return false;
            char buf[1024];
            const ssize_t n = ::recv(m_fd, buf, sizeof buf, 0);
            if (n <= 0)
                return false;
            m_buffer.append(buf, n);
        }
    }

    // One reply, also one of several lines ("123-" … "123 ").
    Reply reply()
    {
        Reply r;
        QByteArray line;
        if (!readLine(&line) || line.size() < 3)
            return r;
        const QByteArray code = line.left(3);
        r.text = line;
        if (line.size() > 3 && line[3] == '-') {
            while (readLine(&line)) {
                r.text += '\n' + line;
                if (line.startsWith(code + ' '))
                    break;
            }
        }
        r.code = code.toInt();
        return r;
    }

    int m_fd = -1;
    int m_timeoutMs;
    QByteArray m_buffer;
    Reply m_greeting;
};

} // namespace talvek::test
