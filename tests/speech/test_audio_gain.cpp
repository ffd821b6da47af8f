// The volume sliders' gain on a real sound device: the test starts its own PulseAudio
// server with a null sink, speaks and plays a cue through Qt Multimedia as the programs do,
// and listens to each channel of what the sink gets. A slider moved towards silence makes
// its channel quieter, the other channel stays as it was, and the device volume is not
// touched.
#include "common/AudioGain.h"
#include "desktop/Sound.h"
#include "speech/EspeakService.h"
#include "speech/Player.h"
#include "tests/support/SoundServer.h"

#include <QAudioSource>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cmath>

using namespace talvek;
using talvek::test::SoundServer;

namespace {

constexpr int kRate = talvek::test::kSoundRate;
constexpr int kBlockFrames = talvek::test::kBlockSamples;

// Records the heard source in stereo and keeps every frame.
class StereoListener : public QObject {
public:
    bool start(const QAudioDevice &device)
    {
        m_io = talvek::test::startRecording(m_source, device, 2, kRate / 5 * 4, this);
        if (!m_io)
            return false;
        connect(m_io, &QIODevice::readyRead, this, [this] {
            m_pending += m_io->readAll();
            const qsizetype whole = m_pending.size() / 4 * 4;
            m_data += m_pending.left(whole);
            m_pending.remove(0, whole);
        });
        return true;
    }
    // Closes the recording stream (before its sound server goes away).
    void stop()
    {
        if (!m_source)
            return;
        m_source->stop();
        delete m_source;
        m_source = nullptr;
        m_io = nullptr;
    }
    qsizetype frames() const { return m_data.size() / 4; }
    // The highest sample of each channel in frames [from, to).
    std::pair<int, int> peaks(qsizetype from, qsizetype to) const
    {
        const auto *s = reinterpret_cast<const qint16 *>(m_data.constData());
        int left = 0, right = 0;
        for (qsizetype i = qMax<qsizetype>(0, from); i < qMin(to, frames()); ++i) {
            left = qMax(left, qAbs(int(s[2 * i])));
            right = qMax(right, qAbs(int(s[2 * i + 1])));
        }
        return {left, right};
    }
    // The loudness of each channel (root mean square) over the loud stretch of frames
    // [from, to), 50 ms in from either end of it: for a steady tone a measure that the
    // clicks at its edges and the resampler's overshoot there do not move. Only 10 ms
    // pieces whose peak reaches half the stretch's peak count: on a busy machine the sink
    // fills a late stream's gaps with silence, which would lower the level of the tone.
    std::pair<double, double> levels(qsizetype from, qsizetype to) const
    {
        const auto *s = reinterpret_cast<const qint16 *>(m_data.constData());
        const auto sample = [&](qsizetype i) { return qMax(qAbs(int(s[2 * i])), qAbs(int(s[2 * i + 1]))); };
        const auto loud = [&](qsizetype i) { return sample(i) >= talvek::test::kLoud; };
        from = qMax<qsizetype>(0, from);
        to = qMin(to, frames());
        while (from < to && !loud(from))
            ++from;
        while (to > from && !loud(to - 1))
            --to;
        from += kRate / 20;
        to -= kRate / 20;
        int top = 0;
        for (qsizetype i = from; i < to; ++i)
            top = qMax(top, sample(i));
        constexpr qsizetype piece = kRate / 100;
        double l = 0, r = 0;
        qsizetype n = 0;
        for (qsizetype at = from; at + piece <= to; at += piece) {
            int peak = 0;
            for (qsizetype i = at; i < at + piece; ++i)
                peak = qMax(peak, sample(i));
            if (peak < top / 2)
                continue;
            for (qsizetype i = at; i < at + piece; ++i) {
                l += double(s[2 * i]) * s[2 * i];
                r += double(s[2 * i + 1]) * s[2 * i + 1];
            }
            n += piece;
        }
        return {std::sqrt(l / double(qMax<qsizetype>(1, n))), std::sqrt(r / double(qMax<qsizetype>(1, n)))};
    }
    // The last n blocks of 20 ms are silent on both channels.
    bool silentFor(int blocks) const
    {
        const qsizetype n = qsizetype(blocks) * kBlockFrames;
        if (frames() < n)
            return false;
        const auto [l, r] = peaks(frames() - n, frames());
        return l < talvek::test::kLoud && r < talvek::test::kLoud;
    }

private:
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    QByteArray m_data, m_pending;
};

// A cue file as the suite's cues are made: 22050 Hz, 16-bit mono; one second of a tone.
QByteArray toneWav()
{
    QByteArray pcm;
    for (int i = 0; i < kRate; ++i) {
        const auto s = qint16(12000 * std::sin(2 * M_PI * 440 * i / kRate));
        pcm.append(reinterpret_cast<const char *>(&s), 2);
    }
    QByteArray h("RIFF");
    const auto le32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        h.append(b, 4);
    };
    const auto le16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        h.append(b, 2);
    };
    le32(quint32(36 + pcm.size()));
    h += "WAVEfmt ";
    le32(16);
    le16(1);
    le16(1);
    le32(kRate);
    le32(kRate * 2);
    le16(2);
    le16(16);
    h += "data";
    le32(quint32(pcm.size()));
    return h + pcm;
}

} // namespace

class TestAudioGain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void slidersScaleSpeech();
    void slidersScaleCues();

private:
    // Plays what start() starts and gives each channel's peak of what the device played,
    // once it is quiet again.
    std::pair<int, int> heard(const std::function<void()> &start, const std::function<bool()> &done);

    SoundServer m_server;
    speech::EspeakService m_service;
    StereoListener m_listener;
    qsizetype m_lastFrom = 0, m_lastTo = 0; // the frames heard() looked at last
};

void TestAudioGain::initTestCase()
{
    const QString error = m_server.startForThisProcess();
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QAudioDevice heard = SoundServer::heardDevice();
    QVERIFY(!heard.isNull());
    QVERIFY(m_listener.start(heard));
    QTRY_VERIFY_WITH_TIMEOUT(m_listener.frames() > 10 * kBlockFrames, 20000);
    speech::SpeechService::install(&m_service);
}

void TestAudioGain::cleanupTestCase()
{
    common::SetAudioGain(1, 1);
    speech::SpeechService::install(nullptr);
    // No stream of this process may still be open on the server when it stops: the sound
    // layer's thread would meet the vanished server while the process ends.
    m_listener.stop();
    m_server.stop();
}

std::pair<int, int> TestAudioGain::heard(const std::function<void()> &start, const std::function<bool()> &done)
{
    [&] { QTRY_VERIFY_WITH_TIMEOUT(m_listener.silentFor(10), 5000); }();
    const qsizetype from = m_listener.frames();
    start();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(done(), 20000); }();
    [&] { QTRY_VERIFY_WITH_TIMEOUT(m_listener.silentFor(10), 5000); }();
    m_lastFrom = from;
    m_lastTo = m_listener.frames();
    return m_listener.peaks(from, m_listener.frames());
}

void TestAudioGain::slidersScaleSpeech()
{
    // The same sentence at three slider settings: both at their loudest, "L" half way,
    // "L" at its right end (silence); "R" stays loudest throughout.
    const QString text = QStringLiteral("Eins zwei drei vier fünf sechs sieben acht.");
    speech::Player player;
    QSignalSpy finished(&player, &speech::Player::finished);
    const auto speak = [&](int leftSlider) {
        common::SetAudioVolumeWord(common::SliderVolumeWord(leftSlider, 0));
        const qsizetype before = finished.size();
        return heard([&] { player.speak(text); }, [&] { return finished.size() > before; });
    };
    const auto [fullL, fullR] = speak(0);
    const auto [halfL, halfR] = speak(16384);
    const auto [silentL, silentR] = speak(32767);
    QVERIFY(!QTest::currentTestFailed());
    qInfo("peaks L/R: loudest %d/%d, half %d/%d, silent %d/%d", fullL, fullR, halfL, halfR, silentL, silentR);
    QVERIFY(fullL > 3000 && fullR > 3000);
    QVERIFY(qAbs(fullL - fullR) < fullR / 10);
    QVERIFY2(halfL > fullL * 4 / 10 && halfL < fullL * 6 / 10, "half way: about half as loud");
    QVERIFY(qAbs(halfR - fullR) < fullR / 10);
    QVERIFY(silentL < talvek::test::kLoud);
    QVERIFY(qAbs(silentR - fullR) < fullR / 10);
}

void TestAudioGain::slidersScaleCues()
{
    // A cue at the loudest setting and with "R" three quarters of the way to silence.
    QTemporaryDir dir;
    const QString cue = dir.filePath(QStringLiteral("Ton.wav"));
    {
        QFile f(cue);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(toneWav());
    }
    desktop::SoundPlayer &player = desktop::SoundPlayer::real();
    const auto play = [&](int rightSlider) {
        common::SetAudioVolumeWord(common::SliderVolumeWord(0, rightSlider));
        qsizetype loudAt = -1;
        return heard([&] { player.play(cue); }, [&] {
            // the tone came and went
            if (loudAt < 0 && !m_listener.silentFor(1))
                loudAt = m_listener.frames();
            return loudAt >= 0 && m_listener.frames() > loudAt + kRate && m_listener.silentFor(5);
        });
    };
    play(0);
    const auto [fullL, fullR] = m_listener.levels(m_lastFrom, m_lastTo);
    play(24575);
    const auto [quietL, quietR] = m_listener.levels(m_lastFrom, m_lastTo);
    QVERIFY(!QTest::currentTestFailed());
    qInfo("levels L/R: loudest %.0f/%.0f, R at a quarter %.0f/%.0f", fullL, fullR, quietL, quietR);
    QVERIFY(fullL > 7000 && fullR > 7000); // a tone of 12000 has a level of about 8485
    QVERIFY(qAbs(quietL - fullL) < fullL / 20);
    QVERIFY2(quietR > fullR * 0.2 && quietR < fullR * 0.3, "a quarter of the gain");
}

QTEST_GUILESS_MAIN(TestAudioGain)
#include "test_audio_gain.moc"
