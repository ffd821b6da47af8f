/*
 * Gives tests a message server and direct access to the files it serves. ensure() gets the ini
 * path from findOrStart() and fills settings, root and webRoot from that file; the methods that
 * place, remove or locate files then build plain disk paths below webRoot. So ensure() or
 * serveThePrograms() must have succeeded first: with webRoot still empty, "a.txt" would become
 * "/a.txt".
 */
#include "LocalServer.h"
#include "ServerScript.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Loopback.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>


namespace talvek::testing {

QString LocalServer::script() { return serverScript(QStringLiteral("message-server")); }

// No LocalServer object records a server started here, so no destructor stops it; the caller has
// to use stopIn() with the same dir.
bool LocalServer::startInto(const QString &dir, const QString &configHome, QString *output)
{
    return startServerScript(QStringLiteral("message-server"), dir, configHome, output);
}

bool LocalServer::stopIn(const QString &dir) { return stopServerScript(QStringLiteral("message-server"), dir); }

bool LocalServer::serveThePrograms(const QString &configHome, QString *error)
{
    if (!ensure(error))
        return false;
    // This changes the whole test process, and programs it starts later inherit it by default.
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    if (settings.save(net::settingsFilePath()))
        return true;
    if (error)
        *error = QStringLiteral("settings file not written: ") + net::settingsFilePath();
    return false;
}

bool LocalServer::ensure(QString *error)
{
    const QString ini = findOrStart("TALVEK_SERVER_DIR", QStringLiteral("server"), QStringLiteral("server.ini"), error);
    if (ini.isEmpty())
        return false;
    settings = net::ServerSettings::load(ini);
    QSettings local(ini, QSettings::IniFormat);
    root = local.value(QStringLiteral("Local/Root")).toString();
    webRoot = local.value(QStringLiteral("Local/WebRoot")).toString();
    if (webRoot.isEmpty() || !QFileInfo(webRoot).isDir()) {
        *error = QStringLiteral("no web root in ") + ini;
        return false;
    }
    return true;
}

bool LocalServer::put(const QString &relative, const QByteArray &bytes) const
{
    return test::writeWhole(webRoot + u'/' + relative, bytes);
}

QString LocalServer::freshAddress(const QString &area, const QString &stem)
{
    // Area "mail", stem "in", process 4711 and the object's second call give "mail/in-4711-2". The
    // process id separates test programs sharing one server; the count separates calls on one
    // object.
    const QString address =
        QStringLiteral("%1/%2-%3-%4").arg(area, stem).arg(QCoreApplication::applicationPid()).arg(++m_addresses);
    QDir().mkpath(webRoot + QStringLiteral("/z/") + address);
    return address;
}

QString LocalServer::onServer(const QString &address, const QString &name) const
{
    return webRoot + QStringLiteral("/z/") + address + u'/' + name;
}

bool LocalServer::remove(const QString &relative) const
{
    return QFile::remove(webRoot + u'/' + relative);
}

int deadPort()
{
    return test::freeLoopbackPort(); // bound, never listened: connecting is refused
}

} // namespace talvek::testing
