#pragma once
// An installation of a program run as a process of its own for the end-to-end tests, with
// its own program folder (TALVEK_HOME), the shared settings (XDG_CONFIG_HOME) and the
// events it reports on stdout, one a line: "<EVENT> <CLOCK_REALTIME ms> <details>", text
// with backslash, CR and LF escaped. Commands go to its stdin, one a line.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace talvek::test {

struct Event {
    QString name;
    qint64 ms = 0;
    QString details; // "\r", "\n" unescaped again
};

inline QString unescape(const QString &s)
{
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\\' && i + 1 < s.size()) {
            const QChar c = s[++i];
            out += c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c;
        } else {
            out += s[i];
        }
    }
    return out;
}

// One installation as a process, with the events it has reported.
class Peer {
public:
    Peer(const QString &name, const QString &home, const QString &configHome,
         const QList<QPair<QString, QString>> &extraEnv = {})
        : m_name(name)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen"); // unless the test names another
        for (const auto &[key, value] : extraEnv)
            env.insert(key, value);
        env.insert("TALVEK_HOME", home);
        env.insert("XDG_CONFIG_HOME", configHome);
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&proc, &QProcess::readyReadStandardOutput, [this] { readEvents(); });
        QObject::connect(&proc, &QProcess::readyReadStandardError, [this] { m_stderr += proc.readAllStandardError(); });
    }
    ~Peer()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(3000);
        }
    }
    void start(const QString &program, const QStringList &args) { proc.start(program, args); }
    const QString &name() const { return m_name; }
    void command(const QByteArray &line) { proc.write(line + "\n"); }

    QList<Event> events(const QString &name) const
    {
        QList<Event> out;
        for (const Event &e : m_events)
            if (e.name == name)
                out << e;
        return out;
    }
    // How many events of that name hold `part` in their details.
    int count(const QString &name, const QString &part) const
    {
        int n = 0;
        for (const Event &e : m_events)
            n += e.name == name && e.details.contains(part);
        return n;
    }
    // Waits (within deadline) until an event of that name whose details hold `part` came.
    std::optional<Event> waitFor(const QString &name, const QString &part, const QDeadlineTimer &deadline)
    {
        return waitForNth(name, part, 1, deadline);
    }
    // The same for the n-th such event (counted from 1).
    std::optional<Event> waitForNth(const QString &name, const QString &part, int n, const QDeadlineTimer &deadline)
    {
        const auto find = [&]() -> std::optional<Event> {
            int seen = 0;
            for (const Event &e : m_events)
                if (e.name == name && e.details.contains(part) && ++seen == n)
                    return e;
            return std::nullopt;
        };
        (void)QTest::qWaitFor([&] { return find().has_value() || proc.state() == QProcess::NotRunning; },
                        int(qMax<qint64>(0, deadline.remainingTime())));
        readEvents();
        return find();
    }
    // Everything the process said so far (also when asked several times).
    QString log() const
    {
        return m_name + " said:\n" + m_raw.join('\n') + "\n" + m_name + " stderr:\n"
            + QString::fromLocal8Bit(m_stderr).right(3000);
    }
    bool quit()
    {
        if (proc.state() == QProcess::NotRunning)
            return proc.exitCode() == 0;
        command("quit");
        proc.closeWriteChannel();
        if (!proc.waitForFinished(5000)) {
            proc.kill();
            proc.waitForFinished(3000);
            return false;
        }
        readEvents();
        return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
    }

    QProcess proc;

private:
    void readEvents()
    {
        m_buffer += proc.readAllStandardOutput();
        qsizetype eol;
        while ((eol = m_buffer.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_buffer.left(eol));
            m_buffer.remove(0, eol + 1);
            m_raw << line;
            const QStringList parts = line.split(u' ');
            if (parts.size() < 2)
                continue;
            m_events << Event{parts[0], parts[1].toLongLong(), unescape(line.section(u' ', 2))};
        }
    }
    QString m_name;
    QByteArray m_buffer;
    QByteArray m_stderr;
    QStringList m_raw;
    QList<Event> m_events;
};

struct ProgramHome {
    QString file(const QString &name) const { return home.filePath(name); }
    QTemporaryDir home;
};

// One installation: a program folder of its own and the process using it.
class Installation : public ProgramHome, public Peer {
public:
    Installation(const QString &name, const QString &configHome, const QList<QPair<QString, QString>> &extraEnv = {})
        : Peer(name, home.path(), configHome, extraEnv)
    {
    }
};

// Starts receiver with receiverArgs and, once it reads address (READY), sender with
// senderArgs; true once the sender's upload went well (SENT OK).
inline bool receiveAndSend(const QString &program, Peer &receiver, const QStringList &receiverArgs, Peer &sender,
                           const QStringList &senderArgs, const QString &address, const QDeadlineTimer &deadline)
{
    receiver.start(program, receiverArgs);
    if (!receiver.waitFor("READY", address, deadline))
        return false;
    sender.start(program, senderArgs);
    const std::optional<Event> sent = sender.waitFor("SENT", QString(), deadline);
    return sent && sent->details == QLatin1String("OK");
}

// What two installations said so far.
inline QString logs(const Peer &a, const Peer &b) { return a.log() + "\n" + b.log(); }

} // namespace talvek::test
