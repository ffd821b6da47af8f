/*
 * Converts the letterhead between its text and its quoted file form. Writing passes the text
 * through encode; reading passes the bytes through decode, which splits them with fields and keeps
 * the last one. The functions share no state, so no order of calls is needed.
 */
#include "morse/Letterhead.h"

#include "files/Ansi.h"
#include "files/TextFiles.h"

#include <QFile>
#include <QFileInfo>

namespace talvek::morse::letterhead {

namespace {

// A letterhead file is small; anything beyond this is not read.
constexpr qint64 kMaxBytes = 1 << 20;

bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

} // namespace

QByteArray encode(const QString &text)
{
    QString field = text;
    // Doubling comes before the outer quotes are added, which would otherwise be doubled too: A
    // "B" is written as "A ""B""".
    field.replace(u'"', QStringLiteral("\"\""));
    return files::toHandOffBytes(QLatin1Char('"') + field + QStringLiteral("\"\r\n"));
}

QStringList fields(const QString &s)
{
    QStringList out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        // Blanks and line ends before a field.
        while (i < n && (s[i] == u' ' || s[i] == u'\t' || isLineEnd(s[i])))
            ++i;
        if (i >= n)
            break;
        QString field;
        if (s[i] == u'"') {
            ++i;
            // Without a closing quote the field runs to the end of the text and is still kept.
            while (i < n) {
                if (s[i] == u'"') {
                    if (i + 1 < n && s[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += s[i++];
            }
            while (i < n && s[i] != u',' && !isLineEnd(s[i]))
                ++i;
        } else {
            while (i < n && s[i] != u',' && !isLineEnd(s[i]))
                field += s[i++];
            field = field.trimmed();
        }
        // One comma is consumed per field, so a,,b gives three fields with an empty middle one,
        // while a trailing comma adds none.
        if (i < n && s[i] == u',')
            ++i;
        out << field;
    }
    return out;
}

std::optional<QString> decode(const QByteArray &bytes)
{
    const QStringList all = fields(files::decodeText(bytes));
    // A file holding just "" has one empty field and so gives an empty string, not nullopt.
    if (all.isEmpty())
        return std::nullopt;
    return all.last();
}

ReadResult read(const QString &path)
{
    // Only an ordinary file: a pipe or a device under the name reads as no letterhead.
    const std::optional<QByteArray> bytes = files::readOrdinaryFile(path, kMaxBytes);
    if (!bytes)
        return {};
    return {true, decode(*bytes)};
}

bool write(const QString &path, const QString &text, QString *error)
{
    if (files::writeBytes(path, encode(text)))
        return true;
    if (error) {
        // The cause is judged from the path's state after the failed write.
        const QFileInfo info(path);
        if (info.exists() && !info.isDir() && !info.isWritable())
            *error = QStringLiteral("Zugriff verweigert");
        else
            *error = QStringLiteral("Fehler beim Zugriff auf Pfad/Datei");
    }
    return false;
}

} // namespace talvek::morse::letterhead
