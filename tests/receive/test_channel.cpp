// The channel engine on the virtual clock, polling the real local message server.

#include "tests/support/FileBytes.h"
#include "tests/support/FetchSettling.h"
#include "tests/support/StalledDisk.h"
#include "tests/send/TcpRelay.h"
#include "LocalServer.h"
#include "RawServer.h"
#include "clock/TestClock.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "net/AsyncFetch.h"
#include "net/ServerSettings.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

using namespace talvek;
using namespace talvek::receive;
using talvek::testing::LocalServer;

namespace {

// What a channel asked of its window, with the virtual time of each request.
struct Record {
    QList<qint64> spokenAt;
    QStringList spokenElements;
    QList<QPair<qint64, bool>> marker;
    QStringList newTexts;
    int unchanged = 0;
    int stopped = 0;
    QList<bool> running;
    QList<bool> busy;
    QStringList failures;
    int storeFailures = 0;

    void attach(Channel *ch)
    {
        QObject::connect(ch, &Channel::busyChanged, [this](bool on) { busy << on; });
        QObject::connect(ch, &Channel::fetchFailed, [this](const QString &e) { failures << e; });
        QObject::connect(ch, &Channel::storeFailed, [this] { ++storeFailures; });
        QObject::connect(ch, &Channel::speakRequested, [this](const QString &e) {
            spokenAt << talvek::clock().now();
            spokenElements << e;
        });
        QObject::connect(ch, &Channel::markerChanged, [this](bool on) { marker.append(qMakePair(talvek::clock().now(), on)); });
        QObject::connect(ch, &Channel::newMessage, [this](const QString &t) { newTexts << t; });
        QObject::connect(ch, &Channel::unchangedMessage, [this] { ++unchanged; });
        QObject::connect(ch, &Channel::stopped, [this] { ++stopped; });
        QObject::connect(ch, &Channel::runningChanged, [this](bool on) { running << on; });
    }
};

QByteArray fileBytes(const QString &path) { return talvek::test::readBytes(path, "<missing>"); }

using test::settleFetches;

QString urlAt(int port) { return QStringLiteral("http://127.0.0.1:%1/z/x/Gast.txt").arg(port); }

net::FetchOptions timeOutAfter(int totalMs)
{
    net::FetchOptions o = net::defaultFetchOptions();
    o.connectTimeoutMs = totalMs;
    o.totalTimeoutMs = totalMs;
    return o;
}

} // namespace

class TestChannel : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    LocalServer server;
    net::FetchOptions fetchDefaults;
    std::unique_ptr<TestClockGuard> guard;
    std::unique_ptr<Channel> channel;
    Record rec;
    QString address;

    TestClock &vclock() { return guard->clock; }

    // Places the message of this test's address folder on the server.
    void message(const QByteArray &bytes) { QVERIFY(server.put("z/" + address + "/Gast.txt", bytes)); }

    Channel *makeChannel(int number)
    {
        channel = std::make_unique<Channel>(channelSpec(number));
        rec = Record{};
        rec.attach(channel.get());
        channel->setUrl(net::messageUrl(server.settings, net::kTalvekReadFolder, address, "Gast.txt"));
        return channel.get();
    }

    // The channel reads this test's message through relay, in front of the real server:
    // while the relay holds, a fetch is at the server but its answer does not come.
    void readThrough(Channel *ch, const test::TcpRelay &relay)
    {
        net::ServerSettings viaRelay = server.settings;
        viaRelay.httpPort = relay.port();
        ch->setUrl(net::messageUrl(viaRelay, net::kTalvekReadFolder, address, "Gast.txt"));
    }

    // Virtual time runs on without the fetches being answered; with silent, the channel
    // reads from that server, which never answers (its fetches time out after timeOutMs).
    void holdFetches(Channel *ch, const test::RawServer *silent = nullptr, int timeOutMs = 120000)
    {
        if (silent) {
            net::setDefaultFetchOptions(timeOutAfter(timeOutMs));
            ch->setUrl(urlAt(silent->port()));
        }
        vclock().setAfterTick(nullptr);
    }

private slots:
    void initTestCase()
    {
        qputenv("TALVEK_HOME", home.path().toUtf8());
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        fetchDefaults = net::defaultFetchOptions();
    }

    void init()
    {
        guard = std::make_unique<TestClockGuard>();
        // Each tick is over, its fetch's answer handled, before the next one runs.
        test::answerEachTick(vclock());
        address = QStringLiteral("test-receive/%1").arg(QTest::currentTestFunction());
        for (const QString &name : QDir(home.path()).entryList({"K*.txt"}, QDir::Files)) {
            QFile(home.path() + "/" + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(home.path() + "/" + name);
        }
    }

    void cleanup()
    {
        channel.reset();
        QVERIFY(settleFetches());
        guard.reset();
        net::setDefaultFetchOptions(fetchDefaults);
    }

    void table()
    {
        const auto &t = channelTable();
        QCOMPARE(t.size(), 4);
        const QStringList files{"K1.txt", "K2.txt", "K3.txt", "K4.txt"};
        const QStringList agents{"TalvekF-Z", "TalvekF-Z", "TalvekF-A", "TalvekF-A"};
        const QStringList elements{"user1", "user2", "uUser1", "uuser2"};
        const QStringList design{"Text Kanal 1", "Text Kanal 2", "Text Kanal 3", "Text Kanal 2"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(t[i].number, i + 1);
            QCOMPARE(t[i].storeFile, files[i]);
            QCOMPARE(t[i].agent, agents[i]);
            QCOMPARE(t[i].speechElement, elements[i]);
            QCOMPARE(t[i].designText, design[i]);
            QCOMPARE(t[i].hasMarker, i < 2);
        }
        // Each channel fetches with its unit's agent and speaks through its own element.
        for (int n = 1; n <= 4; ++n) {
            Channel ch(channelSpec(n));
            QCOMPARE(ch.text(), design[n - 1]);
            QString agent;
            ch.setFetcher([&](const QString &, const QString &a, QObject *context, net::FetchDone done) {
                agent = a;
                net::FetchResult r;
                r.ok = true;
                r.body = "x";
                return net::answerFetch(r, context, std::move(done));
            });
            QStringList spoken;
            connect(&ch, &Channel::speakRequested, [&](const QString &e) { spoken << e; });
            ch.start();
            vclock().advance(kPollMs + kSpeakMs);
            QCOMPARE(agent, agents[n - 1]);
            QCOMPARE(spoken, QStringList{elements[n - 1]});
            QVERIFY(fileBytes(home.path() + "/" + files[n - 1]) == "x\r\n");
            ch.stop();
        }
    }

    void isNewMessage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("isNew");
        QTest::newRow("empty list, empty text") << "" << QStringList{} << true;
        QTest::newRow("equal") << "Hallo" << QStringList{"Hallo"} << false;
        QTest::newRow("case only") << "HALLO Welt" << QStringList{"hallo welt"} << false;
        QTest::newRow("umlaut case") << "GRÜSSE ÄÖÜ" << QStringList{"grüsse äöü"} << false;
        QTest::newRow("trailing blank") << "Hallo " << QStringList{"Hallo"} << true;
        QTest::newRow("line end differs") << "a\r\nb" << QStringList{"a\nb"} << true;
        QTest::newRow("second entry") << "zwei" << QStringList{"eins", "ZWEI"} << false;
        QTest::newRow("empty after text") << "" << QStringList{"Hallo"} << true;
    }
    void isNewMessage()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, list);
        QFETCH(bool, isNew);
        QCOMPARE(IsNewMessage(text, list), isNew);
    }

    // A message on the server: stored at the poll, spoken 1000 ms later, marker for 5000 ms;
    // the next poll finds it unchanged and everything rests.
    void newMessageIsStoredSpokenAndMarked()
    {
        Channel *ch = makeChannel(1);
        const QByteArray bytes = files::toAnsi(QStringLiteral("# Standart Sprecher  1#\r\nGrüße\nzweite Zeile"));
        message(bytes);
        ch->start();
        QCOMPARE(rec.running, QList<bool>{true});
        vclock().advance(kPollMs - 1);
        QCOMPARE(ch->text(), QStringLiteral("Text Kanal 1")); // no poll at the start itself
        QVERIFY(!QFile::exists(ch->storeFilePath()));

        vclock().advance(1); // t = 3000: the first poll
        QCOMPARE(ch->text(), files::fromAnsi(bytes));
        QCOMPARE(ch->compareList(), QStringList{files::fromAnsi(bytes)});
        QCOMPARE(fileBytes(home.path() + "/K1.txt"), bytes + "\r\n");
        QCOMPARE(rec.newTexts.size(), 1);
        QVERIFY(ch->isMarkerShown());
        QVERIFY(rec.spokenAt.isEmpty());

        vclock().advance(kSpeakMs - 1);
        QVERIFY(rec.spokenAt.isEmpty());
        vclock().advance(1);
        QCOMPARE(rec.spokenAt, QList<qint64>{3000 + kSpeakMs});
        QCOMPARE(rec.spokenElements, QStringList{"user1"});

        // The store timer keeps rewriting the file until the next poll finds it unchanged.
        QFile::remove(ch->storeFilePath());
        vclock().advance(1000); // t = 5000
        QCOMPARE(fileBytes(home.path() + "/K1.txt"), bytes + "\r\n");
        vclock().advance(1000); // t = 6000: second poll, unchanged
        QCOMPARE(rec.unchanged, 1);
        QVERIFY(!vclock().isArmed(ch->storeTimer()));
        QVERIFY(!vclock().isArmed(ch->speakTimer()));
        QFile::remove(ch->storeFilePath());

        vclock().advance(3000 + kMarkerMs - 6000 - 1); // t = 7999
        QVERIFY(ch->isMarkerShown());
        vclock().advance(1); // t = 8000
        QVERIFY(!ch->isMarkerShown());
        QCOMPARE(rec.marker, (QList<QPair<qint64, bool>>{{3000, true}, {3000 + kMarkerMs, false}}));

        vclock().advance(10 * kPollMs);
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(rec.newTexts.size(), 1);
        QVERIFY(!QFile::exists(ch->storeFilePath())); // unchanged polls store nothing
    }

    void caseChangeOnlyIsNotNew()
    {
        Channel *ch = makeChannel(1);
        message("Hallo Welt");
        ch->start();
        vclock().advance(kPollMs + kSpeakMs);
        QCOMPARE(rec.spokenAt.size(), 1);
        message("HALLO welt");
        vclock().advance(kPollMs);
        QCOMPARE(ch->text(), QStringLiteral("HALLO welt"));
        QCOMPARE(ch->compareList(), QStringList{"Hallo Welt"});
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("Hallo Welt\r\n"));
        vclock().advance(kSpeakMs * 3);
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(rec.newTexts.size(), 1);
        QCOMPARE(rec.unchanged, 2); // the polls at 6000 and 9000
    }

    // Stop within 1000 ms of a new text: nothing is spoken, the marker still goes on time.
    void stopBeforeSpeechSpeaksNothing()
    {
        Channel *ch = makeChannel(1);
        message("Neue Nachricht");
        ch->start();
        vclock().advance(kPollMs + kSpeakMs - 1);
        ch->stop();
        QCOMPARE(rec.stopped, 1);
        QCOMPARE(rec.running, (QList<bool>{true, false}));
        QVERIFY(!vclock().isArmed(ch->pollTimer()));
        QVERIFY(!vclock().isArmed(ch->storeTimer()));
        QVERIFY(!vclock().isArmed(ch->speakTimer()));
        QVERIFY(vclock().isArmed(ch->markerTimer()));
        vclock().advance(1);
        QVERIFY(rec.spokenAt.isEmpty());
        vclock().advance(3000 + kMarkerMs - vclock().now());
        QVERIFY(!ch->isMarkerShown());
        QCOMPARE(vclock().armedCount(), 0);
        vclock().advance(20000);
        QVERIFY(rec.spokenAt.isEmpty());
        QCOMPARE(rec.newTexts.size(), 1);
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("Neue Nachricht\r\n"));
    }

    // A stop handled while the poll's fetch is pending drops its answer: nothing is stored,
    // spoken or marked, the text box has its text back, and no timer of the channel runs.
    void stopDuringFetch()
    {
        Channel *ch = makeChannel(2);
        message(files::toAnsi(QStringLiteral("Während des Ladens")));
        test::TcpRelay relay(server.settings.httpPort);
        relay.hold(true);
        readThrough(ch, relay);
        holdFetches(ch);
        ch->start();
        vclock().advance(kPollMs); // the poll starts its fetch; its answer waits in the relay
        QTRY_COMPARE(relay.accepted(), 1);
        QVERIFY(ch->isFetching());
        ch->stop();
        QCOMPARE(rec.stopped, 1);
        QVERIFY(!ch->isFetching());
        relay.hold(false); // the server answers now, too late
        QVERIFY(settleFetches());
        test::answerEachTick(vclock());
        QVERIFY(rec.newTexts.isEmpty());
        QVERIFY(rec.failures.isEmpty());
        QCOMPARE(ch->text(), QStringLiteral("Text Kanal 2"));
        QVERIFY(!QFile::exists(ch->storeFilePath()));
        QVERIFY(ch->compareList().isEmpty());
        QVERIFY(!ch->isMarkerShown());
        QCOMPARE(rec.busy, (QList<bool>{true, false}));
        QCOMPARE(vclock().armedCount(), 0);
        vclock().advance(10000);
        QVERIFY(rec.spokenAt.isEmpty());
    }

    // What the server does between two polls that read the same message. A failed fetch
    // (nobody listens, a silent server's time-out, a body cut short) and an answer that is
    // no text (a missing file's page, a server error, a redirect elsewhere) are no text:
    // nothing is stored, spoken or marked, the text box keeps the message, and the message
    // is not new when the server answers again. An empty file is a text: new, stored and
    // spoken, and the message after it is new again.
    void serverBetweenEqualMessages_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("isText");
        QTest::newRow("nobody listens") << "dead" << false;
        QTest::newRow("silent server") << "silent" << false;
        QTest::newRow("body cut short") << "cut" << false;
        QTest::newRow("empty file") << "empty" << true;
        QTest::newRow("missing file: 404 with the <?xml page") << "missing" << false;
        QTest::newRow("address folder without a message (403 for the folder)") << "folder" << false;
        QTest::newRow("500 with an <?xml body") << "500" << false;
        QTest::newRow("404 with an HTML body") << "404" << false;
        QTest::newRow("301 to another server") << "301" << false;
    }
    void serverBetweenEqualMessages()
    {
        QFETCH(QString, fault);
        QFETCH(bool, isText);
        Channel *ch = makeChannel(1);
        message("Bleibt gleich");
        net::setDefaultFetchOptions(timeOutAfter(1000));
        std::unique_ptr<test::RawServer> raw;
        QString middle;
        if (fault == "dead") {
            middle = urlAt(talvek::testing::deadPort());
        } else if (fault == "silent") {
            raw = std::make_unique<test::RawServer>();
            middle = urlAt(raw->port());
        } else if (fault == "cut") {
            raw = std::make_unique<test::RawServer>(
                "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nnur ein Teil");
            middle = urlAt(raw->port());
        } else if (fault == "500" || fault == "404" || fault == "301") {
            const QByteArray body = fault == "500" ? "<?xml version=\"1.0\"?><fehler/>" : "<html>Fehlt</html>";
            const QByteArray head = fault == "500"   ? "500 Internal Server Error"
                                    : fault == "404" ? "404 Not Found"
                                                     : "301 Moved Permanently\r\nLocation: http://127.0.0.1:"
                                                           + QByteArray::number(talvek::testing::deadPort()) + "/";
            raw = std::make_unique<test::RawServer>(test::httpAnswer(head, body));
            middle = urlAt(raw->port());
        } else {
            if (fault == "empty")
                QVERIFY(server.put("z/" + address + "/leer/Gast.txt", QByteArray()));
            if (fault == "folder")
                QVERIFY(QDir().mkpath(server.webRoot + "/z/" + address + "/ohne"));
            const QString sub = fault == "empty" ? "/leer" : fault == "folder" ? "/ohne" : "/fehlt";
            middle = net::messageUrl(server.settings, net::kTalvekReadFolder, address + sub, "Gast.txt");
        }
        ch->start();
        vclock().advance(kPollMs + kSpeakMs); // t = 4000: stored and spoken
        QCOMPARE(rec.spokenAt, QList<qint64>{4000});
        const QString good = ch->url();
        ch->setUrl(middle);
        vclock().advance(kPollMs - kSpeakMs); // t = 6000: the middle poll
        QVERIFY(!ch->isFetching());
        QCOMPARE(ch->addressMissing(), fault == "missing" || fault == "404");
        if (isText) {
            QVERIFY(rec.failures.isEmpty());
            QCOMPARE(rec.newTexts.size(), 2);
            QCOMPARE(fileBytes(ch->storeFilePath()), files::toAnsi(ch->text()) + "\r\n");
            QCOMPARE(ch->text(), QString());
        } else {
            QCOMPARE(rec.failures.size(), 1);
            QCOMPARE(ch->text(), QStringLiteral("Bleibt gleich"));
            QCOMPARE(ch->compareList(), QStringList{"Bleibt gleich"});
            QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("Bleibt gleich\r\n"));
            QCOMPARE(rec.newTexts.size(), 1);
            QCOMPARE(rec.unchanged, 0);
        }
        ch->setUrl(good);
        vclock().advance(kPollMs * 2); // t = 12000: polls at 9000 and 12000
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("Bleibt gleich\r\n"));
        if (isText) {
            QCOMPARE(rec.newTexts.size(), 3);
            QCOMPARE(rec.spokenAt, (QList<qint64>{4000, 7000, 10000}));
            QCOMPARE(rec.unchanged, 1);
        } else {
            QCOMPARE(rec.newTexts, QStringList{"Bleibt gleich"});
            QCOMPARE(rec.spokenAt, QList<qint64>{4000}); // spoken once
            QCOMPARE(rec.unchanged, 2);
            QCOMPARE(rec.marker, (QList<QPair<qint64, bool>>{{3000, true}, {3000 + kMarkerMs, false}}));
        }
        QCOMPARE(rec.busy, (QList<bool>{true, false, true, false, true, false, true, false}));
        // Only a server that has no folder for the address marks it missing; the message
        // after it clears the mark.
        QVERIFY(!ch->addressMissing());
    }

    // A fresh channel on an address without a message speaks nothing, stores nothing and
    // shows no marker, poll after poll; only an address whose folder is missing too is
    // marked missing.
    void freshChannelOnEmptyAddress_data()
    {
        QTest::addColumn<bool>("folderThere");
        QTest::newRow("folder without a message") << true;
        QTest::newRow("no folder on the server") << false;
    }
    void freshChannelOnEmptyAddress()
    {
        QFETCH(bool, folderThere);
        address += folderThere ? "/leer" : "/fehlt";
        if (folderThere)
            QVERIFY(QDir().mkpath(server.webRoot + "/z/" + address));
        Channel *ch = makeChannel(1);
        ch->start();
        vclock().advance(3 * kPollMs + kSpeakMs + kStoreMs);
        QCOMPARE(rec.failures.size(), 3);
        QVERIFY(rec.spokenAt.isEmpty());
        QVERIFY(rec.newTexts.isEmpty());
        QVERIFY(rec.marker.isEmpty());
        QCOMPARE(rec.unchanged, 0);
        QCOMPARE(ch->text(), channelSpec(1).designText);
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("<missing>"));
        QCOMPARE(ch->addressMissing(), !folderThere);
        // The first message is new, stored and spoken once.
        message("Endlich eine Nachricht");
        vclock().advance(kPollMs + kSpeakMs);
        QCOMPARE(rec.newTexts, QStringList{"Endlich eine Nachricht"});
        QCOMPARE(rec.spokenAt.size(), 1);
        QVERIFY(!ch->addressMissing());
    }

    // An outage of the server between two readings of the same message: the message file
    // gone (404 with the <?xml page), then a server answering 500 with an <?xml page, each
    // for two polls. Nothing is spoken, stored or marked meanwhile, and the message that
    // comes back is not new: it is not spoken a second time.
    void outageSpeaksNothing()
    {
        Channel *ch = makeChannel(1);
        message("Vor dem Ausfall");
        ch->start();
        vclock().advance(kPollMs + kSpeakMs); // t = 4000
        QCOMPARE(rec.spokenAt, QList<qint64>{4000});
        const QString good = ch->url();
        QVERIFY(QFile::remove(server.webRoot + "/z/" + address + "/Gast.txt"));
        vclock().advance(2 * kPollMs); // polls at 6000, 9000
        test::RawServer failing("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 27\r\nConnection: close"
                                "\r\n\r\n<?xml version=\"1.0\"?><x/>\r\n");
        ch->setUrl(urlAt(failing.port()));
        vclock().advance(2 * kPollMs); // polls at 12000, 15000
        QCOMPARE(rec.failures.size(), 4);
        QCOMPARE(ch->text(), QStringLiteral("Vor dem Ausfall"));
        QCOMPARE(ch->compareList(), QStringList{"Vor dem Ausfall"});
        message("Vor dem Ausfall");
        ch->setUrl(good);
        vclock().advance(2 * kPollMs + kSpeakMs); // polls at 18000, 21000
        QCOMPARE(rec.spokenAt, QList<qint64>{4000});
        QCOMPARE(rec.newTexts, QStringList{"Vor dem Ausfall"});
        QCOMPARE(rec.unchanged, 2);
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("Vor dem Ausfall\r\n"));
    }

    // A silent server holds the poll's fetch while virtual time runs on: the store timer's
    // ticks store nothing (the text box is empty meanwhile), the speak timer speaks nothing,
    // the polls that fall due start no second fetch, and the hourglass shows throughout.
    // When the fetch fails at last, the channel is as it was, and the next poll reads again.
    void pendingFetchHoldsTheChannel()
    {
        Channel *ch = makeChannel(1);
        message("alt");
        ch->start();
        vclock().advance(kPollMs + kSpeakMs); // t = 4000: "alt" stored and spoken
        QCOMPARE(rec.spokenAt, QList<qint64>{4000});
        const QString good = ch->url();
        test::RawServer silent;
        holdFetches(ch, &silent, 3000);
        vclock().advance(kPollMs - kSpeakMs); // t = 6000: the poll's fetch starts
        QVERIFY(ch->isFetching());
        QCOMPARE(ch->text(), QString());
        vclock().advance(2 * kPollMs + 500); // t = 12500: store and speak ticks, polls at 9000, 12000
        QVERIFY(ch->isFetching());
        QCOMPARE(net::runningFetches(), 1);
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("alt\r\n"));
        QCOMPARE(ch->compareList(), QStringList{"alt"});
        QCOMPARE(rec.spokenAt, QList<qint64>{4000});
        QCOMPARE(rec.newTexts.size(), 1);
        QCOMPARE(rec.unchanged, 0);
        QCOMPARE(rec.busy, (QList<bool>{true, false, true}));

        QTRY_VERIFY_WITH_TIMEOUT(!ch->isFetching(), 20000); // the time-out ends it
        QCOMPARE(rec.failures.size(), 1);
        QCOMPARE(silent.accepted(), 1);
        QCOMPARE(ch->text(), QStringLiteral("alt"));
        QCOMPARE(rec.busy, (QList<bool>{true, false, true, false}));
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("alt\r\n"));
        QCOMPARE(ch->compareList(), QStringList{"alt"});
        // the timers as before that poll: storing on since the new text, speech done
        QVERIFY(vclock().isArmed(ch->storeTimer()));
        QVERIFY(!vclock().isArmed(ch->speakTimer()));
        QVERIFY(!ch->isMarkerShown());

        test::answerEachTick(vclock());
        ch->setUrl(good);
        vclock().advance(15000 - 12500); // t = 15000: the next poll, unchanged
        QCOMPARE(rec.unchanged, 1);
        vclock().advance(10000);
        QCOMPARE(rec.spokenAt, QList<qint64>{4000});
        QCOMPARE(rec.newTexts.size(), 1);
    }

    // A stop takes effect at once while a silent server holds the poll's fetch: the answer
    // is dropped and the transfer broken off (long before its time-out), the text box has
    // its text back, nothing is stored or spoken. The event loop runs on meanwhile.
    void stopWhileServerIsSilent()
    {
        Channel *ch = makeChannel(1);
        test::RawServer silent;
        holdFetches(ch, &silent);
        ch->start();
        vclock().advance(kPollMs);
        QVERIFY(ch->isFetching());
        bool handled = false;
        QMetaObject::invokeMethod(ch, [&handled] { handled = true; }, Qt::QueuedConnection);
        QTRY_VERIFY(handled);
        QTRY_COMPARE(silent.accepted(), 1);
        QVERIFY(ch->isFetching());

        ch->stop();
        QVERIFY(!ch->isFetching());
        QCOMPARE(ch->text(), QStringLiteral("Text Kanal 1"));
        QCOMPARE(rec.busy, (QList<bool>{true, false}));
        QTRY_COMPARE(silent.closedByClients(), 1);
        QVERIFY(settleFetches());
        QVERIFY(rec.failures.isEmpty());
        QVERIFY(rec.newTexts.isEmpty());
        QVERIFY(!QFile::exists(ch->storeFilePath()));
        QCOMPARE(vclock().armedCount(), 0);
        vclock().advance(20000);
        QVERIFY(rec.spokenAt.isEmpty());
        QCOMPARE(silent.accepted(), 1);
    }

    // The unit's window closes (the channel goes) while a fetch is pending: on a silent
    // server, and with the server's answer still on its way, the answer is dropped and
    // nothing is stored; with the answer in and its text being stored (the disk held), the
    // text lands whole. Nothing is announced or spoken.
    void channelGoneWhileFetching_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("silent server") << "silent";
        QTest::newRow("answer on its way") << "on its way";
        QTest::newRow("text being stored") << "storing";
    }
    void channelGoneWhileFetching()
    {
        QFETCH(QString, when);
        Channel *ch = makeChannel(1);
        const QByteArray late = files::toAnsi(QStringLiteral("spät"));
        message(late);
        test::RawServer silent;
        test::TcpRelay relay(server.settings.httpPort);
        std::unique_ptr<test::StalledDisk> disk;
        if (when == "silent") {
            holdFetches(ch, &silent);
        } else if (when == "on its way") {
            relay.hold(true);
            readThrough(ch, relay);
            holdFetches(ch);
        } else {
            disk = std::make_unique<test::StalledDisk>(home.path());
            holdFetches(ch);
        }
        ch->start();
        vclock().advance(kPollMs);
        QVERIFY(ch->isFetching());
        if (when == "silent")
            QTRY_COMPARE(silent.accepted(), 1);
        else if (when == "on its way")
            QTRY_COMPARE(relay.accepted(), 1);
        else
            QTRY_VERIFY(ch->isStoring()); // the worker waits for the disk
        channel.reset();
        relay.hold(false);
        if (disk)
            disk->release();
        QVERIFY(settleFetches());
        // The server sees the close when its own loop gets to it.
        if (when == "silent")
            QTRY_COMPARE(silent.closedByClients(), 1);
        QCOMPARE(fileBytes(home.path() + "/K1.txt"), when == "storing" ? late + "\r\n" : QByteArray("<missing>"));
        QVERIFY(rec.newTexts.isEmpty());
        QVERIFY(rec.spokenAt.isEmpty());
    }

    // A text changing at every poll is spoken at every poll; the marker stays until 5000 ms
    // after the latest.
    void changingText()
    {
        Channel *ch = makeChannel(1);
        message("eins");
        ch->start();
        vclock().advance(kPollMs + 500);
        message("zwei");
        vclock().advance(kPollMs); // t = 6500
        message("drei");
        vclock().advance(kPollMs - 500 + kMarkerMs - 1); // t = 13999
        QCOMPARE(rec.newTexts, (QStringList{"eins", "zwei", "drei"}));
        QCOMPARE(rec.spokenAt, (QList<qint64>{4000, 7000, 10000}));
        QCOMPARE(rec.unchanged, 1); // t = 12000
        QVERIFY(ch->isMarkerShown());
        vclock().advance(1);
        QVERIFY(!ch->isMarkerShown());
        QCOMPARE(rec.marker.size(), 2); // shown once, hidden once, 5000 ms after the latest
        QCOMPARE(rec.marker.last().first, qint64(14000));
    }

    // The server's bytes reach the channel text file as they were, Windows-1252 or not.
    void bodyStoredByteForByte_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("UTF-8") << QStringLiteral("Grüße, 5 € und ελληνικά\n").toUtf8();
        QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xef\xbb\xbfHallo");
        QTest::newRow("bytes Windows-1252 leaves unassigned") << QByteArray("\x81\x8d\x8f\x90\x9d");
        QTest::newRow("NUL and control bytes") << QByteArray("a\0b\x01\x1b\x7f", 6);
        QTest::newRow("control characters only") << QByteArray("\x01\x07\x08\t\x0b\x0c\r\x1a\x1b\x1f\x7f\n\r\n");
        QByteArray every(50000, ' ');
        for (int i = 0; i < every.size(); ++i)
            every[i] = char(i % 256);
        QTest::newRow("50000 bytes, every byte value") << every;
    }
    void bodyStoredByteForByte()
    {
        QFETCH(QByteArray, body);
        Channel *ch = makeChannel(1);
        message(body);
        ch->start();
        vclock().advance(kPollMs + kSpeakMs);
        QCOMPARE(fileBytes(ch->storeFilePath()), body + "\r\n");
        QCOMPARE(ch->text(), files::fromAnsi(body));
        QCOMPARE(rec.spokenAt, QList<qint64>{kPollMs + kSpeakMs});
        vclock().advance(kPollMs); // the same bytes again: not new
        QCOMPARE(rec.unchanged, 1);
        QCOMPARE(rec.spokenAt.size(), 1);
    }

    // The channel text file cannot be written while a new message comes in: nothing is
    // spoken (the file still holds the old message), no marker shows and no new text is
    // announced, the compare list stays as it was and the channel reports it once for
    // the whole streak; the first poll after the file can be written again stores the
    // message, marks it and speaks it once.
    void failedStoreSpeaksNothingUntilStored_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("read-only file") << "read-only file";
        QTest::newRow("folder in the file's place") << "folder";
        QTest::newRow("read-only program folder") << "read-only folder";
        QTest::newRow("full disk") << "full disk";
        QTest::newRow("read-only file system") << "read-only file system";
    }
    void failedStoreSpeaksNothingUntilStored()
    {
        QFETCH(QString, blocker);
        const QByteArray oldHome = qgetenv("TALVEK_HOME");
        QString folder = home.path();
        std::unique_ptr<QTemporaryDir> mountPoint;
        auto restoreHome = qScopeGuard([&] {
            qputenv("TALVEK_HOME", oldHome);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (mountPoint)
                ::umount(QFile::encodeName(mountPoint->path()).constData());
        });
        const bool ownFileSystem = blocker == "full disk" || blocker == "read-only file system";
        const auto remount = [&](unsigned long flags) {
            return ::mount(nullptr, QFile::encodeName(mountPoint->path()).constData(), nullptr, MS_REMOUNT | flags,
                           "size=64k") == 0;
        };
        if (ownFileSystem) {
            mountPoint = std::make_unique<QTemporaryDir>();
            if (::mount("talvek-test", QFile::encodeName(mountPoint->path()).constData(), "tmpfs", 0, "size=64k") != 0)
                QSKIP("a small tmpfs cannot be mounted here (mount needs root)");
            folder = mountPoint->path();
            qputenv("TALVEK_HOME", folder.toUtf8());
        }
        if (blocker == "read-only folder" && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder");

        Channel *ch = makeChannel(1);
        message("alt");
        ch->start();
        vclock().advance(kPollMs + kSpeakMs); // t = 4000: "alt" stored and spoken
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(fileBytes(folder + "/K1.txt"), QByteArray("alt\r\n"));

        // the file cannot take the next message
        const QString file = folder + "/K1.txt";
        const QString filler = folder + "/voll";
        if (blocker == "read-only file") {
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        } else if (blocker == "folder") {
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir(folder).mkdir("K1.txt"));
        } else if (blocker == "read-only folder") {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        } else if (blocker == "read-only file system") {
            QVERIFY(remount(MS_RDONLY));
        } else {
            QFile f(filler);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (f.write(block) > 0) {
            }
            f.close();
        }
        message("neu");
        vclock().advance(kPollMs * 3); // t = 13000: polls at 6000, 9000 and 12000 all fail
        QCOMPARE(rec.newTexts, QStringList{"alt"});
        // the marker of "alt" went on time and did not come back for the unstored "neu"
        QCOMPARE(rec.marker, (QList<QPair<qint64, bool>>{{3000, true}, {8000, false}}));
        QVERIFY(!ch->isMarkerShown());
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(ch->compareList(), QStringList{"alt"});
        QCOMPARE(rec.storeFailures, 1);
        QVERIFY(!vclock().isArmed(ch->speakTimer()));
        if (blocker != "folder")
            QCOMPARE(fileBytes(file), QByteArray("alt\r\n"));

        // room again: the next poll stores "neu" and speaks it once
        if (blocker == "read-only file")
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
        else if (blocker == "folder")
            QVERIFY(QDir(folder).rmdir("K1.txt"));
        else if (blocker == "read-only folder")
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        else if (blocker == "read-only file system")
            QVERIFY(remount(0));
        else
            QVERIFY(QFile::remove(filler));
        vclock().advance(kPollMs - 1000); // t = 15000: poll, stored
        QCOMPARE(fileBytes(file), QByteArray("neu\r\n"));
        QCOMPARE(ch->compareList(), QStringList{"neu"});
        QCOMPARE(rec.newTexts, (QStringList{"alt", "neu"}));
        QCOMPARE(rec.marker.last(), qMakePair(qint64(15000), true));
        vclock().advance(kSpeakMs + 2 * kPollMs);
        QCOMPARE(rec.spokenAt, (QList<qint64>{4000, 16000}));
        QCOMPARE(rec.newTexts.size(), 2);
        QCOMPARE(rec.storeFailures, 1);
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll("lost+found");
        QCOMPARE(names, QStringList{"K1.txt"}); // no temporary file left behind

        // a later failure streak says so again, once
        if (blocker == "read-only file") {
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
            message("drei");
            vclock().advance(kPollMs * 2);
            QCOMPARE(rec.storeFailures, 2);
            QCOMPARE(rec.spokenAt.size(), 2);
            QCOMPARE(rec.newTexts.size(), 2);
        }
    }

    // A text is spoken only after its store has landed, however late the disk is: each
    // tick here waits for the fetch's answer but not for the store's report, and every
    // speech finds the new text in the channel text file.
    void spokenOnlyOnceStored()
    {
        Channel *ch = makeChannel(1);
        // At each speech: the file, and the text last announced.
        QList<QPair<QByteArray, QByteArray>> atSpeech;
        connect(ch, &Channel::speakRequested, this, [&] {
            atSpeech << qMakePair(fileBytes(ch->storeFilePath()), files::toAnsi(rec.newTexts.value(rec.newTexts.size() - 1)) + "\r\n");
        });
        vclock().setAfterTick([] {
            if (!QTest::qWaitFor([] { return net::runningFetches() == 0; }, 30000))
                qWarning("a fetch did not answer");
        });
        for (int version = 1; version <= 5; ++version) {
            const QByteArray text = "Nachricht " + QByteArray::number(version);
            message(text);
            if (version == 1)
                ch->start();
            for (int t = 0; t < kPollMs; t += 250)
                vclock().advance(250);
            QVERIFY(test::settleFetches()); // the report is in by now
            vclock().advance(kSpeakMs);
            QVERIFY(test::settleFetches());
            QCOMPARE(rec.newTexts.size(), version);
            QCOMPARE(fileBytes(ch->storeFilePath()), text + "\r\n");
        }
        QVERIFY(atSpeech.size() >= 4);
        for (const auto &[onDisk, announced] : atSpeech)
            QCOMPARE(onDisk, announced);
    }

    // A disk that does not come back while a new text is stored: the window thread goes on
    // (its events run, the poll ticks pass doing nothing), nothing is announced or spoken
    // before the text has landed, and when the disk comes back the text is stored, then
    // announced, then spoken once. A stop while it waits for the disk still lands it and
    // announces it, but speaks nothing.
    void stalledDiskHoldsNothingButTheStore()
    {
        for (const bool stopMeanwhile : {false, true}) {
            Channel *ch = makeChannel(1);
            message("alt");
            ch->start();
            vclock().advance(kPollMs + kSpeakMs); // t = 4000: "alt" stored and spoken
            QCOMPARE(rec.spokenAt.size(), 1);

            test::StalledDisk disk(home.path());
            holdFetches(ch);
            message("neu");
            vclock().advance(kPollMs - kSpeakMs); // t = 6000: the poll finds "neu"
            // waiting behind the held write: the store timer's rewrite of "alt" (t = 5000),
            // then the new text
            QTRY_COMPARE(files::backgroundWrites(), 3);
            QVERIFY(ch->isStoring());
            bool windowRan = false;
            QMetaObject::invokeMethod(ch, [&] { windowRan = true; }, Qt::QueuedConnection);
            QTRY_VERIFY(windowRan);
            vclock().advance(2 * kPollMs); // two more poll ticks and the speak ticks: nothing
            QVERIFY(ch->isFetching());
            QCOMPARE(rec.newTexts, QStringList{"alt"});
            QCOMPARE(rec.spokenAt.size(), 1);
            QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("alt\r\n"));
            if (stopMeanwhile)
                ch->stop();

            disk.release();
            QVERIFY(settleFetches());
            QCOMPARE(rec.newTexts, (QStringList{"alt", "neu"}));
            QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("neu\r\n"));
            QCOMPARE(ch->compareList(), QStringList{"neu"});
            QVERIFY(!ch->isFetching());
            QVERIFY(!ch->isStoring());
            QCOMPARE(ch->text(), QStringLiteral("neu"));
            test::answerEachTick(vclock());
            vclock().advance(kSpeakMs);
            QCOMPARE(rec.spokenAt.size(), stopMeanwhile ? 1 : 2);
            if (stopMeanwhile) {
                QCOMPARE(rec.stopped, 1);
                vclock().advance(2 * kPollMs);
                QCOMPARE(rec.spokenAt.size(), 1);
            }
            ch->stop();
        }
    }

    // The compare list changes while a poll's fetch runs: the poll compares with the list as
    // it is when the answer comes in. Emptied, the unchanged text is new again (stored,
    // announced, spoken); given the text, a changed one is not new.
    void compareListChangedWhileFetching()
    {
        Channel *ch = makeChannel(1);
        test::TcpRelay relay(server.settings.httpPort);
        readThrough(ch, relay);
        // The next poll's fetch reaches the server, whose answer waits in the relay until
        // change() is done.
        const auto whileFetching = [&](const std::function<void()> &change) {
            relay.hold(true);
            holdFetches(ch);
            vclock().advance(1);
            const bool wasFetching = ch->isFetching();
            change();
            relay.hold(false);
            const bool settled = settleFetches();
            test::answerEachTick(vclock());
            return wasFetching && settled;
        };
        message("eins");
        ch->start();
        vclock().advance(kPollMs + kSpeakMs); // t = 4000: "eins" stored and spoken
        QCOMPARE(rec.newTexts, QStringList{"eins"});

        vclock().advance(kPollMs - kSpeakMs - 1);
        QVERIFY(whileFetching([ch] { ch->clearCompareList(); })); // t = 6000
        QCOMPARE(rec.newTexts, (QStringList{"eins", "eins"}));
        QCOMPARE(ch->compareList(), QStringList{"eins"});
        vclock().advance(kSpeakMs);
        QCOMPARE(rec.spokenAt.size(), 2);

        message("zwei");
        vclock().advance(kPollMs - kSpeakMs - 1);
        QVERIFY(whileFetching([ch] { // t = 9000
            ch->setText(QStringLiteral("ZWEI"));
            ch->addToCompareList();
        }));
        QCOMPARE(rec.newTexts.size(), 2);
        QCOMPARE(rec.unchanged, 1);
        QCOMPARE(ch->compareList(), (QStringList{"eins", "ZWEI"}));
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("eins\r\n"));
        vclock().advance(kSpeakMs);
        QCOMPARE(rec.spokenAt.size(), 2);
    }

    // The buttons without the timers: fetch, compare, store, the compare list's own buttons.
    // A fetch empties the text box and fills it when the answer is in.
    void buttons()
    {
        Channel *ch = makeChannel(3);
        message("eins");
        ch->fetch();
        QCOMPARE(ch->text(), QString());
        QVERIFY(ch->isFetching());
        ch->fetch(); // pressed again meanwhile: no second fetch
        QCOMPARE(net::runningFetches(), 1);
        QTRY_VERIFY(!ch->isFetching());
        QCOMPARE(ch->text(), QStringLiteral("eins"));
        QVERIFY(rec.newTexts.isEmpty()); // the fetch button alone compares nothing
        ch->compare(); // new: stored, speech 1000 ms after the store (speak timer never switched off)
        QVERIFY(settleFetches());
        QCOMPARE(fileBytes(home.path() + "/K3.txt"), QByteArray("eins\r\n"));
        vclock().advance(kSpeakMs);
        QCOMPARE(rec.spokenElements, QStringList{"uUser1"});
        QVERIFY(!ch->isMarkerShown()); // channel 3 has no marker

        message("zwei");
        ch->fetch();
        QTRY_VERIFY(!ch->isFetching());
        ch->addToCompareList();
        QCOMPARE(ch->compareList(), (QStringList{"eins", "zwei"}));
        message("EINS");
        ch->fetchAndCompare();
        QTRY_VERIFY(!ch->isFetching());
        QCOMPARE(rec.unchanged, 1);
        ch->clearCompareList();
        ch->compare();
        QVERIFY(settleFetches());
        QCOMPARE(rec.newTexts, (QStringList{"eins", "EINS"}));
        QCOMPARE(ch->compareList(), QStringList{"EINS"});
        vclock().advance(kSpeakMs);
        QCOMPARE(rec.spokenElements.size(), 1); // switched off after it spoke

        // a failed fetch gives the text box its text back and compares nothing
        ch->setUrl(urlAt(talvek::testing::deadPort()));
        ch->fetchAndCompare();
        QCOMPARE(ch->text(), QString());
        QTRY_VERIFY(!ch->isFetching());
        QCOMPARE(ch->text(), QStringLiteral("EINS"));
        QCOMPARE(rec.failures.size(), 1);
        QCOMPARE(rec.unchanged, 1);
        QCOMPARE(rec.newTexts.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestChannel)
#include "test_channel.moc"
