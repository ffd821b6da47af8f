#include "systemtest/Installer.h"

namespace talvek::systemtest {

// Placeholders until installing is built.
QString installCommandLine(const QStringList &packages)
{
    return QStringLiteral("sudo apt-get install -y --no-install-recommends ") + packages.join(u' ');
}
const QStringList &suitePackages()
{
    static const QStringList none;
    return none;
}
Installer::Installer(QObject *parent) : QObject(parent) {}
Installer::~Installer() = default;
bool Installer::start(const QStringList &) { return false; }
bool Installer::running() const { return false; }

} // namespace talvek::systemtest
