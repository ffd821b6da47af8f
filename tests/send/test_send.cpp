// The FTP session against the local message server (real FTP and HTTP on loopback), and
// the remote listing's pure parts.

#include "tests/support/FileBytes.h"
#include "tests/support/PathChecks.h"
#include "LocalServer.h"
#include "RawServer.h"
#include "FtpStallRelay.h"
#include "TcpRelay.h"
#include "clock/TestClock.h"
#include "files/Ansi.h"
#include "net/Fetch.h"
#include "net/Offline.h"
#include "send/FtpSession.h"
#include "send/RemoteListing.h"
#include "send/UploadNames.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <sys/mount.h>
#include <sys/stat.h>


using namespace talvek;
using namespace talvek::send;
using talvek::testing::LocalServer;

using talvek::test::writeRaw;

namespace {

// What the window would show: every status text and every message box, in order.
struct Recorder {
    explicit Recorder(FtpSession &s)
    {
        QObject::connect(&s, &FtpSession::statusChanged, [this](const QString &t) { statuses << t; });
        QObject::connect(&s, &FtpSession::messageBox, [this](const QString &t) { messages << t; });
    }
    void clear()
    {
        statuses.clear();
        messages.clear();
    }
    QStringList statuses;
    QStringList messages;
};

QByteArray readAll(const QString &path) { return test::readBytes(path); }

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Sets a file's last write to secondsAgo before now (the local server shares this clock).
bool writtenAgo(const QString &path, int secondsAgo)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite)
        && f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-secondsAgo), QFileDevice::FileModificationTime);
}

// What the status line may show: the window's own texts, or a refusal of the server as it
// came ("530 ..."). A text of the FTP library ("7 Failed to connect to ...") is neither.
bool isShownText(const QString &status)
{
    static const QStringList own = {ftptext::kConnecting,   ftptext::kConnectFailed, ftptext::kSettingFolder,
                                    ftptext::kUploading,    ftptext::kDownloading,   ftptext::kSorting,
                                    ftptext::kLogOff,       ftptext::kClickConnect,  ftptext::kOk,
                                    ftptext::kUploadDone,   ftptext::kNoContact,     ftptext::kUploadError,
                                    ftptext::kDownloadError};
    static const QRegularExpression serverRefusal(QStringLiteral("^[45]\\d\\d [^\\d]"));
    return own.contains(status) || serverRefusal.match(status).hasMatch();
}

QByteArray allBytes(int repeat)
{
    QByteArray b;
    for (int r = 0; r < repeat; ++r)
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
    return b;
}


} // namespace

class TestSend : public QObject {
    Q_OBJECT
    LocalServer server;
    QTemporaryDir local; // the program folder of the sending side

    QString freshAddress(const QString &stem) { return server.freshAddress(QStringLiteral("test-send"), stem); }
    QString onServer(const QString &address, const QString &name) const { return server.onServer(address, name); }
    void configure(FtpSession &s)
    {
        s.setSettings(server.settings);
        s.setOptions({3000, 20000});
    }
    // The session talks to the server through relay.
    void configureThrough(FtpSession &s, const talvek::test::TcpRelay &relay)
    {
        configure(s);
        net::ServerSettings settings = server.settings;
        settings.ftpPort = relay.port();
        s.setSettings(settings);
    }
    QString label(const FtpSession &s, const QString &path) const { return s.serverName() + path; }
    // Starts tests/send/refusing_ftp.py on the server's root in mode, with tz as its TZ where
    // given; its port, 0 on failure.
    int startRefusingFtp(QProcess &ftp, const QString &mode, const QString &tz = {})
    {
        if (!tz.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("TZ", tz);
            ftp.setProcessEnvironment(env);
        }
        ftp.start("/usr/bin/python3",
                  {TALVEK_REFUSING_FTP, server.root, server.settings.user, server.settings.password, mode});
        if (!ftp.waitForStarted() || !ftp.waitForReadyRead(10000))
            return 0;
        return ftp.readLine().trimmed().toInt();
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(local.isValid());
    }

    // ------------------------------------------------------------------ listing, pure parts

    void sortOrderAndLines()
    {
        const QList<RemoteEntry> in = {
            {"Readme.TXT", AttrNormal, 10, {}}, {"Docs", AttrDirectory, 0, {}},
            {"b.txt", AttrNormal, 1, {}},      {"sys", AttrDirectory | AttrHidden, 0, {}},
            {"A.txt", AttrNormal, 1, {}},      {".", AttrDirectory, 0, {}},
            {"..", AttrDirectory, 0, {}},      {"abc", AttrNormal, 1, {}},
            {"ab", AttrNormal, 1, {}},
        };
        const QList<RemoteEntry> out = sortRemoteListing(in);
        QCOMPARE(listLines(out), QStringList({".", "..", "DOCS", "a.txt", "ab", "abc", "b.txt", "readme.txt", "sys"}));
        QCOMPARE(out.at(7).name, QStringLiteral("Readme.TXT")); // transfers use the name as received
        // Equal keys: the exchange procedure decides, not the listing order.
        const QList<RemoteEntry> same = sortRemoteListing(
            {{"X.txt", AttrNormal, 1, {}}, {"x.txt", AttrNormal, 2, {}}, {"y.txt", AttrNormal, 3, {}}});
        QCOMPARE(same.at(0).name, QStringLiteral("x.txt"));
        QCOMPARE(same.at(1).name, QStringLiteral("X.txt"));
        // A smaller key taken in later carries the first entry of a run of equal keys to the
        // run's end: not the order of a stable sort.
        const QList<RemoteEntry> carried = sortRemoteListing(
            {{"b", AttrNormal, 1, {}}, {"B", AttrNormal, 2, {}}, {"a", AttrNormal, 3, {}}});
        QCOMPARE(carried.at(1).name, QStringLiteral("B"));
        QCOMPARE(carried.at(2).name, QStringLiteral("b"));
    }

    // The sort gives the exchange procedure's order, equal keys (names that differ only in
    // letter case, or not at all) included, for lists of every shape.
    void sortKeepsTheExchangeOrder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("letters"); // names are drawn from these
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<quint32>("seed");
        QTest::newRow("empty") << 0 << "a" << 1 << 1u;
        QTest::newRow("one") << 1 << "a" << 1 << 2u;
        QTest::newRow("all equal") << 9 << "a" << 1 << 3u;
        QTest::newRow("case only") << 40 << "aA" << 2 << 4u;
        QTest::newRow("few keys, many entries") << 200 << "xXyY" << 2 << 5u;
        QTest::newRow("umlauts and dots") << 150 << "aÄä.bB" << 3 << 6u;
        QTest::newRow("mostly distinct") << 300 << "abcdefghijKLMNOP" << 6 << 7u;
        QTest::newRow("front is the largest") << 50 << "zZ" << 1 << 8u;
    }
    void sortKeepsTheExchangeOrder()
    {
        QFETCH(int, count);
        QFETCH(QString, letters);
        QFETCH(int, maxLength);
        QFETCH(quint32, seed);
        QRandomGenerator random(seed);
        QList<RemoteEntry> in;
        for (int i = 0; i < count; ++i) {
            QString name;
            const int length = 1 + int(random.bounded(maxLength));
            for (int k = 0; k < length; ++k)
                name += letters.at(int(random.bounded(int(letters.size()))));
            const quint32 attributes = random.bounded(3) == 0 ? AttrDirectory : AttrNormal;
            in << RemoteEntry{name, attributes, i, {}}; // the size tells the entries apart
        }
        QCOMPARE(sortRemoteListing(in), test::exchangeProcedure(in));
    }

    void dotEntries()
    {
        QCOMPARE(listLines(withDotEntries({})), QStringList({".", ".."}));
        QCOMPARE(withDotEntries({{"a.txt", AttrNormal, 1, {}}}).size(), 3);
        QCOMPARE(withDotEntries({{".hidden.txt", AttrNormal, 1, {}}}).size(), 1);
    }

    void details_data()
    {
        QTest::addColumn<quint32>("attributes");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("date");
        QTest::newRow("read-only archived file")
            << quint32(AttrReadOnly | AttrArchive) << qint64(1234)
            << QDateTime(QDate(2004, 3, 5), QTime(14, 5), Qt::UTC) << "W A" << "1234" << "Fr 5.3.2004 um 14:05";
        QTest::newRow("hidden directory") << quint32(AttrHidden | AttrDirectory) << qint64(0)
                                          << QDateTime(QDate(2005, 1, 1), QTime(9, 7), Qt::UTC) << "H D" << "0"
                                          << "Sa 1.1.2005 um 9:07";
        QTest::newRow("2 GiB reads negative") << quint32(AttrNormal) << (qint64(1) << 31)
                                              << QDateTime(QDate(2024, 12, 29), QTime(0, 0), Qt::UTC) << "N"
                                              << "-2147483648" << "So 29.12.2024 um 0:00";
        QTest::newRow("all bits") << quint32(1 | 2 | 4 | 16 | 32 | 128 | 256 | 2048) << qint64(4294967297LL)
                                  << QDateTime(QDate(2010, 6, 30), QTime(23, 59), Qt::UTC) << "W H S D A N T C"
                                  << "1" << "Mi 30.6.2010 um 23:59";
    }
    void details()
    {
        QFETCH(quint32, attributes);
        QFETCH(qint64, size);
        QFETCH(QDateTime, time);
        QFETCH(QString, letters);
        QFETCH(QString, sizeText);
        QFETCH(QString, date);
        QCOMPARE(attributeLetters(attributes), letters);
        QCOMPARE(send::sizeText(size), sizeText);
        QCOMPARE(formatFileDate(time), date);
    }

    void dateWithBadWeekday() { QCOMPARE(formatFileDate(2004, 3, 7, 5, 14, 5), QStringLiteral(" um 14:05")); }

    void pattern_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("match");
        QTest::newRow("txt") << "Gast.txt" << "*.txt" << true;
        QTest::newRow("case ignored") << "Readme.TXT" << " *.txt " << true;
        QTest::newRow("other type") << "Foto.bmp" << "*.txt" << false;
        QTest::newRow("suffix only at the end") << "a.txt.part" << "*.txt" << false;
        QTest::newRow("question mark") << "user1.txt" << "user?.txt" << true;
        QTest::newRow("empty pattern") << "x" << "" << true;
    }
    void pattern()
    {
        QFETCH(QString, name);
        QFETCH(QString, pattern);
        QFETCH(bool, match);
        QCOMPARE(matchesPattern(name, pattern), match);
    }

    void parseListings()
    {
        const QByteArray mlsd = "modify=20040305140512;perm=radfwMT;size=42;type=file; Gast.txt\r\n"
                                "type=dir;perm=el;modify=20050101090700; Docs\r\n"
                                "type=file;perm=r;size=7; nur lesen.txt\r\n"
                                "type=cdir; /html\r\n"
                                "garbage line\r\n";
        const QList<RemoteEntry> m = parseMlsd(mlsd);
        QCOMPARE(m.size(), 4);
        QCOMPARE(m.at(0), (RemoteEntry{"Gast.txt", AttrNormal, 42, QDateTime(QDate(2004, 3, 5), QTime(14, 5, 12), Qt::UTC)}));
        QCOMPARE(m.at(1).attributes, quint32(AttrDirectory));
        QCOMPARE(m.at(2).name, QStringLiteral("nur lesen.txt"));
        QCOMPARE(m.at(2).attributes, quint32(AttrReadOnly));
        QCOMPARE(m.at(3).name, QStringLiteral("."));

        const QDateTime now(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);
        const QList<RemoteEntry> u = parseUnixList("drwxr-xr-x   2 owner group     4096 Mar  5  2004 Docs\r\n"
                                                   "-rw-r--r--   1 owner group       42 May 30 14:05 Gast mit Blank.txt\r\n"
                                                   "-rw-r--r--   1 owner group        1 Dec 24 10:00 alt.txt\r\n"
                                                   "total 12\r\n",
                                                   now);
        QCOMPARE(u.size(), 3);
        QCOMPARE(u.at(0).attributes, quint32(AttrDirectory));
        QCOMPARE(u.at(0).lastWrite.date(), QDate(2004, 3, 5));
        QCOMPARE(u.at(1).name, QStringLiteral("Gast mit Blank.txt"));
        QCOMPARE(u.at(1).size, qint64(42));
        QCOMPARE(u.at(1).lastWrite, QDateTime(QDate(2024, 5, 30), QTime(14, 5), Qt::UTC));
        QCOMPARE(u.at(2).lastWrite.date(), QDate(2023, 12, 24)); // ahead of today: last year
    }

    void paths()
    {
        QCOMPARE(talvekFolderPath("soz/suche/arbeit"), QStringLiteral("/html/z/soz/suche/arbeit"));
        QCOMPARE(privateFolderPath("127.0.0.1", "4711"), QStringLiteral("/127.0.0.1/p/private/4711"));
        QCOMPARE(ohneTextFolderPath("127.0.0.1", "4711"), QStringLiteral("/127.0.0.1/ot/ohnetext/otot/4711"));
        for (const char *bad : {"", "../x", "a/../b", "/etc", "C:/x", "a\nb"}) {
            QVERIFY2(talvekFolderPath(bad).isEmpty(), bad);
            QVERIFY2(privateFolderPath("127.0.0.1", bad).isEmpty(), bad);
            QVERIFY2(ohneTextFolderPath("127.0.0.1", bad).isEmpty(), bad);
        }
        QVERIFY(!isSafeFtpPath("/html/z/../../etc"));
        QVERIFY(!isSafeFtpPath("/html/z/a\\b"));
        QVERIFY(isSafeFtpPath("/html/z/Grüße Test"));
        for (const char *bad : {"", ".", "..", "../x", "a/b", "a\\b", "x\ny"})
            QVERIFY2(!isSafeLocalName(bad), bad);
        QVERIFY(isSafeLocalName("Readme.TXT"));
        QVERIFY(isSafeLocalName("..versteckt"));
    }

    // Temporary upload names: a session's own is told by its sender field as a whole
    // (process number, host and random part), never by a number found somewhere in the
    // name; the earlier form ("<name>.<pid>-<n>.part") is always another sender's.
    void temporaryNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("own"); // for the sender field "2025-rechner-0123456789abcdef"
        const int part = TemporaryName::Part, backup = TemporaryName::Backup, none = TemporaryName::None;
        QTest::newRow("own upload") << "Gast.txt.2025-rechner-0123456789abcdef-3.part" << part << "Gast.txt" << true;
        QTest::newRow("own backup") << "Gast.txt.2025-rechner-0123456789abcdef-3.old" << backup << "Gast.txt" << true;
        QTest::newRow("own number inside the message name")
            << "Foto.2025-07.jpg.4242-1.part" << part << "Foto.2025-07.jpg" << false;
        QTest::newRow("earlier form, same number") << "Gast.txt.2025-1.part" << part << "Gast.txt" << false;
        QTest::newRow("earlier form backup") << "Gast.txt.2025-1.old" << backup << "Gast.txt" << false;
        QTest::newRow("same number, other computer")
            << "Gast.txt.2025-anderer-0123456789abcdef-1.part" << part << "Gast.txt" << false;
        QTest::newRow("same number and host, other session")
            << "Gast.txt.2025-rechner-fedcba9876543210-1.part" << part << "Gast.txt" << false;
        QTest::newRow("own field ending a longer number")
            << "Gast.txt.12025-rechner-0123456789abcdef-1.part" << part << "Gast.txt" << false;
        QTest::newRow("message file") << "Gast.txt" << none << "" << false;
        QTest::newRow("no sender field") << "Gast.txt.part" << none << "" << false;
        QTest::newRow("ending not at the end") << "Gast.txt.2025-1.part.txt" << none << "" << false;
    }
    void temporaryNames()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, target);
        QFETCH(bool, own);
        const QString ownField = senderField(2025, "rechner", 0x0123456789abcdefULL);
        QCOMPARE(ownField, QStringLiteral("2025-rechner-0123456789abcdef"));
        const TemporaryName t = parseTemporaryName(name);
        QCOMPARE(int(t.kind), kind);
        QCOMPARE(t.target, target);
        QCOMPARE(t.kind != TemporaryName::None && t.sender == ownField, own);
    }

    // The names a session makes: its own, unlike another session's of the same process, and
    // never in the earlier form, which earlier senders judge (and remove as their own by
    // the number alone).
    void temporaryNamesMade()
    {
        QCOMPARE(senderField(7, "mein-rechner.local", 1), QStringLiteral("7-meinrechnerlocal-0000000000000001"));
        QCOMPARE(senderField(7, "..", 1), QStringLiteral("7-host-0000000000000001"));
        QCOMPARE(senderField(7, QString(40, 'r'), 1), "7-" + QString(32, 'r') + "-0000000000000001");
        FtpSession a, b;
        QVERIFY(a.senderField() != b.senderField());
        QVERIFY(a.senderField().startsWith(QString::number(QCoreApplication::applicationPid()) + '-'));
        static const QRegularExpression earlier(QStringLiteral("^(.+)\\.\\d+-\\d+\\.(part|old)$"));
        for (const TemporaryName::Kind kind : {TemporaryName::Part, TemporaryName::Backup}) {
            for (const QString &field : {a.senderField(), senderField(1, "1234", 5)}) {
                const QString name = temporaryName("Foto.bmp", field, 12, kind);
                const TemporaryName t = parseTemporaryName(name);
                QCOMPARE(t.kind, kind);
                QCOMPARE(t.target, QStringLiteral("Foto.bmp"));
                QCOMPARE(t.sender, field);
                QVERIFY2(!earlier.match(name).hasMatch(), qPrintable(name));
            }
        }
    }

    // ------------------------------------------------------------------ connect, log off

    void connectListsTheTopFolder()
    {
        FtpSession s;
        configure(s);
        Recorder r(s);
        QSignalSpy opened(&s, &FtpSession::openChanged);
        QSignalSpy finished(&s, &FtpSession::connectFinished);
        s.open();
        QVERIFY(s.isOpen());
        QCOMPARE(s.lastError(), FtpError::None);
        QCOMPARE(r.statuses, QStringList({"Verbinde...", "Ok", "Setze Pfad...", "Ok", "Ok",
                                          "Sortiere Verzeichnis...", "Ok", "Ok"}));
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(s.folderLabel(), s.serverName() + "/");
        QCOMPARE(s.listLines(), QStringList({".", ".."})); // no *.txt in the account's top folder
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.at(0).at(0).toBool(), true);
        QCOMPARE(finished.at(0).at(0).toBool(), true);

        // Everything: the web root and the folder named like the host.
        s.setListingPattern("*");
        s.refreshListing();
        QVERIFY(s.listLines().contains("HTML"));
        QVERIFY(s.listLines().contains(server.settings.hostFolder.toUpper()));

        r.clear();
        s.close();
        QVERIFY(!s.isOpen());
        QCOMPARE(r.statuses, QStringList({"Log off...", "Ok"}));
        QVERIFY(s.listLines().isEmpty());
        QVERIFY(s.folderLabel().isEmpty());
        QCOMPARE(opened.count(), 2);
        r.clear();
        s.close(); // without a session: nothing at all
        QVERIFY(r.statuses.isEmpty());
    }

    // Login refused, nobody listening, a server that never answers: each ends with the
    // connection message; the refused login is told apart.
    void connectFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("wrong password") << 0;
        QTest::newRow("dead port") << 1;
        QTest::newRow("silent server") << 2;
    }
    void connectFailures()
    {
        QFETCH(int, kind);
        talvek::test::RawServer silent; // accepts connections (kernel backlog), never answers
        net::ServerSettings settings = server.settings;
        if (kind == 0)
            settings.password += "falsch";
        else if (kind == 1)
            settings.ftpPort = testing::deadPort();
        else
            settings.ftpPort = silent.port();
        FtpSession s;
        s.setSettings(settings);
        // The server answers a wrong password only after a pause of its own.
        s.setOptions(kind == 0 ? FtpOptions{8000, 15000} : FtpOptions{1000, 1500});
        Recorder r(s);
        QSignalSpy finished(&s, &FtpSession::connectFinished);
        s.open();
        QVERIFY(!s.isOpen());
        QVERIFY2(s.lastError() == (kind == 0 ? FtpError::LoginRefused : FtpError::ConnectionFailed),
                 qPrintable(r.statuses.join(" | ")));
        QCOMPARE(r.statuses.size(), 3);
        QCOMPARE(r.statuses.first(), QStringLiteral("Verbinde..."));
        QCOMPARE(r.statuses.last(), QStringLiteral("Fehler beim Verbindungsaufbau"));
        if (kind == 0) // the server's own refusal, as it came
            QVERIFY2(r.statuses.at(1).startsWith("530 "), qPrintable(r.statuses.at(1)));
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).toBool(), false);

        // An upload without a session sends nothing and says so, for the upload and once
        // more for the listing after it.
        r.clear();
        const QString address = freshAddress("ohne");
        QVERIFY(writeFile(local.path() + "/nosession/Gast.txt", "x"));
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(local.path() + "/nosession", {"Gast.txt"});
        QCOMPARE(r.messages, QStringList(2, ftptext::kNoContact));
        QCOMPARE(r.statuses.last(), ftptext::kNoContact);
        QVERIFY(!QFile::exists(onServer(address, "Gast.txt")));
    }

    // The FTP library's failures as the status line shows them: a port nobody listens on, a
    // listener that never answers, a name that does not resolve, a refused login, a server
    // that stopped while the session stood, a connection closed mid-transfer. The line shows
    // the window's own texts and the server's own replies, never the library's text or its
    // error number.
    void failuresShowTheWindowsTexts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("statuses"); // "530" stands for the server's refusal line
        QTest::addColumn<QStringList>("messages");
        const QStringList connectFailed = {ftptext::kConnecting, ftptext::kConnectFailed, ftptext::kConnectFailed};
        QTest::newRow("refused") << "refused" << connectFailed << QStringList();
        QTest::newRow("time-out") << "silent" << connectFailed << QStringList();
        QTest::newRow("name not found") << "noname" << connectFailed << QStringList();
        QTest::newRow("login refused") << "login" << QStringList({ftptext::kConnecting, "530", ftptext::kConnectFailed})
                                       << QStringList();
        QTest::newRow("server stopped") << "stopped"
                                        << QStringList(
                                               {ftptext::kSettingFolder, ftptext::kConnectFailed, ftptext::kNoContact})
                                        << QStringList({ftptext::kNoContact});
        QTest::newRow("cut mid-transfer") << "cut" << QStringList() << QStringList({ftptext::kUploadError});
    }
    void failuresShowTheWindowsTexts()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, statuses);
        QFETCH(QStringList, messages);
        talvek::test::RawServer silent; // accepts connections (kernel backlog), never answers
        auto relay = std::make_unique<talvek::test::TcpRelay>(server.settings.ftpPort);
        net::ServerSettings settings = server.settings;
        FtpOptions options{1000, 1500};
        if (kind == "refused")
            settings.ftpPort = testing::deadPort();
        else if (kind == "silent")
            settings.ftpPort = silent.port();
        else if (kind == "noname")
            settings.host = "nohost.invalid";
        else if (kind == "login")
            settings.password += "falsch";
        else
            settings.ftpPort = relay->port();
        if (kind == "login" || kind == "stopped" || kind == "cut")
            options = {8000, 15000}; // the server answers a wrong password only after a pause
        FtpSession s;
        s.setSettings(settings);
        s.setOptions(options);
        Recorder r(s);
        if (kind == "stopped" || kind == "cut") {
            s.open();
            QVERIFY2(s.isOpen(), qPrintable(s.lastResponse()));
            const QString address = freshAddress(kind);
            const QString folder = local.path() + "/fehler-" + kind;
            QVERIFY(writeFile(folder + "/Foto.bmp", allBytes(32768))); // 8 MB
            QMetaObject::Connection cut;
            if (kind == "stopped") {
                relay.reset(); // its connections closed, its port refuses
            } else {
                cut = connect(&s, &FtpSession::uploadProgress, this, [&](qint64 sent, qint64 total) {
                    if (relay && sent > 0 && sent < total) {
                        relay->dropAll();
                        relay.reset();
                    }
                });
            }
            r.clear();
            s.setFolderForAddress(address);
            s.uploadMarkedFiles(folder, {"Foto.bmp"});
            disconnect(cut);
            QCOMPARE(s.status(), messages.last());
            QVERIFY(!QFile::exists(onServer(address, "Foto.bmp")));
        } else {
            s.open();
            QVERIFY(!s.isOpen());
        }
        for (const QString &status : std::as_const(r.statuses))
            QVERIFY2(isShownText(status), qPrintable(r.statuses.join(" | ")));
        if (!statuses.isEmpty()) {
            QCOMPARE(r.statuses.size(), statuses.size());
            for (qsizetype i = 0; i < statuses.size(); ++i) {
                if (statuses.at(i) == u"530")
                    QVERIFY2(r.statuses.at(i).startsWith("530 "), qPrintable(r.statuses.at(i)));
                else
                    QCOMPARE(r.statuses.at(i), statuses.at(i));
            }
        }
        QCOMPARE(r.messages, messages);
        for (const QString &message : std::as_const(r.messages))
            QVERIFY(isShownText(message));
    }

    // ------------------------------------------------------------------ upload

    // A message file arrives byte for byte (Windows-1252, CR LF) in the address folder and
    // the receiving side's HTTP fetch of that address reads it; a second send replaces it.
    void uploadReachesTheReceiver_data()
    {
        QTest::addColumn<bool>("passive");
        QTest::newRow("active") << false;
        QTest::newRow("passive") << true;
    }
    void uploadReachesTheReceiver()
    {
        QFETCH(bool, passive);
        FtpSession s;
        configure(s);
        QVERIFY(s.setPassive(passive));
        s.open();
        QVERIFY(s.isOpen());
        QVERIFY(!s.setPassive(!passive)); // fixed while connected

        const QString address = freshAddress("gast");
        const QString folder = local.path() + "/up-" + QString::number(passive);
        const QString text = QStringLiteral("# Standart Sprecher  1#\r\nGrüße aus Köln – 5 €\r\n");
        QVERIFY(writeFile(folder + "/Gast.txt", files::toAnsi(text)));
        QVERIFY(writeFile(folder + "/user1.txt", "nicht markiert\r\n"));
        Recorder r(s);
        s.setFolderForAddress(address);
        QCOMPARE(s.folderLabel(), s.serverName() + "/html/z/" + address);
        s.uploadMarkedFiles(folder, {"Gast.txt"});

        QCOMPARE(r.statuses, QStringList({"Setze Pfad...", "Ok", "Übertrage Datei...", "Ok", "Setze Pfad...", "Ok",
                                          "Ok", "Sortiere Verzeichnis...", "Ok", "OK"}));
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(s.lastError(), FtpError::None);
        QCOMPARE(readAll(onServer(address, "Gast.txt")), LocalServer::storedAsText(files::toAnsi(text)));
        QVERIFY(!QFile::exists(onServer(address, "user1.txt")));
        QCOMPARE(s.listLines(), QStringList({".", "..", "gast.txt"}));
        QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files), QStringList({"Gast.txt"}));

        const QString url = net::messageUrl(server.settings, net::kTalvekReadFolder, address, "Gast.txt");
        QCOMPARE(net::FetchText(url, "TalvekF-Z"), QString(text).replace("\r\n", "\n"));

        const QString second = QStringLiteral("# Standart Sprecher  1#\r\n#dingdong#\r\n");
        QVERIFY(writeFile(folder + "/Gast.txt", files::toAnsi(second)));
        s.uploadMarkedFiles(folder, {"gast.TXT"});
        QCOMPARE(net::FetchText(url, "TalvekF-Z"), QString(second).replace("\r\n", "\n"));
        QCOMPARE(r.statuses.last(), QStringLiteral("OK"));
    }

    // Binary keeps every byte; ASCII sends text as network text, which the server stores
    // with its own line ends; pictures go in binary whatever the type.
    void transferTypesKeepBytes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("stored");
        const QByteArray picture = QByteArray("BM") + allBytes(300);
        QTest::newRow("picture, binary") << int(TransferType::Binary) << "Foto.bmp" << picture << picture;
        // Pictures go in binary also when the type is ASCII.
        QTest::newRow("picture, ASCII") << int(TransferType::Ascii) << "Foto.bmp" << picture << picture;
        QTest::newRow("text, binary") << int(TransferType::Binary) << "user1.txt" << QByteArray("a\r\nb\r\n")
                                      << QByteArray("a\r\nb\r\n");
        // An ASCII upload is stored with the server's own line ends.
        QTest::newRow("text, ASCII") << int(TransferType::Ascii) << "user2.txt"
                                     << QByteArray("eins\r\nzwei\ndrei\xe4\xf6\xfc\x80\r\n")
                                     << QByteArray("eins\nzwei\ndrei\xe4\xf6\xfc\x80\n");
        QTest::newRow("empty file") << int(TransferType::Ascii) << "Gast.txt" << QByteArray() << QByteArray();
    }
    void transferTypesKeepBytes()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, stored);
        FtpSession s;
        configure(s);
        s.setTransferType(TransferType(type));
        s.open();
        const QString address = freshAddress("bytes");
        const QString folder = local.path() + "/bytes-" + QString::number(server.addressCount());
        QVERIFY(writeFile(folder + "/" + name, bytes));
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {name});
        QCOMPARE(s.status(), QStringLiteral("OK"));
        QCOMPARE(readAll(onServer(address, name)), stored);
        QVERIFY(QFile::exists(onServer(address, name)));
    }

    // While the file is on its way, the server shows it only under a temporary name; the
    // message file keeps its old text until the whole new one is there.
    void noHalfMessageUnderTheFinalName()
    {
        FtpSession s, watcher;
        configure(s);
        configure(watcher);
        s.setPassive(true); // the sender's data connection is the one held open mid-transfer
        s.open();
        watcher.open();
        watcher.setListingPattern("*");
        const QString address = freshAddress("partial");
        QVERIFY(writeFile(onServer(address, "Gast.txt"), "alt\r\n"));
        const QByteArray big = QByteArray("neu\r\n") + allBytes(2000); // 512 KB
        const QString folder = local.path() + "/partial";
        QVERIFY(writeFile(folder + "/Gast.txt", big));

        QStringList seenDuring;
        QByteArray finalDuring;
        bool looked = false;
        connect(&s, &FtpSession::uploadProgress, this, [&](qint64 sent, qint64 total) {
            if (looked || sent <= 0 || sent >= total)
                return;
            looked = true;
            watcher.setFolderForAddress(address);
            watcher.refreshListing();
            for (const RemoteEntry &e : watcher.remoteListing())
                seenDuring << e.name + ":" + QString::number(e.size);
            finalDuring = net::fetch(server.url("/z/" + address + "/Gast.txt"), "TalvekF-Z", {}).body;
        });
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QVERIFY2(looked, qPrintable(s.status() + " | " + watcher.status()));
        QCOMPARE(finalDuring, QByteArray("alt\r\n"));
        QVERIFY2(seenDuring.contains("Gast.txt:5"), qPrintable(seenDuring.join(' ') + " | " + watcher.status()));
        bool temp = false;
        for (const QString &e : seenDuring)
            temp = temp || (e.startsWith("Gast.txt.") && e.contains(".part:"));
        QVERIFY2(temp, qPrintable(seenDuring.join(' ')));

        QCOMPARE(s.status(), QStringLiteral("OK"));
        QCOMPARE(readAll(onServer(address, "Gast.txt")), LocalServer::storedAsText(big));
        QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files), QStringList({"Gast.txt"}));
    }

    // A folder that does not exist, and addresses that must never become a path: the
    // folder message for the upload (the second marked file goes to the same folder and is
    // not tried) and once more for the listing after it, nothing sent, and the status line
    // does not claim "OK".
    void badFolders_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("reachesServer");
        QTest::newRow("missing folder") << "test-send/gibt/es/nicht" << true;
        QTest::newRow("parent") << "../../x" << false;
        QTest::newRow("parent inside") << "test-send/../../../x" << false;
        QTest::newRow("absolute") << "/html/z/test-send" << false;
        QTest::newRow("drive") << "C:/x" << false;
        QTest::newRow("control character") << "test-send\nx" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot: the category folder itself") << "." << false;
        QTest::newRow("dot folders") << "test-send/./." << false;
        QTest::newRow("trailing blank") << "test-send " << false;
        QTest::newRow("direction override") << QString("test-send/") + QChar(0x202E) + "x" << false;
        QTest::newRow("backslash") << "test-send\\x" << false;
    }
    void badFolders()
    {
        QFETCH(QString, address);
        QFETCH(bool, reachesServer);
        FtpSession s;
        configure(s);
        s.open();
        const QString folder = local.path() + "/bad";
        QVERIFY(writeFile(folder + "/Gast.txt", "geheim\r\n"));
        QVERIFY(writeFile(folder + "/user1.txt", "geheim\r\n"));
        Recorder r(s);
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {"Gast.txt", "user1.txt"});
        QCOMPARE(r.messages, QStringList(2, ftptext::kNoContact));
        QCOMPARE(s.lastError(), FtpError::FolderRefused);
        // With the server's answer only where it was asked.
        QStringList expected{QStringLiteral("Setze Pfad...")};
        if (reachesServer)
            expected << r.statuses.at(1);
        expected += expected;
        expected << ftptext::kSorting << ftptext::kOk << ftptext::kNoContact;
        QCOMPARE(r.statuses, expected);
        QVERIFY(!r.statuses.contains("Übertrage Datei..."));
        QVERIFY(s.listLines().isEmpty());
        QVERIFY(!QFile::exists(server.webRoot + "/z/test-send/gibt"));
        QVERIFY(!QFile::exists(server.root + "/x/Gast.txt"));
        QVERIFY(!QFile::exists(server.webRoot + "/z/Gast.txt"));
        QVERIFY(!QFile::exists(server.webRoot + "/z/test-send/Gast.txt"));
    }

    // A put the server refuses (a folder stands where the message file should go): its
    // message, no temporary file left behind, the next marked file is still sent, and the
    // status line ends with the failure instead of "OK".
    void refusedPut()
    {
        FtpSession s;
        configure(s);
        s.open();
        const QString address = freshAddress("verweigert");
        QVERIFY(QDir().mkpath(onServer(address, "Gast.txt")));
        const QString folder = local.path() + "/refused";
        QVERIFY(writeFile(folder + "/Gast.txt", "eins\r\n"));
        QVERIFY(writeFile(folder + "/user1.txt", "zwei\r\n"));
        Recorder r(s);
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {"Gast.txt", "user1.txt"});
        QCOMPARE(r.messages, QStringList({ftptext::kUploadError}));
        QCOMPARE(s.lastError(), FtpError::UploadFailed);
        QCOMPARE(s.status(), ftptext::kUploadError);
        QVERIFY(QFileInfo(onServer(address, "Gast.txt")).isDir());
        QCOMPARE(readAll(onServer(address, "user1.txt")), QByteArray("zwei\n"));
        QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files), QStringList({"user1.txt"}));
        QCOMPARE(s.listLines(), QStringList({".", "..", "GAST.TXT", "user1.txt"}));
    }

    // A server that refuses renames: the stored message is never deleted. "all" refuses every
    // rename: the send fails with its message and the old message stays readable, over HTTP
    // too. "over" refuses a rename onto an existing name: the old message moves to a backup
    // name, the new one takes the name, the backup goes. "stuck" lets the old message move
    // aside but refuses the new name: the old message moves back and the send fails.
    // "aside" lets it move aside and refuses both the new name and the way back: the old
    // message is copied back under its name, byte for byte, and the send fails.
    void renameRefusedKeepsTheMessage_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("sent");
        QTest::newRow("every rename refused") << "all" << false;
        QTest::newRow("no rename over a file") << "over" << true;
        QTest::newRow("new name refused") << "stuck" << false;
        QTest::newRow("new name and the way back refused") << "aside" << false;
    }
    void renameRefusedKeepsTheMessage()
    {
        QFETCH(QString, mode);
        QFETCH(bool, sent);
        QProcess ftp;
        ftp.start("/usr/bin/python3", {TALVEK_REFUSING_FTP, server.root, server.settings.user,
                                       server.settings.password, mode});
        QVERIFY(ftp.waitForStarted());
        QVERIFY(ftp.waitForReadyRead(10000));
        const int port = ftp.readLine().trimmed().toInt();
        QVERIFY(port > 0);
        net::ServerSettings settings = server.settings;
        settings.ftpPort = port;
        FtpSession s;
        s.setSettings(settings);
        s.setOptions({3000, 20000});
        s.open();
        QVERIFY2(s.isOpen(), qPrintable(s.lastResponse()));

        const QString address = freshAddress("umbenennen");
        QVERIFY(writeFile(onServer(address, "Gast.txt"), "alt\r\n"));
        const QString folder = local.path() + "/umbenennen";
        QVERIFY(writeFile(folder + "/Gast.txt", "neu\r\n"));
        Recorder r(s);
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        const QByteArray readers = net::fetch(server.url("/z/" + address + "/Gast.txt"), "TalvekF-Z", {}).body;
        ftp.closeWriteChannel();
        QVERIFY(ftp.waitForFinished(5000));
        const QString log = QString::fromUtf8(ftp.readAllStandardError());
        if (sent) {
            QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join(" | ") + "\n" + log));
            QCOMPARE(s.status(), QStringLiteral("OK"));
            QCOMPARE(readAll(onServer(address, "Gast.txt")), LocalServer::storedAsText("neu\r\n"));
            QCOMPARE(readers, QByteArray("neu\n"));
        } else {
            QCOMPARE(r.messages, QStringList({ftptext::kUploadError}));
            QCOMPARE(s.status(), ftptext::kUploadError);
            QCOMPARE(s.lastError(), FtpError::UploadFailed);
            QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("alt\r\n"));
            QCOMPARE(readers, QByteArray("alt\r\n"));
        }
        // No temporary file, no backup left; the message file itself was never deleted.
        QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files), QStringList({"Gast.txt"}));
        for (const QString &line : log.split('\n'))
            QVERIFY2(!(line.startsWith("DELE ") && line.endsWith("Gast.txt")), qPrintable(log));
        if (mode != "all") {
            // The old message moved aside only after the new file was stored whole.
            const QString backup = "Gast.txt." + s.senderField() + '-';
            const qsizetype stored = log.indexOf("STOR "),
                            aside = log.indexOf(QRegularExpression("RNTO \\S*" + QRegularExpression::escape(backup) + "\\d+\\.old"));
            QVERIFY2(stored >= 0 && aside > stored, qPrintable(log));
        }
    }

    // Temporary files left by uploads that were cut off (.part, and backups .old of a message
    // that stands): the next upload to the folder removes this session's own at once and
    // another sender's once their last write lies longer ago than any upload takes and a
    // minute more; one that may still be on its way from another sender stays.
    void staleTemporaryFilesRemoved()
    {
        FtpSession s;
        configure(s);
        s.open();
        const QString address = freshAddress("reste");
        const QString own = "Gast.txt." + s.senderField() + "-77.part", oldForeign = "Gast.txt.1-5.part",
                      freshForeign = "user1.txt.1-6.part", abandoned = "user2.txt.1-7.part";
        QVERIFY(writeFile(onServer(address, own), "halb"));
        QVERIFY(writeFile(onServer(address, oldForeign), "halb"));
        QVERIFY(writeFile(onServer(address, freshForeign), "halb"));
        QVERIFY(writeFile(onServer(address, abandoned), "halb"));
        // Backups: this program's one of a message that stands goes; one whose message is
        // gone is the only copy of it and stays.
        const QString ownBackup = "Gast.txt." + s.senderField() + "-78.old",
                      onlyCopy = "user2.txt." + s.senderField() + "-79.old";
        QVERIFY(writeFile(onServer(address, "Gast.txt"), "vorher\r\n"));
        QVERIFY(writeFile(onServer(address, ownBackup), "alt"));
        QVERIFY(writeFile(onServer(address, onlyCopy), "alt"));
        {
            QFile f(onServer(address, oldForeign));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        {
            // last written longer ago than any sender's upload can take (30 s) and the
            // minute's margin, by the server's clock
            QFile f(onServer(address, abandoned));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-150), QFileDevice::FileModificationTime));
        }
        const QString folder = local.path() + "/reste";
        QVERIFY(writeFile(folder + "/Gast.txt", "ganz\r\n"));
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QCOMPARE(s.status(), QStringLiteral("OK"));
        QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files, QDir::Name),
                 QStringList({"Gast.txt", freshForeign, onlyCopy}));
    }

    // Other senders' temporary files in the folder of an upload. One that may still be on
    // its way stays, whatever the server: a live upload of another session with the same
    // process number (as two computers may both run a sender as process 1), files written
    // within the longest upload and its minute's margin, names in the earlier form with this
    // program's number, a number of ours inside a message name. A dead one (an empty or
    // large leftover of a sender ended mid-upload, either name form) goes only where the
    // server's clock says it is old: by its MDTM of the file against that of a file stored
    // just then. Without MDTM, or where MDTM fails for the file, it stays; the listing's
    // times (LIST: whole minutes, maybe local time) are never trusted for it. This
    // session's own leftovers go at once, clock or none.
    void leftoversOfGoneSendersRemoved_data()
    {
        QTest::addColumn<QString>("mode"); // "" the message server, else refusing_ftp.py's mode
        QTest::addColumn<QString>("tz");   // the TZ refusing_ftp.py runs with
        QTest::addColumn<bool>("serverClock"); // the server tells the files' times by MDTM
        QTest::addColumn<bool>("oneTimeless"); // MDTM fails for one dead file
        QTest::newRow("message server") << "" << "" << true << false;
        QTest::newRow("LIST only") << "nomlsd" << "" << true << false;
        QTest::newRow("LIST only, no MDTM") << "nomlsd,nomdtm" << "" << false << false;
        QTest::newRow("LIST only, MDTM fails for one file") << "nomlsd" << "" << true << true;
        QTest::newRow("LIST only, local time ahead of UTC") << "nomlsd,localtime" << "XST-3" << true << false;
        QTest::newRow("LIST only, local time behind UTC, no MDTM")
            << "nomlsd,nomdtm,localtime" << "XST+10" << false << false;
    }
    void leftoversOfGoneSendersRemoved()
    {
        QFETCH(QString, mode);
        QFETCH(QString, tz);
        QFETCH(bool, serverClock);
        QFETCH(bool, oneTimeless);
        const QString pid = QString::number(QCoreApplication::applicationPid());
        // dead: last written longer ago than any upload takes and the margin
        const QString empty = "Gast.txt.4194305-1.part", large = "Foto.bmp.4194305-2.part", longGone = "Foto.bmp.17-3.part",
                      deadTwin = "user2.txt." + pid + "-anderer-0123456789abcdef-5.part";
        // may be on their way
        const QString fresh = "user1.txt.4194306-1.part", recent = "user2.txt.4194306-2.part",
                      twinEarlier = "user1.txt." + pid + "-1.part", numberInName = "Foto." + pid + "-07.jpg.4242-1.part";
        QProcess ftp;
        auto endFtp = qScopeGuard([&] {
            ftp.closeWriteChannel();
            ftp.waitForFinished(5000);
        });
        net::ServerSettings settings = server.settings;
        if (!mode.isEmpty()) {
            settings.ftpPort = startRefusingFtp(ftp, oneTimeless ? mode + ",mdtm-refused=" + longGone : mode, tz);
            QVERIFY(settings.ftpPort > 0);
        }
        // Two senders with one process number: a sends a picture; while it is on its way, b
        // sends a message into the same folder.
        FtpSession a, b;
        for (FtpSession *s : {&a, &b}) {
            s->setSettings(settings);
            s->setOptions({3000, 20000});
        }
        a.setPassive(true); // the data connection is the one held open mid-transfer
        a.open();
        b.open();
        QVERIFY2(a.isOpen() && b.isOpen(), qPrintable(a.lastResponse() + " | " + b.lastResponse()));
        const QString address = freshAddress("verlassen");
        const QString own = "user1.txt." + a.senderField() + "-77.part";
        QVERIFY(writeFile(onServer(address, empty), {}));
        {
            QFile f(onServer(address, large)); // 50 MB, sparse
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(50) << 20));
        }
        for (const QString &name : {longGone, deadTwin, fresh, recent, twinEarlier, numberInName, own})
            QVERIFY(writeFile(onServer(address, name), "halb"));
        QVERIFY(writtenAgo(onServer(address, empty), 150));
        QVERIFY(writtenAgo(onServer(address, large), 150));
        QVERIFY(writtenAgo(onServer(address, longGone), 3 * 24 * 3600));
        QVERIFY(writtenAgo(onServer(address, deadTwin), 3 * 24 * 3600));
        QVERIFY(writtenAgo(onServer(address, recent), 75)); // beyond the longest upload, within the margin
        QVERIFY(writtenAgo(onServer(address, twinEarlier), 10));

        const QString folderA = local.path() + "/verlassen-a" + mode, folderB = local.path() + "/verlassen-b" + mode;
        const QByteArray picture = allBytes(2048); // 512 KB
        QVERIFY(writeFile(folderA + "/Foto.bmp", picture));
        QVERIFY(writeFile(folderB + "/Gast.txt", "neu\r\n"));
        Recorder ra(a), rb(b);
        bool sentDuring = false;
        connect(&a, &FtpSession::uploadProgress, this, [&](qint64 sent, qint64 total) {
            if (sentDuring || sent <= 0 || sent >= total)
                return;
            sentDuring = true;
            b.setFolderForAddress(address);
            b.uploadMarkedFiles(folderB, {"Gast.txt"});
        });
        a.setFolderForAddress(address);
        a.uploadMarkedFiles(folderA, {"Foto.bmp"});
        QVERIFY(sentDuring);
        QVERIFY2(ra.messages.isEmpty() && rb.messages.isEmpty(),
                 qPrintable(ra.messages.join(" | ") + " / " + rb.messages.join(" | ")));
        QCOMPARE(a.status(), ftptext::kUploadDone);
        QCOMPARE(b.status(), ftptext::kUploadDone);
        QCOMPARE(readAll(onServer(address, "Foto.bmp")), picture);
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("neu\n"));

        QStringList left = {"Foto.bmp", "Gast.txt", fresh, recent, twinEarlier, numberInName};
        if (!serverClock)
            left << empty << large << longGone << deadTwin;
        else if (oneTimeless)
            left << longGone;
        left.sort();
        QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files, QDir::Name), left);
    }

    // An upload cut off mid-way (the connection to the server lost while the file is on its
    // way) leaves no temporary file on the server: the session removes it on a new
    // connection. The old message stays, and the next upload goes through on its first try.
    void cutUploadLeavesNoTemporaryFile()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        FtpSession s;
        configureThrough(s, relay);
        s.open();
        QVERIFY2(s.isOpen(), qPrintable(s.lastResponse()));
        const QString address = freshAddress("abgerissen");
        const QString serverFolder = server.webRoot + "/z/" + address;
        QVERIFY(writeFile(onServer(address, "Gast.txt"), "alt\r\n"));
        const QString folder = local.path() + "/abgerissen";
        QVERIFY(writeFile(folder + "/Foto.bmp", allBytes(32768))); // 8 MB
        QStringList during;
        auto cut = connect(&s, &FtpSession::uploadProgress, this, [&](qint64 sent, qint64 total) {
            if (!during.isEmpty() || sent <= 0 || sent >= total)
                return;
            during = QDir(serverFolder).entryList(QDir::Files);
            relay.dropAll();
        });
        Recorder r(s);
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {"Foto.bmp"});
        disconnect(cut);
        QVERIFY2(during.size() == 2 && during.first().startsWith("Foto.bmp.") && during.first().endsWith(".part"),
                 qPrintable(during.join(' ')));
        QCOMPARE(r.messages, QStringList({ftptext::kUploadError}));
        QCOMPARE(QDir(serverFolder).entryList(QDir::Files), QStringList({"Gast.txt"}));

        QVERIFY(writeFile(folder + "/Gast.txt", "neu\r\n"));
        r.clear();
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join(" | ")));
        QCOMPARE(s.status(), QStringLiteral("OK"));
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("neu\n"));
        QCOMPARE(QDir(serverFolder).entryList(QDir::Files), QStringList({"Gast.txt"}));
    }

    // The answer to one of an upload's last commands goes astray: it comes after the time
    // the session waits for it, or the connection is cut when it comes, or before the
    // command reaches the server. A message the server took under its name is told as sent
    // ("OK", nothing given back to send again), stands once, and leaves no temporary file or
    // backup; one the server did not take fails as ever, with its text given back and the
    // old message readable under its name, nothing left behind. The message file passes for
    // the new one only when it holds it: where the temporary file vanished without a rename
    // (another hand removed it), neither the old message of the same length or of the same
    // text passes, nor another sender's message of the same length that came meanwhile.
    void lateOrLostAnswers_data()
    {
        using Stall = talvek::test::FtpStallRelay::Stall;
        QTest::addColumn<QString>("mode");         // "" the message server, else refusing_ftp.py's mode
        QTest::addColumn<QString>("command");      // the command whose answer goes astray
        QTest::addColumn<int>("occurrence");       // its n-th time on the wire
        QTest::addColumn<int>("stall");
        QTest::addColumn<QByteArray>("old");       // the message file on the server before the upload
        QTest::addColumn<bool>("partVanishes");    // the temporary file is removed as the command comes
        QTest::addColumn<QByteArray>("meanwhile"); // and this message written then, if any
        QTest::addColumn<bool>("arrived");
        const QString rename = "^RNTO Gast\\.txt$", store = "^STOR Gast\\.txt\\..*\\.part$",
                      aside = "^RNTO Gast\\.txt\\..*\\.old$";
        const int late = int(Stall::AnswerLate), lost = int(Stall::AnswerLost), never = int(Stall::NeverSent);
        const QByteArray old = "alt\r\n", none;
        QTest::newRow("rename done, its answer late") << "" << rename << 1 << late << old << false << none << true;
        QTest::newRow("rename done, its answer lost") << "" << rename << 1 << lost << old << false << none << true;
        QTest::newRow("rename never reached the server")
            << "" << rename << 1 << never << old << false << none << false;
        QTest::newRow("file stored, its answer late") << "" << store << 1 << late << old << false << none << false;
        QTest::newRow("no rename, temporary file gone, old message of the same length")
            << "" << rename << 1 << never << QByteArray("alt\n") << true << none << false;
        QTest::newRow("no rename, temporary file gone, old message of the same text")
            << "" << rename << 1 << never << QByteArray("neu\n") << true << none << false;
        QTest::newRow("no rename, temporary file gone, another message of the same length came")
            << "" << rename << 1 << never << old << true << QByteArray("anz\n") << false;
        // A server that does not rename over a file: the old message waits under a backup name.
        QTest::newRow("backup: new name set, its answer late")
            << "over" << rename << 2 << late << old << false << none << true;
        QTest::newRow("backup: new name never reached the server")
            << "over" << rename << 2 << never << old << false << none << false;
        QTest::newRow("backup: old message moved aside, the answer lost")
            << "over" << aside << 1 << lost << old << false << none << false;
    }
    void lateOrLostAnswers()
    {
        QFETCH(QString, mode);
        QFETCH(QString, command);
        QFETCH(int, occurrence);
        QFETCH(int, stall);
        QFETCH(QByteArray, old);
        QFETCH(bool, partVanishes);
        QFETCH(QByteArray, meanwhile);
        QFETCH(bool, arrived);
        QProcess ftp;
        auto endFtp = qScopeGuard([&] {
            ftp.closeWriteChannel();
            ftp.waitForFinished(5000);
        });
        int port = server.settings.ftpPort;
        if (!mode.isEmpty()) {
            port = startRefusingFtp(ftp, mode);
            QVERIFY(port > 0);
        }
        const QString address = freshAddress("verspaetet");
        const QString serverFolder = server.webRoot + "/z/" + address;
        QVERIFY(writeFile(onServer(address, "Gast.txt"), old));
        QVERIFY(writtenAgo(onServer(address, "Gast.txt"), 100));
        const auto byAnotherHand = [serverFolder, meanwhile] {
            for (const QString &name : QDir(serverFolder).entryList({"*.part"}, QDir::Files))
                QFile::remove(serverFolder + "/" + name);
            if (!meanwhile.isEmpty())
                writeFile(serverFolder + "/Gast.txt", meanwhile);
        };
        talvek::test::FtpStallRelay relay(port, command, occurrence, talvek::test::FtpStallRelay::Stall(stall),
                                          partVanishes ? std::function<void()>(byAnotherHand) : nullptr);
        net::ServerSettings settings = server.settings;
        settings.ftpPort = relay.port();
        FtpSession s;
        s.setSettings(settings);
        s.setOptions({2000, 3000});
        s.open();
        QVERIFY2(s.isOpen(), qPrintable(s.lastResponse()));
        const QString folder = local.path() + "/verspaetet";
        QVERIFY(writeFile(folder + "/Gast.txt", "neu\r\n"));
        Recorder r(s);
        QSignalSpy finished(&s, &FtpSession::uploadFinished);
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QVERIFY2(relay.stalled(), relay.clientBytes().constData());
        QCOMPARE(finished.count(), 1);
        const QString seen = r.statuses.join(" | ") + "\n" + QString::fromUtf8(relay.clientBytes());
        if (arrived) {
            QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join(" | ") + "\n" + seen));
            QCOMPARE(s.status(), ftptext::kUploadDone);
            QCOMPARE(finished.at(0).at(0).toBool(), true);
            QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("neu\n"));
            // sent once: the session did not store it a second time
            QCOMPARE(relay.clientBytes().count("STOR Gast.txt."), 1);
        } else {
            QVERIFY2(r.messages == QStringList({ftptext::kUploadError}), qPrintable(seen));
            QCOMPARE(s.status(), ftptext::kUploadError);
            QCOMPARE(s.lastError(), FtpError::UploadFailed);
            QCOMPARE(finished.at(0).at(0).toBool(), false); // the text goes back to be sent again
            QCOMPARE(readAll(onServer(address, "Gast.txt")), meanwhile.isEmpty() ? old : meanwhile);
        }
        QCOMPARE(QDir(serverFolder).entryList(QDir::Files), QStringList({"Gast.txt"}));
    }

    // The program's quit comes while an upload waits on the server (its last window was
    // closed meanwhile): the quit ends every event loop, the one the upload waits in too,
    // yet the upload runs to its end, the message arrives and the call returns; the
    // transfer's progress reports still reach this thread.
    void quitDuringAnUploadLetsItEnd()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        FtpSession s;
        configureThrough(s, relay);
        s.open();
        QVERIFY2(s.isOpen(), qPrintable(s.lastResponse()));
        const QString address = freshAddress("zuletzt");
        const QString folder = local.path() + "/zuletzt";
        QVERIFY(writeFile(folder + "/Gast.txt", "letzte Worte\r\n"));
        int reports = 0;
        connect(&s, &FtpSession::uploadProgress, this, [&] { ++reports; });
        bool returned = false;
        relay.hold(true);
        QTimer::singleShot(0, this, [&] {
            QTimer::singleShot(300, this, [&] {
                QCoreApplication::quit();
                QTimer::singleShot(200, this, [&] { relay.hold(false); });
            });
            s.setFolderForAddress(address); // waits on the held server
            s.uploadMarkedFiles(folder, {"Gast.txt"});
            returned = true;
        });
        QCoreApplication::exec();
        QVERIFY(returned);
        QVERIFY(reports > 0);
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("letzte Worte\n"));
    }

    // A message handed over as written goes out as it was written, whatever the program
    // folder's file of that name holds by the time the upload reaches the server (another
    // program sharing the folder writes it meanwhile); a second one handed over while the
    // first waits goes with its own bytes to its own folder.
    void contentGoesAsWritten()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        FtpSession s;
        configureThrough(s, relay);
        s.open();
        QVERIFY2(s.isOpen(), qPrintable(s.lastResponse()));
        const QString first = freshAddress("eigen1"), second = freshAddress("eigen2");
        const QString shared = local.path() + "/geteilt/Gast.txt";
        QVERIFY(writeFile(shared, "eins\r\n"));
        Recorder r(s);
        relay.hold(true);
        QTimer::singleShot(200, this, [&] {
            QVERIFY(writeFile(shared, "fremd\r\n")); // another program writes the file
            s.uploadContent(QStringLiteral("Gast.txt"), "zwei\r\n", label(s, "/html/z/" + second));
            QTimer::singleShot(200, this, [&] { relay.hold(false); });
        });
        s.uploadContent(QStringLiteral("Gast.txt"), "eins\r\n", label(s, "/html/z/" + first));
        QTRY_VERIFY(!s.isBusy());
        QCOMPARE(readAll(onServer(first, "Gast.txt")), QByteArray("eins\n"));
        QCOMPARE(readAll(onServer(second, "Gast.txt")), QByteArray("zwei\n"));
        QCOMPARE(r.statuses.count(ftptext::kUploadDone), 2);
        QVERIFY(r.messages.isEmpty());
    }

    // A session given up (its window gone, the program ending) while its upload hangs on a
    // silent server: the call ends as a failure long before its time-out (which here no
    // test would wait for), every later call fails at once without a connection, nothing
    // arrives, and no message box is asked for. An unattended session tells its failures
    // in the status line only.
    void abandonedSessionEndsItsCallsQuietly()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        FtpSession s;
        configureThrough(s, relay);
        s.setOptions({3000, 600000});
        s.open();
        QVERIFY2(s.isOpen(), qPrintable(s.lastResponse()));
        const QString address = freshAddress("aufgegeben");
        Recorder r(s);
        QList<bool> ends;
        connect(&s, &FtpSession::uploadFinished, this, [&](bool ok) { ends << ok; });
        relay.hold(true);
        QTimer::singleShot(300, this, [&] { s.abandon(); });
        s.uploadContent(QStringLiteral("Gast.txt"), "nie\r\n", label(s, "/html/z/" + address));
        QCOMPARE(ends, QList<bool>({false}));
        const int connections = relay.accepted();
        s.uploadContent(QStringLiteral("Gast.txt"), "auch nie\r\n", label(s, "/html/z/" + address));
        QCOMPARE(ends, QList<bool>({false, false}));
        QCOMPARE(relay.accepted(), connections);
        relay.hold(false);
        QVERIFY(r.messages.isEmpty());
        QVERIFY(!QFileInfo::exists(onServer(address, "Gast.txt")));

        FtpSession unattended;
        configure(unattended);
        unattended.setUnattended(true);
        Recorder u(unattended);
        unattended.uploadContent(QStringLiteral("Gast.txt"), "ohne Sitzung\r\n", label(unattended, "/html/z/" + address));
        QVERIFY(u.statuses.contains(ftptext::kNoContact));
        QVERIFY(u.messages.isEmpty());
    }

    // The server's disk fills up during an upload: the failed upload removes its temporary
    // file, so the room is there again and the next message goes through on its first try.
    // A temporary file of a sender that ended long ago (its last write longer ago than any
    // upload takes) on a full disk is removed by the next upload, which then goes through;
    // one that may still be on its way is left (staleTemporaryFilesRemoved).
    void fullDiskLeavesNoTemporaryFile()
    {
        FtpSession s;
        configure(s);
        s.open();
        const QString address = freshAddress("voll");
        const QString serverFolder = server.webRoot + "/z/" + address;
        const QByteArray mountPoint = QFile::encodeName(serverFolder);
        if (::mount("talvek-test", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
            QSKIP("a small tmpfs cannot be mounted here (mount needs root)");
        auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
        QVERIFY(writeFile(onServer(address, "Gast.txt"), "alt\r\n"));
        const QString folder = local.path() + "/voll";
        QVERIFY(writeFile(folder + "/Foto.bmp", allBytes(4096))); // 1 MB, four times the disk
        Recorder r(s);
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {"Foto.bmp"});
        QCOMPARE(r.messages, QStringList({ftptext::kUploadError}));
        QCOMPARE(QDir(serverFolder).entryList(QDir::Files), QStringList({"Gast.txt"}));
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("alt\r\n"));

        // A disk that is full before the message comes: the server refuses the small file
        // when it cannot write its last bytes, the upload says so and leaves nothing.
        const auto fill = [&](const QString &name) {
            QFile f(onServer(address, name));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (f.write(block) > 0) {
            }
        };
        fill("voll.bin");
        QVERIFY(writeFile(folder + "/Gast.txt", "neu\r\n"));
        r.clear();
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QCOMPARE(r.messages, QStringList({ftptext::kUploadError}));
        QVERIFY2(s.lastResponse().contains("No space left on device"), qPrintable(s.lastResponse()));
        QCOMPARE(QDir(serverFolder).entryList(QDir::Files), QStringList({"Gast.txt", "voll.bin"}));
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("alt\r\n"));

        // room again: the message goes through on the first try
        QVERIFY(QFile::remove(onServer(address, "voll.bin")));
        r.clear();
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join(" | ")));
        QCOMPARE(s.status(), QStringLiteral("OK"));
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("neu\n"));

        // Another sender's leftover fills the disk; it was last written 150 s ago.
        const QString abandoned = "Gast.txt.1-9.part";
        fill(abandoned);
        {
            QFile f(onServer(address, abandoned));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-150), QFileDevice::FileModificationTime));
        }
        QVERIFY(writeFile(folder + "/Gast.txt", QByteArray("zwei\r\n") + QByteArray(20000, 'z')));
        r.clear();
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QVERIFY2(r.messages.isEmpty(), qPrintable(r.messages.join(" | ")));
        QCOMPARE(s.status(), QStringLiteral("OK"));
        QVERIFY(readAll(onServer(address, "Gast.txt")).startsWith("zwei\n"));
        QCOMPARE(QDir(serverFolder).entryList(QDir::Files), QStringList({"Gast.txt"}));
    }

    // After a log off the label is empty: no message, nothing sent, no "OK".
    void uploadAfterLogOff()
    {
        FtpSession s;
        configure(s);
        s.open();
        s.close();
        const QString folder = local.path() + "/afterlogoff";
        QVERIFY(writeFile(folder + "/Gast.txt", "x"));
        Recorder r(s);
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QVERIFY(r.messages.isEmpty());
        QVERIFY(s.status() != QStringLiteral("OK"));

        // No file of the list in the folder at all: only "OK", no listing.
        r.clear();
        s.uploadMarkedFiles(local.path() + "/leer", {"Gast.txt"});
        QCOMPARE(r.statuses, QStringList({"OK"}));
    }

    // Labels and marks the upload meets: a marked file that is gone is skipped without a
    // word and the folder is listed; a label as long as the server name names no folder; a
    // shorter label goes to the server as it is.
    void uploadLabelsAndMarks_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("marked file gone") << 0;
        QTest::newRow("label is the server name") << 1;
        QTest::newRow("label shorter than the server name") << 2;
    }
    void uploadLabelsAndMarks()
    {
        QFETCH(int, kind);
        FtpSession s;
        configure(s);
        s.open();
        QVERIFY(s.isOpen());
        const QString folder = local.path() + "/labels-" + QString::number(kind);
        QVERIFY(writeFile(folder + "/user1.txt", "nicht markiert\r\n"));
        if (kind != 0)
            QVERIFY(writeFile(folder + "/Gast.txt", "kurz\r\n"));
        const QString shortFolder = QStringLiteral("k%1").arg(kind);
        QVERIFY(s.serverName().size() > shortFolder.size());
        QDir(server.root + "/" + shortFolder).removeRecursively();
        QVERIFY(QDir().mkpath(server.root + "/" + shortFolder));
        const QString address = freshAddress("marken");
        if (kind == 0)
            s.setFolderForAddress(address);
        else if (kind == 1)
            s.setFolderLabel(s.serverName());
        else
            s.setFolderLabel(shortFolder);
        Recorder r(s);
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        if (kind == 1) {
            QCOMPARE(r.messages, QStringList(2, ftptext::kNoContact));
            QCOMPARE(s.status(), ftptext::kNoContact);
            QVERIFY(!r.statuses.contains("Übertrage Datei..."));
            QVERIFY(!QFile::exists(server.root + "/Gast.txt"));
        } else {
            QVERIFY(r.messages.isEmpty());
            QCOMPARE(s.status(), QStringLiteral("OK"));
            QVERIFY(r.statuses.contains("Sortiere Verzeichnis...")); // the folder was listed
        }
        if (kind == 0) {
            QVERIFY(!r.statuses.contains("Übertrage Datei..."));
            QCOMPARE(QDir(server.webRoot + "/z/" + address).entryList(QDir::Files), QStringList());
            QCOMPARE(s.listLines(), QStringList({".", ".."}));
        }
        if (kind == 2) {
            QCOMPARE(readAll(server.root + "/" + shortFolder + "/Gast.txt"), QByteArray("kurz\n"));
            QCOMPARE(s.listLines(), QStringList({".", "..", "gast.txt"}));
        }
        QDir(server.root + "/" + shortFolder).removeRecursively();
    }

    // A send started while another runs (from an event handled while the first yields)
    // waits until the first has ended, and goes to the folder it was started for.
    void sendsDoNotRunInsideEachOther()
    {
        TestClockGuard clock; // yields handle posted events without real time
        FtpSession s;
        configure(s);
        s.open();
        const QString first = freshAddress("erste"), second = freshAddress("zweite");
        const QString folder1 = local.path() + "/reentry1", folder2 = local.path() + "/reentry2";
        QVERIFY(writeFile(folder1 + "/Gast.txt", "eins\r\n"));
        QVERIFY(writeFile(folder2 + "/Gast.txt", "zwei\r\n"));
        Recorder r(s);
        bool secondStarted = false;
        QStringList statusesWhenSecondReturned;
        QMetaObject::invokeMethod(
            this,
            [&] {
                secondStarted = true;
                s.setFolderForAddress(second);
                s.uploadMarkedFiles(folder2, {"Gast.txt"});
                statusesWhenSecondReturned = r.statuses;
            },
            Qt::QueuedConnection);
        s.setFolderForAddress(first);
        QVERIFY(!s.isBusy());
        s.uploadMarkedFiles(folder1, {"Gast.txt"});
        QVERIFY(secondStarted);
        QVERIFY(!s.isBusy());
        // When the second call returned, the first upload had not ended yet.
        QVERIFY(!statusesWhenSecondReturned.contains("OK"));
        QCOMPARE(readAll(onServer(first, "Gast.txt")), QByteArray("eins\n"));
        QCOMPARE(readAll(onServer(second, "Gast.txt")), QByteArray("zwei\n"));
        const QStringList one = {"Setze Pfad...", "Ok", "Übertrage Datei...", "Ok", "Setze Pfad...", "Ok",
                                 "Ok", "Sortiere Verzeichnis...", "Ok", "OK"};
        QCOMPARE(r.statuses, one + one);
    }

    // Active transfers unless "Passive Transfers" is ticked: what the session asks the
    // server for on the control connection.
    void transferModeOnTheWire_data()
    {
        QTest::addColumn<bool>("passive");
        QTest::newRow("default: active") << false;
        QTest::newRow("ticked: passive") << true;
    }
    void transferModeOnTheWire()
    {
        QFETCH(bool, passive);
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        net::ServerSettings settings = server.settings;
        settings.ftpPort = relay.port();
        FtpSession s;
        QVERIFY(!s.passive());
        s.setSettings(settings);
        s.setOptions({3000, 20000});
        if (passive)
            QVERIFY(s.setPassive(true));
        s.open();
        QVERIFY(s.isOpen());
        const QString address = freshAddress("modus");
        const QString folder = local.path() + "/modus";
        QVERIFY(writeFile(folder + "/Gast.txt", "Modus\r\n"));
        s.setFolderForAddress(address);
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QCOMPARE(s.status(), QStringLiteral("OK"));
        const QByteArray said = relay.clientBytes();
        const bool asksActive = said.contains("\nPORT ") || said.contains("\nEPRT ");
        const bool asksPassive = said.contains("\nPASV") || said.contains("\nEPSV");
        QVERIFY2(asksActive == !passive && asksPassive == passive, said.constData());
    }

    // The server drops the kept connection (its idle time-out, a restart): the next upload
    // connects again by itself and arrives; the session stays open.
    void reconnectsAfterTheServerDroppedIt()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        FtpSession s;
        configureThrough(s, relay);
        s.open();
        QVERIFY2(s.isOpen(), qPrintable(s.lastResponse()));
        const QString address = freshAddress("wieder");
        const QString folder = local.path() + "/wieder";
        Recorder r(s);
        for (int round = 1; round <= 3; ++round) {
            const QByteArray text = "Runde " + QByteArray::number(round) + "\r\n";
            QVERIFY(writeFile(folder + "/Gast.txt", text));
            s.setFolderForAddress(address);
            s.uploadMarkedFiles(folder, {"Gast.txt"});
            QVERIFY2(s.status() == QStringLiteral("OK"), qPrintable(r.statuses.join(" | ")));
            QCOMPARE(readAll(onServer(address, "Gast.txt")), LocalServer::storedAsText(text));
            QVERIFY(s.isOpen());
            if (round == 1)
                QCOMPARE(relay.accepted(), 1); // one connection for connecting and sending
            relay.dropAll();
        }
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(relay.accepted(), 3);
    }

    // Working offline the session reaches the server no more: a session that stands lists,
    // downloads and uploads nothing and sends no byte on its connection, each failing at
    // once with the folder message (the upload's listing once more); connecting makes no
    // connection. The switch ends the standing session's connection as every other: online
    // again, it connects anew and sends.
    void offlineReachesNoServer()
    {
        talvek::test::TcpRelay relay(server.settings.ftpPort);
        FtpSession s;
        configureThrough(s, relay);
        s.open();
        QVERIFY(s.isOpen());
        const QString address = freshAddress("offline");
        QVERIFY(writeFile(onServer(address, "Gast.txt"), "auf dem Server\r\n"));
        s.setFolderForAddress(address);
        s.refreshListing();
        QCOMPARE(s.listLines(), QStringList({".", "..", "gast.txt"}));
        const QString folder = local.path() + "/offline";
        const QString into = folder + "/geholt";
        QVERIFY(QDir().mkpath(into));
        QVERIFY(writeFile(folder + "/Gast.txt", "neu\r\n"));
        const QByteArray commands = relay.clientBytes();

        struct Online {
            ~Online() { net::setOffline(false); }
        } online;
        net::setOffline(true);
        Recorder r(s);
        s.refreshListing();
        QVERIFY(s.listLines().isEmpty());
        QVERIFY(!s.downloadRemoteFile("Gast.txt", into));
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QCOMPARE(r.messages, QStringList(4, ftptext::kNoContact));
        QCOMPARE(s.status(), ftptext::kNoContact);
        QVERIFY(!r.statuses.contains(ftptext::kUploading));
        QVERIFY(!r.statuses.contains(ftptext::kDownloading));
        QVERIFY(s.isOpen());
        QVERIFY(!QFile::exists(into + "/Gast.txt"));
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("auf dem Server\r\n"));
        QCOMPARE(relay.clientBytes(), commands);

        FtpSession second;
        configureThrough(second, relay);
        Recorder r2(second);
        second.open();
        QVERIFY(!second.isOpen());
        QCOMPARE(second.lastError(), FtpError::ConnectionFailed);
        QCOMPARE(r2.statuses.last(), ftptext::kConnectFailed);
        QVERIFY(r2.messages.isEmpty());
        QCOMPARE(relay.accepted(), 1);
        QCOMPARE(relay.clientBytes(), commands);

        // The switch ended the session's connection with every other one: online again, the
        // session connects anew for the upload.
        net::setOffline(false);
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QCOMPARE(s.status(), QStringLiteral("OK"));
        QCOMPARE(readAll(onServer(address, "Gast.txt")), QByteArray("neu\n"));
        QCOMPARE(relay.accepted(), 2);
    }

    // ------------------------------------------------------------------ listing, download

    void listDetailsNavigateDownload()
    {
        const QString address = freshAddress("liste");
        QVERIFY(writeFile(onServer(address, "Readme.TXT"), "Lies mich\r\n"));
        QVERIFY(writeFile(onServer(address, "b.txt"), "b"));
        QVERIFY(writeFile(onServer(address, "Foto.bmp"), "BM"));
        QVERIFY(writeFile(onServer(address, "Docs/innen.txt"), "innen"));
        FtpSession s;
        configure(s);
        s.open();
        s.setFolderForAddress(address);
        s.setListingPattern("*");
        s.refreshListing();
        QCOMPARE(s.listLines(), QStringList({".", "..", "DOCS", "b.txt", "foto.bmp", "readme.txt"}));
        s.setListingPattern(" *.txt ");
        s.refreshListing();
        QCOMPARE(s.listLines(), QStringList({".", "..", "b.txt", "readme.txt"}));

        const EntryDetails d = s.entryDetails(3);
        QCOMPARE(d.size, QStringLiteral("11"));
        QCOMPARE(d.attributes, QStringLiteral("N"));
        QVERIFY2(d.modified.contains(" um "), qPrintable(d.modified));

        // Download: the file comes under the name as received; directories are left out.
        const QString into = local.path() + "/download";
        QDir().mkpath(into);
        QVERIFY(writeFile(into + "/Readme.TXT", "alt"));
        Recorder r(s);
        QSignalSpy localChanged(&s, &FtpSession::localFilesChanged);
        s.downloadSelectedFiles({0, 3}, 3, into);
        QCOMPARE(readAll(into + "/Readme.TXT"), QByteArray("Lies mich\r\n"));
        QCOMPARE(r.statuses, QStringList({"Setze Pfad...", "Ok", "Lade Datei...", "Ok"}));
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(localChanged.count(), 1);

        r.clear();
        s.downloadSelectedFiles({}, -1, into);
        QCOMPARE(r.messages, QStringList({"Keine Datei ausgewählt!"}));

        // A file that went away meanwhile: the get fails with its message, nothing is written.
        QVERIFY(QFile::remove(onServer(address, "b.txt")));
        r.clear();
        s.downloadSelectedFiles({2}, 2, into);
        QCOMPARE(r.messages, QStringList({"Übertragunsfehler"}));
        QCOMPARE(s.lastError(), FtpError::DownloadFailed);
        QVERIFY(!QFile::exists(into + "/b.txt"));

        // Navigation: down into Docs, "." again, ".." back up; a file entry does nothing.
        s.setListingPattern("*");
        s.refreshListing();
        const QString base = s.folderLabel();
        s.enterRemoteEntry(s.listLines().indexOf("foto.bmp"));
        QCOMPARE(s.folderLabel(), base);
        s.enterRemoteEntry(s.listLines().indexOf("DOCS"));
        QCOMPARE(s.folderLabel(), base + "/Docs/");
        QCOMPARE(s.listLines(), QStringList({".", "..", "innen.txt"}));
        s.enterRemoteEntry(0);
        QCOMPARE(s.listLines(), QStringList({".", "..", "innen.txt"}));
        s.enterRemoteEntry(1);
        QCOMPARE(s.folderLabel(), base + "/");
        QCOMPARE(s.listLines(), QStringList({".", "..", "DOCS", "foto.bmp", "readme.txt"}));
        s.enterRemoteEntry(1);
        QCOMPARE(s.folderLabel(), s.serverName() + "/html/z/" + address.section('/', 0, -2) + "/");
        QVERIFY(s.listLines().contains(address.section('/', -1).toUpper()));

        // ".." in the top folder changes nothing.
        s.setFolderLabel(s.serverName() + "/");
        s.refreshListing();
        const QStringList top = s.listLines();
        s.enterRemoteEntry(top.indexOf(".."));
        QCOMPARE(s.folderLabel(), s.serverName() + "/");
    }

    // A download whose folder cannot be entered is not tried in the folder the connection
    // happens to be in.
    void downloadNotTriedElsewhere()
    {
        const QString address = freshAddress("woanders");
        QVERIFY(writeFile(onServer(address, "Gast.txt"), "hier"));
        FtpSession s;
        configure(s);
        s.open();
        s.setFolderForAddress(address);
        s.refreshListing();
        QCOMPARE(s.listLines(), QStringList({".", "..", "gast.txt"}));
        const QString into = local.path() + "/woanders";
        QDir().mkpath(into);
        Recorder r(s);
        s.setFolderForAddress(address + "/fehlt");
        QVERIFY(!s.downloadRemoteFile("Gast.txt", into));
        QCOMPARE(r.messages, QStringList({ftptext::kNoContact}));
        QVERIFY(!r.statuses.contains("Lade Datei..."));
        QVERIFY(!QFile::exists(into + "/Gast.txt"));
    }

    // Local names that are no ordinary file: a download replaces a link under its name
    // instead of writing its target, and a pipe marked for upload is passed over at once
    // while the ordinary files beside it go up.
    void hostileLocalFiles()
    {
        const QString address = freshAddress("lokal");
        QVERIFY(writeFile(onServer(address, "Gast.txt"), "vom Server\r\n"));
        const QString folder = local.path() + "/lokal";
        QVERIFY(QDir().mkpath(folder));
        QTemporaryDir outside;
        const QString target = outside.filePath("fremd.txt");
        QVERIFY(writeFile(target, "fremd"));
        QVERIFY(QFile::link(target, folder + "/Gast.txt"));
        FtpSession s;
        configure(s);
        s.open();
        s.setFolderForAddress(address);
        QVERIFY(s.downloadRemoteFile("Gast.txt", folder));
        QVERIFY(!QFileInfo(folder + "/Gast.txt").isSymLink());
        QFile got(folder + "/Gast.txt");
        QVERIFY(got.open(QIODevice::ReadOnly));
        QVERIFY(got.readAll().startsWith("vom Server"));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("fremd"));

        const QString pipe = folder + "/Rohr.txt";
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        QVERIFY(writeFile(folder + "/Gast.txt", "neu\r\n"));
        Recorder r(s);
        s.uploadMarkedFiles(folder, {"Rohr.txt", "Gast.txt"});
        QVERIFY(r.messages.isEmpty());
        QVERIFY(!QFileInfo::exists(onServer(address, "Rohr.txt")));
        QVERIFY(readAll(onServer(address, "Gast.txt")).startsWith("neu"));
    }

    // Names from the server that would leave the local folder are never used as a path,
    // even where the server would serve them.
    void hostileServerNames()
    {
        const QString address = freshAddress("feind");
        QVERIFY(writeFile(onServer(address, "Gast.txt"), "oben"));
        QVERIFY(writeFile(onServer(address, "a/b"), "tief"));
        QDir().mkpath(server.webRoot + "/z/" + address + "/sub");
        const QString outer = local.path() + "/feind";
        const QString into = outer + "/innen";
        QDir().mkpath(into);
        FtpSession s;
        configure(s);
        s.open();
        Recorder r(s);

        s.setFolderForAddress(address + "/sub");
        QVERIFY(!s.downloadRemoteFile("../Gast.txt", into));
        s.setFolderForAddress(address);
        QVERIFY(!s.downloadRemoteFile("a/b", into));
        QVERIFY(!s.downloadRemoteFile("..", into));
        QCOMPARE(r.messages, QStringList({"Übertragunsfehler", "Übertragunsfehler", "Übertragunsfehler"}));
        QVERIFY(!QFile::exists(outer + "/Gast.txt"));
        QVERIFY(!QFile::exists(into + "/a"));
        QCOMPARE(QDir(into).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(outer).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"innen"}));

        // A hostile folder name in the list is not entered either.
        s.setFolderLabel(s.serverName() + "/html/z/" + address + "/../../..");
        r.clear();
        s.refreshListing();
        QCOMPARE(r.messages, QStringList({ftptext::kNoContact}));
        QVERIFY(s.listLines().isEmpty());
    }

    // The contact programs' folder below HostFolder is the same web root.
    void contactProgramFolder()
    {
        FtpSession s;
        configure(s);
        s.open();
        const QString number = QStringLiteral("t%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(server.webRoot + "/p/private/" + number);
        const QString folder = local.path() + "/kontakt";
        QVERIFY(writeFile(folder + "/Gast.txt", "Hallo Nummer\r\n"));
        s.setFolderPath(privateFolderPath(server.settings.hostFolder, number));
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QCOMPARE(s.status(), QStringLiteral("OK"));
        QCOMPARE(net::FetchText(server.url("/p/private/" + number + "/Gast.txt"), "TalvekF-Z"),
                 QStringLiteral("Hallo Nummer\n"));
        s.setFolderPath(privateFolderPath(server.settings.hostFolder, "../x"));
        s.uploadMarkedFiles(folder, {"Gast.txt"});
        QCOMPARE(s.lastError(), FtpError::FolderRefused);
    }
};

QTEST_MAIN(TestSend)
#include "test_send.moc"
