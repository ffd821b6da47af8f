// The channel engine on the virtual clock, polling the real local message server.

#include "LocalServer.h"
#include "clock/TestClock.h"
#include "common/HelpSink.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "net/ServerSettings.h"
#include "receive/Channel.h"
#include "receive/ChannelTable.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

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

    void attach(Channel *ch)
    {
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

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The help sentences the program's help sink was given.
struct HelpRecord : common::HelpSink {
    QStringList sentences;
    void show(const QString &sentence) override { sentences << sentence; }
    void speak() override {}
};

} // namespace

class TestChannel : public QObject {
    Q_OBJECT
    QTemporaryDir home;
    LocalServer server;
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
        address = QStringLiteral("test-receive/%1").arg(QTest::currentTestFunction());
        for (const QString &name : QDir(home.path()).entryList({"K*.txt"}, QDir::Files)) {
            QFile(home.path() + "/" + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            QFile::remove(home.path() + "/" + name);
        }
    }

    void cleanup()
    {
        channel.reset();
        guard.reset();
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
            ch.setFetcher([&](const QString &, const QString &a) {
                agent = a;
                return QString("x");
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

    // A stop handled in the fetch's yield: the poll still stores and marks the new text,
    // but nothing is spoken and no timer but the marker's runs afterwards.
    void stopDuringFetch()
    {
        Channel *ch = makeChannel(2);
        message(files::toAnsi(QStringLiteral("Während des Ladens")));
        ch->start();
        vclock().advance(kPollMs - 1);
        QMetaObject::invokeMethod(ch, &Channel::stop, Qt::QueuedConnection);
        vclock().advance(1);
        QCOMPARE(rec.stopped, 1);
        QCOMPARE(rec.newTexts.size(), 1);
        QCOMPARE(fileBytes(home.path() + "/K2.txt"), files::toAnsi(QStringLiteral("Während des Ladens\r\n")));
        QVERIFY(ch->isMarkerShown());
        QVERIFY(!vclock().isArmed(ch->pollTimer()));
        QVERIFY(!vclock().isArmed(ch->storeTimer()));
        QVERIFY(!vclock().isArmed(ch->speakTimer()));
        vclock().advance(10000);
        QVERIFY(rec.spokenAt.isEmpty());
        QVERIFY(!ch->isMarkerShown());
    }

    // A server that fails once between two equal answers: the empty text is new (stored,
    // its speech element pressed), the returning text is new again and spoken again.
    void serverFailingOnce()
    {
        Channel *ch = makeChannel(1);
        message("Bleibt gleich");
        const QString good = ch->url();
        const QString dead = QStringLiteral("http://127.0.0.1:%1/z/x/Gast.txt").arg(talvek::testing::deadPort());
        ch->start();
        vclock().advance(kPollMs + kSpeakMs);
        ch->setUrl(dead);
        vclock().advance(kPollMs - kSpeakMs); // t = 6000
        QCOMPARE(ch->text(), QString());
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("\r\n"));
        ch->setUrl(good);
        vclock().advance(kPollMs * 2); // t = 12000: 9000 new again, 12000 unchanged
        QCOMPARE(rec.newTexts, (QStringList{"Bleibt gleich", "", "Bleibt gleich"}));
        QCOMPARE(rec.spokenAt, (QList<qint64>{4000, 7000, 10000}));
        QCOMPARE(fileBytes(ch->storeFilePath()), QByteArray("Bleibt gleich\r\n"));
        QCOMPARE(rec.unchanged, 1);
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
    }
    void bodyStoredByteForByte()
    {
        QFETCH(QByteArray, body);
        Channel *ch = makeChannel(1);
        message(body);
        ch->start();
        vclock().advance(kPollMs + kSpeakMs);
        QCOMPARE(fileBytes(ch->storeFilePath()), body + "\r\n");
        QCOMPARE(rec.spokenAt.size(), 1);
    }

    // The channel text file cannot be written while a new message comes in: nothing is
    // spoken (the file still holds the old message), the compare list stays as it was and
    // the help sentence says so once for the whole streak; the first poll after the file
    // can be written again stores the message and speaks it once.
    void failedStoreSpeaksNothingUntilStored_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::newRow("read-only file") << "read-only file";
        QTest::newRow("folder in the file's place") << "folder";
        QTest::newRow("read-only program folder") << "read-only folder";
        QTest::newRow("full disk") << "full disk";
    }
    void failedStoreSpeaksNothingUntilStored()
    {
        QFETCH(QString, blocker);
        HelpRecord help;
        SeamInstall<common::HelpSink> helpGuard(&help);
        const QByteArray oldHome = qgetenv("TALVEK_HOME");
        QString folder = home.path();
        std::unique_ptr<QTemporaryDir> mountPoint;
        auto restoreHome = qScopeGuard([&] {
            qputenv("TALVEK_HOME", oldHome);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (mountPoint)
                ::umount(QFile::encodeName(mountPoint->path()).constData());
        });
        if (blocker == "full disk") {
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
        QCOMPARE(rec.newTexts, (QStringList{"alt", "neu", "neu", "neu"}));
        QCOMPARE(rec.spokenAt.size(), 1);
        QCOMPARE(ch->compareList(), QStringList{"alt"});
        QCOMPARE(help.sentences, QStringList{storeFailedSentence(channelSpec(1))});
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
        else
            QVERIFY(QFile::remove(filler));
        vclock().advance(kPollMs - 1000); // t = 15000: poll, stored
        QCOMPARE(fileBytes(file), QByteArray("neu\r\n"));
        QCOMPARE(ch->compareList(), QStringList{"neu"});
        vclock().advance(kSpeakMs + 2 * kPollMs);
        QCOMPARE(rec.spokenAt, (QList<qint64>{4000, 16000}));
        QCOMPARE(rec.newTexts.size(), 5);
        QCOMPARE(help.sentences.size(), 1);
        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll("lost+found");
        QCOMPARE(names, QStringList{"K1.txt"}); // no temporary file left behind

        // a later failure streak says so again, once
        if (blocker == "read-only file") {
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
            message("drei");
            vclock().advance(kPollMs * 2);
            QCOMPARE(help.sentences.size(), 2);
            QCOMPARE(rec.spokenAt.size(), 2);
        }
    }

    // The buttons without the timers: fetch, compare, store, the compare list's own buttons.
    void buttons()
    {
        Channel *ch = makeChannel(3);
        message("eins");
        ch->fetch();
        QCOMPARE(ch->text(), QStringLiteral("eins"));
        ch->compare(); // new: stored, speech 1000 ms after the store (speak timer never switched off)
        QCOMPARE(fileBytes(home.path() + "/K3.txt"), QByteArray("eins\r\n"));
        vclock().advance(kSpeakMs);
        QCOMPARE(rec.spokenElements, QStringList{"uUser1"});
        QVERIFY(!ch->isMarkerShown()); // channel 3 has no marker

        message("zwei");
        ch->fetch();
        ch->addToCompareList();
        QCOMPARE(ch->compareList(), (QStringList{"eins", "zwei"}));
        message("EINS");
        ch->fetchAndCompare();
        QCOMPARE(rec.unchanged, 1);
        ch->clearCompareList();
        ch->compare();
        QCOMPARE(rec.newTexts, (QStringList{"eins", "EINS"}));
        QCOMPARE(ch->compareList(), QStringList{"EINS"});
        vclock().advance(kSpeakMs);
        QCOMPARE(rec.spokenElements.size(), 1); // switched off after it spoke
    }
};

QTEST_GUILESS_MAIN(TestChannel)
#include "test_channel.moc"
