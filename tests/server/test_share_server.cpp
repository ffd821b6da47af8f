// The local share server script (server/share-server): "stop" ends every process of the
// server it is given, smbd with its children and the helpers smbd starts for RPC services
// (samba-dcerpcd in a session of its own, with its rpcd_* workers), also when smbd ended
// before them, and leaves another running share server as it was, and any other process
// that names or reads the server's smb.conf. smbd needs root: without it the tests skip.

#include "LocalShareServer.h"
#include "ServerScript.h"
#include "net/ShareClient.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <future>

#include <signal.h>
#include <unistd.h>

using namespace talvek;
using testing::LocalShareServer;

namespace {

// Runs fn on a thread of its own (a blocking share client never runs on the test's thread).
template <class Fn>
auto onWorker(Fn fn)
{
    return std::async(std::launch::async, std::move(fn)).get();
}

// The fields of /proc/PID/stat after the command's name (state, parent, group, session, ...);
// empty when the process is gone.
QList<QByteArray> statFields(int pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray stat = f.readAll();
    const int end = stat.lastIndexOf(") ");
    return end < 0 ? QList<QByteArray>{} : stat.mid(end + 2).split(' ');
}

bool running(int pid)
{
    const QList<QByteArray> f = statFields(pid);
    return !f.isEmpty() && f[0] != "Z";
}

QByteArray commandName(int pid)
{
    QFile f(QStringLiteral("/proc/%1/comm").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// The running processes of the session sid.
QList<int> sessionMembers(int sid)
{
    QList<int> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QList<QByteArray> f = statFields(entry.toInt());
        if (f.size() > 3 && f[0] != "Z" && f[3].toInt() == sid)
            found << entry.toInt();
    }
    return found;
}

QString described(const QList<int> &pids)
{
    QStringList out;
    for (int pid : pids)
        out << QString::number(pid) + u' ' + QString::fromLocal8Bit(commandName(pid));
    return out.join(QStringLiteral(", "));
}

// One share server of the test's own, stopped when it goes.
struct OwnServer {
    QString dir;
    QString config; // its smb.conf: every process of it names this file
    net::ShareSettings settings;
    int smbd = 0;
    bool started = false;

    ~OwnServer()
    {
        if (started)
            LocalShareServer::stopIn(dir);
    }

    bool start(const QString &folder, QString *output)
    {
        dir = folder + QStringLiteral("/share");
        started = LocalShareServer::startInto(dir, folder + QStringLiteral("/config"), output);
        if (!started)
            return false;
        dir = QDir(dir).canonicalPath();
        config = dir + QStringLiteral("/smb.conf");
        settings = net::ShareSettings::load(dir + QStringLiteral("/share.ini"));
        QFile pid(dir + QStringLiteral("/smbd.pid"));
        smbd = pid.open(QIODevice::ReadOnly) ? pid.readAll().trimmed().toInt() : 0;
        return smbd > 0;
    }

    // Copies a file of its own name into the share USER01 and lists the server's shares
    // (the listing asks an RPC service: smbd starts its helpers for it). Empty when both
    // went well, else what failed.
    QString copyAndList(const QString &localFolder, const QByteArray &bytes) const
    {
        const QString file = localFolder + QStringLiteral("/Gast.txt");
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return QStringLiteral("cannot write ") + file;
        f.close();
        const net::ShareSettings s = settings;
        const net::ShareResult copied = onWorker(
            [&] { return net::ShareClient(s, 5000).copyInto(file, QStringLiteral("\\\\127.0.0.1\\USER01"), true); });
        if (!copied.ok())
            return QStringLiteral("copy: ") + copied.detail;
        QFile arrived(dir + QStringLiteral("/shares/USER01/Gast.txt"));
        if (!arrived.open(QIODevice::ReadOnly) || arrived.readAll() != bytes)
            return QStringLiteral("the copy did not arrive whole");
        QList<net::ShareEntry> entries;
        const net::ShareResult listed =
            onWorker([&] { return net::ShareClient(s, 5000).list(QStringLiteral("smb://127.0.0.1/"), &entries); });
        if (!listed.ok())
            return QStringLiteral("listing: ") + listed.detail;
        for (const net::ShareEntry &e : entries)
            if (e.name == u"USER01")
                return {};
        return QStringLiteral("the listing lacks USER01");
    }
};

} // namespace

class TestShareServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("smbd needs root (CI runs as root)");
    }

    // Two servers, both having copied a file and listed their shares; one is stopped: none
    // of its processes is left, by its configuration or in smbd's session, while every
    // process of the other still runs and the other still takes a copy.
    void stopEndsItsServerOnly_data()
    {
        QTest::addColumn<bool>("smbdEndedFirst");
        QTest::newRow("right after a copy") << false;
        // smbd killed on its own: its helpers run on without it, and stop finds them still
        QTest::newRow("smbd ended before its helpers") << true;
    }

    void stopEndsItsServerOnly()
    {
        QFETCH(bool, smbdEndedFirst);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // the guest reaches the shares as nobody: it must pass through the folders above them
        QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7711));
        for (const char *sub : {"a", "b", "local"}) {
            QVERIFY(QDir(folder.path()).mkpath(QString::fromLatin1(sub)));
            QFile::setPermissions(folder.filePath(QString::fromLatin1(sub)), QFileDevice::Permissions(0x7711));
        }
        const QString local = folder.filePath(QStringLiteral("local"));

        OwnServer stopped, other;
        QString out;
        QVERIFY2(stopped.start(folder.filePath(QStringLiteral("a")), &out), qPrintable(out));
        QVERIFY2(other.start(folder.filePath(QStringLiteral("b")), &out), qPrintable(out));
        QVERIFY(stopped.settings.smbPort != other.settings.smbPort);
        QString failed = stopped.copyAndList(local, "an den ersten\r\n");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        failed = other.copyAndList(local, "an den zweiten\r\n");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        // each server runs smbd and the helpers it started outside smbd's session
        const auto withHelper = [](const OwnServer &s) {
            const QList<int> pids = testing::processesNaming(s.config);
            for (int pid : pids)
                if (commandName(pid) == "samba-dcerpcd" && !sessionMembers(s.smbd).contains(pid))
                    return pids;
            return QList<int>{};
        };
        QVERIFY2(!withHelper(stopped).isEmpty(), qPrintable(described(testing::processesNaming(stopped.config))));
        QVERIFY2(!withHelper(other).isEmpty(), qPrintable(described(testing::processesNaming(other.config))));
        // the other's processes that last while it runs: all but smbd's children for a
        // client's connection (named as smbd), which end when their client goes
        QList<int> others;
        for (int pid : testing::processesNaming(other.config)) {
            const QByteArray name = commandName(pid);
            if (pid == other.smbd || (!name.isEmpty() && name != "smbd"))
                others << pid;
        }

        if (smbdEndedFirst) {
            QCOMPARE(::kill(stopped.smbd, SIGKILL), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!running(stopped.smbd), 10000);
            QVERIFY2(!testing::processesNaming(stopped.config).isEmpty(), "the helpers ended with smbd");
        }

        QVERIFY(LocalShareServer::stopIn(stopped.dir));
        stopped.started = false;
        // stop returns once they are gone: nothing is left to wait for
        QList<int> left = testing::processesNaming(stopped.config) + sessionMembers(stopped.smbd);
        QVERIFY2(left.isEmpty(), qPrintable(described(left)));
        QVERIFY(!QFile::exists(stopped.dir + QStringLiteral("/smbd.pid")));

        // the other server: every process as it was, and it still serves
        for (int pid : others)
            QVERIFY2(running(pid),
                     qPrintable(QStringLiteral("%1 of the other server ended; it had ").arg(pid) + described(others)));
        failed = other.copyAndList(local, "noch einmal\r\n");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        QVERIFY(LocalShareServer::stopIn(other.dir));
        other.started = false;
        left = testing::processesNaming(other.config) + sessionMembers(other.smbd);
        QVERIFY2(left.isEmpty(), qPrintable(described(left)));
    }

    // Processes that are not the server's but name its smb.conf (one following the file
    // open, one given it as --configfile=) run on after stop, while every process of the
    // server, helpers included, is gone.
    void stopLeavesOthersNamingItsConfiguration()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile::setPermissions(folder.path(), QFileDevice::Permissions(0x7711));
        for (const char *sub : {"a", "local"}) {
            QVERIFY(QDir(folder.path()).mkpath(QString::fromLatin1(sub)));
            QFile::setPermissions(folder.filePath(QString::fromLatin1(sub)), QFileDevice::Permissions(0x7711));
        }
        OwnServer server;
        QString out;
        QVERIFY2(server.start(folder.filePath(QStringLiteral("a")), &out), qPrintable(out));
        // smbd's helpers run too
        const QString failed = server.copyAndList(folder.filePath(QStringLiteral("local")), "vor dem Ende\r\n");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        QProcess follower, named;
        follower.start(QStringLiteral("tail"), {QStringLiteral("-f"), server.config});
        named.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("while :; do sleep 1; done"),
                                           QStringLiteral("sh"), QStringLiteral("--configfile=") + server.config});
        QVERIFY(follower.waitForStarted() && named.waitForStarted());
        const QList<int> bystanders{int(follower.processId()), int(named.processId())};
        QTRY_VERIFY(testing::processesNaming(server.config).contains(bystanders[0])
                    && testing::processesNaming(server.config).contains(bystanders[1]));

        QList<int> own = sessionMembers(server.smbd);
        for (int pid : testing::processesNaming(server.config))
            if (!bystanders.contains(pid) && !own.contains(pid))
                own << pid;
        bool helper = false;
        for (int pid : own)
            helper = helper || commandName(pid) == "samba-dcerpcd";
        QVERIFY2(helper, qPrintable(described(own)));

        QVERIFY(LocalShareServer::stopIn(server.dir));
        server.started = false;
        QList<int> left;
        for (int pid : own)
            if (running(pid))
                left << pid;
        QVERIFY2(left.isEmpty(), qPrintable(described(left)));
        for (int pid : bystanders)
            QVERIFY2(running(pid), qPrintable(QStringLiteral("%1 ended with the server").arg(pid)));
        QCOMPARE(follower.state(), QProcess::Running);
        QCOMPARE(named.state(), QProcess::Running);
        // nothing else of the server names its configuration any more
        QList<int> naming = testing::processesNaming(server.config);
        std::sort(naming.begin(), naming.end());
        QList<int> expected = bystanders;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(naming, expected);

        follower.kill();
        named.kill();
        follower.waitForFinished();
        named.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestShareServer)
#include "test_share_server.moc"
