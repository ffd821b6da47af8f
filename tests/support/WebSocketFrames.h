#pragma once
// The server's half of WebSocket (RFC 6455) for the servers that stand in for the net in
// tests and benchmarks: the handshake's answer and frames both ways. A client's frames
// are masked, a server's never are.

#include <QByteArray>
#include <QCryptographicHash>

namespace talvek::test::websocket {

// The whole answer to a handshake that sent key (Sec-WebSocket-Key).
inline QByteArray handshakeAnswer(const QByteArray &key)
{
    const QByteArray accept =
        QCryptographicHash::hash(key.trimmed() + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
            .toBase64();
    return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Accept: "
        + accept + "\r\n\r\n";
}

// A whole frame of the server: opcode (0x1 text, 0x2 binary, 0x8 close, 0xA pong) and payload.
inline QByteArray frame(int opcode, const QByteArray &payload)
{
    QByteArray f;
    f += char(0x80 | (opcode & 0x0f));
    const quint64 size = quint64(payload.size());
    if (size < 126) {
        f += char(size);
    } else if (size < 65536) {
        f += char(126);
        f += char(size >> 8);
        f += char(size & 0xff);
    } else {
        f += char(127);
        for (int i = 7; i >= 0; --i)
            f += char((size >> (8 * i)) & 0xff);
    }
    return f + payload;
}

struct Frame {
    int opcode = 0;
    QByteArray payload; // unmasked
};

enum class Taken { Frame, NotWhole, TooLarge };

// Takes the first frame off the front of buffer, where it is whole; a frame longer than
// maxLength is never taken (the connection is to end).
inline Taken takeFrame(QByteArray &buffer, Frame &out, quint64 maxLength = quint64(1) << 26)
{
    if (buffer.size() < 2)
        return Taken::NotWhole;
    const auto first = quint8(buffer.at(0)), second = quint8(buffer.at(1));
    quint64 length = second & 0x7f;
    qsizetype at = 2;
    if (length == 126) {
        if (buffer.size() < 4)
            return Taken::NotWhole;
        length = (quint64(quint8(buffer.at(2))) << 8) | quint8(buffer.at(3));
        at = 4;
    } else if (length == 127) {
        if (buffer.size() < 10)
            return Taken::NotWhole;
        length = 0;
        for (int i = 2; i < 10; ++i)
            length = (length << 8) | quint8(buffer.at(i));
        at = 10;
    }
    if (length > maxLength)
        return Taken::TooLarge;
    const bool masked = second & 0x80;
    const qsizetype maskAt = at;
    if (masked)
        at += 4;
    if (quint64(buffer.size()) < quint64(at) + length)
        return Taken::NotWhole;
    out.opcode = first & 0x0f;
    out.payload = buffer.mid(at, qsizetype(length));
    if (masked)
        for (qsizetype i = 0; i < out.payload.size(); ++i)
            out.payload[i] = char(out.payload.at(i) ^ buffer.at(maskAt + (i % 4)));
    buffer.remove(0, at + qsizetype(length));
    return Taken::Frame;
}

} // namespace talvek::test::websocket
