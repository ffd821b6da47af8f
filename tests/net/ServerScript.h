#pragma once
// Runs one of the repository's server scripts (server/message-server, server/share-server):
// "start DIR" with the programs' settings under configHome, and "stop DIR".

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace talvek::testing {

// The script's path in the source tree ($TALVEK_SOURCE_DIR, else the tree built from).
QString serverScript(const QString &name);
// "<script> start dir" with XDG_CONFIG_HOME=configHome; the script's output into *output.
bool startServerScript(const QString &name, const QString &dir, const QString &configHome, QString *output);
// "<script> stop dir".
bool stopServerScript(const QString &name, const QString &dir);

// The processes (this one left out) with a command-line argument naming the file path:
// the path itself or "--option=path", as servers name their configuration file.
QList<int> processesNaming(const QString &path);

// Whether the scripts' servers may hold port: above 1024 and outside the range the system
// hands out to outgoing connections (/proc/sys/net/ipv4/ip_local_port_range), where any
// connection could take it while the server is stopped. Empty where it may; else why not.
QString portOutsideOutgoingRange(int port);

// The base of a script's server for tests: the one whose data folder an environment
// variable names (tools/run-tests starts it), or one of our own in a temporary folder,
// stopped again when the object goes.
class ScriptServer {
public:
    ScriptServer(const ScriptServer &) = delete;
    ScriptServer &operator=(const ScriptServer &) = delete;

    QString dir; // the server's data folder

protected:
    explicit ScriptServer(QString script) : m_script(std::move(script)) {}
    ~ScriptServer();

    // Sets dir to $variable, else starts a server of our own into <temporary folder>/own
    // (prepare, where given, readies the temporary folder first and says why it cannot).
    // The path of the server's settings file iniName in dir once it is there; else empty,
    // with why into *why.
    QString findOrStart(const char *variable, const QString &own, const QString &iniName, QString *why,
                        const std::function<QString(const QString &folder)> &prepare = {});

private:
    // Stops the server of our own, if one was started, and removes its folder.
    void stopOwn();

    QString m_script;
    std::unique_ptr<QTemporaryDir> m_own;
};

} // namespace talvek::testing
