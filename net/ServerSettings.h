#pragma once
// Where the message server is: host, ports, FTP account and HostFolder. They live in the
// programs' settings file, group [Server] (QSettings ini format):
//
//   [Server]
//   Host=127.0.0.1        host name or address of the HTTP and FTP server
//   HttpPort=80           reading:  http://Host:HttpPort/z/<address>/Gast.txt
//   FtpPort=21            writing:  ftp://Host:FtpPort/html/z/<address>/Gast.txt
//   User=talvek           FTP account
//   Password=...
//   HostFolder=127.0.0.1  the folder of the FTP account that is the web root again,
//                         named like the host (/<HostFolder>/p/private/<number>/)
//
// A missing file or key gives the default, which points at the local message server.

#include <QString>

namespace talvek::net {

// Folders of the message server, as read over HTTP (below the web root) ...
inline constexpr char kTalvekReadFolder[] = "/z/";
inline constexpr char kPrivateFolder[] = "/p/private/";
inline constexpr char kOhneTextFolder[] = "/ot/ohnetext/otot/";
// ... and the web root as the FTP account sees it (the other way in is "/" + HostFolder).
inline constexpr char kFtpWebRoot[] = "/html";

// $XDG_CONFIG_HOME/talvek/talvek.ini (~/.config/talvek/talvek.ini): files::settingsFilePath()
// (files/Settings.h), which also reads the programs' own settings of the same file.
QString settingsFilePath();

struct ServerSettings {
    QString host = QStringLiteral("127.0.0.1");
    int httpPort = 80;
    int ftpPort = 21;
    QString user = QStringLiteral("talvek");
    QString password;
    QString hostFolder = QStringLiteral("127.0.0.1");

    // The [Server] group of the programs' settings file.
    static ServerSettings load();
    // The [Server] group of any ini file (the local server's server.ini, for instance).
    static ServerSettings load(const QString &iniPath);
    // Writes the [Server] group, leaving the file's other groups as they are.
    bool save(const QString &iniPath) const;

    // The server as the windows put it after "http://": the host, with ":port" unless 80.
    QString messageServer() const;
    // "http://" + messageServer() + path; path starts with "/".
    QString httpUrl(const QString &path) const;
    // "ftp://" + host + ":" + ftpPort + path, without the account.
    QString ftpUrl(const QString &path) const;

    bool operator==(const ServerSettings &) const = default;
};

// The URL of a message file for reading: settings.httpUrl(folder + address + "/" + fileName),
// such as "http://127.0.0.1:8080/z/soz/suche/arbeit/Gast.txt" for folder kTalvekReadFolder.
// The address stands as typed, except '%', '#' and '?', which are escaped so that they
// name the folder the sender's FTP upload created. Empty when the address is not safe
// (isSafeAddress); a fetch of it gives the empty text.
QString messageUrl(const ServerSettings &settings, const QString &folder, const QString &address,
                   const QString &fileName);

} // namespace talvek::net
