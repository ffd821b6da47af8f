#include "send/RemoteListing.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace talvek::send {

namespace {

QDateTime fromMlsdTime(const QString &value)
{
    // YYYYMMDDHHMMSS[.sss]
    const QString digits = value.left(14);
    QDateTime t = QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss"));
    if (t.isValid())
        t.setTimeSpec(Qt::UTC);
    return t;
}

quint32 attributesOf(const QString &type, const QString &perm, const QString &name)
{
    quint32 a = 0;
    if (type == u"dir" || type == u"cdir" || type == u"pdir")
        a = AttrDirectory;
    else if (!perm.isNull() && !perm.contains(u'w') && !perm.contains(u'a'))
        a = AttrReadOnly;
    else
        a = AttrNormal;
    if (name.startsWith(u'.') && name != u"." && name != u"..")
        a |= AttrHidden;
    return a;
}

int monthOf(const QString &abbr)
{
    static const char *const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                          "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i)
        if (abbr.compare(QLatin1String(kMonths[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

} // namespace

QList<RemoteEntry> parseMlsd(const QByteArray &answer)
{
    QList<RemoteEntry> out;
    const QList<QByteArray> lines = answer.split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const int space = line.indexOf("; ");
        if (space < 0)
            continue;
        const QString facts = QString::fromUtf8(line.left(space));
        QString name = QString::fromUtf8(line.mid(space + 2));
        QString type, perm;
        RemoteEntry e;
        for (const QString &fact : facts.split(u';', Qt::SkipEmptyParts)) {
            const int eq = fact.indexOf(u'=');
            if (eq < 0)
                continue;
            const QString key = fact.left(eq).toLower();
            const QString value = fact.mid(eq + 1);
            if (key == u"type")
                type = value.toLower();
            else if (key == u"perm")
                perm = value.toLower();
            else if (key == u"size" || key == u"sizd")
                e.size = value.toLongLong();
            else if (key == u"modify")
                e.lastWrite = fromMlsdTime(value);
        }
        if (type == u"cdir")
            name = QStringLiteral(".");
        else if (type == u"pdir")
            name = QStringLiteral("..");
        e.name = name;
        e.attributes = attributesOf(type, perm, name);
        out << e;
    }
    return out;
}

QList<RemoteEntry> parseUnixList(const QByteArray &answer, const QDateTime &now)
{
    static const QRegularExpression kLine(QStringLiteral(
        R"(^([\-dlbcps])([\-rwxsStT]{9})\S*\s+\d+\s+\S+\s+\S+\s+(\d+)\s+(\w{3})\s+(\d{1,2})\s+(\d{1,2}:\d{2}|\d{4})\s(.*)$)"));
    QList<RemoteEntry> out;
    for (QByteArray raw : answer.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const auto m = kLine.match(QString::fromUtf8(raw));
        if (!m.hasMatch())
            continue;
        RemoteEntry e;
        e.name = m.captured(7);
        if (m.captured(1) == u"l") {
            const int arrow = e.name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0)
                e.name.truncate(arrow);
        }
        e.size = m.captured(3).toLongLong();
        const int month = monthOf(m.captured(4));
        const int day = m.captured(5).toInt();
        const QString yearOrTime = m.captured(6);
        int year = now.date().year(), hour = 0, minute = 0;
        if (yearOrTime.contains(u':')) {
            hour = yearOrTime.section(u':', 0, 0).toInt();
            minute = yearOrTime.section(u':', 1, 1).toInt();
            if (QDate(year, month, qMax(1, day)) > now.date().addDays(1))
                --year; // a date ahead of today lies in the last year
        } else {
            year = yearOrTime.toInt();
        }
        e.lastWrite = QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
        const QString perm = m.captured(2);
        e.attributes = attributesOf(m.captured(1) == u"d" ? QStringLiteral("dir") : QStringLiteral("file"),
                                    perm.at(1) == u'w' ? QStringLiteral("w") : QStringLiteral("r"), e.name);
        out << e;
    }
    return out;
}

bool matchesPattern(const QString &name, const QString &pattern)
{
    const QString p = pattern.trimmed();
    if (p.isEmpty())
        return true;
    const QRegularExpression re(
        QRegularExpression::wildcardToRegularExpression(p, QRegularExpression::UnanchoredWildcardConversion),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(name, 0, QRegularExpression::NormalMatch);
    return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == name.size();
}

QList<RemoteEntry> withDotEntries(QList<RemoteEntry> entries)
{
    if (!entries.isEmpty() && entries.first().name.startsWith(u'.'))
        return entries;
    entries << RemoteEntry{QStringLiteral("."), AttrDirectory, 0, {}}
            << RemoteEntry{QStringLiteral(".."), AttrDirectory, 0, {}};
    return entries;
}

QList<RemoteEntry> sortRemoteListing(const QList<RemoteEntry> &entries)
{
    QList<RemoteEntry> dirs, others;
    for (const RemoteEntry &e : entries)
        (e.isPlainDirectory() ? dirs : others) << e;
    auto exchangeSort = [](QList<RemoteEntry> &list) {
        const qsizetype n = list.size();
        QStringList keys;
        for (const RemoteEntry &e : list)
            keys << e.name.toLower();
        for (qsizetype i = 0; i < n; ++i)
            for (qsizetype j = 0; j < n; ++j)
                if (QString::compare(keys[j], keys[i], Qt::CaseSensitive) > 0) {
                    list.swapItemsAt(i, j);
                    keys.swapItemsAt(i, j);
                }
    };
    exchangeSort(dirs);
    exchangeSort(others);
    return dirs + others;
}

QStringList listLines(const QList<RemoteEntry> &entries)
{
    QStringList lines;
    for (const RemoteEntry &e : entries)
        lines << (e.isPlainDirectory() ? e.name.toUpper() : e.name.toLower());
    return lines;
}

QString attributeLetters(quint32 attributes)
{
    static const QPair<quint32, const char *> kLetters[] = {
        {AttrReadOnly, "W"}, {AttrHidden, "H"}, {AttrSystem, "S"}, {AttrDirectory, "D"},
        {AttrArchive, "A"}, {AttrNormal, "N"}, {AttrTemporary, "T"}, {AttrCompressed, "C"}};
    QStringList parts;
    for (const auto &[bit, letter] : kLetters)
        if (attributes & bit)
            parts << QString::fromLatin1(letter);
    return parts.join(u' ');
}

QString sizeText(qint64 size)
{
    return QString::number(qint32(quint32(quint64(size) & 0xFFFFFFFFu)));
}

QString formatFileDate(int year, int month, int dayOfWeek, int day, int hour, int minute)
{
    static const char *const kDays[] = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    QString text;
    if (dayOfWeek >= 0 && dayOfWeek <= 6)
        text = QString::fromLatin1(kDays[dayOfWeek]) + u' ' + QString::number(day) + u'.'
            + QString::number(month) + u'.' + QString::number(year);
    return text + QStringLiteral(" um ") + QString::number(hour) + u':'
        + QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
}

QString formatFileDate(const QDateTime &time)
{
    if (!time.isValid())
        return formatFileDate(1601, 1, 1, 1, 0, 0); // the zero file time
    const QDate d = time.date();
    const QTime t = time.time();
    return formatFileDate(d.year(), d.month(), d.dayOfWeek() % 7, d.day(), t.hour(), t.minute());
}

bool isSafeLocalName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'\\' || u < 0x20 || u == 0x7F)
            return false;
    }
    return true;
}

} // namespace talvek::send
