/*
 * Runs the server scripts as child processes and manages the lifetime of a server started for one
 * test object. findOrStart() either adopts the folder an environment variable names or creates a
 * temporary one and starts a server there; m_own is set only in the second case and decides
 * whether stopOwn() has anything to stop. Two further helpers look into /proc for processes and
 * for the outgoing port range.
 */
#include "ServerScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace talvek::testing {

QString serverScript(const QString &name)
{
    QString source = qEnvironmentVariable("TALVEK_SOURCE_DIR");
    if (source.isEmpty())
        source = QStringLiteral(TALVEK_TEST_SOURCE_DIR);
    return source + QStringLiteral("/server/") + name;
}

bool startServerScript(const QString &name, const QString &dir, const QString &configHome, QString *output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    p.setProcessEnvironment(env);
    // Error output is merged in, so a failed start can be explained from *output alone.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(serverScript(name), {QStringLiteral("start"), dir});
    const bool done = p.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    // The script itself must exit within 60 seconds. A timeout or a script that could not be run
    // leaves done false, and a crash fails even if its exit code reads 0.
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool stopServerScript(const QString &name, const QString &dir)
{
    QProcess p;
    p.start(serverScript(name), {QStringLiteral("stop"), dir});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

QList<int> processesNaming(const QString &path)
{
    const QByteArray file = QFile::encodeName(path);
    QList<int> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Entries such as "self" convert to 0 and are passed over.
        const int pid = entry.toInt();
        if (pid <= 0 || pid == int(QCoreApplication::applicationPid()))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // Arguments in cmdline are separated by NUL bytes. For "/tmp/s.conf",
        // "--config=/tmp/s.conf" matches but "/var/tmp/s.conf" does not, because the path must be
        // the whole argument or follow an equals sign.
        for (const QByteArray &arg : cmdline.readAll().split('\0')) {
            if (arg == file || arg.endsWith('=' + file)) {
                found << pid;
                break;
            }
        }
    }
    return found;
}

QString portOutsideOutgoingRange(int port)
{
    QFile f(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("the range for outgoing connections cannot be read");
    // The file holds two numbers parted by white space, which simplified() reduces to one blank.
    // With "32768 60999", port 40000 is refused as inside the range, 445 as too low, and 20000 is
    // accepted.
    const QStringList range = QString::fromLatin1(f.readAll()).simplified().split(u' ');
    const int low = range.value(0).toInt(), high = range.value(1).toInt();
    if (port <= 1024 || (port >= low && port <= high))
        return QStringLiteral("port %1 is not above 1024 and outside %2-%3").arg(port).arg(low).arg(high);
    return {};
}

ScriptServer::~ScriptServer() { stopOwn(); }

void ScriptServer::stopOwn()
{
    // A server found through the environment variable leaves m_own empty and keeps running. The
    // stop script comes before reset(), since reset() deletes the folder that dir lies in.
    if (m_own) {
        stopServerScript(m_script, dir);
        m_own.reset();
    }
}

QString ScriptServer::findOrStart(const char *variable, const QString &own, const QString &iniName, QString *why,
                                  const std::function<QString(const QString &folder)> &prepare)
{
    // A later call starts afresh: the server the last one started goes with its folder,
    // not left running without one.
    stopOwn();
    dir = qEnvironmentVariable(variable);
    if (dir.isEmpty()) {
        m_own = std::make_unique<QTemporaryDir>();
        if (prepare) {
            *why = prepare(m_own->path());
            if (!why->isEmpty()) {
                m_own.reset();
                return QString();
            }
        }
        dir = m_own->path() + u'/' + own;
        QString out;
        // The server's data and its config folder lie side by side in the temporary folder. After
        // a failed start m_own is kept, so stopOwn() still runs the stop script for whatever did
        // come up.
        if (!startServerScript(m_script, dir, m_own->path() + QStringLiteral("/config"), &out)) {
            *why = m_script + QStringLiteral(" start failed: ") + out;
            return QString();
        }
    }
    const QString ini = dir + u'/' + iniName;
    if (!QFileInfo::exists(ini)) {
        *why = ini + QStringLiteral(" is missing");
        return QString();
    }
    return ini;
}

} // namespace talvek::testing
