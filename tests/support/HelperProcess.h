#pragma once
// The base of a helper program that a test starts for itself (a sound server, a session
// bus, a print server): a temporary folder of its own for its configuration, sockets and
// logs, and the process, which ends with the object. The derived class starts it and says
// in its own words what went wrong; its destructor calls its own stop().

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace talvek::test {

class HelperProcess {
public:
    HelperProcess(const HelperProcess &) = delete;
    HelperProcess &operator=(const HelperProcess &) = delete;

    QString folder() const { return m_dir.path(); }

    // Ends the program: asked first, made to after five seconds.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

protected:
    HelperProcess() = default;
    ~HelperProcess() = default;

    // The program file: the first one named so in PATH, else in one of alsoIn; empty when
    // there is none.
    static QString findProgram(const QString &name, const QStringList &alsoIn = {})
    {
        const QString inPath = QStandardPaths::findExecutable(name);
        return inPath.isEmpty() && !alsoIn.isEmpty() ? QStandardPaths::findExecutable(name, alsoIn) : inPath;
    }

    // Why the helper cannot start: `missing` when program (as findProgram() found it) is
    // empty, or no temporary folder; empty when both are there.
    QString whyNotReady(const QString &program, const QString &missing) const
    {
        if (program.isEmpty())
            return missing;
        if (!m_dir.isValid())
            return QStringLiteral("no temporary folder");
        return QString();
    }

    // Starts program with arguments; whether it started.
    bool launch(const QString &program, const QStringList &arguments)
    {
        m_process.start(program, arguments);
        return m_process.waitForStarted();
    }

    // Waits up to 20 seconds until up() holds or the program has ended; whether up() holds.
    template <class Up>
    bool waitUntilUp(Up up)
    {
        return QTest::qWaitFor([&] { return up() || m_process.state() == QProcess::NotRunning; }, 20000) && up();
    }

    // The text of a file in the folder (a log), trimmed; `missing` when it cannot be read.
    QString fileText(const QString &name, const QString &missing = QString()) const
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : missing;
    }

    // Writes a file into the folder (a configuration); whether it was written.
    bool writeFile(const QString &name, const QString &text) const
    {
        QFile f(m_dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) >= 0;
    }

    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace talvek::test
