// The local message server and the addresses the programs name by default: every default
// and built-in address of every program has its folder after "message-server start" (the
// list read from the table the programs compile in, and checked against what they compiled),
// a first send to the defaults arrives, and "message-server add" makes an address folder
// where the program reads and writes it, and refuses what no program would send to, making
// nothing anywhere. A server started again keeps its ports (taken outside the range for
// outgoing connections, so other programs' connections never take them), so a receiver and
// a sender that run across the restart keep working; it reads whatever stands as the
// programs' settings file, keeps what is not its own, and where it cannot write it, or it
// is no regular file, stops what it started.

#include "LocalServer.h"
#include "OutgoingConnections.h"
#include "ServerScript.h"
#include "addresses/DefaultAddresses.h"
#include "contact/ContactAddress.h"
#include "contact/ContactSender.h"
#include "contact/ContactVariant.h"
#include "files/Ansi.h"
#include "net/Address.h"
#include "net/Fetch.h"
#include "net/ServerSettings.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"
#include "send/FtpSession.h"
#include "clock/TestClock.h"
#include "tests/support/FetchSettling.h"
#include "tests/support/FileBytes.h"
#include "tests/support/Loopback.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

using namespace talvek;
using talvek::testing::LocalServer;

namespace {

struct Entry {
    QString folder;
    QString name;
    QString address;
    bool operator==(const Entry &) const = default;
};

QString sourceFile(const QString &relative)
{
    QString source = qEnvironmentVariable("TALVEK_SOURCE_DIR");
    if (source.isEmpty())
        source = QStringLiteral(TALVEK_TEST_SOURCE_DIR);
    return source + u'/' + relative;
}

// The lines of a table file that say something.
QStringList tableLines(const QString &relative)
{
    QFile f(sourceFile(relative));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines;
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            lines << line;
    }
    return lines;
}

// addresses/defaults.txt as the server script reads it: "[folder]", then "name address".
QList<Entry> defaultsFile()
{
    static const QRegularExpression folderLine(QStringLiteral("^\\[(/.*/)\\]$"));
    static const QRegularExpression entryLine(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)[ \\t]+(.+)$"));
    QList<Entry> entries;
    QString folder;
    for (const QString &line : tableLines(QStringLiteral("addresses/defaults.txt"))) {
        if (const auto m = folderLine.match(line); m.hasMatch()) {
            folder = m.captured(1);
        } else if (const auto e = entryLine.match(line); e.hasMatch() && !folder.isEmpty()) {
            entries << Entry{folder, e.captured(1), e.captured(2)};
        } else {
            entries << Entry{folder, QStringLiteral("<unreadable line>"), line};
        }
    }
    return entries;
}

// What the programs compiled in.
QList<Entry> compiledTable()
{
    QList<Entry> entries;
    for (const addresses::DefaultAddress &d : addresses::defaults::kDefaultAddressTable)
        entries << Entry{QString::fromUtf8(d.folder), QString::fromUtf8(d.name), QString::fromUtf8(d.address)};
    return entries;
}

// Every address that must have a folder: the category directory below /z/ and the defaults.
QList<Entry> everyAddress()
{
    QList<Entry> all;
    for (const QString &c : tableLines(QStringLiteral("addresses/categories.txt")))
        all << Entry{QString::fromLatin1(net::kTalvekReadFolder), QStringLiteral("category"), c};
    return all + defaultsFile();
}

// The FTP folder a program writes address into (the send unit's and the contact programs'
// own path functions).
QString ftpFolderOf(const Entry &e, const net::ServerSettings &s)
{
    if (e.folder == contact::talvekNR().serverFolder)
        return send::privateFolderPath(s.hostFolder, e.address);
    if (e.folder == contact::talvekOT().serverFolder)
        return send::ohneTextFolderPath(s.hostFolder, e.address);
    return send::talvekFolderPath(e.address);
}

// Every file, folder and link below root (links not followed), with its kind.
QStringList tree(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        out << (fi.isSymLink() ? QStringLiteral("link ") : fi.isDir() ? QStringLiteral("dir ") : QStringLiteral("file "))
                + fi.filePath().mid(root.size());
    }
    out.sort();
    return out;
}

struct Run {
    int code = -1;
    QString out;
    QString err;
};

Run script(const QStringList &arguments)
{
    QProcess p;
    p.start(testing::serverScript(QStringLiteral("message-server")), arguments);
    Run r;
    if (!p.waitForFinished(30000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// "message-server start|stop|status dir" with the programs' settings below configHome.
Run scriptFor(const QString &configHome, const QStringList &arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    p.setProcessEnvironment(env);
    p.start(testing::serverScript(QStringLiteral("message-server")), arguments);
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// The permission bits of path (the entry itself, a link not followed).
int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The type of what stands at path (S_IFREG, S_IFIFO, ...; a link followed where follow), 0
// where nothing does.
unsigned typeOf(const QString &path, bool follow)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    return (follow ? ::stat(p.constData(), &st) : ::lstat(p.constData(), &st)) == 0 ? st.st_mode & S_IFMT : 0;
}

// A socket listening on 127.0.0.1:port as another program would hold it; -1 when the port
// cannot be had.
int holdPort(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in a = test::loopbackAddress(port);
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

class TestMessageServer : public QObject {
    Q_OBJECT
    QTemporaryDir scratch; // the fresh server's folder, its programs' settings, what lies beside it
    QString freshDir;
    net::ServerSettings fresh;
    QString freshWebRoot;

    // The send unit's session on the fresh server; its message boxes go to messages.
    void openSession(send::FtpSession &s, QStringList &messages)
    {
        s.setSettings(fresh);
        s.setOptions({3000, 20000});
        connect(&s, &send::FtpSession::messageBox, this, [&messages](const QString &t) { messages << t; });
        s.open();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        freshDir = scratch.filePath(QStringLiteral("srv"));
        QString out;
        QVERIFY2(LocalServer::startInto(freshDir, scratch.filePath(QStringLiteral("config")), &out), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("no folder")), qPrintable(out));
        fresh = net::ServerSettings::load(freshDir + QStringLiteral("/server.ini"));
        freshWebRoot = freshDir + QStringLiteral("/root/html");
        qputenv("TALVEK_HOME", scratch.filePath(QStringLiteral("home")).toUtf8());
        QDir().mkpath(scratch.filePath(QStringLiteral("home")));
    }
    void cleanupTestCase() { LocalServer::stopIn(freshDir); }

    // The ports a server takes for itself lie outside the range the system hands out to
    // outgoing connections, so no other program's connection takes one while the server is
    // stopped; a port it had inside that range it keeps, where it is free.
    void portsLieOutsideTheOutgoingRange()
    {
        QCOMPARE(testing::portOutsideOutgoingRange(fresh.httpPort), QString());
        QCOMPARE(testing::portOutsideOutgoingRange(fresh.ftpPort), QString());

        const QString dir = scratch.filePath(QStringLiteral("innen"));
        const QString config = scratch.filePath(QStringLiteral("innen-config"));
        struct Stop {
            QString dir;
            ~Stop() { LocalServer::stopIn(dir); }
        } stopAtEnd{dir};
        // A server that had a port inside the range (a free one the system gave) keeps it.
        const int inside = test::freeLoopbackPort();
        QVERIFY(!testing::portOutsideOutgoingRange(inside).isEmpty());
        QVERIFY(writeFile(dir + QStringLiteral("/http.port"), QByteArray::number(inside) + '\n'));
        const Run r = scriptFor(config, {QStringLiteral("start"), dir});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const net::ServerSettings server = net::ServerSettings::load(dir + QStringLiteral("/server.ini"));
        QCOMPARE(server.httpPort, inside);
        QCOMPARE(testing::portOutsideOutgoingRange(server.ftpPort), QString());
    }

    // The table the server reads is the one the programs compiled, entry for entry; each
    // program takes its defaults from it, below the folder it reads and writes them; every
    // address is one the programs would send to.
    void compiledTableIsTheServersTable()
    {
        const QList<Entry> file = defaultsFile();
        QVERIFY(!file.isEmpty());
        QCOMPARE(compiledTable(), file);

        QStringList nr, ot;
        for (const Entry &e : file) {
            QVERIFY2(net::isSafeAddress(e.address), qPrintable(e.address));
            if (e.name == u"contactNR") {
                QCOMPARE(e.folder, contact::talvekNR().serverFolder);
                nr << e.address;
            } else if (e.name == u"contactOT") {
                QCOMPARE(e.folder, contact::talvekOT().serverFolder);
                ot << e.address;
            } else {
                // talvek's units read below /z/ and send below /html/z/
                QCOMPARE(e.folder, QString::fromLatin1(net::kTalvekReadFolder));
            }
        }
        QCOMPARE(contact::talvekNR().builtInAddresses, nr);
        QCOMPARE(contact::talvekOT().builtInAddresses, ot);
    }

    // After start, on the server the tests run against (tools/run-tests starts it) and on a
    // fresh one: the folder of every category and every default is there, and the program's
    // own FTP path into it is entered without a message.
    void everyDefaultHasItsFolder()
    {
        LocalServer shared;
        QString error;
        QVERIFY2(shared.ensure(&error), qPrintable(error));
        const QList<Entry> all = everyAddress();
        QVERIFY(all.size() > 92);
        for (const QString &webRoot : {shared.webRoot, freshWebRoot})
            for (const Entry &e : all)
                QVERIFY2(QFileInfo(webRoot + e.folder + e.address).isDir(),
                         qPrintable(webRoot + e.folder + e.address));

        send::FtpSession s;
        QStringList messages;
        openSession(s, messages);
        QVERIFY(s.isOpen());
        for (const Entry &e : defaultsFile()) {
            const QString folder = ftpFolderOf(e, fresh);
            QVERIFY2(!folder.isEmpty(), qPrintable(e.address));
            s.setFolderPath(folder);
            s.refreshListing();
            QVERIFY2(messages.isEmpty() && s.lastError() == send::FtpError::None,
                     qPrintable(folder + u' ' + messages.join(u'|')));
        }
        // what a missing folder gives (the check above can fail)
        s.setFolderPath(send::privateFolderPath(fresh.hostFolder, QStringLiteral("keine-solche-nummer")));
        s.refreshListing();
        QCOMPARE(messages, QStringList{send::ftptext::kNoContact});
        s.close();
    }

    // The first send to the hub's default address on a fresh server arrives where channel 1
    // reads it, through the send unit's session; no "Kein Kontakt möglich ! Falsche Adresse ?".
    void firstSendToTheHubsDefaultArrives()
    {
        const QString address = addresses::defaultAddress(addresses::defaults::hubChannel1);
        send::FtpSession s;
        QStringList messages;
        openSession(s, messages);
        QVERIFY(s.isOpen());
        const QString local = scratch.filePath(QStringLiteral("hub"));
        const QString text = QStringLiteral("# Standart Sprecher  1#\r\nHallo Test\r\n");
        QVERIFY(writeFile(local + QStringLiteral("/Gast.txt"), files::toAnsi(text)));
        s.setFolderForAddress(address);
        QSignalSpy finished(&s, &send::FtpSession::uploadFinished);
        s.uploadMarkedFiles(local, {QStringLiteral("Gast.txt")});
        QCOMPARE(messages, QStringList());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        const QString url = net::messageUrl(fresh, net::kTalvekReadFolder, address, QStringLiteral("Gast.txt"));
        QCOMPARE(net::FetchText(url, QStringLiteral("TalvekF-Z")), QString(text).replace("\r\n", "\n"));
        s.close();
    }

    // Each contact program's first built-in number takes a message on a fresh server and its
    // partner's poll URL reads it.
    void firstContactSendToABuiltInNumberArrives_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("Talvek-NR") << "Talvek-NR";
        QTest::newRow("Talvek-OT") << "Talvek-OT";
    }
    void firstContactSendToABuiltInNumberArrives()
    {
        QFETCH(QString, program);
        const contact::ContactVariant &variant = contact::contactVariantNamed(program);
        contact::setContactVariant(variant);
        struct Back {
            ~Back() { contact::setContactVariant(contact::talvekNR()); }
        } back;
        QVERIFY(!variant.builtInAddresses.isEmpty());
        const QString number = variant.builtInAddresses.first();

        contact::ContactSender s;
        s.setSettings(fresh);
        s.session().setOptions({3000, 20000});
        QStringList messages;
        connect(&s, &contact::ContactSender::messageBox, this, [&](const QString &t) { messages << t; });
        QSignalSpy finished(&s, &contact::ContactSender::uploadFinished);
        s.setAddress(number);
        s.open();
        QVERIFY(s.isOpen());
        QVERIFY(s.writeMessage({program + QStringLiteral(" an ") + number}));
        s.upload();
        QCOMPARE(messages, QStringList());
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(net::FetchText(contact::pollUrlFor(fresh, number), QStringLiteral("Talvek-Private")).trimmed(),
                 program + QStringLiteral(" an ") + number);
        s.close();
    }

    // "add": an address is refused exactly when the programs would not send to it (the one
    // rule of net/Address.h); a refused one says why, exits 2 and makes nothing anywhere; an
    // accepted one makes its folder below its program's folder and nothing else.
    void add_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("folder"); // below the web root; empty: refused
        QTest::newRow("parent") << ".." << "" << "";
        QTest::newRow("slash") << "/" << "" << "";
        QTest::newRow("absolute") << "/abs" << "" << "";
        QTest::newRow("absolute, contact") << "/etc" << "--contact-nr" << "";
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("empty, contact") << "" << "--contact-ot" << "";
        QTest::newRow("parent inside") << "a/../b" << "" << "";
        QTest::newRow("parent inside, contact") << "a/../../../x" << "--contact-nr" << "";
        QTest::newRow("parent at the end") << "soz/.." << "" << "";
        QTest::newRow("control character") << "a\x01" "b" << "" << "";
        QTest::newRow("line feed") << "neu\nzeile" << "--contact-nr" << "";
        QTest::newRow("escape") << "a\x1b[2Jb" << "" << "";
        QTest::newRow("right-to-left override") << QStringLiteral("a\u202Eb") << "" << "";
        QTest::newRow("backslash") << "a\\b" << "" << "";
        QTest::newRow("backslash parent") << "..\\..\\x" << "" << "";
        QTest::newRow("drive") << "C:x" << "" << "";
        QTest::newRow("trailing slash") << "soz/" << "" << "";
        QTest::newRow("doubled slash") << "a//b" << "" << "";
        QTest::newRow("dot folder") << "a/./b" << "" << "";
        QTest::newRow("leading blank") << " a" << "" << "";
        QTest::newRow("talvek") << "eigene/adresse" << "" << "z/eigene/adresse";
        QTest::newRow("Talvek-NR") << "4711" << "--contact-nr" << "p/private/4711";
        QTest::newRow("Talvek-OT") << "4711" << "--contact-ot" << "ot/ohnetext/otot/4711";
        QTest::newRow("blank and umlaut") << "Anna Müller" << "--contact-nr" << "p/private/Anna Müller";
        QTest::newRow("leading dash, after --") << "-x" << "--" << "z/-x";
    }
    void add()
    {
        QFETCH(QString, address);
        QFETCH(QString, option);
        QFETCH(QString, folder);
        const bool accepted = !folder.isEmpty();
        QCOMPARE(net::isSafeAddress(address), accepted);

        const QStringList before = tree(scratch.path());
        QStringList arguments{QStringLiteral("add"), freshDir};
        if (option == u"--")
            arguments << option << address;
        else
            arguments << address << (option.isEmpty() ? QStringList() : QStringList{option});
        const Run r = script(arguments);
        const QStringList after = tree(scratch.path());
        if (!accepted) {
            QCOMPARE(r.code, 2);
            QVERIFY2(r.err.startsWith(QStringLiteral("message-server: refused address")), qPrintable(r.err));
            QVERIFY2(!r.err.contains(u'\x1b') && !r.err.contains(u'\x01'), qPrintable(r.err)); // shown as codes
            QCOMPARE(after, before);
            return;
        }
        QCOMPARE(r.code, 0);
        QVERIFY2(QFileInfo(freshWebRoot + u'/' + folder).isDir(), qPrintable(r.out + r.err));
        // nothing new but the folder and the parents it needed
        const QString webRoot = QStringLiteral("dir /srv/root/html/");
        for (const QString &entry : after)
            QVERIFY2(before.contains(entry)
                         || (entry.startsWith(webRoot) && (folder + u'/').startsWith(entry.mid(webRoot.size()) + u'/')),
                     qPrintable(entry));
        // the second time it is there already, and says so
        const Run again = script(arguments);
        QCOMPARE(again.code, 0);
        QVERIFY2(again.out.contains(QStringLiteral("was there")), qPrintable(again.out));
    }

    // "add" never makes a folder through a link or over a file standing in its way, even
    // one placed in the web root by hand, and says so; wrong calls say how it is called.
    void addStaysInsideAndExplains()
    {
        const QString outside = scratch.filePath(QStringLiteral("aussen"));
        QVERIFY(QDir().mkpath(outside));
        QVERIFY(QFile::link(outside, freshWebRoot + QStringLiteral("/z/verweis")));
        QVERIFY(writeFile(freshWebRoot + QStringLiteral("/p/private/datei"), "x"));
        const QStringList before = tree(scratch.path());

        struct Case {
            QStringList arguments;
            int code;
            QString says;
        };
        const QList<Case> cases = {
            {{"add", freshDir, "verweis/neu"}, 1, "is a link or no folder"},
            {{"add", freshDir, "verweis"}, 1, "is a link or no folder"},
            {{"add", freshDir, "datei/neu", "--contact-nr"}, 1, "is a link or no folder"},
            {{"add", scratch.filePath("gibt-es-nicht"), "a"}, 1, "is no message server folder"},
            {{"add", freshDir}, 2, "usage: message-server"},
            {{"add", freshDir, "a", "b"}, 2, "usage: message-server"},
            {{"add", freshDir, "a", "--kontakt"}, 2, "unknown option --kontakt"},
            {{"hinzu", freshDir, "a"}, 2, "usage: message-server"},
        };
        for (const Case &c : cases) {
            const Run r = script(c.arguments);
            QVERIFY2(r.code == c.code && r.err.contains(c.says),
                     qPrintable(c.arguments.join(u' ') + QStringLiteral(": ") + QString::number(r.code) + u' ' + r.err));
            QCOMPARE(tree(scratch.path()), before);
        }
        QVERIFY(QDir(outside).isEmpty());
        QFile::remove(freshWebRoot + QStringLiteral("/z/verweis"));
        QFile::remove(freshWebRoot + QStringLiteral("/p/private/datei"));
    }

    // An address added by hand is served at once: a message put into it is read back.
    void addedFolderTakesASend()
    {
        QCOMPARE(script({QStringLiteral("add"), freshDir, QStringLiteral("9876"), QStringLiteral("--contact-nr")}).code, 0);
        contact::ContactSender s;
        s.setSettings(fresh);
        s.session().setOptions({3000, 20000});
        QStringList messages;
        connect(&s, &contact::ContactSender::messageBox, this, [&](const QString &t) { messages << t; });
        s.setAddress(QStringLiteral("9876"));
        s.open();
        QVERIFY(s.writeMessage({QStringLiteral("angekommen")}));
        s.upload();
        QCOMPARE(messages, QStringList());
        QCOMPARE(net::FetchText(contact::pollUrlFor(fresh, QStringLiteral("9876")), QStringLiteral("Talvek-Private")).trimmed(),
                 QStringLiteral("angekommen"));
        s.close();
    }

    // Two programs started at once each start the server of one folder: both starts end
    // well, with one pair of servers that both name.
    void twoStartsAtOnceShareOneServer()
    {
        const QString dir = scratch.filePath(QStringLiteral("zugleich"));
        const QString config = scratch.filePath(QStringLiteral("config-zugleich"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        QProcess first, second;
        for (QProcess *p : {&first, &second}) {
            p->setProcessEnvironment(env);
            p->start(testing::serverScript(QStringLiteral("message-server")), {QStringLiteral("start"), dir});
        }
        QVERIFY(first.waitForFinished(60000) && second.waitForFinished(60000));
        const QString one = QString::fromUtf8(first.readAllStandardOutput());
        const QString other = QString::fromUtf8(second.readAllStandardOutput());
        QVERIFY2(first.exitCode() == 0 && second.exitCode() == 0,
                 qPrintable(one + QString::fromUtf8(first.readAllStandardError()) + other +
                            QString::fromUtf8(second.readAllStandardError())));
        QCOMPARE(one.section(u' ', 2, 3), other.section(u' ', 2, 3)); // the same two addresses
        QCOMPARE(scriptFor(config, {QStringLiteral("status"), dir}).code, 0);
        QCOMPARE(scriptFor(config, {QStringLiteral("stop"), dir}).code, 0);
        QVERIFY(scriptFor(config, {QStringLiteral("status"), dir}).code != 0);
    }

    // A receiver polls an address and a sender's session stands while the server is
    // started again (stopped and started, started twice, or started while it runs): the
    // ports stay, the settings keep naming them, and the next message uploaded through the
    // sender's session, with the settings it had, arrives at the receiver's next poll.
    void restartKeepsTheServerOfRunningPrograms_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("busy"); // other programs open connections all the while
        QTest::newRow("stop, start") << QStringList{"stop", "start"} << false;
        QTest::newRow("stop, start, start") << QStringList{"stop", "start", "start"} << false;
        QTest::newRow("start while it runs, twice") << QStringList{"start", "start"} << false;
        QTest::newRow("stop, start among outgoing connections") << QStringList{"stop", "start"} << true;
    }
    void restartKeepsTheServerOfRunningPrograms()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, busy);
        const QString config = scratch.filePath(QStringLiteral("config"));
        const QString address = QStringLiteral("neustart/%1").arg(QTest::currentDataTag()).replace(u',', u'-').replace(u' ', u'-');
        QCOMPARE(script({QStringLiteral("add"), freshDir, address}).code, 0);

        TestClockGuard guard;
        test::answerEachTick(guard.clock);
        receive::Channel channel(receive::channelSpec(1));
        QStringList arrived, failures;
        connect(&channel, &receive::Channel::newMessage, this, [&](const QString &t) { arrived << t; });
        connect(&channel, &receive::Channel::fetchFailed, this, [&](const QString &e) { failures << e; });
        channel.setUrl(net::messageUrl(fresh, net::kTalvekReadFolder, address, QStringLiteral("Gast.txt")));

        send::FtpSession sender;
        QStringList messages;
        openSession(sender, messages);
        QVERIFY(sender.isOpen());
        sender.setFolderForAddress(address);
        const QString local = scratch.filePath(QStringLiteral("neustart"));
        const auto send = [&](const QString &text) {
            QVERIFY(writeFile(local + QStringLiteral("/Gast.txt"), files::toAnsi(text)));
            QSignalSpy finished(&sender, &send::FtpSession::uploadFinished);
            sender.uploadMarkedFiles(local, {QStringLiteral("Gast.txt")});
            QCOMPARE(messages, QStringList());
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished.first().first().toBool(), true);
        };

        send(QStringLiteral("vor dem Neustart"));
        if (QTest::currentTestFailed())
            return;
        channel.start();
        guard.clock.advance(receive::kPollMs);
        QCOMPARE(arrived, QStringList{QStringLiteral("vor dem Neustart")});

        std::optional<test::OutgoingConnections> others;
        if (busy)
            others.emplace();
        for (const QString &step : steps) {
            const Run r = scriptFor(config, {step, freshDir});
            QVERIFY2(r.code == 0, qPrintable(step + u' ' + r.err));
            QVERIFY2(!r.err.contains(QStringLiteral("taken")), qPrintable(r.err));
        }
        if (others) {
            others->stop();
            QVERIFY(others->made() > 0);
        }
        const net::ServerSettings after = net::ServerSettings::load(freshDir + QStringLiteral("/server.ini"));
        QCOMPARE(after.httpPort, fresh.httpPort);
        QCOMPARE(after.ftpPort, fresh.ftpPort);
        const net::ServerSettings programs = net::ServerSettings::load(config + QStringLiteral("/talvek/talvek.ini"));
        QCOMPARE(programs.httpPort, fresh.httpPort);
        QCOMPARE(programs.ftpPort, fresh.ftpPort);

        send(QStringLiteral("nach dem Neustart"));
        if (QTest::currentTestFailed())
            return;
        guard.clock.advance(receive::kPollMs);
        QCOMPARE(arrived, (QStringList{QStringLiteral("vor dem Neustart"), QStringLiteral("nach dem Neustart")}));
        QCOMPARE(failures, QStringList());
        channel.stop();
        sender.close();
        QVERIFY(test::settleFetches());
    }

    // Where something else holds a port the server had, it takes a free one for that
    // server only and says so; the settings name the new port.
    void aTakenPortIsReplacedAndSaid()
    {
        const QString dir = scratch.filePath(QStringLiteral("besetzt"));
        const QString config = scratch.filePath(QStringLiteral("besetzt-config"));
        struct Stop {
            QString dir;
            ~Stop() { LocalServer::stopIn(dir); }
        } stopAtEnd{dir};
        QCOMPARE(scriptFor(config, {QStringLiteral("start"), dir}).code, 0);
        const net::ServerSettings before = net::ServerSettings::load(dir + QStringLiteral("/server.ini"));
        QCOMPARE(scriptFor(config, {QStringLiteral("stop"), dir}).code, 0);

        const int held = holdPort(before.httpPort);
        QVERIFY(held >= 0);
        const Run r = scriptFor(config, {QStringLiteral("start"), dir});
        ::close(held);
        QCOMPARE(r.code, 0);
        const net::ServerSettings after = net::ServerSettings::load(dir + QStringLiteral("/server.ini"));
        QVERIFY(after.httpPort != before.httpPort);
        QCOMPARE(after.ftpPort, before.ftpPort);
        QVERIFY2(r.err.contains(QStringLiteral("port %1 (http) is taken by another program").arg(before.httpPort))
                     && r.err.contains(QString::number(after.httpPort)) && !r.err.contains(QStringLiteral("(ftp)")),
                 qPrintable(r.err));
        QCOMPARE(net::ServerSettings::load(config + QStringLiteral("/talvek/talvek.ini")).httpPort, after.httpPort);
    }

    // Whatever stands where the programs' settings file belongs: the server reads it,
    // keeps the bytes of every other group and writes its [Server] group (through a link,
    // which stays); where nothing can be written, or what stands there is no regular file
    // (never opened, so a FIFO cannot hold the start), it says so, exit 1, leaves it as it
    // stands, and the servers it started are stopped again. A settings folder it makes is
    // the user's only. Started again while other programs open connections, the server
    // keeps its ports and the file stays as it is.
    void settingsFileAsItStands_data()
    {
        QTest::addColumn<QString>("kind"); // what stands at talvek.ini
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("kept"); // what stands before the new [Server] group
        QTest::addColumn<bool>("written");
        QTest::addColumn<QString>("refusal"); // where not written: what the start says stands there

        const QByteArray windows = "[General]\r\nName=M\xfcller\r\nStra\xdf" "e=Hauptstra\xdf" "e 1\r\n\r\n";
        const QByteArray utf8 = "\xef\xbb\xbf[General]\nName=M\xc3\xbcller \xe2\x82\xac\n\n[Fenster]\nBreite=800\n";
        const QByteArray broken = "[Klang]\nLautst\xe4rke=\xc3\x28\xff\xfe\nx=\x80\x81y\n";
        const QByteArray old = "[Server]\r\nHost=127.0.0.1\r\nHttpPort=1\r\nFtpPort=2\r\n";

        const QString none;
        QTest::newRow("nothing there") << "none" << QByteArray() << QByteArray() << true << none;
        QTest::newRow("Windows-1252 byte") << "file" << windows << windows << true << none;
        QTest::newRow("Windows-1252, old [Server] between")
            << "file" << (windows + old + "\r\n[Fenster]\r\nTitel=Gr\xfc\xdf" "e\r\n")
            << (windows + "[Fenster]\r\nTitel=Gr\xfc\xdf" "e\r\n\r\n") << true << none;
        QTest::newRow("UTF-8 with mark") << "file" << utf8 << (utf8 + "\n") << true << none;
        QTest::newRow("broken bytes, no line end at the end")
            << "file" << (broken + "[Ende]\nz=\xc3") << (broken + "[Ende]\nz=\xc3\n\n") << true << none;
        QTest::newRow("a folder in its place") << "folder" << QByteArray() << QByteArray() << false << "a folder";
        QTest::newRow("a link to a file") << "link" << windows << windows << true << none;
        QTest::newRow("a link to nowhere") << "dangling link" << QByteArray() << QByteArray() << true << none;
        QTest::newRow("a link to a folder") << "link to folder" << QByteArray() << QByteArray() << false << "a folder";
        QTest::newRow("a FIFO in its place") << "fifo" << QByteArray() << QByteArray() << false << "a FIFO";
        QTest::newRow("a link to a FIFO") << "link to fifo" << QByteArray() << QByteArray() << false << "a FIFO";
        QTest::newRow("a socket in its place") << "socket" << QByteArray() << QByteArray() << false << "a socket";
        QTest::newRow("a link to a device") << "link to device" << QByteArray() << QByteArray() << false << "a device";
    }
    void settingsFileAsItStands()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, kept);
        QFETCH(bool, written);
        QFETCH(QString, refusal);

        QTemporaryDir place;
        QVERIFY(place.isValid());
        const QString dir = place.filePath(QStringLiteral("srv"));
        const QString config = place.filePath(QStringLiteral("config"));
        const QString folder = config + QStringLiteral("/talvek");
        const QString ini = folder + QStringLiteral("/talvek.ini");
        const QString target = place.filePath(QStringLiteral("anderswo/talvek.ini"));
        struct Stop {
            QString dir;
            ~Stop() { LocalServer::stopIn(dir); }
        } stopAtEnd{dir};

        if (kind != u"none")
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        if (kind == u"file")
            QVERIFY(writeFile(ini, bytes));
        else if (kind == u"folder")
            QVERIFY(QDir().mkpath(ini + QStringLiteral("/drin")));
        else if (kind == u"link")
            QVERIFY(writeFile(target, bytes) && QFile::link(target, ini));
        else if (kind == u"dangling link")
            QVERIFY(QFile::link(target, ini));
        else if (kind == u"link to folder")
            QVERIFY(QDir().mkpath(target + QStringLiteral("/drin")) && QFile::link(target, ini));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
        else if (kind == u"link to fifo")
            QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0 && QFile::link(target, ini));
        else if (kind == u"socket") {
            // a socket's file stays after the socket is closed
            sockaddr_un a{};
            a.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(ini);
            QVERIFY(size_t(path.size()) < sizeof a.sun_path);
            std::memcpy(a.sun_path, path.constData(), size_t(path.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const int bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&a), sizeof a);
            ::close(fd);
            QCOMPARE(bound, 0);
        } else if (kind == u"link to device") {
            // a null device of the test's own (never the computer's /dev/null)
            if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
                QSKIP("no device node can be made here");
            QVERIFY(QFile::link(target, ini));
        }
        const unsigned typeBefore = typeOf(ini, true);
        const unsigned entryBefore = typeOf(ini, false);

        const Run r = scriptFor(config, {QStringLiteral("start"), dir});
        if (!written) {
            if (kind.contains(u"fifo")) {
                // A start that waits for a writer (it failed above by its time-out) gets one
                // that writes nothing, so it ends.
                const int fd = ::open(QFile::encodeName(ini).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            }
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains(QStringLiteral("the settings file %1 cannot be written: %2 stands in its place\n")
                                        .arg(ini, refusal))
                         && r.err.contains(QStringLiteral("stopped again")) && !r.err.contains(QStringLiteral("Traceback")),
                     qPrintable(r.err));
            QVERIFY(script({QStringLiteral("status"), dir}).code != 0);
            // left as it stood
            QCOMPARE(typeOf(ini, true), typeBefore);
            QCOMPARE(typeOf(ini, false), entryBefore);
            if (kind.contains(u"folder"))
                QVERIFY(QFileInfo(ini + QStringLiteral("/drin")).isDir());
            return;
        }
        QVERIFY2(r.code == 0 && !r.err.contains(QStringLiteral("Traceback")), qPrintable(r.err));
        QCOMPARE(script({QStringLiteral("status"), dir}).code, 0);
        const bool link = kind.contains(u"link");
        QCOMPARE(QFileInfo(ini).isSymLink(), link);
        const QString file = link ? target : ini;
        const QByteArray now = test::readBytes(file);
        QVERIFY2(now.startsWith(kept), now.constData());
        QVERIFY2(now.mid(kept.size()).startsWith("[Server]"), now.constData());
        QCOMPARE(now.count("[Server]"), 1);
        const net::ServerSettings server = net::ServerSettings::load(dir + QStringLiteral("/server.ini"));
        const net::ServerSettings programs = net::ServerSettings::load(ini);
        QCOMPARE(programs.httpPort, server.httpPort);
        QCOMPARE(programs.ftpPort, server.ftpPort);
        QCOMPARE(programs.password, server.password);
        QCOMPARE(modeOf(file), 0600);
        if (kind == u"none")
            QCOMPARE(modeOf(folder), 0700);

        // Read again at the next start, among other programs' outgoing connections, it
        // stays as it is.
        test::OutgoingConnections others;
        QCOMPARE(scriptFor(config, {QStringLiteral("stop"), dir}).code, 0);
        QCOMPARE(scriptFor(config, {QStringLiteral("start"), dir}).code, 0);
        others.stop();
        QVERIFY(others.made() > 0);
        QCOMPARE(test::readBytes(file), now);
    }
};

QTEST_GUILESS_MAIN(TestMessageServer)
#include "test_message_server.moc"
