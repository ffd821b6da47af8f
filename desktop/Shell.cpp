#include "desktop/Shell.h"

#include "files/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace talvek::desktop {
namespace {

QString opener()
{
    const QString custom = qEnvironmentVariable("TALVEK_OPEN_COMMAND");
    return custom.isEmpty() ? QStringLiteral("xdg-open") : custom;
}

// An existing file or folder named by target, or an empty string.
QString existingPath(const QString &target)
{
    const QString slashed = QString(target).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo direct(QDir::current(), slashed);
    if (direct.exists())
        return direct.absoluteFilePath();
    if (QDir::isRelativePath(slashed)) {
        const QString resolved = files::resolveIn(QDir::currentPath(), slashed);
        if (QFileInfo::exists(resolved))
            return resolved;
    }
    return QString();
}

// Types the desktop would run rather than show (beside everything that is an executable
// or a script in the shared MIME database).
const char *const kRunnableTypes[] = {
    "application/x-executable",     "application/x-sharedlib",  "application/x-desktop",
    "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
    "application/x-java-archive",   "application/vnd.appimage", "application/x-ms-shortcut",
    "application/x-bat",
};

// A file that starting or opening would run: execute permission, or a runnable type.
bool isRunnable(const QFileInfo &info)
{
    if (!info.isFile())
        return false;
    if (info.isExecutable())
        return true;
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(info);
    for (const char *runnable : kRunnableTypes)
        if (type.inherits(QString::fromLatin1(runnable)))
            return true;
    return false;
}

// The suite's program of that name ("talvek", "Talvek-Nr" in any case), or an empty string.
QString suiteProgramNamed(const QString &name)
{
    for (const QString &program : suitePrograms())
        if (name.compare(program, Qt::CaseInsensitive) == 0)
            return program;
    return QString();
}

QString installedFolderOr(const QString &installedFolder)
{
    return installedFolder.isEmpty() ? QCoreApplication::applicationDirPath() : installedFolder;
}

bool isRunnableProgram(const QFileInfo &info) { return info.isFile() && info.isExecutable(); }

// The command that starts the suite's program of that name, where one is found.
OpenCommand startInstalled(const QString &program, const QString &installedFolder)
{
    const QString path = siblingProgram(program, installedFolder);
    if (path.isEmpty())
        return {};
    return {path, {}};
}

// Whether the file at path is the suite's program that this program would start by name.
bool isInstalledSuiteProgram(const QFileInfo &info, const QString &installedFolder)
{
    const QString program = suiteProgramNamed(info.fileName());
    if (program.isEmpty())
        return false;
    const QString sibling = siblingProgram(program, installedFolder);
    if (sibling.isEmpty())
        return false;
    const QFileInfo installed(sibling);
    return info.absoluteFilePath() == installed.absoluteFilePath()
        || info.canonicalFilePath() == installed.canonicalFilePath();
}

// What an existing file or folder opens as.
OpenCommand openExisting(const QString &path, const QString &installedFolder)
{
    const QFileInfo info(path);
    if (isRunnable(info)) {
        if (isInstalledSuiteProgram(info, installedFolder))
            return {info.absoluteFilePath(), {}};
        return {}; // not ours: neither started nor handed to the opener
    }
    return {opener(), {QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)}};
}

} // namespace

const QStringList &suitePrograms()
{
    static const QStringList programs{QStringLiteral("talvek"), QStringLiteral("Talvek-NR"),
                                      QStringLiteral("Talvek-OT"), QStringLiteral("Start-Talvek"),
                                      QStringLiteral("Systemtest")};
    return programs;
}

QString siblingProgram(const QString &program, const QString &installedFolder)
{
    if (program.isEmpty() || program.contains(QLatin1Char('/')))
        return QString();
    const QFileInfo beside(QDir(installedFolderOr(installedFolder)).filePath(program));
    if (isRunnableProgram(beside))
        return beside.absoluteFilePath();
    const QString onPath = QStandardPaths::findExecutable(program);
    if (!onPath.isEmpty() && isRunnableProgram(QFileInfo(onPath)))
        return QFileInfo(onPath).absoluteFilePath();
    return QString();
}

OpenCommand openCommandFor(const QString &target, const QString &installedFolder)
{
    if (target.trimmed().isEmpty())
        return {};
    const QString installed = installedFolderOr(installedFolder);

    // One of ours by name ("Talvek-Nr.exe", "talvek"): from the installed folder only.
    const bool exe = target.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
    const QString stem = exe ? target.left(target.size() - 4) : target;
    const QString own = suiteProgramNamed(stem);
    if (!own.isEmpty())
        return startInstalled(own, installed);

    // A "file:" URL names a local file like a path does.
    static const QRegularExpression fileScheme(QStringLiteral("^file:"), QRegularExpression::CaseInsensitiveOption);
    if (fileScheme.match(target).hasMatch()) {
        const QString local = QUrl(target).toLocalFile();
        if (local.isEmpty() || !QFileInfo::exists(local))
            return {};
        return openExisting(local, installed);
    }

    const QString path = existingPath(target);
    if (!path.isEmpty())
        return openExisting(path, installed);

    // A URL with a scheme of two letters or more ("C:\x" is a drive, not a scheme).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (scheme.match(target).hasMatch())
        return {opener(), {target}};
    if (target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return {opener(), {QStringLiteral("http://") + target}};
    // A program that is not there ("Name.exe") is nothing to open.
    if (exe)
        return {};
    return {opener(), {target}};
}

void RealShell::open(QWidget *parent, const QString &target, OpenReport report)
{
    const OpenCommand command = openCommandFor(target, installedFolder());
    if (command.program.isEmpty())
        return;
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (gui)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Started directly with its arguments as they are: no command interpreter sees them.
    // The opener shares the program's output channels (a program it starts in the
    // foreground writes where it would have written); it is watched from the event loop
    // and never stopped, so the process object stays until the opener ends, also past the
    // end of the program (deleting it would kill the opener).
    auto *process = new QProcess;
    process->setProgram(command.program);
    process->setArguments(command.arguments);
    process->setWorkingDirectory(QDir::currentPath());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    const bool watched = parent != nullptr;
    const QPointer<QWidget> owner(parent);
    auto answer = [process, report = std::move(report), watched, owner](OpenFailure failure) {
        process->disconnect();
        process->deleteLater();
        if (report && (!watched || owner))
            report(failure);
    };
    // Queued: an opener that cannot start says so inside start(), and the report comes
    // after open() has returned all the same.
    QObject::connect(
        process, &QProcess::finished, process,
        [answer](int code, QProcess::ExitStatus status) {
            answer(status == QProcess::NormalExit ? openFailureOfExitCode(code) : OpenFailure::Failed);
        },
        Qt::QueuedConnection);
    QObject::connect(
        process, &QProcess::errorOccurred, process,
        [answer](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                answer(OpenFailure::OpenerMissing);
        },
        Qt::QueuedConnection);
    process->start();
    if (gui)
        QGuiApplication::restoreOverrideCursor();
}

bool RealShell::start(const QString &program, const QStringList &arguments)
{
    if (program.trimmed().isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, QDir::currentPath());
}

OpenFailure openFailureOfExitCode(int code)
{
    switch (code) {
    case 0: return OpenFailure::None;
    case 2: return OpenFailure::NotThere;
    case 3: return OpenFailure::NoProgram;
    default: return OpenFailure::Failed;
    }
}

namespace {

// What a target is to the user, for the sentence that says it did not open.
struct TargetKind {
    const char *subject;  // "Der Ordner": what could not be opened
    const char *missing;  // "kein Dateimanager": the program the desktop lacks
    const char *program;  // "der Dateimanager": that program, where it failed
    const char *notThere; // "den Ordner gibt es nicht"
};

const TargetKind &kindOf(const QString &target)
{
    static const TargetKind folder{"Der Ordner", "kein Dateimanager", "der Dateimanager", "den Ordner gibt es nicht"};
    static const TargetKind page{"Die Seite", "kein Web-Browser", "der Web-Browser", "die Seite gibt es nicht"};
    static const TargetKind mail{"Die E-Mail-Adresse", "kein E-Mail-Programm", "das E-Mail-Programm",
                                 "die Adresse gibt es nicht"};
    static const TargetKind file{"Die Datei", "kein Programm für diese Art Datei", "das Programm für die Datei",
                                 "die Datei gibt es nicht"};
    const QString t = target.trimmed();
    if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return mail;
    const bool fileUrl = t.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
    const QString path = fileUrl ? QUrl(t).toLocalFile() : existingPath(t);
    if (!path.isEmpty() && QFileInfo(path).isDir())
        return folder;
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    if (path.isEmpty() && !fileUrl && (scheme.match(t).hasMatch() || t.startsWith(QLatin1String("www."), Qt::CaseInsensitive)))
        return page;
    if (t.endsWith(QLatin1Char('/')) || t.endsWith(QLatin1Char('\\')) || (fileUrl && QFileInfo(path).isDir()))
        return folder;
    // A web page on the disk (a program's description) opens in the web browser.
    static const QMimeDatabase types;
    const QString name = path.isEmpty() ? t : path;
    return types.mimeTypeForFile(name, QMimeDatabase::MatchExtension).inherits(QStringLiteral("text/html")) ? page
                                                                                                        : file;
}

} // namespace

QString openFailureSentence(const QString &target, OpenFailure failure)
{
    const TargetKind &kind = kindOf(target);
    const QString subject = QString::fromUtf8(kind.subject) + QStringLiteral(" kann nicht geöffnet werden: ");
    switch (failure) {
    case OpenFailure::None:
        return {};
    case OpenFailure::OpenerMissing: {
        const QString custom = qEnvironmentVariable("TALVEK_OPEN_COMMAND");
        return subject
            + (custom.isEmpty() ? QStringLiteral("das Programm „xdg-open“ fehlt (Paket xdg-utils).")
                                : QStringLiteral("das Programm „%1“ fehlt.").arg(custom));
    }
    case OpenFailure::NoProgram:
        return subject + QStringLiteral("auf diesem Desktop ist %1 eingerichtet.").arg(QString::fromUtf8(kind.missing));
    case OpenFailure::NotThere:
        return subject + QString::fromUtf8(kind.notThere) + QLatin1Char('.');
    case OpenFailure::Failed:
        return subject + QStringLiteral("%1 meldet einen Fehler.").arg(QString::fromUtf8(kind.program));
    }
    return {};
}

QString Shell::installedFolder() const
{
    return QCoreApplication::applicationDirPath();
}

Shell &Shell::real()
{
    static RealShell real;
    return real;
}

} // namespace talvek::desktop
