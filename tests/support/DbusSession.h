#pragma once
// A private D-Bus session bus for tests: a dbus-daemon of the test's own that listens on a
// socket file and on an abstract socket. With Debian's session service files it starts
// what they name on demand, the accessibility bus launcher (at-spi2-core) among them.
// Everything it started ends with the object.

#include "tests/support/HelperProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

namespace talvek::test {

class DbusSession : public HelperProcess {
public:
    DbusSession() = default;
    ~DbusSession() { stop(); }

    // Starts the bus; an empty string when it runs, else what went wrong. With
    // standardServices the bus knows the session services installed on this system (so
    // org.a11y.Bus starts at-spi-bus-launcher); without, it knows none.
    QString start(bool standardServices = true)
    {
        const QString daemon = findProgram(QStringLiteral("dbus-daemon"));
        if (const QString why =
                whyNotReady(daemon, QStringLiteral("dbus-daemon is missing (tools/debian-packages.txt)"));
            !why.isEmpty())
            return why;
        if (!QDir(m_dir.path()).mkpath(QStringLiteral("run")) || !QDir(m_dir.path()).mkpath(QStringLiteral("services")))
            return QStringLiteral("no temporary folder");
        QFile::setPermissions(runtimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_abstract = QStringLiteral("talvek-test-%1-%2")
                         .arg(QCoreApplication::applicationPid())
                         .arg(QFileInfo(m_dir.path()).fileName());
        const QString services = standardServices
            ? QStringLiteral("<standard_session_servicedirs/>")
            : QStringLiteral("<servicedir>%1</servicedir>").arg(m_dir.filePath(QStringLiteral("services")).toHtmlEscaped());
        QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the bus configuration");
        config.write(QStringLiteral(
                         "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig>\n"
                         "  <type>session</type>\n"
                         "  <listen>unix:path=%1</listen>\n"
                         "  <listen>unix:abstract=%2</listen>\n"
                         "  <auth>EXTERNAL</auth>\n"
                         "  %3\n"
                         "  <policy context=\"default\">\n"
                         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                         "    <allow eavesdrop=\"true\"/>\n"
                         "    <allow own=\"*\"/>\n"
                         "  </policy>\n"
                         "</busconfig>\n")
                         .arg(m_dir.filePath(QStringLiteral("bus")).toHtmlEscaped(), m_abstract, services)
                         .toUtf8());
        config.close();

        // What the bus starts inherits this environment: its own runtime folder, no display,
        // settings in memory, and a mark by which stop() finds every process it started.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), m_dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
        env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        env.insert(QStringLiteral("TALVEK_TEST_BUS"), m_dir.path());
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("bus.log")));
        if (!launch(daemon,
                    {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                     QStringLiteral("--print-address")}))
            return QStringLiteral("dbus-daemon did not start");
        // It prints its address once it listens.
        if (!waitUntilUp([&] { return m_process.canReadLine(); }))
            return QStringLiteral("dbus-daemon did not come up: ") + log();
        return QString();
    }

    QString pathAddress() const { return QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus")); }
    QString abstractAddress() const { return QStringLiteral("unix:abstract=") + m_abstract; }
    // The runtime folder of what the bus starts (the accessibility bus puts its socket there).
    QString runtimeDir() const { return m_dir.filePath(QStringLiteral("run")); }
    QString log() const { return fileText(QStringLiteral("bus.log")); }

    // The running processes that the bus started, directly or not: pid -> program file.
    QMap<qint64, QString> startedProcesses() const
    {
        QMap<qint64, QString> out;
        const QByteArray mark = "TALVEK_TEST_BUS=" + QFile::encodeName(m_dir.path());
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool ok = false;
            const qint64 pid = entry.toLongLong(&ok);
            if (!ok || pid == m_process.processId() || !alive(pid))
                continue;
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
                out.insert(pid, QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget());
        }
        return out;
    }

    // Ends the bus and every process it started: asked first, made to after five seconds.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        const QList<qint64> started = startedProcesses().keys();
        for (const qint64 pid : started)
            ::kill(pid_t(pid), SIGTERM);
        m_process.terminate();
        const auto gone = [&] {
            for (const qint64 pid : started)
                if (alive(pid))
                    return false;
            return m_process.state() == QProcess::NotRunning;
        };
        if (!QTest::qWaitFor(gone, 5000)) {
            for (const qint64 pid : started)
                if (alive(pid))
                    ::kill(pid_t(pid), SIGKILL);
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    // Running, not a zombie that nobody has reaped yet.
    static bool alive(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        return close >= 0 && close + 2 < line.size() && line[close + 2] != 'Z' && line[close + 2] != 'X';
    }

    QString m_abstract;
};

} // namespace talvek::test
