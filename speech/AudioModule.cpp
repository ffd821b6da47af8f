// libtalvek_audio: the sound device's streams through Qt Multimedia (see AudioStream.h),
// the only part of the suite's programs that links Qt Multimedia.
#include "speech/AudioStream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>

namespace talvek::speech {

namespace {

// Looked up once per process, so a machine without sound asks (and warns) only once.
QAudioDevice outputDevice()
{
    static const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    return device;
}

AudioStream::State stateOf(QAudio::State state)
{
    switch (state) {
    case QAudio::ActiveState:
        return AudioStream::State::Active;
    case QAudio::SuspendedState:
        return AudioStream::State::Suspended;
    case QAudio::IdleState:
        return AudioStream::State::Idle;
    case QAudio::StoppedState:
        break;
    }
    return AudioStream::State::Stopped;
}

class SinkStream final : public AudioStream {
public:
    SinkStream(const QAudioDevice &device, const QAudioFormat &format, int bufferBytes, QObject *parent)
        : AudioStream(parent), m_sink(new QAudioSink(device, format, this))
    {
        m_sink->setBufferSize(bufferBytes);
        QObject::connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            // a copy: the receiver may replace or drop the callback while it runs
            const std::function<void(State)> report = stateChanged;
            if (report)
                report(stateOf(state));
        });
    }

    bool start(QIODevice *source) override
    {
        source->setParent(this);
        m_sink->start(source);
        return m_sink->error() == QAudio::NoError;
    }
    void stop() override { m_sink->stop(); }
    void suspend() override { m_sink->suspend(); }
    void resume() override { m_sink->resume(); }
    State state() const override { return stateOf(m_sink->state()); }
    bool failed() const override { return m_sink->error() != QAudio::NoError; }

private:
    QAudioSink *m_sink;
};

} // namespace

} // namespace talvek::speech

extern "C" Q_DECL_EXPORT talvek::speech::AudioStream *talvek_audio_open(int sampleRate, int channels, int bufferMs,
                                                                        QObject *parent)
{
    const QAudioDevice device = talvek::speech::outputDevice();
    if (device.isNull())
        return nullptr;
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Int16);
    return new talvek::speech::SinkStream(device, format, format.bytesForDuration(qint64(bufferMs) * 1000), parent);
}
