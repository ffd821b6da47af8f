// The real player on a real sound device: the test starts its own PulseAudio server with
// a null sink, plays through Qt Multimedia as the programs do, and listens to what the
// sink gets (its monitor, remapped into an ordinary source that Qt lists).
#include "speech/EspeakEngine.h"
#include "speech/EspeakService.h"
#include "speech/Player.h"
#include "tests/support/MonitorRecorder.h"
#include "tests/support/SoundServer.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QtTest>

using namespace talvek::speech;
using namespace talvek::test;

namespace {

qint64 now() { return QDateTime::currentMSecsSinceEpoch(); }

// Loud blocks of a text as the player speaks it, synthesized apart.
int expectedLoud(const QString &text)
{
    const TaggedText tagged = parseTaggedText(text);
    return talvek::test::loudBlocks(EspeakEngine::instance().synthesize(tagged.spoken, tagged.settings).pcm);
}

} // namespace

class TestAudio : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void playsTheWholeText();
    void pauseResumeAgainStop();
    void stopOnOneLeavesTheOtherSpeaking();
    void everyTextIsHeard_data();
    void everyTextIsHeard();
    void twoPlayersEachSpeakEveryText();
    void cutBySilentText();
    void textHeardToItsLastSample();
    void deviceGoneWhileSpeaking(); // last: ends the sound server

private:
    // Speaks text on player and checks that it is heard from its start: loud speech before
    // the device has played what it took up to the text's second word (words are reported
    // as the device takes their sound), after what it still played of anything before.
    bool speakHeard(Player &player, const QString &text, qint64 *start);
    // Waits for the end of the text started at start and checks that the device played it
    // whole: about as many loud blocks as the text's audio has, and no more.
    bool heardWhole(QSignalSpy &finished, qint64 start, const QString &text);

    SoundServer m_server;
    EspeakService m_service;
    Listener m_listener;
};

void TestAudio::initTestCase()
{
    const QString error = m_server.startForThisProcess();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QAudioDevice heard = SoundServer::heardDevice();
    QVERIFY(!heard.isNull());
    QCOMPARE(QMediaDevices::defaultAudioOutput().id(), QByteArray("talvek_test"));
    QVERIFY(m_listener.start(heard));
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.blocks() > 10, 20000);
    SpeechService::install(&m_service);
}

void TestAudio::cleanupTestCase()
{
    SpeechService::install(nullptr);
    m_server.stop();
}

void TestAudio::playsTheWholeText()
{
    const QString text = QStringLiteral("#voice=name:lgx.de.silke#Eins zwei drei vier fünf sechs.");
    Player player;
    QSignalSpy words(&player, &Player::wordStarted), finished(&player, &Player::finished);
    QVERIFY(m_listener.silentFor(10));
    const int from = m_listener.blocks();
    player.speak(text);
    QVERIFY(finished.wait(20000));
    QCOMPARE(words.size(), 6);
    QCOMPARE(text.mid(words[5][0].toInt(), words[5][1].toInt()), QStringLiteral("sechs"));
    // what reached the device is as long as what was synthesized: nothing cut at the end
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.silentFor(10), 5000);
    const int loud = expectedLoud(text);
    const int heard = m_listener.loudSince(from);
    QVERIFY2(heard > loud * 8 / 10 && heard < loud * 12 / 10, qPrintable(QStringLiteral("%1 of %2").arg(heard).arg(loud)));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!player.isSpeaking());
}

void TestAudio::pauseResumeAgainStop()
{
    Player player;
    QSignalSpy finished(&player, &Player::finished), words(&player, &Player::wordStarted);
    player.speak(longGermanText(40));
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.loudNow(), 10000);

    // Pause: the device goes quiet and stays quiet, no word comes
    player.pause();
    QVERIFY(player.isPaused());
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.silentFor(10), 5000);
    const int wordsAtPause = int(words.size());
    const int pausedFrom = m_listener.blocks();
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.blocks() > pausedFrom + 50, 10000); // one second of the device
    QCOMPARE(m_listener.loudSince(pausedFrom), 0);
    QCOMPARE(int(words.size()), wordsAtPause);

    // Weiter: it speaks on, with the following words
    player.resume();
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.loudNow(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(words.size() > wordsAtPause, 5000);
    QVERIFY(words[wordsAtPause][0].toInt() > words[wordsAtPause - 1][0].toInt());

    // Nochmal: from the start again
    words.clear();
    player.again();
    QTRY_VERIFY_WITH_TIMEOUT(!words.isEmpty(), 5000);
    QCOMPARE(words[0][0].toInt(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.loudNow(), 5000);

    // stop: quiet at once and for good, no end reported
    player.stop();
    QVERIFY(!player.isSpeaking());
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.silentFor(10), 5000);
    const int stoppedFrom = m_listener.blocks();
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.blocks() > stoppedFrom + 50, 10000);
    QCOMPARE(m_listener.loudSince(stoppedFrom), 0);
    QCOMPARE(finished.size(), 0);
}

void TestAudio::stopOnOneLeavesTheOtherSpeaking()
{
    Player hub, central;
    hub.speak(longGermanText(40));
    central.speak(QStringLiteral("#voice=name:lgx.de.martin#") + longGermanText(40));
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.loudNow(), 10000);
    hub.stop();
    // the other one goes on: the device keeps getting speech
    const int from = m_listener.blocks();
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.blocks() > from + 100, 10000);
    QVERIFY(m_listener.loudSince(from) > 30);
    QVERIFY(central.isSpeaking());
    QVERIFY(!hub.isSpeaking());
    central.stop();
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.silentFor(25), 5000);
}

void TestAudio::deviceGoneWhileSpeaking()
{
    // The sound server goes away in the middle of a text: the text goes on silently to
    // its end, its words still come, and the next text is spoken (silently) too.
    Player player;
    QSignalSpy finished(&player, &Player::finished), words(&player, &Player::wordStarted);
    const QString text = longGermanText(40);
    player.speak(text);
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.loudNow(), 10000);
    m_server.kill();
    QVERIFY(finished.wait(30000));
    QCOMPARE(text.mid(words.last()[0].toInt(), words.last()[1].toInt()), QStringLiteral("wird"));
    player.speak(QStringLiteral("Noch ein Satz."));
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 2);
}

bool TestAudio::speakHeard(Player &player, const QString &text, qint64 *start)
{
    qint64 secondWord = 0;
    int words = 0;
    const QMetaObject::Connection counting = connect(&player, &Player::wordStarted, this, [&] {
        if (++words == 2)
            secondWord = now();
    });
    *start = now();
    player.speak(text);
    // The device may play up to its buffer of the text before: count from after that.
    const int from = m_listener.blockAt(*start + EspeakChannel::kDeviceBufferMs + 100);
    const bool heard = QTest::qWaitFor([&] { return m_listener.loudSince(from) >= 10 && secondWord; }, 20000);
    disconnect(counting);
    if (!heard) {
        qWarning("not heard: %s", qPrintable(text));
        return false;
    }
    // What the device took up to the second word is played within its buffer's length (and
    // the monitor's own latency): the sound comes with the text's first word, on a busy
    // machine as on an idle one, since the words come as late as their sound.
    const int firstLoud = m_listener.firstLoud(from, m_listener.blocks());
    const int bySecondWord = m_listener.blockAt(secondWord + EspeakChannel::kDeviceBufferMs + 200);
    if (firstLoud >= bySecondWord)
        qWarning("first heard at block %d, the second word's sound played by %d: %s", firstLoud, bySecondWord,
                 qPrintable(text));
    return firstLoud < bySecondWord;
}

bool TestAudio::heardWhole(QSignalSpy &finished, qint64 start, const QString &text)
{
    const qsizetype before = finished.size();
    if (!QTest::qWaitFor([&] { return finished.size() > before; }, 20000)) {
        qWarning("no end reported: %s", qPrintable(text));
        return false;
    }
    const qint64 end = now();
    if (!QTest::qWaitFor([&] { return m_listener.heardUntil(end + 300); }, 5000)) {
        qWarning("blocks %d, now at %d, start at %d", m_listener.blocks(), m_listener.blockAt(now()), m_listener.blockAt(start));
        return false;
    }
    const int heard = m_listener.loudBetween(m_listener.blockAt(start), m_listener.blockAt(end) + 10);
    const int loud = expectedLoud(text);
    if (heard < loud * 8 / 10 || heard > loud * 12 / 10) {
        qWarning("%d loud blocks heard of %d: %s", heard, loud, qPrintable(text));
        QString pic;
        for (int k = m_listener.blockAt(start) - 20; k < m_listener.blockAt(end) + 150; ++k)
            pic += (k == m_listener.blockAt(start) || k == m_listener.blockAt(end)) ? QChar('|') : m_listener.loudBetween(k, k + 1) ? QChar('#') : QChar('.');
        qWarning("%s", qPrintable(pic));
        return false;
    }
    return true;
}

void TestAudio::everyTextIsHeard_data()
{
    // what happens to a text on the player before the next one comes
    QTest::addColumn<QString>("before");
    QTest::newRow("it ended") << "end";
    QTest::newRow("it is cut while playing") << "cut";
    QTest::newRow("it was paused") << "pause";
    QTest::newRow("it was stopped") << "stop";
}

void TestAudio::everyTextIsHeard()
{
    // Eight texts in a row on one player: each is heard from its start, whatever became of
    // the one before; a text that plays to its end is heard whole and reports its end.
    QFETCH(QString, before);
    const QStringList ordinals = {"Erste", "Zweite", "Dritte", "Vierte", "Fünfte", "Sechste", "Siebte", "Achte"};
    Player player;
    QSignalSpy finished(&player, &Player::finished);
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.silentFor(10), 5000);
    for (int i = 0; i < ordinals.size(); ++i) {
        const QString text = ordinals[i] + QStringLiteral(" Nachricht: Das Wetter in Bremen ist heute schön.");
        qint64 start = 0;
        QVERIFY2(speakHeard(player, text, &start), qPrintable(QStringLiteral("text %1").arg(i + 1)));
        if (before == QLatin1String("end") || i == ordinals.size() - 1) {
            QVERIFY2(heardWhole(finished, start, text), qPrintable(QStringLiteral("text %1").arg(i + 1)));
        } else if (before == QLatin1String("pause")) {
            player.pause();
            QTRY_VERIFY_WITH_TIMEOUT(m_listener.silentFor(10), 5000);
        } else if (before == QLatin1String("stop")) {
            player.stop();
        }
    }
    QCOMPARE(int(finished.size()), before == QLatin1String("end") ? ordinals.size() : 1);
    QVERIFY(!player.isSpeaking());
}

void TestAudio::twoPlayersEachSpeakEveryText()
{
    // Two pages speak at once, each new text arriving while the other page speaks and
    // right after its own page's last one ended: each text reports its end, and both are
    // heard until the longer one ends.
    Player hub, central;
    QSignalSpy hubDone(&hub, &Player::finished), centralDone(&central, &Player::finished);
    for (int round = 1; round <= 8; ++round) {
        const QString first = QStringLiteral("Runde %1 auf der ersten Seite.").arg(round);
        const QString second = QStringLiteral("#voice=name:lgx.de.martin#Runde %1 auf der zweiten Seite, etwas länger.").arg(round);
        qint64 start = 0;
        QVERIFY2(speakHeard(hub, first, &start), qPrintable(first));
        central.speak(second);
        QTRY_VERIFY_WITH_TIMEOUT(hubDone.size() == round && centralDone.size() == round, 20000);
        const qint64 end = now();
        QTRY_VERIFY_WITH_TIMEOUT(m_listener.heardUntil(end + 300), 5000);
        const int heard = m_listener.loudBetween(m_listener.blockAt(start), m_listener.blockAt(end) + 10);
        QVERIFY2(heard >= expectedLoud(second) * 8 / 10, qPrintable(QStringLiteral("round %1: %2").arg(round).arg(heard)));
    }
    // and each page alone once more, heard whole
    for (Player *player : {&hub, &central}) {
        QSignalSpy done(player, &Player::finished);
        const QString text = QStringLiteral("Zum Schluss noch ein Satz.");
        qint64 start = 0;
        QVERIFY(speakHeard(*player, text, &start));
        QVERIFY(heardWhole(done, start, text));
    }
}

void TestAudio::cutBySilentText()
{
    // A long text cut by a text spoken at volume 0: the device falls silent within its
    // buffer's length; nothing of the long text plays on behind the new one.
    Player player;
    QSignalSpy finished(&player, &Player::finished);
    const int from0 = m_listener.blocks();
    player.speak(longGermanText(40));
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.loudSince(from0) > 25, 10000);
    QVERIFY(m_listener.loudNow());
    const qint64 cut = now();
    player.speak(QStringLiteral("#VOL=0%dB#Dieser Satz ist nicht zu hören, er ist ganz leise."));
    QVERIFY(finished.wait(20000));
    const qint64 end = now();
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.heardUntil(end + 300), 5000);
    const int from = m_listener.blockAt(cut + EspeakChannel::kDeviceBufferMs + 100);
    QVERIFY(m_listener.blockAt(end) - from > 50);
    QCOMPARE(m_listener.loudBetween(from, m_listener.blockAt(end) + 10), 0);
}

void TestAudio::textHeardToItsLastSample()
{
    // The sink of a text goes only after the device has played it: from its first loud
    // sample to its last, what the sink plays is as long as what was synthesized (within
    // 20 ms). At normal speed espeak ends a text with about 300 ms of silence, more than the
    // device's buffer, which the release drops.
    talvek::test::MonitorRecorder recorder;
    QVERIFY(recorder.start(m_server.address()));
    const int rate = EspeakEngine::instance().sampleRate();
    for (const QString &text : {QStringLiteral("Eins zwei drei."), QStringLiteral("Hallo Welt"),
                                QStringLiteral("Die Nachricht ist angekommen und wurde gespeichert.")}) {
        const TaggedText tagged = parseTaggedText(text);
        const QByteArray pcm = EspeakEngine::instance().synthesize(tagged.spoken, tagged.settings).pcm;
        const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < pcm.size() / 2; ++i)
            if (qAbs(int(s[i])) > talvek::test::MonitorRecorder::kLoud) {
                last = i;
                first = first < 0 ? i : first;
            }
        QVERIFY(first >= 0);
        const double synthesized = (last + 1 - first) * 1000.0 / rate;

        Player player;
        QSignalSpy finished(&player, &Player::finished);
        QTRY_VERIFY_WITH_TIMEOUT(recorder.silentFor(300), 10000);
        const qint64 from = recorder.frames();
        player.speak(text);
        QVERIFY(finished.wait(20000));
        QTRY_VERIFY_WITH_TIMEOUT(recorder.frames() > from && recorder.silentFor(500), 10000);
        const auto runs = recorder.runs(from, -1, 2000);
        QCOMPARE(runs.size(), 1);
        const double heard = runs[0].frames() * 1000.0 / talvek::test::MonitorRecorder::kRate;
        qInfo("%s: synthesized %.1f ms (then %.1f ms of silence), heard %.1f ms", qPrintable(text), synthesized,
              (pcm.size() / 2 - last - 1) * 1000.0 / rate, heard);
        QVERIFY2(qAbs(heard - synthesized) < 20, qPrintable(text));
    }
}

QTEST_GUILESS_MAIN(TestAudio)
#include "test_audio.moc"
