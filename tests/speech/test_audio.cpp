// The real player on a real sound device: the test starts its own PulseAudio server with
// a null sink, plays through Qt Multimedia as the programs do, and listens to what the
// sink gets (its monitor, remapped into an ordinary source that Qt lists).
#include "speech/EspeakEngine.h"
#include "speech/EspeakService.h"
#include "speech/Player.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvek::speech;

namespace {

constexpr int kRate = 22050;
constexpr int kBlock = kRate / 50; // 20 ms
constexpr int kLoud = 500;

// What the device plays, in blocks of 20 ms: loud or silent.
class Listener : public QObject {
public:
    bool start(const QAudioDevice &device)
    {
        QAudioFormat f;
        f.setSampleRate(kRate);
        f.setChannelCount(1);
        f.setSampleFormat(QAudioFormat::Int16);
        m_source = new QAudioSource(device, f, this);
        m_source->setBufferSize(kRate / 5);
        m_io = m_source->start();
        if (!m_io)
            return false;
        connect(m_io, &QIODevice::readyRead, this, [this] {
            const QByteArray b = m_io->readAll();
            const auto *s = reinterpret_cast<const qint16 *>(b.constData());
            for (qsizetype i = 0; i < b.size() / 2; ++i) {
                m_peak = qMax(m_peak, qAbs(int(s[i])));
                if (++m_count == kBlock) {
                    m_blocks.append(m_peak > kLoud);
                    m_peak = m_count = 0;
                }
            }
        });
        return true;
    }
    int blocks() const { return int(m_blocks.size()); }
    // Loud blocks from block `from` on.
    int loudSince(int from) const { return int(std::count(m_blocks.begin() + qMin(from, blocks()), m_blocks.end(), true)); }
    // The last n blocks are all silent.
    bool silentFor(int n) const
    {
        return blocks() >= n && std::none_of(m_blocks.end() - n, m_blocks.end(), [](bool l) { return l; });
    }
    bool loudNow() const { return !m_blocks.isEmpty() && loudSince(blocks() - 5) > 0; }

private:
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QList<bool> m_blocks;
    int m_peak = 0, m_count = 0;
};

QString longText()
{
    QString t;
    for (int i = 0; i < 40; ++i)
        t += QStringLiteral("Dies ist ein langer Text, der eine ganze Weile gesprochen wird. ");
    return t;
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
    void deviceGoneWhileSpeaking(); // last: ends the sound server

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    EspeakService m_service;
    Listener m_listener;
};

void TestAudio::initTestCase()
{
    const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    QVERIFY2(!pulse.isEmpty(), "pulseaudio is missing (tools/debian-packages.txt)");
    QVERIFY(m_dir.isValid());
    const QString socket = m_dir.filePath(QStringLiteral("native"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("PULSE_RUNTIME_PATH"), m_dir.filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("PULSE_STATE_PATH"), m_dir.filePath(QStringLiteral("state")));
    env.remove(QStringLiteral("DISPLAY"));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_server.start(pulse, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                           QStringLiteral("--disable-shm=yes"), QStringLiteral("--use-pid-file=no"),
                           QStringLiteral("--log-level=error"),
                           QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=talvek_test"),
                           QStringLiteral("-L"),
                           QStringLiteral("module-remap-source master=talvek_test.monitor source_name=talvek_heard"),
                           QStringLiteral("-L"),
                           QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket});
    QVERIFY(m_server.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket), 20000);
    // Qt Multimedia connects on its first use, to this server only
    qputenv("PULSE_SERVER", ("unix:" + socket).toUtf8());
    qunsetenv("TALVEK_NO_AUDIO");

    QAudioDevice heard;
    for (const QAudioDevice &d : QMediaDevices::audioInputs())
        if (d.id() == "talvek_heard")
            heard = d;
    QVERIFY(!heard.isNull());
    QCOMPARE(QMediaDevices::defaultAudioOutput().id(), QByteArray("talvek_test"));
    QVERIFY(m_listener.start(heard));
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.blocks() > 10, 20000);
    SpeechService::install(&m_service);
}

void TestAudio::cleanupTestCase()
{
    SpeechService::install(nullptr);
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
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
    const auto synth = EspeakEngine::instance().synthesize(QStringLiteral("Eins zwei drei vier fünf sechs."),
                                                           player.lastSettings());
    const auto *s = reinterpret_cast<const qint16 *>(synth.pcm.constData());
    int loud = 0;
    for (qsizetype i = 0; i + kBlock <= synth.pcm.size() / 2; i += kBlock) {
        int peak = 0;
        for (int k = 0; k < kBlock; ++k)
            peak = qMax(peak, qAbs(int(s[i + k])));
        loud += peak > kLoud;
    }
    const int heard = m_listener.loudSince(from);
    QVERIFY2(heard > loud * 8 / 10 && heard < loud * 12 / 10, qPrintable(QStringLiteral("%1 of %2").arg(heard).arg(loud)));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!player.isSpeaking());
}

void TestAudio::pauseResumeAgainStop()
{
    Player player;
    QSignalSpy finished(&player, &Player::finished), words(&player, &Player::wordStarted);
    player.speak(longText());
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
    hub.speak(longText());
    central.speak(QStringLiteral("#voice=name:lgx.de.martin#") + longText());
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
    const QString text = longText();
    player.speak(text);
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.loudNow(), 10000);
    m_server.kill();
    QVERIFY(m_server.waitForFinished(5000));
    QVERIFY(finished.wait(30000));
    QCOMPARE(text.mid(words.last()[0].toInt(), words.last()[1].toInt()), QStringLiteral("wird"));
    player.speak(QStringLiteral("Noch ein Satz."));
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.size(), 2);
}

QTEST_GUILESS_MAIN(TestAudio)
#include "test_audio.moc"
