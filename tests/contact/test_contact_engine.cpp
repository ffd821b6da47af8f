// The contact programs' engine: the address rules, sending into a number folder over the
// local FTP server and reading it back over HTTP with the reading engine on the virtual
// clock.

#include "tests/support/FetchSettling.h"
#include "tests/support/FileBytes.h"
#include "tests/support/StalledDisk.h"
#include "LocalServer.h"
#include "RawServer.h"
#include "clock/TestClock.h"
#include "contact/ContactAddress.h"
#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "contact/ContactVariant.h"
#include "files/Ansi.h"
#include "net/AsyncFetch.h"
#include "send/FtpSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace talvek;
using namespace talvek::contact;
using talvek::testing::LocalServer;

namespace {

// What the sender showed: status texts and message boxes, in order.
struct SendRecord {
    QStringList statuses;
    QStringList messages;
    QList<bool> finished;
    void attach(ContactSender &s)
    {
        QObject::connect(&s, &ContactSender::statusChanged, [this](const QString &t) { statuses << t; });
        QObject::connect(&s, &ContactSender::messageBox, [this](const QString &t) { messages << t; });
        QObject::connect(&s, &ContactSender::uploadFinished, [this](bool ok) { finished << ok; });
    }
};

// What the reader asked of its window.
struct ReadRecord {
    QList<qint64> spokenAt;
    QStringList shown;
    QStringList newTexts;
    QList<bool> reading;
    int invalid = 0;
    int storeFailed = 0;
    void attach(ContactReceiver &r)
    {
        QObject::connect(&r, &ContactReceiver::speakStep, [this] { spokenAt << talvek::clock().now(); });
        QObject::connect(&r, &ContactReceiver::showText, [this](const QString &t) { shown << t; });
        QObject::connect(&r, &ContactReceiver::newText, [this](const QString &t) { newTexts << t; });
        QObject::connect(&r, &ContactReceiver::readingChanged, [this](bool on) { reading << on; });
        QObject::connect(&r, &ContactReceiver::invalidAddress, [this] { ++invalid; });
        QObject::connect(&r, &ContactReceiver::storeFailed, [this] { ++storeFailed; });
    }
};

// The program's variant for one scope; Talvek-NR again after it, whatever the test did.
struct VariantScope {
    explicit VariantScope(const ContactVariant &variant) { setContactVariant(variant); }
    ~VariantScope() { setContactVariant(talvekNR()); }
    VariantScope(const VariantScope &) = delete;
    VariantScope &operator=(const VariantScope &) = delete;
};

// The other variant's server folder: what a variant must never touch.
QString otherServerFolder()
{
    return (contactVariant().speakOnly ? talvekNR() : talvekOT()).serverFolder;
}

} // namespace

class TestContactEngine : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    LocalServer server;
    std::unique_ptr<TestClockGuard> guard;
    int numbers = 0;

    TestClock &vclock() { return guard->clock; }

    // A number folder of its own for one test, made on the server.
    QString freshNumber(const QString &stem)
    {
        const QString number = QStringLiteral("%1-%2-%3").arg(stem).arg(QCoreApplication::applicationPid()).arg(++numbers);
        QDir().mkpath(folderOnServer(number));
        return number;
    }
    // The number folder of the variant in use.
    QString folderOnServer(const QString &number) const { return server.webRoot + contactVariant().serverFolder + number; }
    void message(const QString &number, const QByteArray &bytes)
    {
        QVERIFY(server.put("p/private/" + number + "/Gast.txt", bytes));
    }
    QString k1() const { return home.path() + "/K1.txt"; }
    QByteArray k1Bytes() const { return test::readBytes(k1(), "<missing>"); }

    void configure(ContactSender &s)
    {
        s.setSettings(server.settings);
        s.session().setOptions({3000, 20000});
    }

    // A reader of number whose first tick has stored and spoken text.
    void readFirst(ContactReceiver &r, ReadRecord &rec, const QString &number, const QByteArray &bytes)
    {
        rec.attach(r);
        message(number, bytes);
        r.setUrl(pollUrlFor(server.settings, number));
        r.start();
        vclock().advance(kPollIntervalMs);
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(r.stored(), QStringList{r.text()});
        QVERIFY(!r.text().isEmpty());
    }

private slots:
    void initTestCase()
    {
        qputenv("TALVEK_HOME", home.path().toUtf8());
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
    }

    void init()
    {
        guard = std::make_unique<TestClockGuard>();
        test::answerEachTick(vclock());
        QFile(k1()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(k1());
        QFile(home.path() + "/Gast.txt").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(home.path() + "/Gast.txt");
    }

    void cleanup()
    {
        QVERIFY(test::settleFetches());
        guard.reset();
    }

    // ------------------------------------------------------------------ addresses

    // Each variant's locations lie in its own server folder; a folder label of the other
    // variant names no number.
    void locations_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("builtIn");
        QTest::newRow("Talvek-NR") << "Talvek-NR" << "/p/private/"
                                   << QStringList{"hilfe", "test", "info", "erklaerung", "d-bw-001"};
        QTest::newRow("Talvek-OT") << "Talvek-OT" << "/ot/ohnetext/otot/" << QStringList{"test", "info", "d-bw-001"};
    }
    void locations()
    {
        QFETCH(QString, program);
        QFETCH(QString, folder);
        QFETCH(QStringList, builtIn);
        VariantScope variant(contactVariantNamed(program));
        net::ServerSettings s;
        s.host = "nachrichten.example";
        s.httpPort = 8080;
        s.hostFolder = "nachrichten.example";
        const QString label = "nachrichten.example/nachrichten.example" + folder;
        const QString http = "http://nachrichten.example:8080" + folder;
        QCOMPARE(builtInAddresses(), builtIn);
        QCOMPARE(folderLabelFor(s, "4711"), label + "4711");
        QCOMPARE(baseFolderLabel(s), label);
        QCOMPARE(pollUrlFor(s, "4711"), http + "4711/Gast.txt");
        QCOMPARE(photoUrlFor(s, "Anna Müller"), http + "Anna%20M%C3%BCller/Foto.bmp");
        QCOMPARE(pollUrlFor(s, "50%#?"), http + "50%25%23%3F/Gast.txt");
        QCOMPARE(numberOfFolderLabel(s, folderLabelFor(s, "Anna Müller")), QStringLiteral("Anna Müller"));
        const QString otherLabel = "nachrichten.example/nachrichten.example" + otherServerFolder();
        for (const QString &notNumber : {QString(), s.host, s.host + "/", baseFolderLabel(s), baseFolderLabel(s) + "a/b",
                                         otherLabel, otherLabel + "4711"})
            QVERIFY2(numberOfFolderLabel(s, notNumber).isEmpty(), qPrintable(notNumber));
    }

    // Addresses that must never become a location, and the send of each is refused.
    void badAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << QString();
        QTest::newRow("prompt") << addressPrompt();
        QTest::newRow("slash") << "/";
        QTest::newRow("backslash") << "\\";
        QTest::newRow("dots") << "..";
        QTest::newRow("up") << "../x";
        QTest::newRow("sub folder") << "a/b";
        QTest::newRow("backslash inside") << "a\\b";
        QTest::newRow("CR LF") << "a\r\nb";
        QTest::newRow("NUL") << QString::fromUtf16(u"a\0b", 3);
        QTest::newRow("tab") << "a\tb";
        QTest::newRow("trailing blank") << "4711 ";
        QTest::newRow("300 characters") << QString(300, u'x');
        QTest::newRow("81 characters") << QString(kMaxAddressLength + 1, u'x');
    }
    void badAddresses()
    {
        QFETCH(QString, address);
        QVERIFY(!isValidAddress(address));
        QVERIFY(pollUrlFor(server.settings, address).isEmpty());
        QVERIFY(photoUrlFor(server.settings, address).isEmpty());
        QVERIFY(numberOfFolderLabel(server.settings, folderLabelFor(server.settings, address)).isEmpty());

        ContactSender s;
        configure(s);
        SendRecord rec;
        rec.attach(s);
        s.setAddress(address);
        QVERIFY(s.writeMessage({"geht nirgendwo hin"}));
        s.upload(); // refused before any connection is asked
        QCOMPARE(rec.messages, QStringList{kNoAddress});
        QCOMPARE(rec.finished, QList<bool>{false});
        QVERIFY(!rec.statuses.contains(send::ftptext::kUploadDone));
    }

    void goodAddresses()
    {
        for (const QString &a : builtInAddresses() + QStringList{"4711", "Anna Müller", "Grüße-ÄÖÜß", QString(kMaxAddressLength, u'x')})
            QVERIFY2(isValidAddress(a), qPrintable(a));
    }

    // ------------------------------------------------------------------ sending and reading

    // A message sent into the number folder is what the server keeps there, and a reader of
    // the folder stores and speaks it at its first tick; blanks and umlauts in the address
    // reach the same folder both ways. The address chosen before connecting still counts.
    // Talvek-OT sends into and reads from its own server folder, never Talvek-NR's.
    void sendThenRead_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("stem");
        QTest::newRow("plain") << "Talvek-NR" << "nr";
        QTest::newRow("blank and umlaut") << "Talvek-NR" << "Anna Müller";
        QTest::newRow("Talvek-OT") << "Talvek-OT" << "ot";
    }
    void sendThenRead()
    {
        QFETCH(QString, program);
        QFETCH(QString, stem);
        VariantScope variant(contactVariantNamed(program));
        const QString folder = contactVariant().serverFolder;
        const QString number = freshNumber(stem);
        ContactSender s;
        configure(s);
        SendRecord rec;
        rec.attach(s);
        s.setAddress(number);
        QSignalSpy connected(&s, &ContactSender::connectFinished);
        s.open();
        QVERIFY(s.isOpen());
        QCOMPARE(connected.size(), 1);
        QCOMPARE(connected.at(0).at(0).toBool(), true);
        QCOMPARE(s.folderLabel(), folderLabelFor(server.settings, number)); // not the root
        QVERIFY(s.folderLabel().endsWith(folder + number));

        const QString text = QStringLiteral("Grüße aus Köln – 5 €");
        QVERIFY(s.writeMessage({text}));
        QCOMPARE(test::readBytes(s.messageFilePath()), files::toAnsi(text) + "\r\n");
        s.upload();
        QCOMPARE(rec.finished, QList<bool>{true});
        QCOMPARE(rec.statuses.last(), send::ftptext::kUploadDone);
        QVERIFY(rec.messages.isEmpty());
        QCOMPARE(test::readBytes(folderOnServer(number) + "/Gast.txt"), files::toAnsi(text) + "\n");
        QVERIFY(!QFile::exists(server.root + "/Gast.txt"));
        QVERIFY(!QFile::exists(server.webRoot + folder + "Gast.txt"));
        QVERIFY(!QFileInfo::exists(server.webRoot + otherServerFolder() + number));

        ContactReceiver r;
        ReadRecord read;
        read.attach(r);
        QCOMPARE(QUrl(pollUrlFor(server.settings, number)).path(), folder + number + "/Gast.txt");
        QCOMPARE(QUrl(photoUrlFor(server.settings, number)).path(), folder + number + "/Foto.bmp");
        r.setUrl(pollUrlFor(server.settings, number));
        r.start();
        vclock().advance(kPollIntervalMs - 1);
        QVERIFY(read.reading.isEmpty()); // the indicator comes with the first tick
        vclock().advance(1);
        QCOMPARE(read.reading, QList<bool>{true});
        QCOMPARE(read.spokenAt, QList<qint64>{kPollIntervalMs});
        QCOMPARE(read.newTexts, QStringList{text + "\n"});
        QCOMPARE(read.shown, QStringList{text + "\n"}); // the second test of the tick shows it
        QCOMPARE(k1Bytes(), files::toAnsi(text) + "\n\r\n");
        QCOMPARE(vclock().armedCount(), 1); // only the poll: store and speak timers rest
        s.close();
        QVERIFY(!s.isOpen());
    }

    // Sends that go nowhere: no number folder on the server, the base folder or an empty
    // label, no session. Each says so, and nothing reaches the server.
    void refusedSends()
    {
        ContactSender s;
        configure(s);
        SendRecord rec;
        rec.attach(s);
        QVERIFY(s.writeMessage({"verirrt"}));
        const QString number = freshNumber("ohne-kontakt");
        const QString missing = QStringLiteral("fehlt-%1").arg(QCoreApplication::applicationPid());
        // Each case: its message boxes, the upload ends failed, the status line is not "OK".
        // A folder the session cannot enter is told for the upload and once more for the
        // listing after it; a label that names no number folder is refused before either.
        const auto refused = [&](const char *what, int boxes) {
            QVERIFY2(rec.messages == QStringList(boxes, send::ftptext::kNoContact), what);
            QVERIFY2(rec.finished == QList<bool>{false}, what);
            QVERIFY2(rec.statuses.last() == send::ftptext::kNoContact, what);
            rec.messages.clear();
            rec.finished.clear();
        };

        s.setAddress(number);
        s.upload(); // no session
        refused("not connected", 2);

        s.open();
        QVERIFY(s.isOpen());
        // No such number folder: the folder change fails, and the folder is not made.
        s.setAddress(missing);
        s.upload();
        refused("missing folder", 2);
        QVERIFY(!QFileInfo::exists(folderOnServer(missing)));

        // The base folder as the hidden base combo holds it, the account's root, no label.
        s.setAddress(number);
        for (const QString &label : {baseFolderLabel(server.settings), server.settings.host + "/", QString()}) {
            s.setFolderLabel(label);
            s.upload();
            refused(qPrintable(label), 1);
        }
        s.close();
        QCOMPARE(s.folderLabel(), QString()); // a disconnect empties the label
        s.upload();
        refused("after the disconnect", 1);

        QVERIFY(!QFile::exists(folderOnServer(number) + "/Gast.txt"));
        QVERIFY(!QFile::exists(server.webRoot + "/p/private/Gast.txt"));
        QVERIFY(!QFile::exists(server.webRoot + "/Gast.txt"));
        QVERIFY(!QFile::exists(server.root + "/Gast.txt"));
    }

    // A connect that fails says so in the status line, with no message box.
    void failedConnect_data()
    {
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("nobody listens") << true;
        QTest::newRow("login refused") << false;
    }
    void failedConnect()
    {
        QFETCH(bool, serverDown);
        net::ServerSettings settings = server.settings;
        if (serverDown)
            settings.ftpPort = testing::deadPort();
        else
            settings.password += "falsch";
        ContactSender s;
        s.setSettings(settings);
        s.session().setOptions({3000, 20000});
        SendRecord rec;
        rec.attach(s);
        QSignalSpy connected(&s, &ContactSender::connectFinished);
        s.open();
        QVERIFY(!s.isOpen());
        QCOMPARE(connected.size(), 1);
        QCOMPARE(connected.at(0).at(0).toBool(), false);
        QCOMPARE(rec.statuses.last(), send::ftptext::kConnectFailed);
        QVERIFY(rec.messages.isEmpty());
    }

    // A connect while connected logs the old session off first, and the label follows the
    // address again afterwards.
    void reconnectClosesFirst()
    {
        const QString number = freshNumber("wieder");
        ContactSender s;
        configure(s);
        s.setAddress(number);
        s.open();
        QVERIFY(s.isOpen());
        SendRecord rec;
        rec.attach(s);
        QList<bool> open;
        connect(&s, &ContactSender::openChanged, [&](bool on) { open << on; });
        s.open();
        QVERIFY(s.isOpen());
        QCOMPARE(open, (QList<bool>{false, true}));
        const qsizetype logOff = rec.statuses.indexOf(send::ftptext::kLogOff);
        QVERIFY(logOff >= 0);
        QVERIFY(logOff < rec.statuses.indexOf(send::ftptext::kConnecting));
        QCOMPARE(s.folderLabel(), folderLabelFor(server.settings, number));
        s.close();
    }

    // The message file: CR LF lines in Windows-1252; a write protected file stays as it
    // was; characters the code page cannot hold are reported, NUL becomes a blank.
    void messageFile()
    {
        ContactSender s;
        QStringList replaced;
        connect(&s, &ContactSender::charactersReplaced, [&](const QString &c) { replaced << c; });
        QVERIFY(s.writeMessage({"eins", "zwei äöü"}));
        QCOMPARE(test::readBytes(s.messageFilePath()), QByteArray("eins\r\nzwei \xe4\xf6\xfc\r\n"));
        QVERIFY(replaced.isEmpty());
        QVERIFY(s.writeMessage({}));
        QCOMPARE(test::readBytes(s.messageFilePath(), "<missing>"), QByteArray());

        QVERIFY(s.writeMessage({QString::fromUtf16(u"a\0b Ωmega 😀 Ω", 14)}));
        QCOMPARE(test::readBytes(s.messageFilePath()), QByteArray("a b ?mega ?? ?\r\n"));
        QCOMPARE(replaced, QStringList{QString::fromUtf16(u"\0Ω😀", 4)});

        QVERIFY(s.writeMessage({"alt"}));
        QFile(s.messageFilePath()).setPermissions(QFile::ReadOwner);
        QVERIFY(!s.writeMessage({"neu"}));
        QCOMPARE(test::readBytes(s.messageFilePath()), QByteArray("alt\r\n"));
    }

    // Letter case only: not new, so neither stored nor spoken again, but shown; stopping
    // and starting again speaks nothing either.
    void sameTextOtherCase()
    {
        const QString number = freshNumber("gross-klein");
        ContactReceiver r;
        ReadRecord rec;
        readFirst(r, rec, number, "Hallo Welt");
        message(number, "HALLO welt");
        vclock().advance(kPollIntervalMs);
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(rec.newTexts, QStringList{"Hallo Welt"});
        QCOMPARE(r.stored(), QStringList{"Hallo Welt"});
        QCOMPARE(k1Bytes(), QByteArray("Hallo Welt\r\n"));
        QCOMPARE(rec.shown.last(), QStringLiteral("HALLO welt"));
        r.stop();
        QCOMPARE(rec.reading, (QList<bool>{true, false}));
        QCOMPARE(vclock().armedCount(), 0);
        r.start();
        vclock().advance(3 * kPollIntervalMs);
        QCOMPARE(rec.spokenAt.size(), 1);
    }

    // A file larger than a fetch reads is cut after 50000 bytes.
    void largeFileIsCut()
    {
        const QString number = freshNumber("gross");
        QByteArray bytes(60000, 'a');
        bytes[49999] = 'z';
        ContactReceiver r;
        ReadRecord rec;
        readFirst(r, rec, number, bytes);
        QCOMPARE(r.text().size(), 50000);
        QVERIFY(r.text().endsWith(u'z'));
    }

    // What the server has for the number between two readings of the same message. Only a
    // number the server does not have (no "Gast.txt", no folder) marks the address as
    // invalid, once for the whole streak; a folder without a message yet, a server error
    // with an <?xml page and a text holding "<?xml" say nothing. The server's page never
    // reaches the text box, nothing is stored or spoken meanwhile, and the message that
    // comes back is not new.
    void numberWithoutMessage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("invalid");
        QTest::addColumn<bool>("textStays");
        QTest::newRow("number the server does not have") << "missing" << 1 << false;
        QTest::newRow("number folder without a message") << "empty folder" << 0 << false;
        QTest::newRow("server error with an <?xml page") << "500" << 0 << true;
        QTest::newRow("text holding <?xml") << "xml" << 0 << false;
    }
    void numberWithoutMessage()
    {
        QFETCH(QString, fault);
        QFETCH(int, invalid);
        QFETCH(bool, textStays);
        const QString number = freshNumber("xml");
        ContactReceiver r;
        ReadRecord rec;
        readFirst(r, rec, number, "Vorher");
        QStringList texts;
        connect(&r, &ContactReceiver::textChanged, [&](const QString &t) { texts << t; });
        const QString good = r.url();
        std::unique_ptr<test::RawServer> raw;
        if (fault == "missing") {
            r.setUrl(pollUrlFor(server.settings, number + "-fehlt"));
        } else if (fault == "empty folder") {
            QVERIFY(QFile::remove(folderOnServer(number) + "/Gast.txt"));
        } else if (fault == "500") {
            const QByteArray page = "<?xml version=\"1.0\"?><fehler/>";
            raw = std::make_unique<test::RawServer>("HTTP/1.1 500 Internal Server Error\r\nContent-Length: "
                                                    + QByteArray::number(page.size())
                                                    + "\r\nConnection: close\r\n\r\n" + page);
            r.setUrl(QStringLiteral("http://127.0.0.1:%1/p/private/x/Gast.txt").arg(raw->port()));
        } else {
            message(number, "Hallo <?xml version=\"1.0\"?>");
        }
        vclock().advance(3 * kPollIntervalMs);
        QCOMPARE(rec.invalid, invalid);
        QCOMPARE(r.text(), textStays ? QStringLiteral("Vorher") : QString());
        for (const QString &t : texts)
            QVERIFY2(!t.contains(QLatin1String("<?xml")), qPrintable(t));
        QCOMPARE(r.stored(), QStringList{"Vorher"});
        QCOMPARE(k1Bytes(), QByteArray("Vorher\r\n"));
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(rec.newTexts, QStringList{"Vorher"});

        message(number, "Vorher");
        r.setUrl(good);
        vclock().advance(kPollIntervalMs);
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(rec.shown.last(), QStringLiteral("Vorher"));
        QCOMPARE(rec.invalid, invalid);
        // "<?xml" in other letters is a text like any other.
        if (fault == "xml") {
            message(number, "<?XML");
            vclock().advance(kPollIntervalMs);
            QCOMPARE(r.stored(), QStringList{"<?XML"});
        }
    }

    // A fresh reader on a number that has no message yet speaks, stores and shows
    // nothing, poll after poll, and says nothing about the address.
    void freshReaderOnEmptyNumber()
    {
        const QString number = freshNumber("neu");
        ContactReceiver r;
        ReadRecord rec;
        rec.attach(r);
        r.setUrl(pollUrlFor(server.settings, number));
        r.start();
        vclock().advance(3 * kPollIntervalMs + kRepeatIntervalMs);
        QVERIFY(rec.spokenAt.isEmpty());
        QVERIFY(rec.shown.isEmpty());
        QVERIFY(rec.newTexts.isEmpty());
        QCOMPARE(rec.invalid, 0);
        QCOMPARE(r.text(), QString());
        QCOMPARE(k1Bytes(), QByteArray("<missing>"));
        message(number, "Die erste");
        vclock().advance(kPollIntervalMs);
        QCOMPARE(rec.newTexts, QStringList{"Die erste"});
        QCOMPARE(rec.spokenAt.size(), 1);
    }

    // A failed or empty fetch is no text: "K1.txt" and the stored text stay, nothing is
    // spoken or shown, the store and speak timers rest; the same message after it is not new.
    void failedOrEmptyFetchKeepsTheMessage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("empty file") << "empty";
        QTest::newRow("nobody listens") << "dead";
        QTest::newRow("no address") << "none";
    }
    void failedOrEmptyFetchKeepsTheMessage()
    {
        QFETCH(QString, fault);
        const QString number = freshNumber("leer");
        ContactReceiver r;
        ReadRecord rec;
        readFirst(r, rec, number, "Die Nachricht");
        const QString url = r.url();
        if (fault == "empty") {
            message(number, QByteArray());
        } else if (fault == "dead") {
            net::ServerSettings dead = server.settings;
            dead.httpPort = testing::deadPort();
            r.setUrl(pollUrlFor(dead, number));
        } else {
            r.setUrl(QString());
        }
        for (int i = 0; i < 3; ++i) {
            vclock().advance(kPollIntervalMs);
            QVERIFY(!vclock().isArmed(r.storeTimer()));
            QVERIFY(!vclock().isArmed(r.speakTimer()));
        }
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(rec.newTexts.size(), 1);
        QCOMPARE(rec.shown, QStringList{"Die Nachricht"});
        QCOMPARE(r.stored(), QStringList{"Die Nachricht"});
        QCOMPARE(k1Bytes(), QByteArray("Die Nachricht\r\n"));

        r.setUrl(url);
        message(number, "Die Nachricht");
        vclock().advance(kPollIntervalMs);
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(rec.shown.last(), QStringLiteral("Die Nachricht"));
    }

    // NUL bytes of a received message become blanks: nothing after them is cut off.
    void nulBytesBecomeBlanks()
    {
        const QString number = freshNumber("nul");
        ContactReceiver r;
        ReadRecord rec;
        readFirst(r, rec, number, QByteArray("vor\0nach \xe4", 10));
        QCOMPARE(r.text(), QStringLiteral("vor nach ä"));
        QCOMPARE(k1Bytes(), QByteArray("vor nach \xe4\r\n"));
    }

    // "K1.txt" cannot be written: nothing spoken or rung, the compare text kept, said once;
    // once it can be written again the next poll stores and speaks the message.
    void storeFailure()
    {
        const QString number = freshNumber("schutz");
        ContactReceiver r;
        ReadRecord rec;
        readFirst(r, rec, number, "eins");
        QFile(k1()).setPermissions(QFile::ReadOwner);
        message(number, "zwei");
        vclock().advance(3 * kPollIntervalMs);
        QCOMPARE(rec.storeFailed, 1);
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(rec.newTexts, QStringList{"eins"});
        QCOMPARE(r.stored(), QStringList{"eins"});
        QCOMPARE(k1Bytes(), QByteArray("eins\r\n"));
        QFile(k1()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        vclock().advance(kPollIntervalMs);
        QCOMPARE(rec.spokenAt.size(), 2);
        QCOMPARE(rec.newTexts, QStringList({"eins", "zwei"}));
        QCOMPARE(k1Bytes(), QByteArray("zwei\r\n"));
    }

    // A disk that does not come back while "K1.txt" takes a new text: the window thread
    // goes on and the ticks pass, nothing is spoken, rung or shown before the text has
    // landed; when the disk comes back the text is stored, then spoken once (finding it in
    // the file), rung and shown. A stop meanwhile lets it land, rung and shown, but speaks
    // nothing.
    void stalledDiskHoldsNothingButTheStore()
    {
        for (const bool stopMeanwhile : {false, true}) {
            const QString number = freshNumber(stopMeanwhile ? "haengt-stopp" : "haengt");
            ContactReceiver r;
            ReadRecord rec;
            readFirst(r, rec, number, "eins"); // t = 2000
            QByteArrayList atSpeech; // the file at each speech from here on
            connect(&r, &ContactReceiver::speakStep, this, [&] { atSpeech << k1Bytes(); });

            test::StalledDisk disk(home.path());
            vclock().setAfterTick(nullptr); // the ticks do not wait for the disk
            message(number, "zwei");
            vclock().advance(kPollIntervalMs);          // t = 4000: the poll finds "zwei"
            QTRY_COMPARE(files::backgroundWrites(), 2); // the held write, then "zwei"
            QTRY_VERIFY(!r.isFetching());
            bool windowRan = false;
            QMetaObject::invokeMethod(&r, [&] { windowRan = true; }, Qt::QueuedConnection);
            QTRY_VERIFY(windowRan);
            vclock().advance(2 * kPollIntervalMs); // more ticks: nothing is fetched or stored
            QVERIFY(atSpeech.isEmpty());
            QCOMPARE(rec.newTexts, QStringList{"eins"});
            QCOMPARE(rec.shown, QStringList{"eins"});
            QCOMPARE(r.stored(), QStringList{"eins"});
            QCOMPARE(k1Bytes(), QByteArray("eins\r\n"));
            if (stopMeanwhile)
                r.stop();

            disk.release();
            QVERIFY(test::settleFetches());
            QCOMPARE(k1Bytes(), QByteArray("zwei\r\n"));
            QCOMPARE(r.stored(), QStringList{"zwei"});
            QCOMPARE(rec.newTexts, (QStringList{"eins", "zwei"}));
            QCOMPARE(rec.shown, (QStringList{"eins", "zwei"}));
            QCOMPARE(rec.storeFailed, 0);
            if (stopMeanwhile)
                QVERIFY(atSpeech.isEmpty());
            else
                QCOMPARE(atSpeech, QByteArrayList{"zwei\r\n"});
            r.stop();
            test::answerEachTick(vclock());
        }
    }

    // One fetch at a time; a stop drops the pending answer and gives the text back.
    void pendingFetch()
    {
        const QString number = freshNumber("laden");
        message(number, "Unterwegs");
        ContactReceiver r;
        ReadRecord rec;
        rec.attach(r);
        int fetches = 0;
        r.setFetcher([&](const QString &url, const QString &agent, QObject *context, net::FetchDone done) {
            ++fetches;
            [&] { QCOMPARE(agent, kPollAgent); }();
            return net::startFetch(url, agent, net::defaultFetchOptions(), context, std::move(done));
        });
        r.setUrl(pollUrlFor(server.settings, number));
        r.fetch();
        r.fetch();
        QCOMPARE(fetches, 1);
        QVERIFY(r.isFetching());
        r.stop();
        QVERIFY(!r.isFetching());
        QVERIFY(test::settleFetches());
        QVERIFY(r.text().isEmpty());
        QVERIFY(r.stored().isEmpty());
        QVERIFY(rec.spokenAt.isEmpty());
        QVERIFY(!QFile::exists(k1()));

        // The fetch button ends with one test: the text is stored and spoken.
        r.fetch();
        QVERIFY(test::settleFetches());
        QCOMPARE(r.stored(), QStringList{"Unterwegs"});
        QCOMPARE(rec.spokenAt.size(), 1);
        QVERIFY(rec.shown.isEmpty());
    }

    // ------------------------------------------------------------------ word scan

    void scanWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("tooMany");
        const auto many = [](int n) { return QStringList(n, QStringLiteral("w")); };
        QTest::newRow("empty") << "" << QStringList{""} << false;
        QTest::newRow("two words") << "eins zwei" << QStringList{"eins", "zwei"} << false;
        QTest::newRow("two blanks between") << "eins  zwei" << QStringList{"eins", "zwei"} << false;
        QTest::newRow("leading blank") << " eins" << QStringList{"", "eins"} << false;
        QTest::newRow("trailing blanks") << "eins  " << QStringList{"eins"} << false;
        QTest::newRow("only the blank separates") << "a\tb\r\nc d" << QStringList{"a\tb\r\nc", "d"} << false;
        QTest::newRow("501 words") << many(501).join(u' ') << many(501) << false;
        QTest::newRow("502 words") << many(502).join(u' ') << QStringList{} << true;
        QTest::newRow("502 words with double blanks") << many(502).join("  ") << QStringList{} << true;
    }
    void scanWords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        QFETCH(bool, tooMany);
        bool many = !tooMany;
        QCOMPARE(contact::scanWords(text, &many), words);
        QCOMPARE(many, tooMany);
    }
};

QTEST_MAIN(TestContactEngine)
#include "test_contact_engine.moc"
