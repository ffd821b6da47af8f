/*
 * Gives tests a share server and two views of its files: the UNC name a client uses and the path
 * on disk. ensure() obtains the ini file through findOrStart() and reads from it the computer name
 * and shares folder on which unc(), onDisk() and put() build, so it must succeed before they are
 * used.
 */
#include "LocalShareServer.h"
#include "ServerScript.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <unistd.h>

namespace talvek::testing {

QString LocalShareServer::script() { return serverScript(QStringLiteral("share-server")); }

bool LocalShareServer::startInto(const QString &dir, const QString &configHome, QString *output)
{
    return startServerScript(QStringLiteral("share-server"), dir, configHome, output);
}

bool LocalShareServer::stopIn(const QString &dir) { return stopServerScript(QStringLiteral("share-server"), dir); }

bool LocalShareServer::ensure(QString *why)
{
    // The lambda runs only when TALVEK_SHARE_DIR is unset or empty, so a server that is already
    // running can be used without being root. A non-empty answer from it ends the attempt before
    // any script starts. The mode 0x7711 is 0711 in Unix terms: the owner has full access, others
    // may pass through the folder but not list it.
    const QString ini = findOrStart(
        "TALVEK_SHARE_DIR", QStringLiteral("share"), QStringLiteral("share.ini"), why, [](const QString &folder) {
            if (::geteuid() != 0)
                return QStringLiteral("smbd needs root (CI runs as root; tools/run-tests starts it there)");
            // the guest reaches the shares as nobody: it must pass through the folders above
            QFile::setPermissions(folder, QFileDevice::Permissions(0x7711));
            return QString();
        });
    if (ini.isEmpty()) {
        *why = QStringLiteral("no share server: ") + *why;
        return false;
    }
    settings = net::ShareSettings::load(ini);
    QSettings local(ini, QSettings::IniFormat);
    shares = local.value(QStringLiteral("Local/Shares")).toString();
    computer = local.value(QStringLiteral("Local/Computer")).toString();
    account = local.value(QStringLiteral("Local/Account")).toString();
    accountPassword = local.value(QStringLiteral("Local/AccountPassword")).toString();
    accountShare = local.value(QStringLiteral("Local/AccountShare")).toString();
    // Only these two are required, as the paths are built from them; the account fields may stay
    // empty.
    if (shares.isEmpty() || computer.isEmpty()) {
        *why = QStringLiteral("no share server: ") + ini + QStringLiteral(" names no shares");
        return false;
    }
    return true;
}

QString LocalShareServer::unc(const QString &share, const QString &relative) const
{
    QString s = QStringLiteral("\\\\") + computer + u'\\' + share;
    if (!relative.isEmpty())
        s += u'\\' + QString(relative).replace(u'/', u'\\');
    return s;
}

QString LocalShareServer::onDisk(const QString &share, const QString &relative) const
{
    return shares + u'/' + share + u'/' + relative;
}

bool LocalShareServer::put(const QString &share, const QString &relative, const QByteArray &bytes) const
{
    const QString path = onDisk(share, relative);
    if (!test::writeWhole(path, bytes))
        return false;
    // the guest writes as nobody: let it replace what the test placed
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    return true;
}

} // namespace talvek::testing
