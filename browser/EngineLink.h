#pragma once
// The line between a program and its engine process (the process that shows the talking
// browser's pages, talvek-web): one end of a Unix socket pair each, the program's made by
// the program, the other handed to the engine process when it starts. Messages are frames
// of (quint32 size)(QString kind)(qint32 view)(QVariantList args) in a QDataStream. Header
// only, and no Qt Network: the program's side (RemoteWebView.cpp) and the engine process
// (WebHost.cpp) share it.

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QVariantList>
#include <QtEndian>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

namespace talvek::browser {

struct EngineMessage {
    QString kind;
    int view = 0;
    QVariantList args;
};

class EngineLink : public QObject {
public:
    // Reads and writes the socket fd (owned: closed with the link). received is called for
    // each whole message, closed once when the other end has gone (or the line failed);
    // both on the thread of the link. Either may delete the link only later (deleteLater).
    EngineLink(int fd, std::function<void(const EngineMessage &)> received, std::function<void()> closed,
               QObject *parent = nullptr)
        : QObject(parent), m_fd(fd), m_received(std::move(received)), m_closed(std::move(closed)),
          m_reading(fd, QSocketNotifier::Read), m_writing(fd, QSocketNotifier::Write)
    {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        m_writing.setEnabled(false);
        connect(&m_reading, &QSocketNotifier::activated, this, [this] { readSome(); });
        connect(&m_writing, &QSocketNotifier::activated, this, [this] { flush(); });
    }
    ~EngineLink() override { ::close(m_fd); }

    void send(const EngineMessage &m)
    {
        if (m_ended)
            return;
        QByteArray body;
        {
            QDataStream out(&body, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            out << m.kind << qint32(m.view) << m.args;
        }
        QByteArray frame(4, '\0');
        qToBigEndian(quint32(body.size()), frame.data());
        m_out += frame + body;
        flush();
    }
    void send(const QString &kind, int view, const QVariantList &args = {}) { send(EngineMessage{kind, view, args}); }

    // Ends the line from this side: the other end sees it closed.
    void close() { ::shutdown(m_fd, SHUT_RDWR); }

private:
    void flush()
    {
        while (!m_out.isEmpty() && !m_ended) {
            const ssize_t n = ::send(m_fd, m_out.constData(), size_t(m_out.size()), MSG_NOSIGNAL);
            if (n > 0)
                m_out.remove(0, qsizetype(n));
            else if (n < 0 && errno == EINTR)
                continue;
            else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break; // the rest once the other end has read
            else
                return end();
        }
        m_writing.setEnabled(!m_out.isEmpty() && !m_ended);
    }

    void readSome()
    {
        char chunk[65536];
        for (;;) {
            const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
            if (n > 0) {
                m_in.append(chunk, qsizetype(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            deliver();
            return end(); // the other end has gone
        }
        deliver();
    }

    void deliver()
    {
        while (m_in.size() >= 4 && !m_ended) {
            const quint32 size = qFromBigEndian<quint32>(m_in.constData());
            if (quint32(m_in.size() - 4) < size)
                return;
            EngineMessage m;
            {
                QDataStream in(m_in.mid(4, qsizetype(size)));
                in.setVersion(QDataStream::Qt_6_4);
                qint32 view = 0;
                in >> m.kind >> view >> m.args;
                m.view = view;
            }
            m_in.remove(0, qsizetype(size) + 4);
            m_received(m);
        }
    }

    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        m_reading.setEnabled(false);
        m_writing.setEnabled(false);
        if (m_closed)
            m_closed();
    }

    int m_fd;
    std::function<void(const EngineMessage &)> m_received;
    std::function<void()> m_closed;
    QSocketNotifier m_reading;
    QSocketNotifier m_writing;
    QByteArray m_in;
    QByteArray m_out;
    bool m_ended = false;
};

} // namespace talvek::browser
