#include "files/Favourites.h"

#include "files/Ansi.h"
#include "files/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QStringDecoder>

namespace talvek::files {

namespace {

// How long a save waits for another program's save to finish before it goes on alone.
constexpr int kLockWaitMs = 2000;

bool containsIgnoringCase(const QStringList &list, const QString &text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

// The entries of a list as keys that ignore case, so that a save looks each one up once
// instead of walking the whole list for it.
QSet<QString> foldedKeys(const QStringList &list)
{
    QSet<QString> keys;
    keys.reserve(list.size());
    for (const QString &e : list)
        keys.insert(e.toCaseFolded());
    return keys;
}

} // namespace

Favourites::Favourites(QString path) : m_path(std::move(path)) {}

bool Favourites::load()
{
    const std::optional<QStringList> read = Favourites::read(m_path);
    m_entries = read.value_or(QStringList());
    m_base = m_entries;
    return read.has_value();
}

bool Favourites::contains(const QString &address) const { return containsIgnoringCase(m_entries, address); }

QStringList Favourites::parse(const QString &text)
{
    QStringList out;
    for (const QString &line : splitLines(text))
        if (!line.trimmed().isEmpty())
            out << line;
    return out;
}

std::optional<QStringList> Favourites::read(const QString &path)
{
    const std::optional<QString> text = readEditableText(path);
    if (!text)
        return std::nullopt;
    return parse(*text);
}

bool Favourites::write(const QString &path, const QStringList &addresses)
{
    QString text;
    for (const QString &a : addresses)
        text += a + QStringLiteral("\r\n");
    return writeBytes(path, editableTextBytes(text));
}

Favourites::Outcome Favourites::add(const QString &address)
{
    QString entry = address;
    while (entry.endsWith(u'\n') || entry.endsWith(u'\r'))
        entry.chop(1);
    while (entry.startsWith(u'\n') || entry.startsWith(u'\r'))
        entry.remove(0, 1);
    if (entry.trimmed().isEmpty())
        return Outcome::Empty;
    if (entry.contains(u'\n') || entry.contains(u'\r'))
        return Outcome::LineBreak;

    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    // Unlocked when it goes. Without it (a read-only folder) the save goes on alone.
    (void)lock.tryLock(kLockWaitMs);

    // What this copy added since the file was read: it goes on top of the file as it is now.
    QStringList added;
    const QSet<QString> base = foldedKeys(m_base);
    for (const QString &e : std::as_const(m_entries))
        if (!base.contains(e.toCaseFolded()))
            added << e;
    const std::optional<QStringList> now = read(m_path);
    if (!now) {
        if (!containsIgnoringCase(m_entries, entry))
            m_entries << entry;
        return Outcome::Unreadable;
    }
    QStringList merged = *now;
    QSet<QString> inMerged = foldedKeys(merged);
    for (const QString &e : std::as_const(added)) {
        const QString key = e.toCaseFolded();
        if (!inMerged.contains(key)) {
            merged << e;
            inMerged.insert(key);
        }
    }
    m_entries = merged;
    m_base = *now;
    const QString key = entry.toCaseFolded();
    if (inMerged.contains(key) && !foldedKeys(added).contains(key))
        return Outcome::Duplicate;
    if (!inMerged.contains(key))
        merged << entry;
    m_entries = merged;
    if (merged == *now)
        return Outcome::Saved; // the file holds it already
    if (!write(m_path, merged))
        return Outcome::Unwritable;
    m_base = merged;
    return Outcome::Saved;
}

} // namespace talvek::files
