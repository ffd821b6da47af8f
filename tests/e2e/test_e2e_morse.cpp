// A conversation held through the Morse window with the real pointer only: two
// installations, each a process of its own with its own sound server, against the local
// message server, on the real clock.
//
// The Morse user's installation runs on the shared X server and is used by clicks alone
// (XTest button presses where the control shows, at a user's pace): from the hub it opens
// the send unit and connects, goes to the central unit and from there to the Morse window,
// opens the address panel, points
// channel 1 at the panel's address and starts reading it. The partner sends a message
// there; the user hears it. The user keys "ja" on the Morse key at 250 ms per press (left
// button a dot, right button a dash; presses of one letter come within the double-click
// time, so most of them are double clicks to the X server), sees it in the collected
// text, chooses the next address of the panel, makes it the send address and sends the
// collected text as Gast. The partner's channel 1 stores the reply and speaks it.
//
// What each installation's sound server played is recorded from its null sink's monitor.

#include "tests/support/MonitorRecorder.h"
#include "tests/support/SoundServer.h"
#include "E2eServer.h"
#include "HeardSpeech.h"
#include "PeerProcess.h"
#include "PeerReport.h"
#include "PointerUser.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvek::test;

namespace {

constexpr int kConversationMs = 120000;
constexpr int kPressMs = 250;  // from one press to the next
constexpr int kLetterGapMs = 2000; // longer than the window's letter gap (1500 ms)

// The first event of that name that came at `since` or later.
std::optional<Event> firstSince(Peer &peer, const char *name, qint64 since, const QDeadlineTimer &deadline)
{
    std::optional<Event> found;
    (void)QTest::qWaitFor(
        [&] {
            for (const Event &e : peer.events(QString::fromLatin1(name)))
                if (e.ms >= since) {
                    found = e;
                    return true;
                }
            return peer.proc.state() == QProcess::NotRunning;
        },
        int(qMax<qint64>(0, deadline.remainingTime())));
    return found;
}

} // namespace

class TestE2eMorse : public QObject, talvek::test::E2eServer, talvek::test::PointerUser {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(x.hasXTest());
        startServer();
    }

    void aConversationKeyedWithTheMouse()
    {
        SoundServer userSound, partnerSound;
        QString error = userSound.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        error = partnerSound.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        talvek::test::MonitorRecorder userHears, partnerHears;
        QVERIFY(userHears.start(userSound.address()));
        QVERIFY(partnerHears.start(partnerSound.address()));

        // The address panel shows "soz/morse/kontakt" when it opens; "Ab" brings the first
        // of its list, the fixed "soz/morsen/tor1" (no favourites yet).
        const QString userAddress = QStringLiteral("soz/morse/kontakt");
        const QString partnerAddress = QStringLiteral("soz/morsen/tor1");
        for (const QString &a : {userAddress, partnerAddress})
            QVERIFY(!emptyAddressFolder(a).isEmpty());
        const QString message = QStringLiteral("Hallo, kommst du morgen %1").arg(QCoreApplication::applicationPid() % 100);

        const QDeadlineTimer deadline(kConversationMs);
        Installation user("morseuser", config.path(),
                          {{"TALVEK_E2E_SPEECH", "real"}, {"PULSE_SERVER", userSound.address()}, {"QT_QPA_PLATFORM", "xcb"}});
        Installation partner("partner", config.path(),
                             {{"TALVEK_E2E_SPEECH", "real"}, {"PULSE_SERVER", partnerSound.address()}});
        QVERIFY(user.home.isValid() && partner.home.isValid());
        const auto both = [&] { return logs(user, partner); };

        user.start(QStringLiteral(TALVEK_E2E_PEER), {"morseuser"});
        QVERIFY2(user.waitFor("READY", QString(), deadline), qPrintable(both()));

        // The hub's " &Sende-Einheit", connected with "K&ontakt"; its "&Z" brings the
        // central unit, whose "Morsen+sprechen:" opens the Morse window.
        for (const char *control : {"Form3/Label16", "Gast1/kontakt", "Gast1/z", "vergleich/morsen1"})
            QVERIFY2(click(user, QString::fromLatin1(control), deadline), qPrintable(control + both()));
        // The address panel; its address into channel 1, channel 1 started.
        QVERIFY2(click(user, "morse/adressenfenster", deadline), qPrintable(both()));
        QCOMPARE(text(user, "morse/Combo1", deadline), userAddress);
        QVERIFY2(click(user, "morse/kanal1", deadline), qPrintable(both()));
        QVERIFY2(click(user, "morse/leseK1", deadline), qPrintable(both()));

        // The partner writes; the user's channel 1 finds it and it is heard.
        partner.start(QStringLiteral(TALVEK_E2E_PEER), {"partner", partnerAddress, userAddress});
        QVERIFY2(partner.waitFor("READY", partnerAddress, deadline), qPrintable(both()));
        partner.command("send " + message.toUtf8());
        const auto sent = partner.waitFor("SENT", QString(), deadline);
        QVERIFY2(sent && sent->details == QStringLiteral("OK"), qPrintable(both()));
        QVERIFY2(user.waitFor("NEW", message, deadline), qPrintable(both()));
        const auto heard = user.waitFor("SPEAK", message, deadline);
        QVERIFY2(heard, qPrintable(both()));
        QVERIFY2(user.waitFor("SPOKEN_END", QString(), deadline), qPrintable(both()));
        QTest::qWait(1000); // the recording follows the sink by its latency
        const int messageBlocks = loudBlocksOf(heard->details);
        const int heardBlocks = userHears.loudBlocks(0);
        QVERIFY2(heardBlocks > messageBlocks * 8 / 10,
                 qPrintable(QStringLiteral("the user heard %1 loud blocks of %2").arg(heardBlocks).arg(messageBlocks)));

        // "ja" on the Morse key: .--- and .-, the letters a letter gap apart.
        const std::optional<QPoint> key = where(user, "morse/mausLR", deadline);
        QVERIFY2(key, qPrintable(both()));
        x.move(*key);
        QTest::qWait(300);
        const qint64 keyingStarted = talvek::test::wallMs();
        for (const char *letter : {".---", ".-"}) {
            for (const char *s = letter; *s; ++s) {
                press(*s == '.' ? 1 : 3);
                QTest::qWait(kPressMs - kHoldMs);
            }
            QTest::qWait(kLetterGapMs - kPressMs);
        }
        // The word end decodes it and reads it out (the window reads each word aloud).
        const auto reply = firstSince(user, "SPEAK", keyingStarted, deadline);
        QVERIFY2(reply, qPrintable(both()));
        QCOMPARE(reply->details.trimmed(), QStringLiteral("ja"));
        // The collected text is in sight before it goes.
        QCOMPARE(text(user, "morse/Label4", deadline).trimmed(), QStringLiteral("ja"));

        // The next address of the panel as the send address, and the collected text as Gast.
        QVERIFY2(click(user, "morse/auswahlrunter", deadline), qPrintable(both()));
        QCOMPARE(text(user, "morse/Combo1", deadline), partnerAddress);
        QVERIFY2(click(user, "morse/sendekanal", deadline), qPrintable(both()));
        const qint64 partnerBefore = partnerHears.frames();
        QVERIFY2(click(user, "morse/alsg", deadline), qPrintable(both()));

        // The partner stores the reply and speaks it.
        const auto stored = partner.waitFor("NEW", QStringLiteral("ja"), deadline);
        QVERIFY2(stored, qPrintable(both()));
        QByteArray onServer = readAll(server.webRoot + "/z/" + partnerAddress + "/Gast.txt");
        QVERIFY2(onServer.replace('\r', QByteArray()).split('\n').contains("ja"), onServer.constData());
        QFile k1(partner.file("K1.txt"));
        QVERIFY(k1.open(QIODevice::ReadOnly));
        QVERIFY2(k1.readAll().contains("ja"), qPrintable(both()));
        const auto spoken = partner.waitFor("SPEAK", QStringLiteral("ja"), deadline);
        QVERIFY2(spoken, qPrintable(both()));
        QVERIFY2(partner.waitFor("SPOKEN_END", QString(), deadline), qPrintable(both()));
        QTest::qWait(1000);
        const int replyBlocks = loudBlocksOf(spoken->details);
        const int partnerHeard = partnerHears.loudBlocks(partnerBefore);
        QVERIFY2(partnerHeard > replyBlocks * 8 / 10 && partnerHeard < replyBlocks * 12 / 10 + 2,
                 qPrintable(QStringLiteral("the partner heard %1 loud blocks of %2").arg(partnerHeard).arg(replyBlocks)));
        qInfo("the user heard %d of %d loud blocks of the message; the partner %d of %d of the reply", heardBlocks,
              messageBlocks, partnerHeard, replyBlocks);

        QVERIFY2(partner.quit(), qPrintable(both()));
        QVERIFY2(user.quit(), qPrintable(both()));
        QVERIFY2(user.events("MSGBOX").isEmpty() && partner.events("MSGBOX").isEmpty(), qPrintable(both()));
        for (const QString &a : {userAddress, partnerAddress})
            QFile::remove(server.webRoot + "/z/" + a + "/Gast.txt");
    }
};

QTEST_MAIN(TestE2eMorse)
#include "test_e2e_morse.moc"
