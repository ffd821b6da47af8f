#include "desktop/Shell.h"

#include "files/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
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

bool isProgram(const QFileInfo &info)
{
    return info.isFile() && info.isExecutable();
}

class RealShell : public Shell {
public:
    void open(QWidget *, const QString &target) override
    {
        const OpenCommand command = openCommandFor(target);
        if (command.program.isEmpty())
            return;
        const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
        if (gui)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // Started directly with its arguments as they are: no command interpreter sees them.
        QProcess::startDetached(command.program, command.arguments, QDir::currentPath());
        if (gui)
            QGuiApplication::restoreOverrideCursor();
    }
};

} // namespace

OpenCommand openCommandFor(const QString &target)
{
    if (target.trimmed().isEmpty())
        return {};

    // A URL with a scheme of two letters or more ("C:\x" is a drive, not a scheme).
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    const QString path = existingPath(target);
    if (path.isEmpty() && scheme.match(target).hasMatch())
        return {opener(), {target}};
    if (path.isEmpty() && target.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return {opener(), {QStringLiteral("http://") + target}};

    if (!path.isEmpty()) {
        const QFileInfo info(path);
        if (isProgram(info))
            return {info.absoluteFilePath(), {}};
        return {opener(), {QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)}};
    }

    // "Name.exe": the program Name of the current folder or of the running program's folder.
    if (target.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
        const QString stem = target.left(target.size() - 4);
        QString found = existingPath(stem);
        if (found.isEmpty() && QDir::isRelativePath(stem) && !stem.contains(QLatin1Char('/'))
            && !stem.contains(QLatin1Char('\\')))
            found = files::resolveIn(QCoreApplication::applicationDirPath(), stem);
        const QFileInfo info(found);
        if (!found.isEmpty() && isProgram(info))
            return {info.absoluteFilePath(), {}};
    }

    return {opener(), {target}};
}

Shell &Shell::real()
{
    static RealShell real;
    return real;
}

} // namespace talvek::desktop
