#include "ServerScript.h"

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
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(serverScript(name), {QStringLiteral("start"), dir});
    const bool done = p.waitForFinished(60000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool stopServerScript(const QString &name, const QString &dir)
{
    QProcess p;
    p.start(serverScript(name), {QStringLiteral("stop"), dir});
    return p.waitForFinished(30000) && p.exitCode() == 0;
}

} // namespace talvek::testing
