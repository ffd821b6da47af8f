#include "files/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <cerrno>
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

bool seedFolder(const QString &src, const QString &dst)
{
    if (!QFileInfo(src).isDir())
        return true;
    const QString from = QDir(src).absolutePath(), to = QDir(dst).absolutePath();
    const QHash<QString, FolderEntry> there = folderEntries(to, false);
    bool ok = true;
    for (const FolderEntry &e : folderEntries(from, true)) {
        const auto existing = there.constFind(e.name.toCaseFolded());
        const QString target = to + u'/' + (existing != there.cend() ? existing->name : e.name);
        const QString source = from + u'/' + e.name;
        if (e.folder) {
            // The dictionaries' shared indexes are read where they are installed, never
            // copied into each user's folder.
            if (e.name.compare(QLatin1String("Woerterbuecher"), Qt::CaseInsensitive) == 0)
                continue;
            if (!(existing != there.cend() && existing->folder) && !QDir().mkpath(target)) {
                ok = false;
                continue;
            }
            ok = seedFolder(source, target) && ok;
        } else if (existing == there.cend()) {
            if (!QFile::copy(source, target)) {
                ok = false;
                continue;
            }
            // Installed data is read-only; the user's copy must be writable.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
        }
    }
    return ok;
}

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
    std::error_code ec;
    const std::filesystem::path p(folder.toStdString());
    if (std::filesystem::is_directory(p, ec))
        return 0;
    if (std::filesystem::exists(p, ec))
        return EEXIST; // a file, not a folder
    std::filesystem::create_directories(p, ec);
    if (ec)
        return ec.value();
    return std::filesystem::is_directory(p, ec) ? 0 : ENOTDIR;
}

// Writes and removes a small file in folder; 0 or the errno of the step that failed.
int probeWrite(const QString &folder)
{
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral(".talvek-schreibtest")));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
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
    if (!dataDir.isEmpty() && !seedFolder(dataDir, folder))
        return QStringLiteral("Talvek kann nicht starten: Die Programmdaten aus \"%1\" konnten nicht vollständig "
                              "in den Programmordner \"%2\" kopiert werden. Ist der Datenträger voll?")
            .arg(dataDir, folder);
    // The contact programs keep their partners' photos in "bilder"; their address book
    // expects the folder and never makes it.
    makeFolder(resolveIn(folder, QStringLiteral("bilder")));
    if (::chdir(QFile::encodeName(folder).constData()) != 0)
        return QStringLiteral("Talvek kann nicht starten: Der Programmordner \"%1\" kann nicht geöffnet werden, "
                              "weil %2.")
            .arg(folder, germanReason(errno));
    g_programFolder = QDir(folder).absolutePath();
    return {};
}

} // namespace talvek::files
