#include "files/ProgramFolder.h"
#include "files/BackgroundWrites.h"
#include "files/TextFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#ifndef TALVEK_BUILD_DATA_DIR
#define TALVEK_BUILD_DATA_DIR ""
#endif

namespace talvek::files {

using detail::openTemporary;
using detail::TemporaryHold;

namespace {
QString g_programFolder;

QString envPath(const char *name)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString() : QDir(v).absolutePath();
}
} // namespace

QString programFolderPath()
{
    if (QString home = envPath("TALVEK_HOME"); !home.isEmpty())
        return home;
    return defaultProgramFolderPath();
}

QString defaultProgramFolderPath()
{
    QString xdg = envPath("XDG_DATA_HOME");
    if (xdg.isEmpty())
        xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir(xdg).absoluteFilePath(QStringLiteral("talvek"));
}

QString installedDataPath()
{
    if (QString d = envPath("TALVEK_DATA_DIR"); !d.isEmpty())
        return d;
    if (QCoreApplication::instance()) {
        const QString app = QCoreApplication::applicationDirPath();
        for (const QString &rel : {QStringLiteral("../share/talvek"), QStringLiteral("data")}) {
            const QString candidate = QDir(app).absoluteFilePath(rel);
            if (QFileInfo(candidate).isDir())
                return QDir(candidate).canonicalPath();
        }
    }
    return QStringLiteral(TALVEK_BUILD_DATA_DIR);
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? programFolderPath() : g_programFolder;
}

QString resolveIn(const QString &dir, const QString &relative)
{
    QString path = QDir(dir).absolutePath();
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    bool existing = true;
    for (const QString &part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            continue;
        QString name = part;
        if (existing) {
            QDir d(path);
            if (!QFileInfo::exists(d.filePath(part))) {
                const QStringList entries = d.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                QString found;
                for (const QString &e : entries)
                    if (e.compare(part, Qt::CaseInsensitive) == 0) {
                        found = e;
                        break;
                    }
                if (found.isEmpty())
                    existing = false;
                else
                    name = found;
            }
        }
        path += QLatin1Char('/') + name;
    }
    return path;
}

QString programFile(const QString &relative) { return resolveIn(programFolder(), relative); }

namespace {

// The entries of a folder by the name's case-folded form, read in one pass without a look
// at each entry (every start walks the installed data: some hundred files). What to seed
// from: its files and folders (also through links), not hidden ones, as QDir lists them;
// what is there already: every entry.
struct FolderEntry {
    QString name;
    bool folder = false;
};
QHash<QString, FolderEntry> folderEntries(const QString &path, bool seedFrom)
{
    const bool withHidden = !seedFrom;
    QHash<QString, FolderEntry> entries;
    const QByteArray native = QFile::encodeName(path);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return entries;
    while (const dirent *e = ::readdir(dir)) {
        const QString name = QFile::decodeName(e->d_name);
        if (name == QLatin1String(".") || name == QLatin1String("..") || (!withHidden && name.startsWith(u'.')))
            continue;
        bool folder = e->d_type == DT_DIR;
        bool kept = folder || e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) { // what a link leads to
            struct stat st;
            kept = ::stat((native + '/' + e->d_name).constData(), &st) == 0
                && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
            folder = kept && S_ISDIR(st.st_mode);
        }
        if (seedFrom && !kept)
            continue;
        entries.insert(name.toCaseFolded(), {name, folder});
    }
    ::closedir(dir);
    return entries;
}

} // namespace

namespace {

int writeAll(int fd, const char *data, ssize_t size)
{
    for (ssize_t done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// Moves temp to target unless something is there already. 0 when temp stands under the
// name now, EEXIST when another had put a file there (temp is left), else an errno.
int placeWithoutReplacing(const QByteArray &temp, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno == EEXIST || (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP))
        return errno;
    // A file system without that kind of rename: a second name for the copy, which fails
    // as well where the name is taken.
    if (::link(temp.constData(), target.constData()) == 0) {
        ::unlink(temp.constData());
        return 0;
    }
    if (errno == EEXIST)
        return EEXIST;
    // Nor links: the plain rename, after one more look.
    struct stat st {};
    if (::lstat(target.constData(), &st) == 0)
        return EEXIST;
    return ::rename(temp.constData(), target.constData()) == 0 ? 0 : errno;
}

// Copies the file source to target, which did not exist when the folder was read. The copy
// is written as the writers write theirs (a temporary file beside the name, held until it
// is settled, so a start killed meanwhile leaves nothing that the next start keeps) and
// moved into place only when it is whole, without replacing anything: a file another start
// (or the user) put there meanwhile counts as done. Installed data is read-only; the
// user's copy is writable. 0 or the errno of the step that failed.
int copyIntoPlace(const QString &source, const QString &target)
{
    const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    QByteArray temp;
    TemporaryHold hold;
    const int out = openTemporary(target, int((st.st_mode & 0777) | S_IRUSR | S_IWUSR), &temp, hold);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        return err;
    }
    int err = 0;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0 || (err = writeAll(out, buffer, n)) != 0)
            break;
    }
    ::close(in);
    if (::close(out) != 0 && !err)
        err = errno;
    if (!err) {
        err = placeWithoutReplacing(temp, to);
        if (err == EEXIST)
            err = 0; // another start completed it
    }
    ::unlink(temp.constData()); // gone already where the copy took its place
    return err;
}

int makeFolder(const QString &folder);

// seedFolder's work: 0, or the errno of the first step that failed (the others are still
// tried).
int seedInto(const QString &src, const QString &dst)
{
    if (!QFileInfo(src).isDir())
        return 0;
    const QString from = QDir(src).absolutePath(), to = QDir(dst).absolutePath();
    const QHash<QString, FolderEntry> there = folderEntries(to, false);
    int first = 0;
    for (const FolderEntry &e : folderEntries(from, true)) {
        const auto existing = there.constFind(e.name.toCaseFolded());
        const QString target = to + u'/' + (existing != there.cend() ? existing->name : e.name);
        const QString source = from + u'/' + e.name;
        int err = 0;
        if (e.folder) {
            // The dictionaries' shared indexes are read where they are installed, never
            // copied into each user's folder.
            if (e.name.compare(QLatin1String("Woerterbuecher"), Qt::CaseInsensitive) == 0)
                continue;
            if (!(existing != there.cend() && existing->folder))
                err = makeFolder(target); // another start may make it at the same moment
            if (!err)
                err = seedInto(source, target);
        } else if (existing == there.cend()) {
            err = copyIntoPlace(source, target);
        }
        if (err && !first)
            first = err;
    }
    return first;
}

} // namespace

bool seedFolder(const QString &src, const QString &dst) { return seedInto(src, dst) == 0; }

namespace {

// Why a file operation failed, as the end of a German sentence ("..., weil <reason>.").
QString germanReason(int err)
{
    switch (err) {
    case EACCES:
    case EPERM:
        return QStringLiteral("die Berechtigung dazu fehlt");
    case EROFS:
        return QStringLiteral("der Datenträger schreibgeschützt ist");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("der Datenträger voll ist");
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfades eine Datei und kein Ordner ist");
    case EEXIST:
        return QStringLiteral("dort eine Datei und kein Ordner liegt");
    case ENAMETOOLONG:
        return QStringLiteral("der Pfad zu lang ist");
    case ELOOP:
        return QStringLiteral("der Pfad zu viele Verknüpfungen enthält");
    case EIO:
        return QStringLiteral("der Datenträger einen Lesefehler oder Schreibfehler meldet");
    default:
        return QStringLiteral("das System den Fehler \"%1\" meldet").arg(QString::fromLocal8Bit(std::strerror(err)));
    }
}

// Creates folder and its missing parents; 0 or the errno of the step that failed.
int makeFolder(const QString &folder)
{
    // Another start may make the same folder at this moment: what counts is that a folder
    // stands there afterwards.
    std::error_code ec, look;
    const std::filesystem::path p(folder.toStdString());
    if (std::filesystem::is_directory(p, look))
        return 0;
    std::filesystem::create_directories(p, ec);
    if (std::filesystem::is_directory(p, look))
        return 0;
    if (std::filesystem::exists(p, look))
        return EEXIST; // a file, not a folder
    return ec ? ec.value() : ENOTDIR;
}

// Writes and removes a small file in folder; 0 or the errno of the step that failed.
int probeWrite(const QString &folder)
{
    // A temporary file as the writers make theirs: a name of this start's own (another
    // start may probe the same folder at this moment), and nothing left if it is cut off.
    QByteArray probe;
    TemporaryHold hold;
    const int fd = openTemporary(QDir(folder).filePath(QStringLiteral("talvek-schreibtest")), 0600, &probe, hold);
    if (fd < 0)
        return errno;
    int err = 0;
    if (::write(fd, "x", 1) != 1)
        err = errno ? errno : EIO;
    if (::close(fd) != 0 && !err)
        err = errno;
    ::unlink(probe.constData());
    return err;
}

} // namespace

QString initProgramFolder(const QString &dataDir)
{
    const QString folder = programFolderPath();
    if (const int err = makeFolder(folder))
        return QStringLiteral("Talvek kann nicht starten: Der Programmordner \"%1\" kann nicht angelegt werden, "
                              "weil %2.")
            .arg(folder, germanReason(err));
    if (const int err = probeWrite(folder))
        return QStringLiteral("Talvek kann nicht starten: In den Programmordner \"%1\" kann nicht geschrieben "
                              "werden, weil %2.")
            .arg(folder, germanReason(err));
    if (const int err = dataDir.isEmpty() ? 0 : seedInto(dataDir, folder))
        return QStringLiteral("Talvek kann nicht starten: Die Programmdaten aus \"%1\" konnten nicht vollständig "
                              "in den Programmordner \"%2\" kopiert werden, weil %3.")
            .arg(dataDir, folder, germanReason(err));
    // The contact programs keep their partners' photos in "bilder"; their address book
    // expects the folder and never makes it.
    makeFolder(resolveIn(folder, QStringLiteral("bilder")));
    if (::chdir(QFile::encodeName(folder).constData()) != 0)
        return QStringLiteral("Talvek kann nicht starten: Der Programmordner \"%1\" kann nicht geöffnet werden, "
                              "weil %2.")
            .arg(folder, germanReason(errno));
    g_programFolder = QDir(folder).absolutePath();
    // What writes cut off at an earlier run left in the program folder (a program killed,
    // a disk that did not come back, a start killed while it seeded) goes, on the
    // background writer.
    removeCutTemporariesInBackground(g_programFolder);
    return {};
}

} // namespace talvek::files
