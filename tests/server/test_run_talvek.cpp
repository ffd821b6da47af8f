// tools/run-talvek with programs of its own for one server folder: the runs share that
// folder's message server, which stays while any of their programs runs, so the one left
// still sends after another ended, and stops when the last one ends; a run killed with
// SIGKILL holds it no longer than its program runs; a server that ran before any run keeps
// running. The programs are stand-ins (TALVEK_RUN_AS_BUILT: nothing is installed or built)
// that end when the test tells them, with the exit status it gives.

#include "ServerScript.h"
#include "contact/ContactAddress.h"
#include "contact/ContactSender.h"
#include "contact/ContactVariant.h"
#include "net/Fetch.h"
#include "net/ServerSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <signal.h>

using namespace talvek;

namespace {

// Ends when the file <bin>/<name>.end appears, with the status it holds; till then
// <bin>/<name>.runs holds its pid and its arguments.
const char *const kStandIn = R"sh(#!/bin/sh
bin="$(dirname "$0")"
name="$(basename "$0")"
echo "$$" "$@" >"$bin/$name.runs.new" && mv "$bin/$name.runs.new" "$bin/$name.runs"
while [ ! -e "$bin/$name.end" ]; do sleep 0.05; done
exit "$(cat "$bin/$name.end")"
)sh";

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile f(path + QStringLiteral(".new"));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    QFile::remove(path);
    return f.rename(path);
}

QByteArray readWhole(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool running(int pid)
{
    const QByteArray stat = readWhole(QStringLiteral("/proc/%1/stat").arg(pid));
    const int end = stat.lastIndexOf(") ");
    return end >= 0 && stat.mid(end + 2, 1) != "Z";
}

// A folder with stand-in programs in bin/ (as run-talvek finds them below a build folder),
// the server folder the runs share and the programs' settings; whatever the test leaves
// running is ended when it goes.
struct Runs {
    QTemporaryDir folder;
    QString bin, serverDir, configHome;
    std::vector<std::unique_ptr<QProcess>> scripts;

    Runs()
    {
        bin = folder.filePath(QStringLiteral("build/bin"));
        serverDir = folder.filePath(QStringLiteral("server"));
        configHome = folder.filePath(QStringLiteral("config"));
        QDir().mkpath(bin);
        QDir().mkpath(folder.filePath(QStringLiteral("home")));
        for (const char *name : {"talvek", "Talvek-NR", "Talvek-OT"}) {
            const QString path = bin + u'/' + QString::fromLatin1(name);
            writeWhole(path, kStandIn);
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
    }
    ~Runs()
    {
        for (const char *name : {"talvek", "Talvek-NR", "Talvek-OT"})
            end(QString::fromLatin1(name), 0);
        for (auto &p : scripts)
            if (!p->waitForFinished(20000))
                p->kill();
        testing::stopServerScript(QStringLiteral("message-server"), serverDir);
    }

    // "bash tools/run-talvek args" with TALVEK_PROGRAM=program, started, not waited for.
    QProcess *run(const QString &program, const QStringList &args = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALVEK_RUN_AS_BUILT"), QStringLiteral("1"));
        env.insert(QStringLiteral("TALVEK_BUILD_DIR"), folder.filePath(QStringLiteral("build")));
        env.insert(QStringLiteral("TALVEK_SERVER_DIR"), serverDir);
        env.insert(QStringLiteral("TALVEK_PROGRAM"), program);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        QString source = qEnvironmentVariable("TALVEK_SOURCE_DIR");
        if (source.isEmpty())
            source = QStringLiteral(TALVEK_TEST_SOURCE_DIR);
        p->start(QStringLiteral("bash"), QStringList{source + QStringLiteral("/tools/run-talvek")} + args);
        scripts.push_back(std::move(p));
        return scripts.back().get();
    }

    // The stand-in's pid and arguments once it runs; empty before.
    QStringList program(const QString &name) const
    {
        return QString::fromLocal8Bit(readWhole(bin + u'/' + name + QStringLiteral(".runs")))
            .split(u' ', Qt::SkipEmptyParts);
    }
    int programPid(const QString &name) const { return program(name).value(0).trimmed().toInt(); }
    void end(const QString &name, int status) const
    {
        writeWhole(bin + u'/' + name + QStringLiteral(".end"), QByteArray::number(status));
    }

    int script(const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        p.setProcessEnvironment(env);
        p.start(testing::serverScript(QStringLiteral("message-server")), args);
        return p.waitForFinished(60000) ? p.exitCode() : -1;
    }
    bool serverRuns() const { return script({QStringLiteral("status"), serverDir}) == 0; }
    // The pids of the server's HTTP and FTP processes.
    QList<int> serverPids() const
    {
        return {readWhole(serverDir + QStringLiteral("/http.pid")).trimmed().toInt(),
                readWhole(serverDir + QStringLiteral("/ftp.pid")).trimmed().toInt()};
    }

    // A message from Talvek-NR to its first built-in number through the server the
    // programs' settings name, read back by its partner's poll; empty when it arrived.
    QString send(const QString &text) const
    {
        const net::ServerSettings settings =
            net::ServerSettings::load(configHome + QStringLiteral("/talvek/talvek.ini"));
        const QString number = contact::talvekNR().builtInAddresses.value(0);
        contact::ContactSender s;
        s.setSettings(settings);
        s.session().setOptions({3000, 20000});
        QStringList messages;
        QObject::connect(&s, &contact::ContactSender::messageBox, [&](const QString &t) { messages << t; });
        QSignalSpy finished(&s, &contact::ContactSender::uploadFinished);
        s.setAddress(number);
        s.open();
        if (!s.isOpen())
            return QStringLiteral("no connection: ") + messages.join(u'|');
        if (!s.writeMessage({text}))
            return QStringLiteral("the message was not written");
        s.upload();
        s.close();
        if (!messages.isEmpty() || finished.size() != 1 || !finished.first().first().toBool())
            return QStringLiteral("upload failed: ") + messages.join(u'|');
        const QString read =
            net::FetchText(contact::pollUrlFor(settings, number), QStringLiteral("Talvek-Private")).trimmed();
        return read == text ? QString() : QStringLiteral("read back: ") + read;
    }
};

// Waits for a run to end; its exit code, -1 when it did not end.
int ended(QProcess *p)
{
    return p->waitForFinished(60000) && p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
}

} // namespace

class TestRunTalvek : public QObject {
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // the contact sender's program folder
        qputenv("TALVEK_HOME", home.path().toUtf8());
        contact::setContactVariant(contact::talvekNR());
    }

    // talvek and Talvek-NR started at the same moment: one server for both; talvek ends
    // (its status is its run's), Talvek-NR still sends through the same server, and when it
    // ends the server stops.
    void serverStaysUntilTheLastProgramEnds()
    {
        Runs runs;
        QVERIFY(runs.folder.isValid());
        QProcess *first = runs.run(QStringLiteral("talvek"), {QStringLiteral("--eins"), QStringLiteral("zwei")});
        QProcess *second = runs.run(QStringLiteral("Talvek-NR"));
        QTRY_VERIFY_WITH_TIMEOUT(runs.programPid(QStringLiteral("talvek")) > 0, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(runs.programPid(QStringLiteral("Talvek-NR")) > 0, 60000);
        QCOMPARE(runs.program(QStringLiteral("talvek")).mid(1).join(u' ').trimmed(), QStringLiteral("--eins zwei"));
        QVERIFY(runs.serverRuns());
        const QList<int> server = runs.serverPids();
        QString failed = runs.send(QStringLiteral("solange beide laufen"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        runs.end(QStringLiteral("talvek"), 3);
        QCOMPARE(ended(first), 3);
        QVERIFY(runs.serverRuns());
        QCOMPARE(runs.serverPids(), server);
        failed = runs.send(QStringLiteral("nach dem Ende von talvek"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        runs.end(QStringLiteral("Talvek-NR"), 0);
        QCOMPARE(ended(second), 0);
        QVERIFY(!runs.serverRuns());
        for (int pid : server)
            QVERIFY2(!running(pid), qPrintable(QString::number(pid)));
    }

    // A run killed with SIGKILL (no trap runs): its program, still running, keeps the server
    // when the other run ends; once its program is gone it holds nothing, and the last run's
    // end stops the server.
    void killedRunHoldsTheServerOnlyWhileItsProgramRuns_data()
    {
        QTest::addColumn<bool>("programOutlivesTheOther");
        QTest::newRow("its program ends first") << false;
        QTest::newRow("its program outlives the other run") << true;
    }
    void killedRunHoldsTheServerOnlyWhileItsProgramRuns()
    {
        QFETCH(bool, programOutlivesTheOther);
        Runs runs;
        QVERIFY(runs.folder.isValid());
        QProcess *killed = runs.run(QStringLiteral("talvek"));
        QProcess *other = runs.run(QStringLiteral("Talvek-NR"));
        QTRY_VERIFY_WITH_TIMEOUT(runs.programPid(QStringLiteral("talvek")) > 0, 60000);
        QTRY_VERIFY_WITH_TIMEOUT(runs.programPid(QStringLiteral("Talvek-NR")) > 0, 60000);
        const int orphan = runs.programPid(QStringLiteral("talvek"));
        QCOMPARE(::kill(pid_t(killed->processId()), SIGKILL), 0);
        QVERIFY(killed->waitForFinished(20000));
        QVERIFY(running(orphan));

        if (!programOutlivesTheOther) {
            runs.end(QStringLiteral("talvek"), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!running(orphan), 20000);
            runs.end(QStringLiteral("Talvek-NR"), 0);
            QCOMPARE(ended(other), 0);
            QVERIFY(!runs.serverRuns());
            return;
        }
        runs.end(QStringLiteral("Talvek-NR"), 0);
        QCOMPARE(ended(other), 0);
        QVERIFY(runs.serverRuns());
        const QString failed = runs.send(QStringLiteral("nach dem Ende des anderen"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        runs.end(QStringLiteral("talvek"), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!running(orphan), 20000);
        // nobody was left to stop it; the next run takes it over and stops it at its end
        QVERIFY(runs.serverRuns());
        QProcess *later = runs.run(QStringLiteral("Talvek-OT"));
        QTRY_VERIFY_WITH_TIMEOUT(runs.programPid(QStringLiteral("Talvek-OT")) > 0, 60000);
        runs.end(QStringLiteral("Talvek-OT"), 0);
        QCOMPARE(ended(later), 0);
        QVERIFY(!runs.serverRuns());
    }

    // A server that ran before (started by hand) serves the run and keeps running after it;
    // one started by hand after a run's server stopped is not taken for the run's.
    void serverThatRanBeforeKeepsRunning()
    {
        Runs runs;
        QVERIFY(runs.folder.isValid());
        QCOMPARE(runs.script({QStringLiteral("start"), runs.serverDir}), 0);
        const QList<int> server = runs.serverPids();
        QProcess *run = runs.run(QStringLiteral("Talvek-NR"));
        QTRY_VERIFY_WITH_TIMEOUT(runs.programPid(QStringLiteral("Talvek-NR")) > 0, 60000);
        QString failed = runs.send(QStringLiteral("an den schon laufenden"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        runs.end(QStringLiteral("Talvek-NR"), 0);
        QCOMPARE(ended(run), 0);
        QVERIFY(runs.serverRuns());
        QCOMPARE(runs.serverPids(), server);

        // a run's own server, stopped by hand and started by hand again while the run goes
        // on: the run leaves that one too
        QCOMPARE(runs.script({QStringLiteral("stop"), runs.serverDir}), 0);
        QProcess *own = runs.run(QStringLiteral("talvek"));
        QTRY_VERIFY_WITH_TIMEOUT(runs.programPid(QStringLiteral("talvek")) > 0, 60000);
        QVERIFY(runs.serverRuns());
        QCOMPARE(runs.script({QStringLiteral("stop"), runs.serverDir}), 0);
        QCOMPARE(runs.script({QStringLiteral("start"), runs.serverDir}), 0);
        runs.end(QStringLiteral("talvek"), 0);
        QCOMPARE(ended(own), 0);
        QVERIFY(runs.serverRuns());
    }
};

QTEST_GUILESS_MAIN(TestRunTalvek)
#include "test_run_talvek.moc"
