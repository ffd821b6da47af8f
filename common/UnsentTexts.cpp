#include "common/UnsentTexts.h"

#include "common/HelpSink.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

namespace talvek::common {

const QString kNotKept = QStringLiteral(" Nicht gesendeter Text konnte nicht gespeichert werden: ");
const QString kNotKeptSeveral = QStringLiteral(" Nicht gesendete Texte konnten nicht gespeichert werden: ");

namespace {

// A line longer than this is no entry of ours (a file of holes, say): the file is unreadable.
constexpr qint64 kMostLineBytes = 4 * 1024 * 1024;

QString programName(const QString &program)
{
    return program.isEmpty() ? QCoreApplication::applicationName() : program;
}

QString fileNameOf(const QString &program) { return program + QStringLiteral(" nicht gesendet.txt"); }

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

// Beside the keeping file: ".<name>.lock", ".<name>.<id>.start".
QString besidePath(const QString &path, const QString &suffix)
{
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + suffix;
}
QString startPath(const QString &path, const QString &id) { return besidePath(path, u'.' + id + QStringLiteral(".start")); }

// The lock every change of a keeping file holds, across processes. In a folder where the lock
// file cannot be made nobody can change the keeping file either: not held then.
class ChangeLock {
public:
    explicit ChangeLock(const QString &path)
    {
        const QByteArray name = encoded(besidePath(path, QStringLiteral(".lock")));
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (m_fd < 0)
            m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(std::exchange(m_fd, -1));
                break;
            }
        }
    }
    ~ChangeLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ChangeLock(const ChangeLock &) = delete;
    ChangeLock &operator=(const ChangeLock &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// One line of a keeping file.
struct Entry {
    QString text;  // a kept text
    QString aside; // or a note: the file set aside under this name
    QString start; // the start that has taken it; empty while nobody has
    QByteArray line; // the line it was read from (written again as it was); empty once changed
    bool isNote() const { return !aside.isEmpty(); }
};

std::optional<Entry> entryOf(const QJsonValue &v)
{
    Entry e;
    if (v.isString()) {
        e.text = v.toString();
        return e;
    }
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    const QJsonValue text = o.value(QLatin1String("text")), aside = o.value(QLatin1String("beiseite")),
                     start = o.value(QLatin1String("start"));
    if (text.isString() == aside.isString() || !(start.isString() || start.isUndefined()))
        return std::nullopt;
    e.text = text.toString();
    e.aside = aside.toString();
    e.start = start.toString();
    if (aside.isString() && e.aside.isEmpty())
        return std::nullopt;
    return e;
}

QByteArray lineOf(const Entry &e)
{
    if (!e.line.isEmpty())
        return e.line + '\n';
    if (e.start.isEmpty() && !e.isNote()) {
        const QByteArray array = QJsonDocument(QJsonArray{e.text}).toJson(QJsonDocument::Compact);
        return array.mid(1, array.size() - 2) + '\n';
    }
    QJsonObject o;
    if (e.isNote())
        o.insert(QLatin1String("beiseite"), e.aside);
    else
        o.insert(QLatin1String("text"), e.text);
    if (!e.start.isEmpty())
        o.insert(QLatin1String("start"), e.start);
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// Reads a keeping file entry by entry, a line at a time; a file of an earlier version (one
// JSON array) whole, where it is no larger than the text files the windows read whole.
class EntryReader {
public:
    enum State { Missing, Open, Unreadable };

    explicit EntryReader(const QString &path)
    {
        struct stat st {};
        if (::lstat(encoded(path).constData(), &st) != 0 && errno == ENOENT) {
            m_state = Missing;
            return;
        }
        if (!files::openOrdinaryFile(m_file, path)) {
            m_state = Unreadable;
            return;
        }
        m_state = Open;
    }

    State state() const { return m_state; }
    // Whether the file turned out to be no keeping file (or a read failed).
    bool failed() const { return m_failed; }

    // The next entry; nullopt at the end and where the file fails (failed()).
    std::optional<Entry> next()
    {
        if (m_state != Open || m_failed)
            return std::nullopt;
        if (m_legacy)
            return m_index < m_array.size() ? nextOfArray() : std::nullopt;
        for (;;) {
            std::optional<QByteArray> line = nextLine();
            if (!line)
                return std::nullopt;
            const QByteArray trimmed = line->trimmed();
            if (trimmed.isEmpty()) {
                m_seenLine = true;
                continue;
            }
            if (!m_seenLine && trimmed.startsWith('['))
                return readArray();
            m_seenLine = true;
            // Most lines are a plain text without escapes: read without the JSON parser.
            if (trimmed.size() >= 2 && trimmed.startsWith('"') && trimmed.endsWith('"')) {
                const QByteArray inner = trimmed.mid(1, trimmed.size() - 2);
                if (!inner.contains('"') && !inner.contains('\\')
                    && std::none_of(inner.begin(), inner.end(), [](char c) { return uchar(c) < 0x20; }))
                    return Entry{QString::fromUtf8(inner), {}, {}, trimmed};
            }
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson('[' + trimmed + ']', &error);
            if (error.error != QJsonParseError::NoError || doc.array().size() != 1)
                return fail();
            std::optional<Entry> e = entryOf(doc.array().first());
            if (!e)
                return fail();
            e->line = trimmed;
            return e;
        }
    }

private:
    // The next line without its end; nullopt at the end of the file, and where a read fails or
    // a line is too long (failed()).
    std::optional<QByteArray> nextLine()
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf('\n', m_pos);
            if (end >= 0) {
                const QByteArray line = m_buffer.mid(m_pos, end - m_pos);
                m_pos = end + 1;
                return line;
            }
            if (m_buffer.size() - m_pos > kMostLineBytes) {
                fail();
                return std::nullopt;
            }
            m_buffer.remove(0, m_pos);
            m_pos = 0;
            const qsizetype had = m_buffer.size();
            m_buffer.resize(had + kChunk);
            const qint64 n = m_file.read(m_buffer.data() + had, kChunk);
            m_buffer.resize(had + std::max<qint64>(n, 0));
            if (n < 0) {
                fail();
                return std::nullopt;
            }
            if (n == 0) { // the last line, without its end
                if (m_buffer.isEmpty())
                    return std::nullopt;
                const QByteArray line = m_buffer;
                m_buffer.clear();
                return line;
            }
        }
    }

    std::optional<Entry> fail()
    {
        m_failed = true;
        return std::nullopt;
    }

    std::optional<Entry> readArray()
    {
        m_legacy = true;
        if (m_file.size() > files::kMaxTextFileBytes || !m_file.seek(0))
            return fail();
        const QByteArray bytes = m_file.readAll();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return fail();
        m_array = doc.array();
        return m_index < m_array.size() ? nextOfArray() : std::nullopt;
    }

    std::optional<Entry> nextOfArray()
    {
        const QJsonValue v = m_array.at(m_index++);
        if (!v.isString())
            return fail();
        return Entry{v.toString(), {}, {}};
    }

    static constexpr qint64 kChunk = 64 * 1024;
    QFile m_file;
    QByteArray m_buffer; // read ahead, from m_pos on
    qsizetype m_pos = 0;
    State m_state = Missing;
    bool m_failed = false;
    bool m_seenLine = false;
    bool m_legacy = false;
    QJsonArray m_array;
    qsizetype m_index = 0;
};

// Whether the keeping file may be replaced: not where it is write protected (as every writer
// of the suite refuses such a file).
bool mayReplace(const QString &path)
{
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0)
        return errno == ENOENT;
    return !S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR);
}

// The keeping file written anew, entry by entry, into a temporary file beside it (made as
// every writer of the suite makes one, files/TextFiles.h) that is renamed over the name;
// without an entry the name is removed instead.
class Rewrite {
public:
    explicit Rewrite(const QString &path) : m_path(path)
    {
        struct stat st {};
        int mode = -1;
        if (::lstat(encoded(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
            mode = int(st.st_mode & 07777);
        m_fd = files::detail::openTemporary(path, mode, &m_temp, m_hold);
    }
    ~Rewrite() { drop(); }
    Rewrite(const Rewrite &) = delete;
    Rewrite &operator=(const Rewrite &) = delete;

    bool ok() const { return m_fd >= 0 && m_ok; }
    qsizetype entries() const { return m_entries; }

    void add(const Entry &e)
    {
        if (!e.isNote() && e.text.isEmpty())
            return;
        m_buffer += lineOf(e);
        ++m_entries;
        if (m_buffer.size() >= 64 * 1024)
            flush();
    }

    // Forgets what was added.
    void restart()
    {
        m_buffer.clear();
        m_entries = 0;
        if (m_fd >= 0 && (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0))
            m_ok = false;
    }

    // Puts the file in place (or removes the name where it holds no entry); false where that
    // failed, the name then as it was.
    bool place()
    {
        if (m_fd < 0)
            return false;
        flush();
        if (m_entries == 0) {
            drop();
            return ::unlink(encoded(m_path).constData()) == 0 || errno == ENOENT;
        }
        bool done = m_ok && ::fsync(m_fd) == 0;
        done = (::close(std::exchange(m_fd, -1)) == 0) && done;
        done = done && ::rename(m_temp.constData(), encoded(m_path).constData()) == 0;
        if (!done)
            ::unlink(m_temp.constData());
        m_temp.clear();
        m_hold.reset();
        return done;
    }

private:
    void flush()
    {
        if (m_ok && m_fd >= 0)
            m_ok = files::detail::writeWhole(m_fd, m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
    }

    void drop()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
        if (!m_temp.isEmpty())
            ::unlink(std::exchange(m_temp, QByteArray()).constData());
        m_hold.reset();
    }

    QString m_path;
    QByteArray m_temp;
    files::detail::TemporaryHold m_hold;
    int m_fd = -1;
    bool m_ok = true;
    QByteArray m_buffer;
    qsizetype m_entries = 0;
};

// Renames an unreadable keeping file to the first free "<program> nicht gesendet, nicht
// lesbar N.txt" (never over anything, names compared without case); its new name, or empty
// where it cannot be renamed.
QString moveAside(const QString &path, const QString &program)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray from = encoded(path);
    for (int n = 1; n <= 9999; ++n) {
        const QString name = QStringLiteral("%1 nicht gesendet, nicht lesbar %2.txt").arg(program).arg(n);
        const QByteArray to = encoded(files::resolveIn(folder, name));
        struct stat st {};
        if (::lstat(to.constData(), &st) == 0)
            continue;
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return {};
        // A file system that cannot rename that way: a hard link does the same for a file.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return name;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Whether the start id still runs: it holds the lock on its start file.
bool startRuns(const QString &path, const QString &id)
{
    const int fd = ::open(encoded(startPath(path, id)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Removes the start files whose start has ended (under the change lock), but own.
void removeEndedStarts(const QString &path, const QString &own)
{
    const QFileInfo info(path);
    const QString prefix = u'.' + info.fileName() + u'.';
    const QStringList found = QDir(info.absolutePath())
                                  .entryList({prefix + QStringLiteral("*.start")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : found) {
        const QString id = name.mid(prefix.size(), name.size() - prefix.size() - 6);
        if (id == own)
            continue;
        const QByteArray file = encoded(info.absolutePath() + u'/' + name);
        const int fd = ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(file.constData());
        ::close(fd);
    }
}

// Adds texts to the keeping file at path (on the writer).
bool store(const QString &path, const QString &program, const QStringList &texts)
{
    const ChangeLock lock(path);
    if (!lock.held())
        return false;
    EntryReader in(path);
    if (in.state() == EntryReader::Open && !mayReplace(path))
        return false;
    Rewrite out(path);
    if (!out.ok())
        return false;
    while (const std::optional<Entry> e = in.next())
        out.add(*e);
    if (in.state() == EntryReader::Unreadable || in.failed()) {
        // Never written over: it goes aside, and the next start says where.
        const QString aside = moveAside(path, program);
        if (aside.isEmpty())
            return false;
        out.restart();
        out.add(Entry{{}, aside, {}});
    }
    for (const QString &text : texts)
        out.add(Entry{text, {}, {}});
    return out.place();
}

} // namespace

QString numberedTexts(const QStringList &texts)
{
    QString out;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (i > 0)
            out += QStringLiteral(" ");
        const QString &text = texts.at(i);
        out += QStringLiteral("Text %1: %2").arg(i + 1).arg(text);
        if (i + 1 < texts.size() && !text.endsWith(u'.') && !text.endsWith(u'!') && !text.endsWith(u'?'))
            out += u'.';
    }
    return out;
}

namespace {

// Keeps asked for that wait for their write, by keeping file (any thread).
struct Waiting {
    std::mutex mutex;
    std::map<QString, QStringList> texts;
};
Waiting &waiting()
{
    static Waiting *const w = new Waiting; // the writer may use it while the program ends
    return *w;
}

} // namespace

QString unsentTextsPath(const QString &program)
{
    return files::programFile(fileNameOf(programName(program)));
}

void keepUnsentText(const QString &text, const QString &program) { keepUnsentTexts({text}, program); }

void keepUnsentTexts(const QStringList &texts, const QString &program)
{
    QStringList kept;
    for (const QString &text : texts)
        if (!text.isEmpty())
            kept << text;
    if (kept.isEmpty())
        return;
    const QString name = programName(program);
    const QString folder = files::programFolder();
    // The writer's order goes by this name; the file's own spelling is found on the writer.
    const QString key = QDir(folder).filePath(fileNameOf(name));
    {
        std::lock_guard lock(waiting().mutex);
        QStringList &queued = waiting().texts[key];
        const bool asked = !queued.isEmpty();
        queued += kept;
        if (asked)
            return; // goes with the write that waits
    }
    auto batch = std::make_shared<QStringList>();
    files::runWriteInBackground(
        key,
        [key, folder, name, batch] {
            {
                std::lock_guard lock(waiting().mutex);
                *batch = waiting().texts[key];
                waiting().texts.erase(key);
            }
            if (batch->isEmpty())
                return true;
            const bool stored = store(files::resolveIn(folder, fileNameOf(name)), name, *batch);
            if (!stored)
                qWarning("unsent texts: %lld text(s) could not be kept in %s", qlonglong(batch->size()),
                         qPrintable(fileNameOf(name)));
            return stored;
        },
        QCoreApplication::instance(),
        [batch](bool stored) {
            if (stored || batch->isEmpty())
                return;
            ShowHelpText(batch->size() == 1 ? kNotKept + batch->first() : kNotKeptSeveral + numberedTexts(*batch));
            SpeakHelpText();
        });
}

// ------------------------------------------------------------------ taking

struct TakenTexts::Claim {
    QString path; // the keeping file
    QString id;   // the start's mark on its texts
    int fd = -1;  // the lock on its start file, for as long as it runs
    ~Claim()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

TakenTexts::TakenTexts(std::shared_ptr<Claim> claim) : m_claim(std::move(claim)) {}

TakenTexts::~TakenTexts() = default;

namespace {

// The start's start file, made and locked (under the change lock); nullptr where it cannot be made.
std::shared_ptr<TakenTexts::Claim> newClaim(const QString &path)
{
    auto claim = std::make_shared<TakenTexts::Claim>();
    claim->path = path;
    for (int attempt = 0; attempt < 8 && claim->fd < 0; ++attempt) {
        claim->id = QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        claim->fd = ::open(encoded(startPath(path, claim->id)).constData(),
                           O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (claim->fd < 0 && errno != EEXIST)
            return nullptr;
    }
    if (claim->fd < 0 || ::flock(claim->fd, LOCK_EX | LOCK_NB) != 0) {
        if (claim->fd >= 0)
            ::unlink(encoded(startPath(path, claim->id)).constData());
        return nullptr;
    }
    return claim;
}

void dropClaim(std::shared_ptr<TakenTexts::Claim> &claim)
{
    if (claim)
        ::unlink(encoded(startPath(claim->path, claim->id)).constData());
    claim.reset();
}

// What a start takes (on the writer).
std::shared_ptr<TakenTexts> take(const QString &path, const QString &program)
{
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0 && errno == ENOENT)
        return nullptr; // nothing kept: nothing made either
    const ChangeLock lock(path);
    EntryReader in(path);
    if (in.state() == EntryReader::Missing)
        return nullptr;
    std::shared_ptr<TakenTexts::Claim> claim = lock.held() ? newClaim(path) : nullptr;
    const bool mayChange = claim && mayReplace(path);
    std::optional<Rewrite> out;
    if (mayChange)
        out.emplace(path);

    QStringList texts, setAside;
    qsizetype waitingTexts = 0, chars = 0;
    bool full = false;
    std::map<QString, bool> runs; // starts looked at
    while (std::optional<Entry> e = in.next()) {
        if (!e->start.isEmpty()) {
            auto it = runs.find(e->start);
            if (it == runs.end())
                it = runs.emplace(e->start, startRuns(path, e->start)).first;
            if (it->second) { // another start's, still on its way into a field
                if (out)
                    out->add(*e);
                continue;
            }
        }
        if (!e->start.isEmpty())
            e->line.clear();
        e->start.clear();
        if (e->isNote()) {
            setAside << e->aside;
            e->start = claim ? claim->id : QString();
            e->line.clear();
        } else if (!e->text.isEmpty()) {
            full = full || texts.size() >= kMostTextsPerStart ||
                   (!texts.isEmpty() && chars + e->text.size() > kMostCharsPerStart);
            if (full) {
                ++waitingTexts;
            } else {
                texts << e->text;
                chars += e->text.size();
                e->start = claim ? claim->id : QString();
                e->line.clear();
            }
        }
        if (out)
            out->add(*e);
    }

    const QString name = QFileInfo(path).fileName();
    if (in.state() == EntryReader::Unreadable || in.failed()) {
        // None of its texts is given back: it goes aside whole, and the user hears its new name.
        out.reset();
        const QString aside = moveAside(path, program);
        bool noted = false;
        if (!aside.isEmpty() && claim) {
            // The note stays until this start has said it.
            Rewrite note(path);
            note.add(Entry{{}, aside, claim->id});
            noted = note.ok() && note.place();
        }
        if (!noted)
            dropClaim(claim);
        auto taken = std::make_shared<TakenTexts>(claim);
        if (aside.isEmpty()) {
            taken->cannotChange = name;
            taken->unreadable = true;
        } else {
            taken->setAside << aside;
        }
        return taken;
    }
    if (texts.isEmpty() && setAside.isEmpty()) {
        dropClaim(claim);
        if (lock.held())
            removeEndedStarts(path, QString());
        return nullptr;
    }
    if (!out || !out->ok() || !out->place()) {
        // Given back now, they would come back at every start: they wait where they are.
        dropClaim(claim);
        auto taken = std::make_shared<TakenTexts>(nullptr);
        taken->cannotChange = name;
        return taken;
    }
    removeEndedStarts(path, claim->id);
    auto taken = std::make_shared<TakenTexts>(claim);
    taken->texts = texts;
    taken->setAside = setAside;
    taken->waiting = waitingTexts;
    return taken;
}

// Removes the texts and notes the start has taken (on the writer).
bool removeTaken(TakenTexts::Claim &claim)
{
    const ChangeLock lock(claim.path);
    if (!lock.held())
        return false;
    EntryReader in(claim.path);
    if (in.state() != EntryReader::Open)
        return in.state() == EntryReader::Missing;
    Rewrite out(claim.path);
    if (!out.ok())
        return false;
    while (const std::optional<Entry> e = in.next())
        if (e->start != claim.id)
            out.add(*e);
    if (in.failed() || !out.place()) {
        qWarning("unsent texts: the texts given back could not be removed from %s", qPrintable(claim.path));
        return false;
    }
    ::unlink(encoded(startPath(claim.path, claim.id)).constData());
    return true;
}

} // namespace

void TakenTexts::confirm(QObject *context, std::function<void(bool removed)> done)
{
    std::shared_ptr<Claim> claim = std::exchange(m_claim, nullptr);
    if (!context)
        context = QCoreApplication::instance();
    if (!claim) {
        if (done)
            QMetaObject::invokeMethod(context, [done] { done(true); }, Qt::QueuedConnection);
        return;
    }
    const QString path = claim->path;
    files::runWriteInBackground(
        path, [claim] { return removeTaken(*claim); }, context,
        [done = std::move(done)](bool removed) {
            if (done)
                done(removed);
        });
}

void takeUnsentTexts(QObject *context, std::function<void(std::shared_ptr<TakenTexts>)> done, const QString &program)
{
    const QString name = programName(program);
    const QString folder = files::programFolder();
    const QString key = QDir(folder).filePath(fileNameOf(name));
    auto taken = std::make_shared<std::shared_ptr<TakenTexts>>();
    files::runWriteInBackground(
        key,
        [taken, folder, name] {
            *taken = take(files::resolveIn(folder, fileNameOf(name)), name);
            return true;
        },
        context,
        [taken, done = std::move(done)](bool) {
            std::shared_ptr<TakenTexts> t = std::move(*taken);
            if (t && !t->isEmpty())
                done(std::move(t));
        });
}

} // namespace talvek::common
