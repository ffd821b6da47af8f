#include "send/RemoteListing.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>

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

namespace {

// Counts over the positions 0..size-1 (a Fenwick tree).
class Counts {
public:
    explicit Counts(qsizetype size, int initial = 0) : m_tree(size + 1, 0)
    {
        for (qsizetype i = 0; i < size; ++i)
            add(i, initial);
    }
    void add(qsizetype pos, int delta)
    {
        for (qsizetype i = pos + 1; i < m_tree.size(); i += i & -i)
            m_tree[i] += delta;
    }
    // The sum over the positions before pos.
    qsizetype before(qsizetype pos) const
    {
        qsizetype sum = 0;
        for (qsizetype i = pos; i > 0; i -= i & -i)
            sum += m_tree[i];
        return sum;
    }
    // The position at which the sum so far reaches k (k >= 1), the counts being 0 or 1.
    qsizetype kth(qsizetype k) const
    {
        qsizetype pos = 0;
        qsizetype step = 1;
        while (step * 2 < m_tree.size())
            step *= 2;
        for (; step > 0; step /= 2)
            if (pos + step < m_tree.size() && m_tree[pos + step] < k) {
                pos += step;
                k -= m_tree[pos];
            }
        return pos; // 0-based: tree index pos + 1
    }

private:
    QList<qsizetype> m_tree;
};

// The panel's exchange procedure (for i, for j over the whole list: exchange entries i and
// j when key[j] > key[i]), with its order, in n log n.
//
// Its first pass (i = 0) carries the largest key to the front: each time a key greater
// than the front's comes, the two entries change places. Each later pass i takes entry i
// into the sorted front part: the entry goes behind the keys equal to its own, and every
// run of equal keys greater than it has its first entry carried to its end. So each run's
// order follows from when its entries come and how many smaller keys come after each: a
// run is a ring into which each of its entries is put just before the ring's start, and
// whose start moves on by one with every smaller key that comes later.
void exchangeOrder(QList<RemoteEntry> &list)
{
    const qsizetype n = list.size();
    if (n < 2)
        return;
    QStringList keys;
    keys.reserve(n);
    for (const RemoteEntry &e : list)
        keys << e.name.toLower();
    const auto less = [&](qsizetype a, qsizetype b) { return QString::compare(keys[a], keys[b], Qt::CaseSensitive) < 0; };

    // The first pass: the order in which the later passes take the entries.
    QList<qsizetype> arrival(n);
    for (qsizetype j = 0; j < n; ++j)
        arrival[j] = j;
    for (qsizetype j = 1; j < n; ++j)
        if (less(arrival[0], arrival[j]))
            std::swap(arrival[0], arrival[j]);

    // The rank of each key among the distinct keys.
    QList<qsizetype> byKey = arrival;
    std::sort(byKey.begin(), byKey.end(), less);
    QList<qsizetype> rank(n);
    qsizetype ranks = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && less(byKey[i - 1], byKey[i]))
            ++ranks;
        rank[byKey[i]] = ranks;
    }
    ++ranks;

    // Each run's entries as they come, with the number of smaller keys come before each.
    struct Coming {
        qsizetype entry;
        qsizetype smallerBefore;
    };
    QList<QList<Coming>> runs(ranks);
    Counts come(ranks);
    for (qsizetype e : arrival) {
        runs[rank[e]].append({e, come.before(rank[e])});
        come.add(rank[e], 1);
    }

    QList<RemoteEntry> sorted;
    sorted.reserve(n);
    qsizetype smallerInAll = 0;
    for (const QList<Coming> &run : runs) {
        const qsizetype k = run.size();
        // Where each entry is put into the ring (as it is then), and the ring's start at the end.
        QList<qsizetype> putAt(k);
        qsizetype start = 0;
        for (qsizetype t = 0; t < k; ++t) {
            putAt[t] = start;
            start = t == 0 ? 0 : start + 1; // the old start is now one further on
            const qsizetype smallerAfter =
                (t + 1 < k ? run[t + 1].smallerBefore : smallerInAll) - run[t].smallerBefore;
            start = (start + smallerAfter) % (t + 1);
        }
        // The ring: the last entry put goes to its place among the free ones, and so back.
        QList<qsizetype> ring(k);
        Counts free(k, 1);
        for (qsizetype t = k - 1; t >= 0; --t) {
            const qsizetype slot = free.kth(putAt[t] + 1);
            ring[slot] = run[t].entry;
            free.add(slot, -1);
        }
        for (qsizetype t = 0; t < k; ++t)
            sorted.append(list[ring[(start + t) % k]]);
        smallerInAll += k;
    }
    list = std::move(sorted);
}

} // namespace

QList<RemoteEntry> sortRemoteListing(const QList<RemoteEntry> &entries)
{
    QList<RemoteEntry> dirs, others;
    for (const RemoteEntry &e : entries)
        (e.isPlainDirectory() ? dirs : others) << e;
    exchangeOrder(dirs);
    exchangeOrder(others);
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
