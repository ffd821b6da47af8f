#include "files/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

bool seedFolder(const QString &src, const QString &dst)
{
    QDir s(src);
    if (!s.exists())
        return true;
    bool ok = true;
    const auto entries = s.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        const QString target = resolveIn(dst, e.fileName());
        if (e.isDir()) {
            if (!QFileInfo(target).isDir() && !QDir().mkpath(target)) {
                ok = false;
                continue;
            }
            ok = seedFolder(e.absoluteFilePath(), target) && ok;
        } else if (!QFileInfo::exists(target)) {
            if (!QFile::copy(e.absoluteFilePath(), target)) {
                ok = false;
                continue;
            }
            // Installed data is read-only; the user's copy must be writable.
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
        }
    }
    return ok;
}

QString initProgramFolder(const QString &dataDir)
{
    const QString folder = programFolderPath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Der Programmordner \"%1\" kann nicht angelegt werden. "
                              "Bitte prüfen Sie, ob der übergeordnete Ordner beschreibbar ist.")
            .arg(folder);
    QFile probe(QDir(folder).filePath(QStringLiteral(".talvek-schreibtest")));
    if (!probe.open(QIODevice::WriteOnly) || probe.write("x", 1) != 1) {
        return QStringLiteral("In den Programmordner \"%1\" kann nicht geschrieben werden (%2). "
                              "Bitte geben Sie den Ordner zum Schreiben frei.")
            .arg(folder, probe.errorString());
    }
    probe.close();
    probe.remove();
    if (!dataDir.isEmpty() && !seedFolder(dataDir, folder))
        return QStringLiteral("Die Programmdaten konnten nicht vollständig in den Programmordner \"%1\" "
                              "kopiert werden. Ist der Datenträger voll?")
            .arg(folder);
    if (!QDir::setCurrent(folder))
        return QStringLiteral("Der Programmordner \"%1\" kann nicht geöffnet werden.").arg(folder);
    g_programFolder = QDir(folder).absolutePath();
    return {};
}

} // namespace talvek::files
