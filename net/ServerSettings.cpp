/*
 * Reads and writes the message server's group of an ini file and builds the URLs for reading and
 * uploading from it. Loading starts from the struct's own initial values and hands each one on as
 * the fallback for its key, so the defaults stand only in the header. The HTTP URLs, messageUrl()
 * included, go through messageServer(), which keeps the port rule in one place.
 */
#include "net/ServerSettings.h"

#include "files/Settings.h"
#include "net/Address.h"

#include <QSettings>

namespace talvek::net {

namespace {
// Only a missing key falls back: one written with nothing after it, such as "User=", is valid and
// gives the empty text.
QString textOr(const QVariant &value, const QString &fallback)
{
    return value.isValid() ? value.toString() : fallback;
}
} // namespace

QString settingsFilePath() { return files::settingsFilePath(); }

ServerSettings ServerSettings::load() { return load(settingsFilePath()); }

ServerSettings ServerSettings::load(const QString &iniPath)
{
    ServerSettings s;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Server"));
    s.host = textOr(ini.value(QStringLiteral("Host")), s.host).trimmed();
    // textOr() lets a blank Host through, but a URL needs a host, so the default comes back here.
    if (s.host.isEmpty())
        s.host = ServerSettings{}.host;
    s.httpPort = files::portSetting(ini.value(QStringLiteral("HttpPort")), s.httpPort);
    s.ftpPort = files::portSetting(ini.value(QStringLiteral("FtpPort")), s.ftpPort);
    s.user = textOr(ini.value(QStringLiteral("User")), s.user);
    s.password = textOr(ini.value(QStringLiteral("Password")), s.password);
    s.hostFolder = textOr(ini.value(QStringLiteral("HostFolder")), s.hostFolder);
    return s;
}

bool ServerSettings::save(const QString &iniPath) const
{
    return files::writeSettingsGroup(iniPath, "Server",
                                     {{"Host", host},
                                      {"HttpPort", httpPort},
                                      {"FtpPort", ftpPort},
                                      {"User", user},
                                      {"Password", password},
                                      {"HostFolder", hostFolder}});
}

QString ServerSettings::messageServer() const
{
    return httpPort == 80 ? host : host + u':' + QString::number(httpPort);
}

QString ServerSettings::httpUrl(const QString &path) const
{
    return QStringLiteral("http://") + messageServer() + path;
}

QString ServerSettings::ftpUrl(const QString &path) const
{
    return QStringLiteral("ftp://") + host + u':' + QString::number(ftpPort) + path;
}

QString messageUrl(const ServerSettings &settings, const QString &folder, const QString &address,
                   const QString &fileName)
{
    if (!isSafeAddress(address))
        return {};
    // '%', '#' and '?' would mean an escape, a fragment or a query in the URL; in a folder
    // or file name they are characters like any other. The fetch encodes blanks, umlauts
    // and the rest on the wire.
    const auto literal = [](QString part) {
        // '%' goes first, or it would escape the other escapes: "a#b" would become "a%23b" and
        // then "a%2523b".
        part.replace(u'%', QLatin1String("%25"));
        part.replace(u'#', QLatin1String("%23"));
        part.replace(u'?', QLatin1String("%3F"));
        return part;
    };
    return settings.httpUrl(folder + literal(address) + u'/' + literal(fileName));
}

} // namespace talvek::net
