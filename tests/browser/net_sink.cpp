// A stand-in for the network in a process of its own (it links nothing of the suite, so
// the offline switch of the process under test never reaches it): it listens on one port
// number for TCP and UDP on every address, serves pages and a few endpoints a page keeps
// open, and writes one line for everything that reaches it, flushed at once, so that a
// test sees what a page got out:
//   port <n>                      the port number, always the first line
//   tcp <conn> open <peer>        a connection was accepted
//   tcp <conn> bytes <n>          bytes came in on it
//   tcp <conn> closed             it ended (either side)
//   http <conn> <target>          a request (target as sent: path and query)
//   ws <conn> open <tag>          a WebSocket handshake was answered
//   ws <conn> in <tag>            a frame came from the client (echoed back)
//   ws <conn> out <tag>           a frame was written to the client (echo or tick)
//   sse <conn> open <tag>         an event stream was answered
//   sse <conn> event <tag>        an event was written to it
//   udp <n> <peer> <size>         the n-th datagram came in
// <tag> is the request's query item "row" (decoded; the rest of the line).
//
// Usage: net_sink <folder>
//   GET /p/<file>   the file of the folder, its type by its extension; the lines of
//                   <file>.headers (where there is one) go into the answer's header
//   GET /f          a small text, for fetches
//   GET /ws         a WebSocket (RFC 6455): client frames are echoed, and a text frame
//                   goes to the client every 100 ms
//   GET /sse        an event stream, one event every 100 ms
// Every other answer closes its connection; the process runs until it is ended.

#include "tests/support/WebSocketFrames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <cstdio>

namespace ws = talvek::test::websocket;

namespace {

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray peerText(const QHostAddress &address, quint16 port)
{
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    const QString host = v4 ? QHostAddress(ip4).toString() : QStringLiteral("[%1]").arg(address.toString());
    return (host + QLatin1Char(':') + QString::number(port)).toUtf8();
}

QByteArray contentType(const QString &file)
{
    const QString ext = QFileInfo(file).suffix().toLower();
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return "text/html; charset=utf-8";
    if (ext == QLatin1String("js"))
        return "text/javascript";
    if (ext == QLatin1String("css"))
        return "text/css";
    if (ext == QLatin1String("json"))
        return "application/json";
    return "text/plain; charset=utf-8";
}

class Connection : public QObject {
public:
    Connection(QTcpSocket *socket, int id, const QDir &folder)
        : QObject(socket), m_socket(socket), m_id(id), m_folder(folder)
    {
        say("tcp " + QByteArray::number(m_id) + " open " + peerText(socket->peerAddress(), socket->peerPort()));
        connect(socket, &QTcpSocket::readyRead, this, &Connection::read);
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            m_timer.stop();
            say(line("tcp", "closed"));
            m_socket->deleteLater();
        });
        m_timer.setInterval(100);
        connect(&m_timer, &QTimer::timeout, this, &Connection::tick);
    }

private:
    enum class Mode { Http, WebSocket, EventStream };

    QByteArray line(const char *kind, const char *what) const
    {
        QByteArray l = QByteArray(kind) + ' ' + QByteArray::number(m_id) + ' ' + what;
        if (!m_tag.isNull())
            l += ' ' + m_tag.toUtf8();
        return l;
    }

    bool open() const { return m_socket->state() == QAbstractSocket::ConnectedState; }

    void read()
    {
        const QByteArray got = m_socket->readAll();
        if (got.isEmpty())
            return;
        say("tcp " + QByteArray::number(m_id) + " bytes " + QByteArray::number(got.size()));
        m_buffer += got;
        if (m_mode == Mode::Http)
            readRequests();
        else if (m_mode == Mode::WebSocket)
            readFrames();
        else
            m_buffer.clear(); // an event stream's client has nothing to say
    }

    void readRequests()
    {
        while (m_mode == Mode::Http && open()) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = m_buffer.left(end).split('\n');
            m_buffer.remove(0, end + 4);
            const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
            QHash<QByteArray, QByteArray> headers;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const int colon = lines.at(i).indexOf(':');
                if (colon > 0)
                    headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
            }
            const QByteArray target = request.value(1);
            say("http " + QByteArray::number(m_id) + ' ' + target);
            const QUrl url(QString::fromLatin1("http://sink") + QString::fromLatin1(target));
            m_tag = QUrlQuery(url).queryItemValue(QStringLiteral("row"), QUrl::FullyDecoded);
            if (m_tag.isEmpty())
                m_tag.clear();
            // A body is not used by any endpoint: it is read over.
            const qsizetype body = headers.value("content-length").toLongLong();
            m_buffer.remove(0, qMin(body, m_buffer.size()));
            answer(request.value(0), url.path(), headers);
        }
    }

    void answer(const QByteArray &method, const QString &path, const QHash<QByteArray, QByteArray> &headers)
    {
        if (path == QLatin1String("/ws") && headers.value("upgrade").toLower() == "websocket"
            && headers.contains("sec-websocket-key")) {
            m_socket->write(ws::handshakeAnswer(headers.value("sec-websocket-key")));
            m_mode = Mode::WebSocket;
            say(line("ws", "open"));
            m_timer.start();
            readFrames(); // frames sent right behind the handshake
            return;
        }
        if (path == QLatin1String("/sse")) {
            m_socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                            "Access-Control-Allow-Origin: *\r\n\r\nretry: 300\n\n");
            m_mode = Mode::EventStream;
            say(line("sse", "open"));
            m_timer.start();
            m_buffer.clear();
            return;
        }
        if (path == QLatin1String("/f")) {
            reply("200 OK", "text/plain", "ok", "Access-Control-Allow-Origin: *\r\n");
            return;
        }
        if (path.startsWith(QLatin1String("/p/")) && method == "GET") {
            const QString name = path.mid(3);
            QFile file(m_folder.filePath(name));
            if (!name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.'))
                && file.open(QIODevice::ReadOnly)) {
                QByteArray extra;
                QFile sidecar(m_folder.filePath(name + QLatin1String(".headers")));
                if (sidecar.open(QIODevice::ReadOnly))
                    for (const QByteArray &h : sidecar.readAll().split('\n'))
                        if (!h.trimmed().isEmpty())
                            extra += h.trimmed() + "\r\n";
                reply("200 OK", contentType(name), file.readAll(), extra);
                return;
            }
        }
        reply("404 Not Found", "text/plain", "nicht da", QByteArray());
    }

    void reply(const QByteArray &status, const QByteArray &type, const QByteArray &body, const QByteArray &extra)
    {
        m_socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type
                        + "\r\nContent-Length: " + QByteArray::number(body.size())
                        + "\r\nCache-Control: no-store\r\nConnection: close\r\n" + extra + "\r\n" + body);
        m_socket->disconnectFromHost();
    }

    // Client frames (always masked): each data frame is echoed, a ping answered, a close
    // answered and the connection ended.
    void readFrames()
    {
        while (open()) {
            ws::Frame got;
            const ws::Taken taken = ws::takeFrame(m_buffer, got);
            if (taken == ws::Taken::TooLarge) {
                m_socket->disconnectFromHost();
                return;
            }
            if (taken == ws::Taken::NotWhole)
                return;
            if (got.opcode == 0x8) {
                m_socket->write(ws::frame(0x8, got.payload.left(2)));
                m_socket->disconnectFromHost();
                return;
            }
            if (got.opcode == 0x9) {
                m_socket->write(ws::frame(0xA, got.payload));
                continue;
            }
            if (got.opcode == 0x1 || got.opcode == 0x2 || got.opcode == 0x0) {
                say(line("ws", "in"));
                send(got.opcode == 0x0 ? 0x1 : got.opcode, got.payload);
            }
        }
    }

    void send(int opcode, const QByteArray &payload)
    {
        if (!open())
            return;
        m_socket->write(ws::frame(opcode, payload));
        say(line("ws", "out"));
    }

    void tick()
    {
        if (!open())
            return;
        ++m_ticks;
        if (m_mode == Mode::WebSocket) {
            send(0x1, "tick " + QByteArray::number(m_ticks));
        } else if (m_mode == Mode::EventStream) {
            m_socket->write("data: " + QByteArray::number(m_ticks) + "\n\n");
            say(line("sse", "event"));
        }
    }

    QTcpSocket *m_socket;
    const int m_id;
    const QDir m_folder;
    Mode m_mode = Mode::Http;
    QByteArray m_buffer;
    QString m_tag;
    QTimer m_timer;
    int m_ticks = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: net_sink <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    // One port number for both: a TCP port whose number is free for UDP as well.
    QTcpServer tcp;
    QUdpSocket udp;
    bool bound = false;
    for (int attempt = 0; attempt < 50 && !bound; ++attempt) {
        if (!tcp.listen(QHostAddress::Any, 0))
            break;
        bound = udp.bind(QHostAddress::Any, tcp.serverPort());
        if (!bound)
            tcp.close();
    }
    if (!bound) {
        std::fprintf(stderr, "net_sink: no port free for TCP and UDP\n");
        return 1;
    }
    say("port " + QByteArray::number(tcp.serverPort()));

    int connections = 0;
    QObject::connect(&tcp, &QTcpServer::newConnection, &tcp, [&] {
        while (QTcpSocket *socket = tcp.nextPendingConnection())
            new Connection(socket, ++connections, folder);
    });
    int datagrams = 0;
    QObject::connect(&udp, &QUdpSocket::readyRead, &udp, [&] {
        while (udp.hasPendingDatagrams()) {
            const QNetworkDatagram d = udp.receiveDatagram();
            say("udp " + QByteArray::number(++datagrams) + ' ' + peerText(d.senderAddress(), quint16(d.senderPort()))
                + ' ' + QByteArray::number(d.data().size()));
        }
    });
    return app.exec();
}
