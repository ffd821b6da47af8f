#include "LocalShareServer.h"
#include "ServerScript.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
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
    dir = qEnvironmentVariable("TALVEK_SHARE_DIR");
    if (dir.isEmpty()) {
        if (::geteuid() != 0) {
            *why = QStringLiteral("no share server: smbd needs root (CI runs as root; tools/run-tests starts it there)");
            return false;
        }
        m_own = std::make_unique<QTemporaryDir>();
        // the guest reaches the shares as nobody: it must pass through the folders above
        QFile::setPermissions(m_own->path(), QFileDevice::Permissions(0x7711));
        dir = m_own->path() + QStringLiteral("/share");
        QString out;
        if (!startInto(dir, m_own->path() + QStringLiteral("/config"), &out)) {
            *why = QStringLiteral("no share server: share-server start failed: ") + out;
            return false;
        }
    }
    const QString ini = dir + QStringLiteral("/share.ini");
    if (!QFileInfo::exists(ini)) {
        *why = QStringLiteral("no share server: ") + ini + QStringLiteral(" is missing");
        return false;
    }
    settings = net::ShareSettings::load(ini);
    QSettings local(ini, QSettings::IniFormat);
    shares = local.value(QStringLiteral("Local/Shares")).toString();
    computer = local.value(QStringLiteral("Local/Computer")).toString();
    account = local.value(QStringLiteral("Local/Account")).toString();
    accountPassword = local.value(QStringLiteral("Local/AccountPassword")).toString();
    accountShare = local.value(QStringLiteral("Local/AccountShare")).toString();
    if (shares.isEmpty() || computer.isEmpty()) {
        *why = QStringLiteral("no share server: ") + ini + QStringLiteral(" names no shares");
        return false;
    }
    return true;
}

LocalShareServer::~LocalShareServer()
{
    if (m_own)
        stopIn(dir);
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
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(bytes);
    if (!f.commit())
        return false;
    // the guest writes as nobody: let it replace what the test placed
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                    | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
    return true;
}

} // namespace talvek::testing
