// Players over the real sound device (a PulseAudio server of the test's own, with a null
// sink), destroyed at many moments of their speech, as a window's end destroys its page host
// and the player in it: the speech layer is built with AddressSanitizer and UBSan into this
// program, the sound output is the library the programs load (libtalvek_audio). Qt's audio
// sink runs a nested event loop in its destructor; whatever the channel had queued (audio,
// words, the device's reads) must never reach a channel that is being destroyed, and the
// device must go quiet.
#include "speech/EspeakService.h"
#include "speech/Player.h"
#include "speech/SpeechService.h"
#include "tests/support/SoundServer.h"

#include <QDateTime>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace talvek::speech;
using namespace talvek::test;

namespace {

// How the player's owner ends it.
enum class End {
    Deleted,         // deleted while it speaks (a window's page host going)
    StoppedDeleted,  // stopped, then deleted in the same step (Esc: stop, then the window goes)
    PausedDeleted,   // paused a moment before it is deleted
};

} // namespace

Q_DECLARE_METATYPE(End)

class SpeechCloseSanitized : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        const QString error = m_server.startForThisProcess();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(m_listener.startOnHeardDevice());
        SpeechService::install(&m_service);
    }
    void cleanupTestCase()
    {
        // the streams retired last are deleted from the event loop
        QTest::qWait(500);
        SpeechService::install(nullptr);
        m_server.stop();
    }

    void closedAtAnyMoment_data()
    {
        QTest::addColumn<End>("end");
        QTest::addColumn<int>("afterMs"); // real time after speak()
        const std::pair<const char *, End> ends[] = {
            {"deleted", End::Deleted}, {"stopped and deleted", End::StoppedDeleted}, {"paused and deleted", End::PausedDeleted}};
        // 0: before the first audio came back from the engine; then while the device plays
        for (const auto &[name, end] : ends)
            for (int ms : {0, 30, 120, 300, 700, 1200, 2000, 3000})
                QTest::addRow("%s at %d ms", name, ms) << end << ms;
    }
    // The player goes from the top of the event loop, as a window deleted later takes it;
    // what was queued for its channel and the retired stream's deletion run after it.
    void closedAtAnyMoment()
    {
        QFETCH(End, end);
        QFETCH(int, afterMs);
        QPointer<Player> player = new Player;
        player->speak(longGermanText(20));
        QTest::qWait(afterMs);
        QVERIFY(player->isSpeaking());
        if (end == End::PausedDeleted) {
            player->pause();
            QTest::qWait(100);
        }
        qint64 goneAt = 0;
        QTimer::singleShot(0, [&] {
            if (end == End::StoppedDeleted)
                player->stop();
            delete player.data();
            goneAt = QDateTime::currentMSecsSinceEpoch();
        });
        QTRY_VERIFY(goneAt > 0);
        // The device goes quiet within its buffer and the server's latency, and stays so
        // while everything queued runs (the recording follows the sink by its own latency).
        const qint64 quietFrom = goneAt + EspeakChannel::kDeviceBufferMs + 300, quietTo = quietFrom + 1000;
        QTRY_VERIFY_WITH_TIMEOUT(m_listener.heardUntil(quietTo), 10000);
        QCOMPARE(m_listener.loudBetween(m_listener.blockAt(quietFrom), m_listener.blockAt(quietTo)), 0);
    }

    // One player destroyed while another speaks: the other speaks on to its end, every word.
    void otherSpeaksOn_data()
    {
        QTest::addColumn<int>("afterMs");
        for (int ms : {0, 400, 1500})
            QTest::addRow("%d ms", ms) << ms;
    }
    void otherSpeaksOn()
    {
        QFETCH(int, afterMs);
        const QString text = QStringLiteral("Eins zwei drei vier fünf sechs sieben acht neun zehn.");
        Player other;
        QSignalSpy words(&other, &Player::wordStarted), finished(&other, &Player::finished);
        QPointer<Player> closed = new Player;
        closed->speak(longGermanText(20));
        other.speak(text);
        QTest::qWait(afterMs);
        QTimer::singleShot(0, [&] { delete closed.data(); });
        QTRY_VERIFY(closed.isNull());
        QVERIFY(finished.wait(20000));
        QCOMPARE(words.size(), 10);
        QCOMPARE(text.mid(words.last()[0].toInt(), words.last()[1].toInt()), QStringLiteral("zehn"));
    }

private:
    SoundServer m_server;
    EspeakService m_service;
    Listener m_listener;
};

QTEST_GUILESS_MAIN(SpeechCloseSanitized)
#include "speech_close_sanitized.moc"
