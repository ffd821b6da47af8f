// The share layer: the address check, the network enumeration on a scripted listing, and
// reading, copying and listing against the local smbd (tools/run-tests starts it; without
// root it cannot run, and the server tests skip), through the layer's workers and through
// a receiving channel's fetch.

#include "LocalShareServer.h"
#include "RawServer.h"
#include "ScriptedLister.h"
#include "clock/TestClock.h"
#include "files/ProgramFolder.h"
#include "net/AsyncFetch.h"
#include "net/Fetch.h"
#include "net/Offline.h"
#include "net/ServerSettings.h"
#include "net/ShareAsync.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"
#include "tests/send/TcpRelay.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <future>
#include <thread>

#include <csignal>
#include <sys/stat.h>

using namespace talvek;
using net::NetworkRecord;
using net::ShareStatus;
using testing::LocalShareServer;
using test::ScriptedLister;

Q_DECLARE_METATYPE(net::ShareStatus)

namespace {

// Runs fn on a thread of its own (a blocking client never runs on the test's thread).
template <class Fn>
auto onWorker(Fn fn)
{
    return std::async(std::launch::async, std::move(fn)).get();
}

QStringList names(const QList<NetworkRecord> &records)
{
    QStringList out;
    for (const NetworkRecord &r : records)
        out << QString::number(r.displayType) + u' ' + r.remoteName + u'|' + r.comment;
    return out;
}

} // namespace

class TestShare : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    LocalShareServer server;
    bool up = false;
    QString why;


    template <class R>
    R waitFor(std::function<net::PendingShare(std::function<void(const R &)>)> start)
    {
        R result;
        bool came = false;
        start([&](const R &r) {
            result = r;
            came = true;
        });
        [&] { QTRY_VERIFY_WITH_TIMEOUT(came, 20000); }();
        return result;
    }

    net::ShareReadResult read(const QString &unc, qint64 max = 50000)
    {
        return waitFor<net::ShareReadResult>(
            [&](auto done) { return net::startShareRead(unc, max, this, std::move(done)); });
    }
    net::ShareResult copy(const QString &file, const QString &folder, bool replace)
    {
        return waitFor<net::ShareResult>(
            [&](auto done) { return net::startShareCopy(file, folder, replace, this, std::move(done)); });
    }
    net::NetworkListResult children(std::optional<NetworkRecord> parent)
    {
        return waitFor<net::NetworkListResult>(
            [&](auto done) { return net::startNetworkChildren(parent, this, std::move(done)); });
    }
    QString localFile(const QString &name, const QByteArray &bytes)
    {
        const QString dir = home.path() + QStringLiteral("/local-%1").arg(++m_local);
        QDir().mkpath(dir);
        QFile f(dir + u'/' + name);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes);
        return f.fileName();
    }
    int m_local = 0;

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        // the test's own settings and program folder
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("TALVEK_HOME", (home.path() + QStringLiteral("/program")).toUtf8());
        QDir().mkpath(home.path() + QStringLiteral("/program"));
        QCOMPARE(files::initProgramFolder(home.path() + QStringLiteral("/no-data")), QString());
        up = server.ensure(&why);
        if (up)
            QVERIFY(server.settings.save(net::settingsFilePath()));
    }

    void addressCheck_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url"); // empty: refused
        const QString b = QStringLiteral("\\\\");
        QTest::newRow("share") << b + "Rechner1\\USER01" << "smb://Rechner1/USER01";
        QTest::newRow("file") << b + "Rechner1\\USER-X\\Ordner\\Gast.txt" << "smb://Rechner1/USER-X/Ordner/Gast.txt";
        QTest::newRow("folder with end backslash") << b + "r\\s\\d\\" << "smb://r/s/d";
        QTest::newRow("umlauts and blanks")
            << b + QStringLiteral("Rechner\\Grüße an\\Gäste.txt") << "smb://Rechner/Gr%C3%BC%C3%9Fe%20an/G%C3%A4ste.txt";
        QTest::newRow("percent is a character") << b + "r\\s\\100%41" << "smb://r/s/100%2541";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("only backslashes") << b << "";
        QTest::newRow("computer only") << b + "Rechner1" << "";
        QTest::newRow("computer and backslash") << b + "Rechner1\\" << "";
        QTest::newRow("no leading backslashes") << "Rechner1\\USER01" << "";
        QTest::newRow("one leading backslash") << "\\Rechner1\\USER01" << "";
        QTest::newRow("four backslashes") << b + b + "Rechner1\\USER01" << "";
        QTest::newRow("three backslashes") << b + "\\Rechner1\\USER01" << "";
        QTest::newRow("empty name inside") << b + "r\\s\\\\Gast.txt" << "";
        QTest::newRow("dot dot first") << "..\\x" << "";
        QTest::newRow("dot dot as share") << b + "a\\..\\b" << "";
        QTest::newRow("dot dot in path") << b + "a\\b\\..\\..\\etc" << "";
        QTest::newRow("dot dot in a name") << b + "a\\b\\x..y" << "";
        QTest::newRow("dot") << b + "a\\.\\b" << "";
        QTest::newRow("CR LF") << b + "a\\b\r\n\\Gast.txt" << "";
        QTest::newRow("NUL") << b + QStringLiteral("a\\b") + QChar(0) + "x" << "";
        QTest::newRow("direction override") << b + QStringLiteral("a\\b\u202Etxt") << "";
        QTest::newRow("slash") << b + "a\\b/../c" << "";
        QTest::newRow("port in computer") << b + "a:4455\\b" << "";
        QTest::newRow("account in computer") << b + "user@a\\b" << "";
        QTest::newRow("blank in computer") << b + "Rechner 1\\b" << "";
        QTest::newRow("question mark") << b + "a\\b?x" << "";
        QTest::newRow("blank at a name's end") << b + "a\\b \\c" << "";
        QTest::newRow("300 characters") << b + "a\\b\\" + QString(300, u'x') << "";
        QTest::newRow("share of 81 characters") << b + "a\\" + QString(81, u's') << "";
        QTest::newRow("share of 80 characters") << b + "a\\" + QString(80, u's') << "smb://a/" + QString(80, u's');
    }
    void addressCheck()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        const net::ShareAddress a = net::parseShareAddress(address);
        QCOMPARE(a.ok() ? a.url() : QString(), url);
        if (a.ok())
            QCOMPARE(net::parseShareAddress(a.unc()).url(), url); // the canonical form reads back
    }

    void portAndOpenUrl()
    {
        const net::ShareAddress a = net::parseShareAddress(QStringLiteral("\\\\Rechner1\\USER01"));
        QCOMPARE(a.url(4455), QStringLiteral("smb://Rechner1:4455/USER01"));
        QCOMPARE(a.url(445), QStringLiteral("smb://Rechner1/USER01"));
        QCOMPARE(net::shareOpenUrl(QStringLiteral("\\\\a\\..\\b")), QString());
    }

    void settingsDefaults()
    {
        const QString ini = home.path() + QStringLiteral("/defaults.ini");
        net::ShareSettings s = net::ShareSettings::load(ini);
        QCOMPARE(s.smbPort, 445);
        QVERIFY(s.user.isEmpty());
        QCOMPARE(s.computers, QStringList{QSysInfo::machineHostName()});
        s.smbPort = 4455;
        s.computers = {QStringLiteral("Rechner1"), QStringLiteral("Rechner2")};
        QVERIFY(s.save(ini));
        QCOMPARE(net::ShareSettings::load(ini), s);
    }

    // The tree above the computers, on a scripted listing.
    void enumerationLevels()
    {
        ScriptedLister lister;
        net::ShareSettings settings;
        settings.computers = {QStringLiteral("Rechner1"), QStringLiteral("rechner1"), QStringLiteral("Rechner2")};
        net::NetworkEnumerator walk(lister, settings);
        QList<NetworkRecord> out;

        QVERIFY(walk.children(nullptr, &out).ok());
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].displayType, int(NetworkRecord::Network));
        QVERIFY(out[0].isContainer());
        const NetworkRecord provider = out[0];

        // no browsing: "smb://" answers "not found": the Rechner computers alone, no error
        QVERIFY(walk.children(&provider, &out).ok());
        QCOMPARE(names(out), (QStringList{"2 \\\\Rechner1|", "2 \\\\Rechner2|"}));

        // browsing: the workgroups first
        lister.answers[QStringLiteral("smb://")] = {{net::ShareEntry::Workgroup, QStringLiteral("TALVEK"), {}},
                                                    {net::ShareEntry::Workgroup, QStringLiteral("HEIM"), {}}};
        QVERIFY(walk.children(&provider, &out).ok());
        QCOMPARE(names(out), (QStringList{"1 TALVEK|", "1 HEIM|", "2 \\\\Rechner1|", "2 \\\\Rechner2|"}));
        const NetworkRecord workgroup = out[0];

        // a workgroup gives its computers with their comments
        lister.answers[QStringLiteral("smb://TALVEK/")] = {{net::ShareEntry::Server, QStringLiteral("KUECHE"), QStringLiteral("Küchen-PC")},
                                                           {net::ShareEntry::Server, QStringLiteral("BUERO"), {}}};
        QVERIFY(walk.children(&workgroup, &out).ok());
        QCOMPARE(names(out), (QStringList{QStringLiteral("2 \\\\KUECHE|Küchen-PC"), "2 \\\\BUERO|"}));
        // a workgroup that answers "not found": empty; any other failure is the caller's
        NetworkRecord other = workgroup;
        other.remoteName = QStringLiteral("HEIM");
        QVERIFY(walk.children(&other, &out).ok());
        QVERIFY(out.isEmpty());
        lister.failures[QStringLiteral("smb://HEIM/")] = ShareStatus::TimedOut;
        QCOMPARE(walk.children(&other, &out).status, ShareStatus::TimedOut);

        // a computer gives its disk shares, without the hidden ones
        NetworkRecord computer;
        computer.displayType = NetworkRecord::Server;
        computer.usage = NetworkRecord::Container;
        computer.remoteName = QStringLiteral("\\\\KUECHE");
        lister.answers[QStringLiteral("smb://KUECHE/")] = {{net::ShareEntry::FileShare, QStringLiteral("USER01"), QStringLiteral("Gäste")},
                                                           {net::ShareEntry::FileShare, QStringLiteral("C$"), {}},
                                                           {net::ShareEntry::IpcShare, QStringLiteral("IPC$"), {}},
                                                           {net::ShareEntry::PrinterShare, QStringLiteral("Drucker"), {}},
                                                           {net::ShareEntry::FileShare, QStringLiteral("USER-X"), {}}};
        QVERIFY(walk.children(&computer, &out).ok());
        QCOMPARE(names(out), (QStringList{QStringLiteral("3 \\\\KUECHE\\USER01|Gäste"), "3 \\\\KUECHE\\USER-X|"}));
        QVERIFY(!out[0].isContainer());
        // an unknown computer is an error at its own level
        computer.remoteName = QStringLiteral("\\\\NIEMAND");
        QCOMPARE(walk.children(&computer, &out).status, ShareStatus::ComputerNotFound);
        // a share has no children
        computer.remoteName = QStringLiteral("\\\\KUECHE");
        QVERIFY(walk.children(&computer, &out).ok());
        const NetworkRecord share = out.value(0);
        QVERIFY(walk.children(&share, &out).ok());
        QVERIFY(out.isEmpty());
    }

    void messagesAreGerman()
    {
        QCOMPARE(net::shareMessage(ShareStatus::ComputerNotFound, QStringLiteral("\\\\x\\y")),
                 QStringLiteral("Rechner nicht gefunden [\\\\x\\y] !"));
        for (ShareStatus s : {ShareStatus::BadAddress, ShareStatus::NoSuchShare, ShareStatus::NotFound,
                              ShareStatus::AccessDenied, ShareStatus::Exists, ShareStatus::TimedOut,
                              ShareStatus::Offline, ShareStatus::Failed})
            QVERIFY(!net::shareMessage(s).isEmpty());
    }

    // Samba's client library is loaded by the first operation that needs it, not before;
    // without it on the computer every operation answers that it is missing, in German, and
    // once it is there again the next operation loads it. (Runs before any operation of the
    // other cases has made a client with the library.)
    void withoutTheClientLibrary()
    {
        QVERIFY(!net::shareLibraryLoaded());
        net::setShareLibraryFile(QStringLiteral("libsmbclient-not-installed.so.0"));
        const QString local = localFile(QStringLiteral("Bibliothek.txt"), "Hallo");
        const net::ShareReadResult r = read(QStringLiteral("\\\\127.0.0.1\\USER01\\Bibliothek.txt"));
        const net::ShareResult c = copy(local, QStringLiteral("\\\\127.0.0.1\\USER01"), true);
        const net::NetworkListResult l = children(net::NetworkEnumerator::providerRecord());
        const bool loadedWithout = net::shareLibraryLoaded();
        net::setShareLibraryFile(QString());
        QVERIFY(!loadedWithout);
        QCOMPARE(r.status, ShareStatus::NoClientLibrary);
        QVERIFY(r.body.isEmpty());
        QCOMPARE(c.status, ShareStatus::NoClientLibrary);
        QCOMPARE(l.status, ShareStatus::NoClientLibrary);
        QVERIFY(l.records.isEmpty());
        QCOMPARE(net::shareMessage(ShareStatus::NoClientLibrary, QStringLiteral("\\\\x\\y")),
                 QStringLiteral("Netzwerk-Freigaben gehen nicht: Sambas Bibliothek libsmbclient fehlt auf diesem "
                                "Rechner. Bitte das Paket libsmbclient installieren !"));

        // The library is there again: the next operation loads it.
        if (!up)
            QSKIP(qPrintable(why));
        QVERIFY(copy(local, QStringLiteral("\\\\127.0.0.1\\USER01"), true).ok());
        QVERIFY(net::shareLibraryLoaded());
        QCOMPARE(read(QStringLiteral("\\\\127.0.0.1\\USER01\\Bibliothek.txt")).body, QByteArray("Hallo"));
    }

    // A library that is there but broken: it lacks a function's symbol, or one of the
    // accessors that give a context's functions gives none. Every operation then answers
    // as without the library (naming what is missing) instead of calling through a null
    // pointer; the same stand-in library whole serves every operation.
    void aBrokenClientLibrary_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("none"); // the accessor that gives no function
        QTest::addColumn<QString>("missing"); // what the answer names; empty: the library works

        const QString standin = QStringLiteral(TALVEK_SMBC_STANDIN);
        QTest::newRow("whole") << standin << QByteArray() << QString();
        QTest::newRow("no symbol smbc_getFunctionStat")
            << QStringLiteral(TALVEK_SMBC_STANDIN_WITHOUT_STAT) << QByteArray() << "a function of the share client is missing";
        for (const char *name : {"Stat", "Open", "Fstat", "Close", "Read", "Write", "Rename", "Unlink", "Opendir",
                                 "Readdir", "Closedir"}) {
            const QByteArray accessor = QByteArray("smbc_getFunction") + name;
            QTest::newRow((accessor + " gives none").constData()) << standin << accessor << QString::fromLatin1(accessor);
        }
    }
    void aBrokenClientLibrary()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, none);
        QFETCH(QString, missing);

        const QString local = localFile(QStringLiteral("Gast.txt"), "Hallo");
        const QString folder = QStringLiteral("\\\\127.0.0.1\\USER01");
        net::setShareLibraryFile(library);
        qputenv("TALVEK_SMBC_STANDIN_NULL", none);
        struct Back {
            ~Back()
            {
                qunsetenv("TALVEK_SMBC_STANDIN_NULL");
                net::setShareLibraryFile(QString());
            }
        } back;
        struct Answers {
            net::ShareResult exists, copy, list;
            net::ShareReadResult read;
            QList<net::ShareEntry> entries;
        };
        // A client of its own on a worker of its own, gone with the worker: the layer's
        // workers keep the clients they made with the real library.
        const Answers a = onWorker([&] {
            net::ShareClient client(net::ShareSettings{}, 2000);
            Answers a;
            a.exists = client.exists(folder + QStringLiteral("\\Gast.txt"));
            a.read = client.readFile(folder + QStringLiteral("\\Gast.txt"), 50000);
            a.copy = client.copyInto(local, folder, true);
            a.list = client.list(QStringLiteral("smb://127.0.0.1/USER01/"), &a.entries);
            return a;
        });

        if (missing.isEmpty()) {
            QVERIFY2(a.exists.ok(), qPrintable(a.exists.detail));
            QVERIFY2(a.read.ok(), qPrintable(a.read.detail));
            QCOMPARE(a.read.body, QByteArray("Hallo"));
            QVERIFY2(a.copy.ok(), qPrintable(a.copy.detail));
            QVERIFY2(a.list.ok(), qPrintable(a.list.detail));
            QCOMPARE(a.entries.size(), 1);
            QCOMPARE(a.entries[0].name, QStringLiteral("Gast.txt"));
            return;
        }
        for (const net::ShareResult &r : {a.exists, net::ShareResult(a.read), a.copy, a.list}) {
            QCOMPARE(r.status, ShareStatus::NoClientLibrary);
            QVERIFY2(r.detail.contains(missing), qPrintable(r.detail));
        }
        QVERIFY(a.read.body.isEmpty());
        QVERIFY(a.entries.isEmpty());
    }

    // ---- against the local smbd (label smb)

    // The share server takes its port as the message server does: outside the range the
    // system hands out to outgoing connections.
    void serverPortLiesOutsideTheOutgoingRange()
    {
        NEED_SERVER();
        QCOMPARE(testing::portOutsideOutgoingRange(server.settings.smbPort), QString());
    }

    // A start that cannot write the programs' settings (a FIFO in their place) ends with an
    // error and leaves no smbd behind that nobody would stop.
    void serverStartWithUnwritableSettingsLeavesNoServer()
    {
        NEED_SERVER(); // smbd can run here
        QTemporaryDir dir, config;
        QVERIFY(QDir().mkpath(config.filePath(QStringLiteral("talvek"))));
        QCOMPARE(::mkfifo(QFile::encodeName(config.filePath(QStringLiteral("talvek/talvek.ini"))).constData(), 0600), 0);
        QString output;
        QVERIFY2(!testing::startServerScript(QStringLiteral("share-server"), dir.path(), config.path(), &output),
                 qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("FIFO")), qPrintable(output));
        // no process of this folder's server runs any more: the script waited for them to end
        const QList<int> left = testing::processesNaming(QDir(dir.path()).canonicalPath() + QStringLiteral("/smb.conf"));
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("pid %1 runs").arg(left.value(0))));
    }

    void readShareFile()
    {
        NEED_SERVER();
        const QByteArray text = "# Standart Sprecher  1#\r\nGr\xfc\xdf" "e aus dem Netz\r\n";
        QVERIFY(server.put(QStringLiteral("USER01"), QStringLiteral("read/Gast.txt"), text));
        net::ShareReadResult r = read(server.unc(QStringLiteral("USER01"), QStringLiteral("read\\Gast.txt")));
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QCOMPARE(r.body, text);
        QVERIFY(!r.truncated);

        // names with umlauts, blanks and '%' reach the same file on the server
        const QString odd = QStringLiteral("Grüße an 100% Gäste");
        QVERIFY(server.put(QStringLiteral("USER01"), odd + QStringLiteral("/Gast.txt"), "ungewöhnlich"));
        r = read(server.unc(QStringLiteral("USER01"), odd + QStringLiteral("\\Gast.txt")));
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QCOMPARE(r.body, QByteArray("ungewöhnlich"));

        // the cap of every fetch
        QVERIFY(server.put(QStringLiteral("USER01"), QStringLiteral("read/gross.txt"), QByteArray(60000, 'x')));
        r = read(server.unc(QStringLiteral("USER01"), QStringLiteral("read\\gross.txt")));
        QVERIFY(r.ok());
        QCOMPARE(r.body.size(), 50000);
        QVERIFY(r.truncated);
    }

    // Reads and copies on several workers at once, as two channels and the send window's
    // network mode run them: each gets its own file whole (the library is entered by one
    // worker at a time; inside it two at once would abort the process).
    void manyAtOnce()
    {
        NEED_SERVER();
        constexpr int kFiles = 6, kRounds = 8;
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(server.put(QStringLiteral("USER01"), QStringLiteral("many/%1.txt").arg(i),
                               QByteArray(2000 + i, char('a' + i))));
        // the guest writes as nobody
        QVERIFY(QFile::setPermissions(server.onDisk(QStringLiteral("USER01"), QStringLiteral("many")),
                                      QFileDevice::Permissions(0x7777)));
        const QString folder = server.unc(QStringLiteral("USER01"), QStringLiteral("many"));
        const QString file = localFile(QStringLiteral("Gast.txt"), "hin und her");
        int answers = 0, wrong = 0;
        QList<net::PendingShare> pending;
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kFiles; ++i) {
                pending << net::startShareRead(folder + QStringLiteral("\\%1.txt").arg(i), 50000, this,
                                               [&, i](const net::ShareReadResult &r) {
                                                   ++answers;
                                                   wrong += !r.ok() || r.body != QByteArray(2000 + i, char('a' + i));
                                               });
            }
            pending << net::startShareCopy(file, folder, true, this, [&](const net::ShareResult &r) {
                ++answers;
                wrong += !r.ok();
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(answers, kRounds * (kFiles + 1), 60000);
        QCOMPARE(wrong, 0);
    }

    void failuresHaveTheirCodes_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<ShareStatus>("status");
        QTest::newRow("missing file") << "USER01\\nichtda\\Gast.txt" << ShareStatus::NotFound;
        QTest::newRow("missing share") << "KEINEFREIGABE\\Gast.txt" << ShareStatus::NoSuchShare;
        QTest::newRow("guest on the account's share") << "KONTO\\Gast.txt" << ShareStatus::AccessDenied;
        QTest::newRow("unknown computer") << "@\\\\nosuchcomputer.invalid\\USER01\\Gast.txt" << ShareStatus::ComputerNotFound;
        QTest::newRow("bad address") << "@..\\x" << ShareStatus::BadAddress;
        QTest::newRow("a folder") << "USER01" << ShareStatus::BadAddress;
    }
    void failuresHaveTheirCodes()
    {
        NEED_SERVER();
        QFETCH(QString, address);
        QFETCH(ShareStatus, status);
        const QString unc = address.startsWith(u'@') ? address.mid(1) : server.unc(address);
        const net::ShareReadResult r = read(unc);
        QVERIFY2(r.status == status, qPrintable(net::shareMessage(r.status) + u' ' + r.detail));
        QVERIFY(r.body.isEmpty());
        QVERIFY(!net::shareMessage(r.status).isEmpty());
    }

    void copyNewReplaceAndRefuse()
    {
        NEED_SERVER();
        const QString folder = server.unc(QStringLiteral("USER-X"));
        QFile::remove(server.onDisk(QStringLiteral("USER-X"), QStringLiteral("Gast.txt")));
        const QString first = localFile(QStringLiteral("Gast.txt"), "erste Nachricht\r\n");
        net::ShareResult r = copy(first, folder, false);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QFile onDisk(server.onDisk(QStringLiteral("USER-X"), QStringLiteral("Gast.txt")));
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        QCOMPARE(onDisk.readAll(), QByteArray("erste Nachricht\r\n"));
        onDisk.close();

        // the question before replacing is the window's: the layer says Exists and writes nothing
        const QString second = localFile(QStringLiteral("Gast.txt"), "zweite\r\n");
        r = copy(second, folder, false);
        QCOMPARE(r.status, ShareStatus::Exists);
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        QCOMPARE(onDisk.readAll(), QByteArray("erste Nachricht\r\n"));
        onDisk.close();
        r = copy(second, folder, true);
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QVERIFY(onDisk.open(QIODevice::ReadOnly));
        QCOMPARE(onDisk.readAll(), QByteArray("zweite\r\n"));
        onDisk.close();
        // no temporary file is left behind
        QCOMPARE(QDir(server.onDisk(QStringLiteral("USER-X"), QString())).entryList(QDir::Files), QStringList{"Gast.txt"});

        // read-only share, missing share, a bad target: nothing written, codes for each
        QCOMPARE(copy(second, server.unc(QStringLiteral("NURLESEN")), true).status, ShareStatus::AccessDenied);
        QVERIFY(QDir(server.onDisk(QStringLiteral("NURLESEN"), QString())).entryList(QDir::Files).isEmpty());
        QCOMPARE(copy(second, server.unc(QStringLiteral("KEINEFREIGABE")), true).status, ShareStatus::NoSuchShare);
        QCOMPARE(copy(second, server.unc(QStringLiteral("USER-X"), QStringLiteral("..\\..")), true).status,
                 ShareStatus::BadAddress);
        QCOMPARE(copy(home.path() + QStringLiteral("/fehlt/Gast.txt"), folder, true).status, ShareStatus::Failed);
    }

    // A reader of the share's Gast.txt never sees half a message while copies replace it.
    void readerNeverSeesHalfACopy()
    {
        NEED_SERVER();
        const QString folder = server.unc(QStringLiteral("USER01"), QStringLiteral("ganz"));
        QDir().mkpath(server.onDisk(QStringLiteral("USER01"), QStringLiteral("ganz")));
        QFile::setPermissions(server.onDisk(QStringLiteral("USER01"), QStringLiteral("ganz")),
                              QFileDevice::Permissions(0x7777));
        const QByteArray a(3 * 1024 * 1024, 'a'), b(3 * 1024 * 1024, 'b');
        const QString fileA = localFile(QStringLiteral("Gast.txt"), a);
        const QString fileB = localFile(QStringLiteral("Gast.txt"), b);
        QVERIFY(copy(fileA, folder, true).ok());
        std::atomic<bool> stop{false};
        std::atomic<int> reads{0}, torn{0};
        const QString target = server.onDisk(QStringLiteral("USER01"), QStringLiteral("ganz/Gast.txt"));
        std::thread reader([&] {
            while (!stop) {
                QFile f(target);
                if (!f.open(QIODevice::ReadOnly))
                    continue; // between unlink and rename: no file, no half of one
                const QByteArray got = f.readAll();
                ++reads;
                if (got != a && got != b)
                    ++torn;
            }
        });
        for (int i = 0; i < 6; ++i)
            QVERIFY(copy(i % 2 ? fileA : fileB, folder, true).ok());
        stop = true;
        reader.join();
        QVERIFY(reads > 0);
        QCOMPARE(torn.load(), 0);
    }

    // The server goes away while a copy runs: a failure code, no crash, and the target keeps
    // its old whole text (the bytes went to the temporary name only).
    void serverStopsMidCopy()
    {
        NEED_SERVER();
        QTemporaryDir own;
        QFile::setPermissions(own.path(), QFileDevice::Permissions(0x7711));
        const QString dir = own.path() + QStringLiteral("/share");
        QString out;
        QVERIFY2(LocalShareServer::startInto(dir, own.path() + QStringLiteral("/config"), &out), qPrintable(out));
        const net::ShareSettings settings = net::ShareSettings::load(dir + QStringLiteral("/share.ini"));
        const QString target = dir + QStringLiteral("/shares/USER01/Gast.txt");
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("alte Nachricht\r\n");
        old.close();
        QFile::setPermissions(target, QFileDevice::Permissions(0x6666));
        const QString big = localFile(QStringLiteral("Gast.txt"), QByteArray(60 * 1024 * 1024, 'n'));
        auto copying = std::async(std::launch::async, [&] {
            return net::ShareClient(settings, 3000).copyInto(big, QStringLiteral("\\\\127.0.0.1\\USER01"), true);
        });
        // stop the server once the temporary file is growing
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const QFileInfo &f : QDir(dir + QStringLiteral("/shares/USER01")).entryInfoList(QDir::Files))
                    if (f.fileName() != u"Gast.txt" && f.size() > 0)
                        return true;
                return copying.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            20000));
        // The server ends at once, in the middle of the bytes: the library replaces a target
        // by removing it and renaming the temporary name, so a server that ends between those
        // two steps would take the old text with it; this test is about a copy cut short.
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile environ(QStringLiteral("/proc/%1/environ").arg(entry));
            if (!environ.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> entries = environ.readAll().split('\0');
            const bool ours = entries.contains("TALVEK_SHARE_SERVER=" + dir.toUtf8())
                || entries.contains("TALVEK_SHARE_SERVER=" + QFileInfo(dir).canonicalFilePath().toUtf8());
            if (ours && entry.toLongLong() > 1)
                ::kill(pid_t(entry.toLongLong()), SIGKILL);
        }
        QVERIFY(LocalShareServer::stopIn(dir));
        const net::ShareResult r = copying.get();
        if (r.ok())
            QSKIP("the copy was done before the server stopped");
        QVERIFY2(r.status == ShareStatus::Failed || r.status == ShareStatus::TimedOut
                     || r.status == ShareStatus::ComputerNotFound,
                 qPrintable(net::shareMessage(r.status) + u' ' + r.detail));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("alte Nachricht\r\n"));
    }

    void accountShare()
    {
        NEED_SERVER();
        QVERIFY(server.put(server.accountShare, QStringLiteral("Gast.txt"), "nur mit Konto\r\n"));
        const QString unc = server.unc(server.accountShare, QStringLiteral("Gast.txt"));
        net::ShareSettings withAccount = server.settings;
        withAccount.user = server.account;
        withAccount.password = server.accountPassword;
        net::ShareSettings wrong = withAccount;
        wrong.password = QStringLiteral("falsch");
        const auto readAs = [&](const net::ShareSettings &s) {
            return onWorker([&] { return net::ShareClient(s, 5000).readFile(unc, 50000); });
        };
        const net::ShareReadResult good = readAs(withAccount);
        QVERIFY2(good.ok(), qPrintable(good.detail));
        QCOMPARE(good.body, QByteArray("nur mit Konto\r\n"));
        QCOMPARE(readAs(server.settings).status, ShareStatus::AccessDenied);
        QCOMPARE(readAs(wrong).status, ShareStatus::AccessDenied);
        // with the account the copy goes in as well
        const QString file = localFile(QStringLiteral("Konto.txt"), "hin\r\n");
        const net::ShareResult r = onWorker(
            [&] { return net::ShareClient(withAccount, 5000).copyInto(file, server.unc(server.accountShare), true); });
        QVERIFY2(r.ok(), qPrintable(r.detail));
    }

    void listTheServer()
    {
        NEED_SERVER();
        const net::NetworkListResult root = children(std::nullopt);
        QVERIFY(root.ok());
        QCOMPARE(root.records.size(), 1);
        const net::NetworkListResult top = children(root.records[0]);
        QVERIFY2(top.ok(), qPrintable(top.detail));
        const QString computer = QStringLiteral("\\\\") + server.computer;
        NetworkRecord found;
        for (const NetworkRecord &r : top.records)
            if (r.remoteName == computer)
                found = r;
        QCOMPARE(found.displayType, int(NetworkRecord::Server));
        const net::NetworkListResult shares = children(found);
        QVERIFY2(shares.ok(), qPrintable(shares.detail));
        const QStringList listed = names(shares.records);
        QVERIFY2(listed.contains(QStringLiteral("3 ") + computer + QStringLiteral("\\USER01|Talvek Gastfreigabe")),
                 qPrintable(listed.join(u'\n')));
        QVERIFY(listed.contains(QStringLiteral("3 ") + computer + QStringLiteral("\\USER-X|")));
        for (const QString &l : listed)
            QVERIFY2(!l.section(u'|', 0, 0).endsWith(u'$'), qPrintable(l));

        NetworkRecord nobody = found;
        nobody.remoteName = QStringLiteral("\\\\nosuchcomputer.invalid");
        QCOMPARE(children(nobody).status, ShareStatus::ComputerNotFound);
    }

    // A silent peer on the share port: the library's time-out ends the read, off the caller.
    void silentComputerTimesOut()
    {
        test::RawServer silent;
        net::ShareSettings s;
        s.smbPort = silent.port();
        const net::ShareReadResult r = onWorker(
            [&] { return net::ShareClient(s, 700).readFile(QStringLiteral("\\\\127.0.0.1\\USER01\\Gast.txt"), 100); });
        QVERIFY2(r.status == ShareStatus::TimedOut || r.status == ShareStatus::ComputerNotFound,
                 qPrintable(net::shareMessage(r.status) + r.detail));
        QVERIFY(r.body.isEmpty());
    }

    void offlineFailsAtOnce()
    {
        net::setOffline(true);
        const net::ShareReadResult r = read(QStringLiteral("\\\\127.0.0.1\\USER01\\Gast.txt"));
        net::setOffline(false);
        QCOMPARE(r.status, ShareStatus::Offline);
    }

    // A computer that takes the connection and never answers: the answer TimedOut comes on
    // time through the suite's clock, while the library still waits on its worker.
    void answerComesOnTimeWhenTheLibraryHangs()
    {
        test::RawServer silent;
        net::ShareSettings s;
        s.smbPort = silent.port();
        QVERIFY(s.save(net::settingsFilePath()));
        const int before = net::shareTimeoutMs();
        net::setShareTimeoutMs(60000);
        bool came = false;
        ShareStatus status = ShareStatus::Ok;
        {
            TestClockGuard guard;
            const net::PendingShare pending =
                net::startShareRead(QStringLiteral("\\\\127.0.0.1\\USER01\\Gast.txt"), 100, this,
                                    [&](const net::ShareReadResult &r) {
                                        came = true;
                                        status = r.status;
                                    });
            QVERIFY(pending.isPending());
            // the watchdog counts from the request
            QCOMPARE(guard.clock.armedCount(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(silent.accepted() > 0, 20000); // the read hangs in the library
            guard.clock.advance(61999);
            QCoreApplication::processEvents();
            QVERIFY(!came);
            guard.clock.advance(1);
            QTRY_VERIFY(came);
            QCOMPARE(status, ShareStatus::TimedOut);
            QVERIFY(!pending.isPending());
        }
        net::setShareTimeoutMs(before);
        if (up)
            QVERIFY(server.settings.save(net::settingsFilePath()));
    }

    // A server that stalls inside the library: what the caller is told and what the share
    // holds agree, and a copy asked for behind the stalled one is not stuck behind it. The
    // copy queued behind counts from its request: it answers TimedOut by its own deadline,
    // while the first still hangs with a far longer time-out, and it never starts later. The
    // first, given up in its turn, never lands, also when the server goes on afterwards; and
    // a copy asked for once the server is back goes in whole.
    void stalledCopyAndItsAnswerAgree()
    {
        NEED_SERVER();
        test::TcpRelay relay(server.settings.smbPort);
        net::ShareSettings through = server.settings;
        through.smbPort = relay.port();
        QVERIFY(through.save(net::settingsFilePath()));
        const int before = net::shareTimeoutMs();
        const QString first = QStringLiteral("stall-%1-a").arg(QCoreApplication::applicationPid());
        const QString second = QStringLiteral("stall-%1-b").arg(QCoreApplication::applicationPid());
        for (const QString &folder : {first, second}) {
            QVERIFY(QDir().mkpath(server.onDisk(QStringLiteral("USER01"), folder)));
            QVERIFY(QFile::setPermissions(server.onDisk(QStringLiteral("USER01"), folder), QFileDevice::Permissions(0x7777)));
        }
        const QString stalled = localFile(QStringLiteral("Gast.txt"), "gestaut\r\n");
        const QString healed = localFile(QStringLiteral("Gast.txt"), "wieder da\r\n");
        QList<ShareStatus> answersA, answersB, answersC;
        {
            TestClockGuard guard;
            relay.hold(true);
            // the library's own time-out of the first stays far off while the relay holds
            net::setShareTimeoutMs(60000);
            const net::PendingShare a =
                net::startShareCopy(stalled, server.unc(QStringLiteral("USER01"), first), false, this,
                                    [&](const net::ShareResult &r) { answersA << r.status; });
            QTRY_VERIFY_WITH_TIMEOUT(relay.accepted() > 0, 20000); // the first is inside the library and stalls
            net::setShareTimeoutMs(3000);
            const net::PendingShare b =
                net::startShareCopy(stalled, server.unc(QStringLiteral("USER01"), second), false, this,
                                    [&](const net::ShareResult &r) { answersB << r.status; });
            QTRY_COMPARE(net::runningShareOperations(), 2);

            guard.clock.advance(3000 + 2000 - 1);
            QCoreApplication::processEvents();
            QVERIFY(answersB.isEmpty());
            guard.clock.advance(1);
            QTRY_COMPARE(answersB, QList<ShareStatus>{ShareStatus::TimedOut});
            QVERIFY(!b.isPending());
            // the first has not answered and still hangs; the second has left its wait
            QVERIFY(answersA.isEmpty());
            QVERIFY(a.isPending());
            QTRY_COMPARE(net::runningShareOperations(), 1);

            guard.clock.advance(60000 + 2000 - 5000);
            QTRY_COMPARE(answersA, QList<ShareStatus>{ShareStatus::TimedOut});
            QVERIFY(!a.isPending());

            relay.hold(false); // the server goes on: the given-up copy must not land now
            QTRY_COMPARE_WITH_TIMEOUT(net::runningShareOperations(), 0, 20000);
            net::setShareTimeoutMs(before);
            // the user tries again: without replacing, so a late copy of the second would show
            // as Exists
            const net::PendingShare c =
                net::startShareCopy(healed, server.unc(QStringLiteral("USER01"), second), false, this,
                                    [&](const net::ShareResult &r) { answersC << r.status; });
            QTRY_COMPARE_WITH_TIMEOUT(answersC, QList<ShareStatus>{ShareStatus::Ok}, 20000);
            QCOMPARE(answersA, QList<ShareStatus>{ShareStatus::TimedOut});
            QCOMPARE(answersB, QList<ShareStatus>{ShareStatus::TimedOut});
        }
        net::setShareTimeoutMs(before);
        QVERIFY(server.settings.save(net::settingsFilePath()));
        QCOMPARE(QDir(server.onDisk(QStringLiteral("USER01"), first)).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(QDir(server.onDisk(QStringLiteral("USER01"), second)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Gast.txt"});
        QCOMPARE(test::readBytes(server.onDisk(QStringLiteral("USER01"), second + QStringLiteral("/Gast.txt"))),
                 QByteArray("wieder da\r\n"));
    }

    // The central unit's channel reads "file://\\computer\share\Gast.txt" as it reads a server.
    void channelReadsShareFile()
    {
        NEED_SERVER();
        QVERIFY(server.put(QStringLiteral("USER01"), QStringLiteral("Gast.txt"), "Hallo Kanal\r\n"));
        receive::Channel channel(receive::channelSpec(1));
        QList<QString> failed;
        connect(&channel, &receive::Channel::fetchFailed, this, [&](const QString &e) { failed << e; });
        channel.setUrl(QStringLiteral("file://") + server.unc(QStringLiteral("USER01"), QStringLiteral("Gast.txt")));
        channel.fetch();
        QTRY_VERIFY_WITH_TIMEOUT(!channel.isFetching(), 20000);
        QCOMPARE(failed, QList<QString>());
        QCOMPARE(channel.text(), QStringLiteral("Hallo Kanal\r\n"));

        // a missing file is a transport failure: the text box keeps its text
        channel.setUrl(QStringLiteral("file://") + server.unc(QStringLiteral("USER01"), QStringLiteral("fehlt\\Gast.txt")));
        channel.fetch();
        QTRY_VERIFY_WITH_TIMEOUT(!channel.isFetching(), 20000);
        QCOMPARE(failed.size(), 1);
        QCOMPARE(channel.text(), QStringLiteral("Hallo Kanal\r\n"));
    }

    // "file://" + user name + "\Gast.txt": the own message file in the program folder.
    void fetchResolvesAgainstProgramFolder()
    {
        QDir().mkpath(files::programFolder() + QStringLiteral("/User-X"));
        QFile f(files::programFolder() + QStringLiteral("/User-X/Gast.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("eigener Text\r\n");
        f.close();
        net::FetchOptions o = net::defaultFetchOptions();
        o.yieldFirst = false;
        net::FetchResult r = net::fetch(QStringLiteral("file://user-x\\Gast.txt"), QStringLiteral("TalvekF-Z"), o);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.body, QByteArray("eigener Text\r\n"));
        for (const char *bad : {"file://..\\User-X\\Gast.txt", "file://User-X\\..\\..\\etc\\passwd", "file://C:\\x.txt",
                                "file://User-X\\Gast.txt\r\n"}) {
            r = net::fetch(QString::fromLatin1(bad), QStringLiteral("TalvekF-Z"), o);
            QVERIFY2(!r.ok && r.body.isEmpty(), bad);
        }
        // a share URL with a bad address is no text either
        r = net::fetch(QStringLiteral("file://\\\\\\\\127.0.0.1\\USER01\\Gast.txt"), QStringLiteral("TalvekF-Z"), o);
        QVERIFY(!r.ok);
    }

    // The program's end while a copy stalls in the library: the end stops the copy and waits
    // for its worker; nothing lands, no answer comes afterwards, and no operation starts
    // after it. (Last: the layer stays ended for this process.)
    void endWhileACopyRuns()
    {
        NEED_SERVER();
        test::TcpRelay relay(server.settings.smbPort);
        net::ShareSettings through = server.settings;
        through.smbPort = relay.port();
        QVERIFY(through.save(net::settingsFilePath()));
        net::setShareTimeoutMs(1000); // the stalled step comes back within the end's wait
        const QString folder = QStringLiteral("ende-%1").arg(QCoreApplication::applicationPid());
        QVERIFY(QDir().mkpath(server.onDisk(QStringLiteral("USER01"), folder)));
        QVERIFY(QFile::setPermissions(server.onDisk(QStringLiteral("USER01"), folder), QFileDevice::Permissions(0x7777)));
        const QString file = localFile(QStringLiteral("Gast.txt"), "zum Schluss\r\n");
        int answers = 0;
        TestClockGuard guard;
        relay.hold(true);
        const net::PendingShare running = net::startShareCopy(file, server.unc(QStringLiteral("USER01"), folder), true,
                                                              this, [&](const net::ShareResult &) { ++answers; });
        QTRY_VERIFY_WITH_TIMEOUT(relay.accepted() > 0, 20000); // inside the library, stalled
        const net::PendingShare queued = net::startShareCopy(file, server.unc(QStringLiteral("USER01"), folder), true,
                                                             this, [&](const net::ShareResult &) { ++answers; });
        QCOMPARE(net::runningShareOperations(), 2);

        net::shutDownShares();
        QCOMPARE(net::runningShareOperations(), 0); // both workers are over when the end returns
        relay.hold(false);
        QVERIFY(!running.isPending());
        QVERIFY(!queued.isPending());
        const net::PendingShare late = net::startShareCopy(file, server.unc(QStringLiteral("USER01"), folder), true,
                                                           this, [&](const net::ShareResult &) { ++answers; });
        QVERIFY(!late.isPending());
        QCOMPARE(net::runningShareOperations(), 0);
        guard.clock.advance(60000);
        QCoreApplication::processEvents();
        QCOMPARE(answers, 0);
        QVERIFY(server.settings.save(net::settingsFilePath()));
        QCOMPARE(QDir(server.onDisk(QStringLiteral("USER01"), folder)).entryList(QDir::Files | QDir::Hidden),
                 QStringList());
    }
};

QTEST_MAIN(TestShare)
#include "test_share.moc"
