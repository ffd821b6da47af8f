#pragma once
// Installs missing Debian packages: `pkexec apt-get install -y --no-install-recommends`
// with the packages as separate arguments, never through a shell, without blocking the
// window. pkexec asks for the password in the desktop's own dialog. $TALVEK_INSTALL_COMMAND
// replaces pkexec (tests point it at a script). Only names of the suite's own package list
// are ever passed on.

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace talvek::systemtest {

// The line a user can type instead: "sudo apt-get install -y --no-install-recommends …".
QString installCommandLine(const QStringList &packages);

// The suite's package list (the packages the system test may install).
const QStringList &suitePackages();

struct InstallOutcome {
    bool ok = false;
    int exitCode = -1;   // the installer's exit status; -1 when it could not start
    QString message;     // German, for the message box: what happened and, where it
                         // failed, the command to type instead
    QString reason;      // what happened, without the command
};

class Installer : public QObject {
    Q_OBJECT
public:
    explicit Installer(QObject *parent = nullptr);
    ~Installer() override;
    // Starts the installation of packages (names outside the suite's list are dropped);
    // false when nothing is left to install or an installation is running.
    bool start(const QStringList &packages);
    bool running() const;
signals:
    // Once for each start() that returned true, always after start() has returned. An
    // installer still running when the Installer is destroyed is left to finish, unreported.
    void finished(const talvek::systemtest::InstallOutcome &outcome);

private:
    QProcess *m_process = nullptr;
    QStringList m_packages;
};

} // namespace talvek::systemtest
