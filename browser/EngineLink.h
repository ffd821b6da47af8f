#pragma once
// The line between a program and its engine process (the process that shows the talking
// browser's pages, talvek-web): messages over a local socket, each one frame of
// (quint32 size)(QString kind)(qint32 view)(QVariantList args) in a QDataStream. Header
// only: the program's side (RemoteWebView.cpp) and the engine process (WebHost.cpp) share it.

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtEndian>
#include <functional>

namespace talvek::browser {

struct EngineMessage {
    QString kind;
    int view = 0;
    QVariantList args;
};

class EngineLink : public QObject {
public:
    // Reads and writes socket (not owned); received is called for each whole message, on
    // the socket's thread.
    EngineLink(QLocalSocket *socket, std::function<void(const EngineMessage &)> received, QObject *parent = nullptr)
        : QObject(parent), m_socket(socket), m_received(std::move(received))
    {
        connect(socket, &QIODevice::readyRead, this, &EngineLink::readAll);
    }

    void send(const EngineMessage &m)
    {
        QByteArray body;
        {
            QDataStream out(&body, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            out << m.kind << qint32(m.view) << m.args;
        }
        QByteArray frame(4, '\0');
        qToBigEndian(quint32(body.size()), frame.data());
        m_socket->write(frame + body);
    }
    void send(const QString &kind, int view, const QVariantList &args = {}) { send(EngineMessage{kind, view, args}); }

private:
    void readAll()
    {
        m_buffer += m_socket->readAll();
        while (m_buffer.size() >= 4) {
            const quint32 size = qFromBigEndian<quint32>(m_buffer.constData());
            if (quint32(m_buffer.size() - 4) < size)
                return;
            EngineMessage m;
            {
                QDataStream in(m_buffer.mid(4, int(size)));
                in.setVersion(QDataStream::Qt_6_4);
                qint32 view = 0;
                in >> m.kind >> view >> m.args;
                m.view = view;
            }
            m_buffer.remove(0, int(size) + 4);
            m_received(m);
        }
    }

    QLocalSocket *m_socket;
    std::function<void(const EngineMessage &)> m_received;
    QByteArray m_buffer;
};

} // namespace talvek::browser
