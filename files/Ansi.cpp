#include "files/Ansi.h"

#include <QStringDecoder>

#include <array>

namespace talvek::files {

namespace {
// 0x80..0x9F; 0 marks the bytes Windows-1252 leaves unassigned.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int ansiByte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c)
            return 0x80 + i;
        if (kHigh[i] == 0 && c == 0x80 + i)
            return c; // unassigned byte kept as its C1 character
    }
    return -1;
}

const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);
} // namespace

QString fromAnsi(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            d[i] = QChar(kHigh[b - 0x80]);
        else
            d[i] = QChar(b);
    }
    return out;
}

QByteArray toAnsi(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int b = ansiByte(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

bool ansiCanHold(const QString &text)
{
    for (QChar c : text)
        if (ansiByte(c.unicode()) < 0)
            return false;
    return true;
}

QByteArray toHandOffBytes(const QString &text)
{
    // A text whose ANSI bytes would begin like the byte-order mark ("ï»¿...") goes as UTF-8
    // too, or the reader would take those three letters for the mark.
    if (ansiCanHold(text)) {
        const QByteArray ansi = toAnsi(text);
        if (!ansi.startsWith(kUtf8Bom))
            return ansi;
    }
    return kUtf8Bom + text.toUtf8();
}

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith(kUtf8Bom)) {
        // exactly the one mark goes: QString::fromUtf8 would drop a second one, which is
        // a character of the text (U+FEFF)
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return utf8(QByteArrayView(bytes).sliced(3));
    }
    return fromAnsi(bytes);
}

} // namespace talvek::files
