#include "desktop/Sound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QMediaDevices>
#include <QPointer>
#include <QtEndian>

#include <atomic>
#include <optional>

namespace talvek::desktop {
namespace {

// The cues' gain, in 1/65536 steps, read by the device's reads.
std::atomic<int> g_gainLeft{65536};
std::atomic<int> g_gainRight{65536};

// A cue's samples: 16-bit, one or two channels, interleaved.
struct Cue {
    int rate = 0;
    int channels = 0;
    QByteArray samples;
};

// Reads an uncompressed WAV file (8 or 16 bits, mono or stereo): the format the cues are
// made in. Anything else gives nothing, which plays as silence.
std::optional<Cue> readWav(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray b = f.read(64 << 20);
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return std::nullopt;
    int format = 0, channels = 0, rate = 0, bits = 0;
    QByteArray data;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qint64 size = qFromLittleEndian<quint32>(b.constData() + at + 4);
        const qsizetype body = at + 8;
        const qsizetype length = qsizetype(qMin<qint64>(size, b.size() - body));
        if (id == "fmt " && length >= 16) {
            const char *p = b.constData() + body;
            format = qFromLittleEndian<quint16>(p);
            channels = qFromLittleEndian<quint16>(p + 2);
            rate = int(qFromLittleEndian<quint32>(p + 4));
            bits = qFromLittleEndian<quint16>(p + 14);
        } else if (id == "data") {
            data = b.mid(body, length);
        }
        at = body + qsizetype(size) + (size & 1);
    }
    // 1: PCM; 0xFFFE: the extensible header, which the cue tools write for PCM too
    if ((format != 1 && format != 0xFFFE) || channels < 1 || channels > 2 || rate <= 0 || (bits != 8 && bits != 16))
        return std::nullopt;
    Cue cue{rate, channels, {}};
    if (bits == 16) {
        cue.samples = data.left(data.size() & ~qsizetype(1));
    } else {
        cue.samples.resize(data.size() * 2);
        auto *out = reinterpret_cast<qint16 *>(cue.samples.data());
        for (qsizetype i = 0; i < data.size(); ++i)
            out[i] = qint16((int(quint8(data[i])) - 128) << 8);
    }
    return cue;
}

// A cue's audio as the device reads it: stereo, each channel scaled by its gain at the
// moment of the read.
class CueSource : public QIODevice {
public:
    CueSource(Cue cue, QObject *parent) : QIODevice(parent), m_cue(std::move(cue))
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return framesLeft() * 4 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 frames = qMin(maxSize / 4, framesLeft());
        if (frames <= 0)
            return 0;
        const auto *in = reinterpret_cast<const qint16 *>(m_cue.samples.constData()) + m_frame * m_cue.channels;
        auto *out = reinterpret_cast<qint16 *>(data);
        const qint64 left = g_gainLeft, right = g_gainRight;
        const bool stereo = m_cue.channels == 2;
        for (qint64 i = 0; i < frames; ++i) {
            const qint64 l = stereo ? in[2 * i] : in[i];
            const qint64 r = stereo ? in[2 * i + 1] : in[i];
            out[2 * i] = qint16((l * left) >> 16);
            out[2 * i + 1] = qint16((r * right) >> 16);
        }
        m_frame += frames;
        return frames * 4;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 framesLeft() const { return m_cue.samples.size() / 2 / m_cue.channels - m_frame; }
    Cue m_cue;
    qint64 m_frame = 0;
};

// One sink per cue: the running one is stopped and dropped before the next starts, so at
// most one cue sounds. Without an audio output nothing is created at all, which keeps
// machines without sound (CI, a session without PulseAudio) quiet.
class QtSoundPlayer : public QObject, public SoundPlayer {
public:
    explicit QtSoundPlayer(QObject *parent) : QObject(parent) {}

    void play(const QString &path) override
    {
        stop();
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return;
        std::optional<Cue> cue = readWav(info.absoluteFilePath());
        if (!cue || cue->samples.isEmpty())
            return;
        QAudioFormat format;
        format.setSampleRate(cue->rate);
        format.setChannelCount(2);
        format.setSampleFormat(QAudioFormat::Int16);
        auto *sink = new QAudioSink(device, format, this);
        auto *source = new CueSource(std::move(*cue), sink);
        connect(sink, &QAudioSink::stateChanged, this, [this, sink](QAudio::State state) {
            // played to its end (or the device failed): the sink goes
            if (sink == m_sink && (state == QAudio::IdleState || state == QAudio::StoppedState))
                stop();
        });
        m_sink = sink;
        sink->start(source); // returns at once; the device pulls the audio
    }

    void stop() override
    {
        if (!m_sink)
            return;
        QAudioSink *sink = m_sink;
        m_sink = nullptr;
        // the caller may be inside one of this sink's signals
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }

    void setGain(double left, double right) override
    {
        g_gainLeft = int(qBound(0.0, left, 1.0) * 65536.0 + 0.5);
        g_gainRight = int(qBound(0.0, right, 1.0) * 65536.0 + 0.5);
    }

private:
    QPointer<QAudioSink> m_sink;
};

// Stands in when there is no application object to hang a player on.
class SilentPlayer : public SoundPlayer {
public:
    void play(const QString &) override {}
    void stop() override {}
    void setGain(double, double) override {}
};

QPointer<QtSoundPlayer> g_real;

} // namespace

SoundPlayer &SoundPlayer::real()
{
    if (!g_real) {
        if (!QCoreApplication::instance()) {
            static SilentPlayer silent;
            return silent;
        }
        g_real = new QtSoundPlayer(QCoreApplication::instance());
    }
    return *g_real;
}

} // namespace talvek::desktop
