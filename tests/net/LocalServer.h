#pragma once
// The local message server for tests: the one named by TALVEK_SERVER_DIR (started by
// tools/run-tests), or one of our own in a temporary folder, stopped again at the end.

#include "ServerScript.h"
#include "net/ServerSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace talvek::testing {

class LocalServer : public ScriptServer {
public:
    LocalServer() : ScriptServer(QStringLiteral("message-server")) {}

    // Finds or starts the server; false (with error) when neither works.
    bool ensure(QString *error);
    // Finds or starts the server and points the programs' windows at it: their settings
    // file, below configHome (set as XDG_CONFIG_HOME), names this server.
    bool serveThePrograms(const QString &configHome, QString *error);

    // Starts a server of our own into dir, with its settings file below configHome.
    static bool startInto(const QString &dir, const QString &configHome, QString *output);
    static bool stopIn(const QString &dir);
    static QString script();

    net::ServerSettings settings;
    QString root;    // the FTP user's root
    QString webRoot; // what http://host:port/ serves

    QString url(const QString &path) const { return settings.httpUrl(path); }
    // Places a file below the web root (relative path, parents created), whole at once.
    bool put(const QString &relative, const QByteArray &bytes) const;
    bool remove(const QString &relative) const;

    // A fresh address below z/ for one test, "<area>/<stem>-<pid>-<n>", its folder made on
    // the server; addressCount() is n of the last one.
    QString freshAddress(const QString &area, const QString &stem);
    int addressCount() const { return m_addresses; }
    // Where the server keeps the file name of address.
    QString onServer(const QString &address, const QString &name) const;
    // What the server keeps of a text sent in the ASCII type: its own line ends.
    static QByteArray storedAsText(QByteArray bytes) { return bytes.replace("\r\n", "\n"); }

private:
    int m_addresses = 0;
};

// A port on 127.0.0.1 where nobody listens.
int deadPort();

} // namespace talvek::testing
