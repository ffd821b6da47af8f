/*
 * Looks up and sets single values in INI text, either text already in memory or a file on the
 * disk. A file's bytes are decoded according to their byte-order mark, cut into lines that keep
 * their own line ends, searched for the section and then the key, and for a write joined up again
 * and encoded as they were found. Because a write edits lines instead of rebuilding the file from
 * parsed values, comments, blank lines, order and mixed line ends survive it. Nothing is kept
 * between calls: each one reads the file afresh.
 */
#include "files/IniFile.h"

#include "files/Ansi.h"
#include "files/TextFiles.h"

#include <QFile>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvek::files {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One line of the file: its text and the line end it had ("" for a last line without one).
struct Line {
    QString body;
    QString end;
};

// Joining body and end of the lines in order gives the text back exactly, which withIniValue
// relies on. "a\r\nb" gives {"a", CR LF} and {"b", ""}; a text that ends in a line break gets no
// extra empty line after it.
QList<Line> splitKeepingEnds(const QString &text)
{
    QList<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        const bool crlf = c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n');
        lines.append({text.mid(start, i - start), crlf ? kCrLf : QString(c)});
        // Steps over the LF of a CR LF pair, which would otherwise count as an empty line of its
        // own.
        if (crlf)
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append({text.mid(start), QString()});
    return lines;
}

// The section a line opens ("[name]", blanks around allowed), or nullopt for any other line.
std::optional<QString> sectionOf(const QString &body)
{
    const QString t = body.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    // Text after the bracket is ignored, and a header without its closing bracket still opens a
    // section: "[ab] x" has close = 3 and gives "ab", "[ab" gives "ab" too.
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

// Where the key ends in a "key=value" line (-1 for a line without "=").
qsizetype equalsAt(const QString &body) { return body.indexOf(QLatin1Char('=')); }

bool sameName(const QString &a, const QString &b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// The line index of the first section named section, or -1.
qsizetype findSection(const QList<Line> &lines, const QString &section)
{
    // The first match wins, so a later section of the same name is neither read nor changed.
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (const auto s = sectionOf(lines[i].body); s && sameName(*s, section))
            return i;
    return -1;
}

// The first line after the section's header that opens another section (or the end).
qsizetype sectionEnd(const QList<Line> &lines, qsizetype header)
{
    qsizetype i = header + 1;
    while (i < lines.size() && !sectionOf(lines[i].body))
        ++i;
    return i;
}

// The line index of key in the section whose header is at header, or -1.
qsizetype findKey(const QList<Line> &lines, qsizetype header, const QString &key)
{
    const qsizetype end = sectionEnd(lines, header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const qsizetype eq = equalsAt(lines[i].body);
        // The whole text before the first "=" is the name, so "; size=3" does not match the key
        // "size".
        if (eq >= 0 && sameName(lines[i].body.left(eq), key))
            return i;
    }
    return -1;
}

// Takes off one pair of matching quotes after trimming; blanks inside the quotes stay. The size
// check keeps a lone quote from counting as both ends of a pair.
QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.front() == value.back()
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// How a file's text is stored.
enum class Encoding { Ansi, Utf8, Utf16LE, Utf16BE };

const QByteArray kBomUtf8("\xEF\xBB\xBF");
const QByteArray kBomUtf16LE("\xFF\xFE");
const QByteArray kBomUtf16BE("\xFE\xFF");

// Reports the encoding through enc so that a write can hand it to encode; without a mark the bytes
// are taken as Ansi.
QString decode(const QByteArray &bytes, Encoding *enc)
{
    if (bytes.startsWith(kBomUtf8)) {
        *enc = Encoding::Utf8;
        return QString::fromUtf8(bytes.mid(3));
    }
    if (bytes.startsWith(kBomUtf16LE) || bytes.startsWith(kBomUtf16BE)) {
        const bool le = bytes.startsWith(kBomUtf16LE);
        *enc = le ? Encoding::Utf16LE : Encoding::Utf16BE;
        QStringDecoder d(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return d.decode(bytes.mid(2));
    }
    *enc = Encoding::Ansi;
    return fromAnsi(bytes);
}

QByteArray encode(const QString &text, Encoding enc)
{
    switch (enc) {
    case Encoding::Utf8:
        return kBomUtf8 + text.toUtf8();
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        const bool le = enc == Encoding::Utf16LE;
        QStringEncoder e(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        // The encoder writes no byte-order mark by default, so it is put in front here; without it
        // the next decode would take the file for Ansi.
        return (le ? kBomUtf16LE : kBomUtf16BE) + QByteArray(e.encode(text));
    }
    case Encoding::Ansi:
        break;
    }
    return toAnsi(text);
}

// The bytes of an ordinary file of at most kMaxIniFileBytes; nullopt for anything else.
std::optional<QByteArray> readIniBytes(const QString &path)
{
    // One byte more than the limit is asked for, so that a file over it shows as too large instead
    // of passing as a cut one.
    std::optional<QByteArray> bytes = readOrdinaryFile(path, kMaxIniFileBytes + 1);
    if (bytes && bytes->size() > kMaxIniFileBytes)
        return std::nullopt;
    return bytes;
}

bool holdsLineBreakOrNul(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0));
}

} // namespace

// A missing section, a missing key and an empty value all give an empty string. The length limit
// applies after the quotes are gone.
QString iniValueIn(const QString &text, const QString &section, const QString &key)
{
    const QList<Line> lines = splitKeepingEnds(text);
    const qsizetype header = findSection(lines, section);
    if (header < 0)
        return {};
    const qsizetype at = findKey(lines, header, key);
    if (at < 0)
        return {};
    const QString &body = lines[at].body;
    return unquoted(body.mid(equalsAt(body) + 1)).left(kMaxIniValue);
}

QString withIniValue(const QString &text, const QString &section, const QString &key, const QString &value)
{
    QList<Line> lines = splitKeepingEnds(text);
    const QString keyLine = key.trimmed() + QLatin1Char('=') + value;
    const qsizetype header = findSection(lines, section);
    if (header < 0) {
        QString out = text;
        // Without this the new header would run on from an unfinished last line and not be seen as
        // a header.
        if (!out.isEmpty() && !out.endsWith(QLatin1Char('\n')) && !out.endsWith(QLatin1Char('\r')))
            out += kCrLf;
        return out + QLatin1Char('[') + section.trimmed() + QLatin1Char(']') + kCrLf + keyLine + kCrLf;
    }
    if (const qsizetype at = findKey(lines, header, key); at >= 0) {
        Line &line = lines[at];
        // Keeps the key's spelling from the file but drops the blanks around it: "Size = 1" set to
        // 2 becomes "Size=2".
        line.body = line.body.left(equalsAt(line.body)).trimmed() + QLatin1Char('=') + value;
    } else {
        // After the section's last line that is not blank.
        qsizetype last = header;
        // Blank lines before the next section stay below the new key. With "[a]", "x=1", "", "[b]"
        // last is 1 and the key goes in at index 2.
        for (qsizetype i = header + 1; i < sectionEnd(lines, header); ++i)
            if (!lines[i].body.trimmed().isEmpty())
                last = i;
        if (lines[last].end.isEmpty())
            lines[last].end = kCrLf;
        lines.insert(last + 1, {keyLine, kCrLf});
    }
    QString out;
    for (const Line &l : lines)
        out += l.body + l.end;
    return out;
}

QString readIniValue(const QString &section, const QString &key, const QString &path)
{
    const std::optional<QByteArray> bytes = readIniBytes(path);
    if (!bytes)
        return {};
    Encoding enc;
    return iniValueIn(decode(*bytes, &enc), section, key);
}

bool writeIniValue(const QString &section, const QString &key, const QString &value, const QString &path)
{
    // A "]" would end the section name early and an "=" the key, so neither would be found again;
    // a line break would spill the rest onto a line of its own.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || section.contains(QLatin1Char(']'))
        || key.contains(QLatin1Char('=')) || holdsLineBreakOrNul(section) || holdsLineBreakOrNul(key)
        || holdsLineBreakOrNul(value))
        return false;
    QString text;
    Encoding enc = Encoding::Ansi;
    struct stat st {};
    // Only a file that does not exist may start from empty text. One that exists but cannot be
    // read fails the write, since going on would replace its content with this single key. lstat
    // does not follow links, so a dangling link counts as existing.
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        const std::optional<QByteArray> bytes = readIniBytes(path);
        if (!bytes)
            return false;
        text = decode(*bytes, &enc);
    } else if (errno != ENOENT) {
        return false;
    }
    return writeBytes(path, encode(withIniValue(text, section, key, value), enc));
}

} // namespace talvek::files
