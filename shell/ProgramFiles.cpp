/*
 * Maps Windows program names such as "Talvek-Nr.exe" to the suite's executables, which may lie on
 * disk without the extension, and back. File names are matched against desktop::suitePrograms()
 * with letter case ignored, and the match then leads to a spelling for display or to an installed
 * path. Lookups by folder go through one path resolver that also takes backslashes. An empty
 * string means that nothing was found.
 */
#include "shell/ProgramFiles.h"

#include "desktop/Shell.h"
#include "files/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace talvek::shell {
namespace {

const QLatin1String kExe(".exe");

// The Windows names of the suite's programs, as the windows spell them.
struct ProgramName {
    const char *program;
    const char *shown;
};
// shownProgramName compares the first column with letter case, so a row must spell its program
// exactly as desktop::suitePrograms() does.
const ProgramName kNames[] = {
    {"talvek", "talvek.exe"},
    {"Talvek-NR", "Talvek-Nr.exe"},
    {"Talvek-OT", "Talvek-Ot.exe"},
    {"Start-Talvek", "Start-Talvek.exe"},
    {"Systemtest", "Systemtest.exe"},
};

bool isRunnableFile(const QFileInfo &info)
{
    return info.isFile() && info.isExecutable();
}

// Empty also means that the name has no ".exe" ending, so callers must test for that before using
// the result as a stem.
QString withoutExe(const QString &name)
{
    return name.endsWith(kExe, Qt::CaseInsensitive) ? name.chopped(kExe.size()) : QString();
}

// The suite's program that a file name stands for ("TALVEK-nr.exe" gives "Talvek-NR").
QString suiteProgramFor(const QString &fileName)
{
    const QString stem = fileName.endsWith(kExe, Qt::CaseInsensitive) ? withoutExe(fileName) : fileName;
    for (const QString &program : desktop::suitePrograms())
        if (stem.compare(program, Qt::CaseInsensitive) == 0)
            return program;
    return QString();
}

// name inside folder (or name itself when absolute), letter case ignored where the exact
// spelling does not exist.
QString pathOf(const QString &folder, const QString &name)
{
    const QString slashed = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(slashed))
        return QDir::cleanPath(slashed);
    const QString direct = QDir(folder).filePath(slashed);
    if (QFileInfo::exists(direct))
        return QDir::cleanPath(direct);
    return files::resolveIn(folder, slashed);
}

} // namespace

QString shownProgramName(const QString &program)
{
    for (const ProgramName &n : kNames)
        if (program == QLatin1String(n.program))
            return QString::fromLatin1(n.shown);
    return QString();
}

QStringList suiteProgramsIn(const QString &folder)
{
    QStringList shown;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString program = suiteProgramFor(entry.fileName());
        if (program.isEmpty() || !isRunnableFile(entry))
            continue;
        const QString name = shownProgramName(program);
        // "talvek" and "talvek.exe" side by side both give "talvek.exe", which is listed once.
        if (!shown.contains(name))
            shown << name;
    }
    std::sort(shown.begin(), shown.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return shown;
}

QString fileNamed(const QString &folder, const QString &name)
{
    if (name.trimmed().isEmpty())
        return QString();
    // A Windows program name stands first for the program beside it without the extension.
    const QString stem = withoutExe(name);
    // "talvek-nr.exe" tries "talvek-nr" first, which may resolve to "Talvek-NR". A folder or a
    // file that is not executable fails the test, and the name is then looked up as given.
    if (!stem.isEmpty()) {
        const QFileInfo program(pathOf(folder, stem));
        if (isRunnableFile(program))
            return program.absoluteFilePath();
    }
    const QString path = pathOf(folder, name);
    // Existence is enough here: documents and folders are found too, not only programs.
    return QFileInfo::exists(path) ? QFileInfo(path).absoluteFilePath() : QString();
}

QString installedProgramNamed(const QString &installedFolder, const QString &name)
{
    // A name with a folder part points to a certain place, so the installed folder is not searched
    // for it.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return QString();
    const QString program = suiteProgramFor(name);
    if (program.isEmpty())
        return QString();
    return desktop::siblingProgram(program, installedFolder);
}

} // namespace talvek::shell
