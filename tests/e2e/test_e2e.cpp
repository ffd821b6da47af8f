// Two installations of talvek, each a process of its own (e2e_peer) with its own program
// folder, against one local message server, on the real clock: one sends a text as Gast
// to an address, the other's channel 1 polls that address, stores the text in its K1.txt
// and speaks it once; then the sender's doorbell rings the receiver's doorbell window.
//
// Every wait is bounded; the whole exchange has one generous deadline. The time from
// Enter at the sender to the start of speech at the receiver is printed, never asserted.
//
// The same without the message server: the sender's network mode copies its message with
// ">>" into a share of the local smbd, and the receiver's channel 1 reads that share.
//
// Then the same with real speech: each installation speaks through a PulseAudio server of
// its own, and the test listens to the receiver's: ten messages, each heard exactly once.


#include "tests/support/FileBytes.h"
#include "tests/support/SoundServer.h"
#include "E2eServer.h"
#include "HeardSpeech.h"
#include "PeerProcess.h"
#include "LocalShareServer.h"
#include "files/Ansi.h"
#include "net/ServerSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek::test;

namespace {

constexpr int kWholeExchangeMs = 30000;
constexpr int kTenMessagesMs = 120000;
const QString kPeer = QStringLiteral(TALVEK_E2E_PEER);

} // namespace

class TestE2e : public QObject, talvek::test::E2eServer {
    Q_OBJECT

private slots:
    void initTestCase() { startServer(); }

    // A guest message from one installation is stored and spoken once by the other, and
    // the doorbell of the first rings the second's doorbell window.
    void guestMessageAndDoorbell()
    {
        const QString address = QStringLiteral("soz/suche/arbeit");
        const QString folder = emptyAddressFolder(address);
        QVERIFY(!folder.isEmpty());
        const QString text = QStringLiteral("Hallo aus Bremen wer sucht Arbeit %1").arg(QCoreApplication::applicationPid());

        const QDeadlineTimer deadline(kWholeExchangeMs);
        Installation receiver("receiver", config.path()), sender("sender", config.path());
        QVERIFY(receiver.home.isValid() && sender.home.isValid());
        const auto both = [&] { return logs(receiver, sender); };

        QVERIFY2(receiveAndSend(kPeer, receiver, {"receiver", address}, sender, {"sender", address, text}, address, deadline),
                 qPrintable(both()));
        const auto enter = sender.waitFor("ENTER", address, deadline);
        QVERIFY2(enter, qPrintable(both()));

        // The receiver's next poll stores the text; 1000 ms later channel 1 speaks it.
        const QByteArray onServer = talvek::files::toAnsi("# Standart Sprecher  1#\n" + text + "\n");
        const auto spoken = receiver.waitFor("SPOKEN", text, deadline);
        QVERIFY2(spoken, qPrintable(both()));
        QCOMPARE(spoken->details.toLatin1(), onServer + "\r\n");
        const auto speak = receiver.waitFor("SPEAK", text, deadline);
        QVERIFY2(speak, qPrintable(both()));
        QCOMPARE(readAll(receiver.file("K1.txt")), onServer + "\r\n");
        qInfo("Enter at the sender to the start of speech at the receiver: %lld ms (speech page click %lld ms)",
              speak->ms - enter->ms, spoken->ms - enter->ms);

        // A poll after it finds the text unchanged and speaks nothing.
        QVERIFY2(receiver.waitFor("UNCHANGED", QString(), deadline), qPrintable(both()));

        // The doorbell.
        sender.command("ring");
        const auto rung = sender.waitFor("RUNG", QString(), deadline);
        QVERIFY2(rung, qPrintable(both()));
        QCOMPARE(rung->details, QStringLiteral("OK"));
        QCOMPARE(readAll(folder + "/Gast.txt"), QByteArray("#dingdong#\n"));
        const auto klingel = receiver.waitFor("KLINGEL", QString(), deadline);
        QVERIFY2(klingel, qPrintable(both()));
        QCOMPARE(klingel->details.toLatin1(), QByteArray("#dingdong#\n\r\n"));
        qInfo("doorbell press to the doorbell window: %lld ms", klingel->ms - rung->ms);

        QVERIFY2(sender.quit(), qPrintable(both()));
        QVERIFY2(receiver.quit(), qPrintable(both()));

        // The message was spoken exactly once.
        QCOMPARE(receiver.count("SPOKEN", text), 1);
        QCOMPARE(receiver.count("SPEAK", text), 1);
        QVERIFY2(receiver.events("MSGBOX").isEmpty() && sender.events("MSGBOX").isEmpty(), qPrintable(both()));
        QFile::remove(folder + "/Gast.txt");
    }

    // A guest message from one installation is spoken on channel 3 of the other's
    // recording unit and lands there as a recording.
    void guestMessageRecordedOnChannel3()
    {
        const QString address = QStringLiteral("soz/suche/aufnahme");
        const QString folder = emptyAddressFolder(address);
        QVERIFY(!folder.isEmpty());
        const QString text = QStringLiteral("Bitte aufnehmen %1").arg(QCoreApplication::applicationPid());

        const QDeadlineTimer deadline(kWholeExchangeMs);
        Installation recorder("recorder", config.path()), sender("sender", config.path());
        QVERIFY(recorder.home.isValid() && sender.home.isValid());
        const auto both = [&] { return logs(recorder, sender); };

        QVERIFY2(receiveAndSend(kPeer, recorder, {"recorder", address}, sender, {"sender", address, text}, address, deadline),
                 qPrintable(both()));

        const QByteArray onServer = talvek::files::toAnsi("# Standart Sprecher  1#\n" + text + "\n");
        const auto spoken = recorder.waitFor("SPOKEN3", text, deadline);
        QVERIFY2(spoken, qPrintable(both()));
        QCOMPARE(spoken->details.toLatin1(), onServer + "\r\n");
        QVERIFY2(recorder.waitFor("SPEAK", text, deadline), qPrintable(both()));

        const auto recorded = recorder.waitFor("RECORDED", text, deadline);
        QVERIFY2(recorded, qPrintable(both()));
        const QString name = recorded->details.section(u' ', 0, 0);
        QVERIFY2(QRegularExpression(R"(^\d\d\.\d\d\.\d{4}\.\d\d\.UR\d\d\+\d\d\.txt$)").match(name).hasMatch(), qPrintable(name));
        QCOMPARE(readAll(recorder.file("kasten/" + name)), "[Section1]\r\n" + onServer + "\r\n");
        QVERIFY2(sender.quit(), qPrintable(both()));
        QVERIFY2(recorder.quit(), qPrintable(both()));
        QCOMPARE(recorder.events("RECORDED").size(), 1);
        QFile::remove(folder + "/Gast.txt");
    }

    // A message sent with ">>" into a share is read by the other installation's channel 1,
    // pointed at the share by field 1 of its network mode, and spoken once; a second one
    // replaces it there (the question before replacing answered "Ja") and is heard too.
    void networkMessageThroughAShare()
    {
        talvek::testing::LocalShareServer shares;
        QString why;
        if (!shares.ensure(&why))
            QSKIP(qPrintable(why));
        QVERIFY(shares.settings.save(talvek::net::settingsFilePath()));
        // A folder of its own in the share: other tests use the same server at the same time.
        const QString own = QStringLiteral("e2e-%1").arg(QCoreApplication::applicationPid());
        const QString dir = shares.onDisk(QStringLiteral("USER01"), own);
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x7777))); // the guest writes as nobody
        const QString onDisk = dir + QStringLiteral("/Gast.txt");
        QFile::remove(onDisk);
        const QString share = QStringLiteral("localhost\\USER01\\") + own;
        const QString first = QStringLiteral("Hallo über das Netzwerk %1").arg(QCoreApplication::applicationPid());
        const QString second = QStringLiteral("Zweite Nachricht im Netz %1").arg(QCoreApplication::applicationPid());

        const QDeadlineTimer deadline(2 * kWholeExchangeMs);
        Installation receiver("receiver", config.path()), sender("sender", config.path());
        QVERIFY(receiver.home.isValid() && sender.home.isValid());
        const auto both = [&] { return logs(receiver, sender); };

        receiver.start(kPeer, {"netreceiver", share});
        QVERIFY2(receiver.waitFor("READY", share, deadline), qPrintable(both()));
        sender.start(kPeer, {"netsender", share, first});
        const auto enter = sender.waitFor("ENTER", share, deadline);
        QVERIFY2(enter, qPrintable(both()));
        const auto sent = sender.waitFor("NETSENT", QString(), deadline);
        QVERIFY2(sent, qPrintable(both()));
        QCOMPARE(sent->details, QStringLiteral("Sende-Text"));
        const QByteArray inShare = talvek::files::toAnsi("# Standart Sprecher  1#\r\n" + first + "\r\n");
        QCOMPARE(readAll(onDisk), inShare);

        const auto spoken = receiver.waitFor("SPOKEN", first, deadline);
        QVERIFY2(spoken, qPrintable(both()));
        QCOMPARE(spoken->details.toLatin1(), inShare + "\r\n");
        QVERIFY2(receiver.waitFor("SPEAK", first, deadline), qPrintable(both()));
        qInfo("\">>\" at the sender to the speech page click at the receiver: %lld ms", spoken->ms - enter->ms);

        sender.command("send " + second.toUtf8());
        QVERIFY2(receiver.waitFor("SPEAK", second, deadline), qPrintable(both()));
        QVERIFY2(sender.quit(), qPrintable(both()));
        QVERIFY2(receiver.quit(), qPrintable(both()));

        for (const QString &text : {first, second})
            QVERIFY2(receiver.count("NEW", text) == 1 && receiver.count("SPEAK", text) == 1, qPrintable(text + "\n" + both()));
        // The only box: the sender's question before replacing the first message.
        QVERIFY2(receiver.events("MSGBOX").isEmpty(), qPrintable(both()));
        QCOMPARE(sender.events("MSGBOX").size(), 1);
        QVERIFY(sender.events("MSGBOX").first().details.contains(QStringLiteral("Ersetzen ?")));
        QDir(dir).removeRecursively();
    }

    // Ten messages in a row, the first on the server before the receiver starts, each
    // other sent as soon as the receiver stored the one before (the next one comes about
    // one poll later, while or just after the last one is spoken):
    // at the receiver's sound server each is heard once, whole, in its own place, and
    // nothing is heard between them.
    void tenMessagesEachHeardOnce()
    {
        SoundServer receiverSound, senderSound;
        QString error = receiverSound.startForThisProcess();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = senderSound.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        Listener listener;
        QVERIFY(listener.startOnHeardDevice());

        const QString address = QStringLiteral("soz/suche/arbeit");
        const QString folder = emptyAddressFolder(address);
        QVERIFY(!folder.isEmpty());
        const QStringList texts = {
            "Erste Nachricht aus Bremen.", "Zweite Nachricht, wer hat Zeit?", "Dritte Nachricht: morgen um neun.",
            "Vierte Nachricht aus Kiel.", "Fünfte Nachricht, alles gut.", "Sechste Nachricht: bis bald.",
            "Siebte Nachricht aus Köln.", "Achte Nachricht, danke schön.", "Neunte Nachricht: es regnet.",
            "Zehnte Nachricht, gute Nacht."};

        const QDeadlineTimer deadline(kTenMessagesMs);
        Installation receiver("receiver", config.path(),
                              {{"TALVEK_E2E_SPEECH", "real"}, {"PULSE_SERVER", receiverSound.address()}});
        Installation sender("sender", config.path(),
                            {{"TALVEK_E2E_SPEECH", "real"}, {"PULSE_SERVER", senderSound.address()}});
        QVERIFY(receiver.home.isValid() && sender.home.isValid());
        const auto both = [&] { return logs(receiver, sender); };

        // The first message is on the server before the receiver starts, as the sender
        // leaves it there: the receiver's first poll reads it, whenever that comes.
        QVERIFY(server.put("z/" + address + "/Gast.txt",
                           talvek::files::toAnsi("# Standart Sprecher  1#\n" + texts[0] + "\n")));
        receiver.start(kPeer, {"receiver", address});
        QVERIFY2(receiver.waitFor("READY", address, deadline), qPrintable(both()));
        QVERIFY2(receiver.waitFor("NEW", texts[0], deadline), qPrintable(both()));
        sender.start(kPeer, {"sender", address, texts[1]});
        for (int i = 1; i < texts.size(); ++i) {
            if (i > 1)
                sender.command("send " + texts[i].toUtf8());
            QVERIFY2(receiver.waitFor("NEW", texts[i], deadline), qPrintable(both()));
        }
        QVERIFY2(receiver.waitFor("SPEAK", texts.last(), deadline), qPrintable(both()));
        QVERIFY2(QTest::qWaitFor([&] { return receiver.events("SPOKEN_END").size() >= texts.size(); },
                                 int(qMax<qint64>(0, deadline.remainingTime()))),
                 qPrintable(both()));
        const qint64 lastEnd = receiver.events("SPOKEN_END").last().ms;
        QTRY_VERIFY_WITH_TIMEOUT(listener.heardUntil(lastEnd + 1000), 5000);
        QVERIFY2(sender.quit(), qPrintable(both()));
        QVERIFY2(receiver.quit(), qPrintable(both()));
        QVERIFY2(receiver.events("MSGBOX").isEmpty() && sender.events("MSGBOX").isEmpty(), qPrintable(both()));

        // Each message was stored once and spoken once, in order; each spoken text ended
        // before the next began (the texts are short).
        const QList<Event> speaks = receiver.events("SPEAK");
        const QList<Event> ends = receiver.events("SPOKEN_END");
        QList<Event> spoken; // the speech request of each message
        for (int i = 0; i < texts.size(); ++i) {
            QList<Event> requests;
            for (const Event &e : speaks)
                if (e.details.contains(texts[i]))
                    requests << e;
            QVERIFY2(receiver.count("NEW", texts[i]) == 1 && requests.size() == 1, qPrintable(texts[i] + "\n" + both()));
            spoken << requests.first();
        }
        QCOMPARE(speaks.size(), texts.size()); // and nothing else was spoken
        QCOMPARE(ends.size(), texts.size());

        // What the receiver's sound server played: each message where it was spoken, about
        // as long as its audio, and silence from the end of one to the start of the next.
        for (int i = 0; i < texts.size(); ++i) {
            const qint64 start = spoken[i].ms, end = ends[i].ms;
            QVERIFY2(end > start && (i + 1 == texts.size() || end <= spoken[i + 1].ms), qPrintable(texts[i]));
            const int loud = talvek::test::loudBlocksOf(spoken[i].details);
            const int heard = listener.loudBetween(listener.blockAt(start), listener.blockAt(end) + 10);
            QVERIFY2(talvek::test::heardWhole(heard, loud),
                     qPrintable(QStringLiteral("%1: %2 loud blocks heard of %3").arg(texts[i]).arg(heard).arg(loud)));
            const qint64 next = i + 1 < texts.size() ? spoken[i + 1].ms : lastEnd + 1000;
            QVERIFY2(listener.loudBetween(listener.blockAt(end) + 15, listener.blockAt(next)) == 0,
                     qPrintable(QStringLiteral("sound after %1").arg(texts[i])));
        }
        QFile::remove(folder + "/Gast.txt");
    }
};

QTEST_MAIN(TestE2e)
#include "test_e2e.moc"
