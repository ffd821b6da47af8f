/*
 * Runs apt-get as a child process under an elevating program and turns the way it ends into one
 * German outcome. start() filters the wanted names, replaces a process that has ended and launches
 * a new one. Two handlers on that process, one for a failed launch and one for its end, build the
 * outcome from m_packages and emit finished(). Both compare their process with m_process, so a
 * replaced process can no longer report.
 */
#include "systemtest/Installer.h"

#include <QSet>

namespace talvek::systemtest {
namespace {

// Shared by start() and installCommandLine(), so the command shown to the user has the same
// arguments as the one run. Package names go after the last entry.
const QStringList kAptArguments{QStringLiteral("apt-get"), QStringLiteral("install"), QStringLiteral("-y"),
                                QStringLiteral("--no-install-recommends")};

// The program that gains root for apt-get: pkexec, or $TALVEK_INSTALL_COMMAND.
QString elevator()
{
    // Unset and empty both select pkexec. The value is taken whole as the program's name; it is
    // not split into arguments.
    const QString custom = qEnvironmentVariable("TALVEK_INSTALL_COMMAND");
    return custom.isEmpty() ? QStringLiteral("pkexec") : custom;
}

QString typeInstead(const QStringList &packages)
{
    return QStringLiteral(" Sie können die Pakete auch selbst in einem Terminal installieren:\n") + installCommandLine(packages);
}

InstallOutcome failed(int exitCode, const QString &why, const QStringList &packages)
{
    // Only message carries the command to type; reason stays the bare sentence.
    return {false, exitCode, why + typeInstead(packages), why};
}

InstallOutcome installed(const QStringList &packages)
{
    const QString done = QStringLiteral("Die Pakete wurden installiert: %1. Starten Sie neue Suche!")
                             .arg(packages.join(QStringLiteral(", ")));
    return {true, 0, done, done};
}

} // namespace

QString installCommandLine(const QStringList &packages)
{
    return (QStringList{QStringLiteral("sudo")} + kAptArguments + packages).join(u' ');
}

Installer::Installer(QObject *parent) : QObject(parent) {}

Installer::~Installer()
{
    // A running installation is left to finish: cutting apt-get off halfway would leave
    // the package system in need of repair. The process object goes when it ends.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        // The handlers go first, as they use this object. Without a parent the process is no
        // longer deleted, and so killed, along with the Installer.
        m_process->disconnect(this);
        m_process->setParent(nullptr);
        connect(m_process, &QProcess::finished, m_process, &QObject::deleteLater);
        m_process = nullptr;
    }
}

bool Installer::running() const { return m_process && m_process->state() != QProcess::NotRunning; }

bool Installer::start(const QStringList &packages)
{
    if (running())
        return false;
    // Keeps the caller's order and drops repeated names, so each package is passed once.
    const QStringList &allowed = suitePackages();
    QStringList wanted;
    for (const QString &p : packages)
        if (allowed.contains(p) && !wanted.contains(p))
            wanted << p;
    if (wanted.isEmpty())
        return false;

    if (m_process) {
        // This process has ended, but start() may be called from a finished() handler, inside the
        // process's own signal; deleteLater() waits until that has returned.
        m_process->disconnect(this);
        m_process->deleteLater();
    }
    m_packages = wanted;
    m_process = new QProcess(this);
    QProcess *process = m_process;
    // apt-get's and pkexec's output goes where Systemtest's goes; the outcome is the exit
    // status. Nothing is typed in: a question of apt-get's gets its default answer.
    process->setProcessChannelMode(QProcess::ForwardedChannels);

    // Only a failed launch is reported here, because QProcess then emits no finished(). After a
    // crash it does, and a second outcome would follow.
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart || process != m_process)
            return;
        const InstallOutcome outcome =
            failed(-1,
                   QStringLiteral("Die Installation konnte nicht beginnen: Das Programm \"%1\" fehlt oder lässt sich nicht "
                                  "starten.")
                       .arg(process->program()),
                   m_packages);
        // Qt may report this within start(): the outcome still comes after start() returns.
        QMetaObject::invokeMethod(this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
    });
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        if (process != m_process)
            return;
        InstallOutcome outcome;
        // A crash leaves no usable exit code, so it is tested first. 126 and 127 are pkexec's own
        // statuses for a dismissed dialog and a missing authorization.
        if (status == QProcess::CrashExit)
            outcome = failed(-1, QStringLiteral("Die Installation wurde abgebrochen."), m_packages);
        else if (exitCode == 0)
            outcome = installed(m_packages);
        else if (exitCode == 126)
            outcome = failed(exitCode, QStringLiteral("Die Installation wurde abgelehnt: Das Passwort wurde nicht bestätigt."),
                             m_packages);
        else if (exitCode == 127)
            outcome = failed(exitCode,
                             QStringLiteral("Die Installation ist nicht erlaubt worden: Kein Passwort-Dialog hat geantwortet "
                                            "oder die Berechtigung fehlt."),
                             m_packages);
        else
            outcome = failed(exitCode, QStringLiteral("apt-get konnte die Pakete nicht installieren (Fehler %1).").arg(exitCode),
                             m_packages);
        emit finished(outcome);
    });
    process->start(elevator(), kAptArguments + wanted);
    process->closeWriteChannel();
    // True means only that the launch was requested; its failure still arrives through finished().
    return true;
}

} // namespace talvek::systemtest
