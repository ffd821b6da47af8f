#include "files/TextFiles.h"
#include "files/Ansi.h"
#include "files/BackgroundWrites.h"

#include <QFile>
#include <QStringDecoder>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <utility>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvek::files {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString joinEntries(const QStringList &entries)
{
    QString out;
    for (const QString &e : entries)
        out += e + kCrLf;
    return out;
}
} // namespace

bool openOrdinaryFile(QFile &file, const QString &path, Links links)
{
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // An ordinary file never waits; the flag only mattered while the name was opened.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

std::optional<QByteArray> readOrdinaryFile(const QString &path, qint64 maxBytes)
{
    // A hand-off on its way to the disk is what the file holds (files/BackgroundWrites.h).
    if (std::optional<QByteArray> pending = pendingBytes(path))
        return maxBytes < 0 ? *pending : pending->left(maxBytes);
    QFile f;
    if (!openOrdinaryFile(f, path))
        return std::nullopt;
    // A limit is no size: QIODevice::read(maxBytes) would take the whole limit in memory
    // first (16 MB for a shortcut file of a few bytes) and keep it in the array. Read what
    // the file holds, and on while it grows, up to the limit.
    QByteArray bytes;
    if (maxBytes < 0) {
        bytes = f.readAll();
    } else {
        bytes = f.read(qMin<qint64>(maxBytes, f.size()));
        while (bytes.size() < maxBytes && f.error() == QFileDevice::NoError) {
            const QByteArray more = f.read(qMin<qint64>(maxBytes - bytes.size(), 64 * 1024));
            if (more.isEmpty())
                break;
            bytes += more;
        }
    }
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

namespace {
// The whole file, when it is not larger than kMaxTextFileBytes.
std::optional<QByteArray> readWholeTextFile(const QString &path)
{
    std::optional<QByteArray> bytes = readOrdinaryFile(path, kMaxTextFileBytes + 1);
    if (bytes && bytes->size() > kMaxTextFileBytes)
        return std::nullopt;
    return bytes;
}
} // namespace

std::optional<QString> readText(const QString &path, qint64 maxBytes)
{
    const std::optional<QByteArray> bytes = maxBytes >= 0 ? readOrdinaryFile(path, maxBytes) : readWholeTextFile(path);
    if (!bytes)
        return std::nullopt;
    return decodeText(*bytes);
}

namespace {

// UTF-16 from a file may hold half of a surrogate pair on its own, which no text holds:
// each such half becomes the replacement character, as a broken UTF-8 sequence does.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

std::optional<QString> readEditableText(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return QString();
    const std::optional<QByteArray> read = readWholeTextFile(path);
    if (!read)
        return std::nullopt;
    const QByteArray &bytes = *read;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeText(bytes);
    // A text editor may save UTF-16; its byte-order mark says which order. Exactly the one
    // mark goes.
    for (const auto &[mark, encoding] : {std::pair{QByteArrayView("\xFF\xFE"), QStringDecoder::Utf16LE},
                                         std::pair{QByteArrayView("\xFE\xFF"), QStringDecoder::Utf16BE}}) {
        if (bytes.startsWith(mark)) {
            QStringDecoder utf16(encoding);
            return withoutLoneSurrogates(utf16.decode(QByteArrayView(bytes).sliced(2)));
        }
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? fromAnsi(bytes) : text; // ASCII reads alike either way
}

QByteArray editableTextBytes(const QString &text)
{
    const QByteArray bytes = toHandOffBytes(text);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return bytes;
    // Windows-1252 bytes that begin "ÿþ" or "þÿ" are a UTF-16 byte-order mark to the reader,
    // which would read the whole list as UTF-16.
    const bool utf16Mark = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(bytes);
    if (!utf16Mark && (utf8.hasError() || asUtf8 == text))
        return bytes;
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QStringList lineEntries(const QString &text)
{
    QStringList entries = splitLines(text);
    for (QString &e : entries)
        if (e.size() >= 2 && e.startsWith(QLatin1Char('"')) && e.endsWith(QLatin1Char('"')))
            e = e.mid(1, e.size() - 2);
    return entries;
}

namespace {
// A writer's temporary file beside the file it replaces: ".", the name, ".", eight hex
// digits, ".tmp". Its writer holds a lock on it (flock) from before anybody can see it
// until it has been renamed into place or removed, so a temporary file that nobody holds
// is the remains of a writer that was cut off (removeCutTemporaries). Starts of earlier
// versions seeded the program folder through copies of another name, which they held no
// lock on: ".talvek-seed.", the process number, ".", sixteen hex digits, ".tmp".
const QRegularExpression &temporaryPattern()
{
    // Never destroyed: a writer on a worker may still use it while the program ends.
    static const QRegularExpression *const pattern =
        new QRegularExpression(QStringLiteral("^\\.(.+)\\.[0-9a-f]{8}\\.tmp$"), QRegularExpression::DotMatchesEverythingOption);
    return *pattern;
}
const QRegularExpression &earlierSeedPattern()
{
    // (never destroyed either)
    static const QRegularExpression *const pattern =
        new QRegularExpression(QStringLiteral("^\\.talvek-seed\\.[0-9]+\\.[0-9a-f]{16}\\.tmp$"));
    return *pattern;
}
} // namespace

void detail::TemporaryHold::take(int fd)
{
    reset();
    m_fd = fd;
}

void detail::TemporaryHold::reset()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}

int detail::openTemporary(const QString &path, int mode, QByteArray *temp, TemporaryHold &hold)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        *temp = QFile::encodeName(QStringLiteral("%1/.%2.%3.tmp")
                                      .arg(folder, info.fileName())
                                      .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // 0666 less the umask, as a new file gets; an existing file keeps its mode below.
        fd = ::open(temp->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return -1;
        if (fd < 0)
            continue;
        // Locked before anything is written. A clean-up of another program that came between
        // the making and the lock has taken the name away: a new name is made.
        struct stat st {};
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (::fstat(fd, &st) != 0 || st.st_nlink == 0) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        errno = EEXIST;
        return -1;
    }
    const int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held < 0 || (mode >= 0 && ::fchmod(fd, mode_t(mode) & 07777) != 0)) {
        const int err = errno;
        ::close(fd);
        ::unlink(temp->constData());
        if (held >= 0)
            ::close(held);
        errno = err;
        return -1;
    }
    hold.take(held);
    return fd;
}

bool detail::writeWhole(int fd, const char *data, qsizetype size)
{
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

namespace {
// Writes bytes into a new temporary file beside path (see openTemporary), on the disk when
// durability asks for it, and gives its name, or an empty name on failure. hold keeps the
// file's lock until the caller has renamed or removed it.
QByteArray writeTemporary(const QString &path, const QByteArray &bytes, int mode, Durability durability,
                          detail::TemporaryHold &hold)
{
    QByteArray temp;
    const int fd = detail::openTemporary(path, mode, &temp, hold);
    if (fd < 0)
        return {};
    bool ok = detail::writeWhole(fd, bytes.constData(), bytes.size());
    if (durability == Durability::Synced)
        ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        ::unlink(temp.constData());
        return {};
    }
    return temp;
}

// What a write finds under the name: the mode a replacing file keeps (-1: a new file's),
// or false when the name is held by something that is no file.
bool replaceableName(const QByteArray &name, int *mode, bool refuseProtected)
{
    struct stat st {};
    *mode = -1;
    if (::lstat(name.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return true; // nothing there, or a link that the file replaces
    if (!S_ISREG(st.st_mode) || (refuseProtected && !(st.st_mode & S_IWUSR)))
        return false;
    *mode = int(st.st_mode & 07777);
    return true;
}
} // namespace

int openScratchFile(const QString &folder)
{
    const QByteArray dir = QFile::encodeName(folder);
    int fd = ::open(dir.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    // A file system that makes no file without a name: one for a moment.
    QByteArray name = dir + "/.talvek-scratch-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.constData());
    return fd;
}

bool writeBytes(const QString &path, const QByteArray &bytes, Durability durability)
{
    detail::beforeDirectWrite(path);
    return detail::writeBytesHere(path, bytes, durability);
}

// The write itself, here and now (the background writer's too).
bool detail::writeBytesHere(const QString &path, const QByteArray &bytes, Durability durability,
                            const std::function<bool()> &stillWanted)
{
    // The name itself is looked at, not what a symbolic link under it points to: a link is
    // replaced by the new file and its target is never written. A file whose owner may not
    // write it counts as write protected, also for root, as the read-only attribute does. A
    // folder in the file's place is no file.
    const QByteArray name = QFile::encodeName(path);
    int mode = -1;
    if (!replaceableName(name, &mode, true))
        return false;

    // A temporary file in the same folder, renamed over the name once it is complete, so
    // nobody ever reads half a file and a full disk leaves the old file as it was.
    detail::TemporaryHold hold;
    const QByteArray temp = writeTemporary(path, bytes, mode, durability, hold);
    if (temp.isEmpty())
        return false;
    if ((stillWanted && !stillWanted()) || ::rename(temp.constData(), name.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

ReplacingFile::ReplacingFile(QString path, Durability durability)
    : m_target(std::move(path)), m_durability(durability)
{
}

ReplacingFile::~ReplacingFile() { cancelWriting(); }

bool ReplacingFile::open()
{
    cancelWriting();
    int mode = -1;
    if (!replaceableName(QFile::encodeName(m_target), &mode, false))
        return false;
    QByteArray temp;
    const int fd = detail::openTemporary(m_target, mode, &temp, m_hold);
    if (fd < 0)
        return false;
    if (!QFile::open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(temp.constData());
        m_hold.reset();
        return false;
    }
    m_temp = temp;
    return true;
}

bool ReplacingFile::commit()
{
    if (!isOpen() || m_temp.isEmpty())
        return false;
    detail::beforeDirectWrite(m_target);
    bool ok = flush() && error() == QFileDevice::NoError;
    if (ok && m_durability == Durability::Synced)
        ok = ::fsync(handle()) == 0;
    QFile::close();
    ok = ok && error() == QFileDevice::NoError;
    const QByteArray temp = std::exchange(m_temp, QByteArray());
    const bool placed = ok && ::rename(temp.constData(), QFile::encodeName(m_target).constData()) == 0;
    if (!placed)
        ::unlink(temp.constData());
    m_hold.reset(); // the lock goes once the name is settled
    return placed;
}

void ReplacingFile::cancelWriting()
{
    if (isOpen())
        QFile::close();
    if (!m_temp.isEmpty())
        ::unlink(std::exchange(m_temp, QByteArray()).constData());
    m_hold.reset();
}

bool createBytes(const QString &path, const QByteArray &bytes, bool *nameTaken)
{
    if (nameTaken)
        *nameTaken = false;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0) {
        if (nameTaken)
            *nameTaken = true;
        return false;
    }
    detail::beforeDirectWrite(path);
    detail::TemporaryHold hold;
    const QByteArray temp = writeTemporary(path, bytes, -1, Durability::Synced, hold);
    if (temp.isEmpty())
        return false;
    // The complete file gets its name only where nothing holds that name yet, in one
    // step, so another writer of the same name is never replaced. Where the file system
    // cannot rename that way, a hard link does the same.
    bool done = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, name.constData(), RENAME_NOREPLACE) == 0;
    int error = errno;
    if (!done && (error == EINVAL || error == ENOSYS)) {
        done = ::link(temp.constData(), name.constData()) == 0;
        error = errno;
        ::unlink(temp.constData());
    } else if (!done) {
        ::unlink(temp.constData());
    }
    if (!done && nameTaken)
        *nameTaken = error == EEXIST;
    return done;
}

namespace {
// How deep the start's clean-up looks below the program folder: the windows write their
// lists and indexes a folder or two down, never as deep as this.
constexpr int kMaxCleanedDepth = 16;

// Whether name is that of a writer's temporary file (of fileName's, where given).
bool cutTemporaryName(const char *raw, const QString &fileName)
{
    const size_t length = std::strlen(raw);
    if (raw[0] != '.' || length < 5 || std::strcmp(raw + length - 4, ".tmp") != 0)
        return false; // (most names: no need to decode them)
    const QString name = QFile::decodeName(raw);
    const QRegularExpressionMatch match = temporaryPattern().match(name);
    if (fileName.isEmpty())
        return match.hasMatch() || earlierSeedPattern().match(name).hasMatch();
    return match.hasMatch() && match.captured(1).compare(fileName, Qt::CaseInsensitive) == 0;
}

// removeCutTemporaries of one folder, looked into through a symbolic link only where
// throughLink is set; where subfolders is given, the folders in it (never a link to one)
// are added to it.
int removeIn(const QByteArray &dirName, bool throughLink, const QString &fileName, QList<QByteArray> *subfolders)
{
    const int dirFd = ::open(dirName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (throughLink ? 0 : O_NOFOLLOW));
    if (dirFd < 0)
        return 0;
    DIR *dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        struct stat named {};
        if (subfolders && (entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN) && std::strcmp(name, ".") != 0
            && std::strcmp(name, "..") != 0
            && (entry->d_type == DT_DIR
                || (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(named.st_mode)))) {
            subfolders->push_back(dirName + '/' + name);
            continue;
        }
        if (!cutTemporaryName(name, fileName))
            continue;
        if (::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode))
            continue; // a link, a folder or anything else under such a name is nobody's remains
        const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        // Only a file that no writer holds, still under its name: a writer that opens it
        // at this moment waits for the lock and then finds it gone (openTemporary).
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_nlink > 0
            && held.st_dev == named.st_dev && held.st_ino == named.st_ino && ::unlinkat(dirFd, name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir); // and dirFd with it
    return removed;
}

// One step of removeCutTemporariesBelow: the folder at depth below the top, then the
// folders in it, as steps of their own.
int removeBelow(const QByteArray &dirName, int depth, const std::function<void(CutTemporariesStep)> &schedule)
{
    QList<QByteArray> below;
    int removed = removeIn(dirName, depth == 0, QString(), depth < kMaxCleanedDepth ? &below : nullptr);
    for (const QByteArray &folder : below) {
        if (schedule)
            schedule([folder, depth, schedule] { removeBelow(folder, depth + 1, schedule); });
        else
            removed += removeBelow(folder, depth + 1, schedule);
    }
    return removed;
}
} // namespace

int removeCutTemporaries(const QString &folder, const QString &fileName)
{
    return removeIn(QFile::encodeName(folder), true, fileName, nullptr);
}

int removeCutTemporariesBelow(const QString &folder, const std::function<void(CutTemporariesStep)> &schedule)
{
    return removeBelow(QFile::encodeName(folder), 0, schedule);
}

bool writeText(const QString &path, const QString &text) { return writeBytes(path, toAnsi(text)); }

QStringList splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << text.mid(start, i - start);
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QStringList readLines(const QString &path)
{
    const auto text = readText(path);
    return text ? splitLines(*text) : QStringList();
}

bool writeLines(const QString &path, const QStringList &entries) { return writeBytes(path, linesBytes(entries)); }

QByteArray linesBytes(const QStringList &entries) { return toAnsi(joinEntries(entries)); }

bool writeSpeechLineFile(const QString &path, const QStringList &entries)
{
    return writeBytes(path, toHandOffBytes(joinEntries(entries)), Durability::Volatile);
}

void writeSpeechLineFileInBackground(const QString &path, const QStringList &entries)
{
    replaceHandOffInBackground(path, toHandOffBytes(joinEntries(entries)));
}

bool writeSpeechQuotedFile(const QString &path, const QString &text)
{
    return writeBytes(path, toHandOffBytes(QLatin1Char('"') + text + QLatin1Char('"') + kCrLf), Durability::Volatile);
}

QString speechTextOf(const QString &content)
{
    QString t = content;
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    if (t.size() >= 2 && t.startsWith(QLatin1Char('"')) && t.endsWith(QLatin1Char('"')))
        return t.mid(1, t.size() - 2);
    return splitLines(t).join(QLatin1Char('\n'));
}

QString receivedTextOf(const QByteArray &bytes)
{
    QString t = fromAnsi(bytes);
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    return splitLines(t).join(QLatin1Char('\n'));
}

QStringList parseFieldList(const QString &text, FieldListRules rules)
{
    QStringList fields;
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto isBlank = [&](qsizetype k) { return text[k] == QLatin1Char(' ') || text[k] == QLatin1Char('\t'); };
    auto atLineEnd = [&](qsizetype k) { return text[k] == QLatin1Char('\r') || text[k] == QLatin1Char('\n'); };
    auto skipLineEnd = [&](qsizetype &k) {
        if (text[k] == QLatin1Char('\r') && k + 1 < n && text[k + 1] == QLatin1Char('\n'))
            ++k;
        ++k;
    };
    while (i < n) {
        while (i < n && ((rules.trimBlanks && isBlank(i)) || (rules.skipEmptyLines && atLineEnd(i))))
            ++i;
        if (i >= n)
            break;
        QString field;
        if (text[i] == QLatin1Char('"')) {
            const qsizetype close = text.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0) {
                field = text.mid(i + 1);
                i = n;
            } else {
                field = text.mid(i + 1, close - i - 1);
                i = close + 1;
                // anything between the closing quote and the delimiter is dropped
                while (i < n && text[i] != QLatin1Char(',') && !atLineEnd(i))
                    ++i;
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != QLatin1Char(',') && !atLineEnd(i))
                ++i;
            field = text.mid(start, i - start);
            if (rules.trimBlanks)
                while (!field.isEmpty() && (field.back() == QLatin1Char(' ') || field.back() == QLatin1Char('\t')))
                    field.chop(1);
        }
        fields << field;
        if (i >= n)
            break;
        if (text[i] == QLatin1Char(',')) {
            ++i;
            // a comma right before a line end or the end of the file leaves an empty field
            if (rules.trimBlanks)
                while (i < n && isBlank(i))
                    ++i;
            if (i >= n || atLineEnd(i)) {
                fields << QString();
                if (i < n)
                    skipLineEnd(i);
            }
        } else {
            skipLineEnd(i);
        }
    }
    return fields;
}

QStringList readFieldList(const QString &path)
{
    const auto text = readText(path);
    return text ? parseFieldList(*text) : QStringList();
}

std::optional<bool> parseTruth(const QString &line)
{
    const QString t = line.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

std::vector<std::optional<bool>> readOptionFile(const QString &path, int count)
{
    std::vector<std::optional<bool>> out(count > 0 ? count : 0);
    const QStringList lines = readLines(path);
    for (int i = 0; i < count && i < lines.size(); ++i)
        out[i] = parseTruth(lines[i]);
    return out;
}

bool writeOptionFile(const QString &path, const std::vector<bool> &states)
{
    QStringList lines;
    for (bool s : states)
        lines << (s ? QStringLiteral("True") : QStringLiteral("False"));
    return writeLines(path, lines);
}

} // namespace talvek::files
