#pragma once
// The real speech service: espeak-ng on its worker thread, audio out through the sound
// device's streams (speech/AudioStream.h: Qt Multimedia's QAudioSink, loaded with the first
// text) (espeak's 16-bit mono, played as stereo with the process's left and right gain applied as
// the device reads it, so a new gain is heard within the device's buffer). A word event comes when the device takes the
// word's audio. With no sound device, or when the device fails, a channel stays silent:
// it still synthesizes (so the word events come) and ends when the synthesis ends.
//
// Every text gets a sink and a source of its own, and the sink of the text before is
// stopped and deleted later. A sink that is started again keeps what its previous run
// left behind: PulseAudio grants a restarted stream less buffer each time (until nothing
// plays at all), and a source read ahead would play the old text's tail first. A fresh
// sink with a fixed, short buffer starts each text clean, and stopping it leaves the
// device quiet within that buffer's length.
//
// A sink is never a child of its channel and is never deleted inside anything else: Qt's
// sink runs a nested event loop in its destructor, which would hand queued reports, timer
// ticks and posted keys to whatever is being destroyed around it (the channel, its player,
// the page host, the window). A sink the channel is done with, also when the channel
// itself goes, is cut off first (it reports nothing, its source reads nothing and tells
// no channel), stopped, and deleted later from the top of the event loop. The channel's
// own queued calls go with the channel.

#include "speech/AudioStream.h"
#include "speech/EspeakEngine.h"
#include "speech/SpeechService.h"

#include <QByteArray>
#include <QIODevice>
#include <memory>
#include <mutex>
#include <utility>

namespace talvek::speech {

class EspeakChannel;

// The audio of one request, read by its sink (pull mode). Unbuffered, so the sink takes
// exactly what it asks for and nothing waits in QIODevice's own read-ahead buffer.
class PcmSource : public QIODevice {
    Q_OBJECT
public:
    PcmSource(EspeakChannel *channel, QObject *parent);
    void append(const QByteArray &pcm);
    // The channel is done with this source: it gives the device nothing more and reports
    // to no channel.
    void detach();
    // Bytes of mono audio the device has taken, and those still to play.
    qint64 consumed() const { return m_consumed; }
    qint64 pending() const { return m_data.size() - m_read; }
    bool isSequential() const override { return true; }
    // The device reads stereo: two bytes out for each byte of mono audio.
    qint64 bytesAvailable() const override { return 2 * pending() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    EspeakChannel *m_channel;
    QByteArray m_data;
    qint64 m_read = 0;
    qint64 m_consumed = 0;
};

class EspeakChannel : public SpeechChannel {
    Q_OBJECT
public:
    explicit EspeakChannel(QObject *parent = nullptr);
    ~EspeakChannel() override;

    void speak(const SpeechRequest &request) override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool isSpeaking() const override { return m_speaking; }
    bool isPaused() const override { return m_paused; }

    // Whether the text being spoken plays through a sound device.
    bool hasDevice() const { return m_sink != nullptr; }

    // Milliseconds of audio the device buffers ahead of what it plays.
    static constexpr int kDeviceBufferMs = 200;

private:
    friend class PcmSource;
    struct Link {
        std::mutex mutex;
        EspeakChannel *target = nullptr;
    };
    void onChunk(quint64 generation, SynthChunk chunk);
    // The device has read audio of source: its words are due (run after the read returned)
    void consumed(PcmSource *source);
    void onConsumed();
    // A sink and source for the text about to be spoken; false when the device failed.
    bool openSink();
    // Stops the current sink (the device goes quiet) and deletes it later.
    void releaseSink();
    // Cuts sink (and source, its audio, when given) off from this channel, stops it and
    // deletes it from the top of the event loop.
    static void retire(AudioStream *sink, PcmSource *source);
    void onSinkState(AudioStream::State state);
    void dropDevice();
    void checkEnd();
    void cancelJob();

    std::shared_ptr<Link> m_link;
    std::shared_ptr<EspeakEngine::Job> m_job;
    quint64 m_generation = 0;
    bool m_speaking = false;
    bool m_paused = false;
    bool m_synthDone = false;
    bool m_consumedQueued = false;
    qint64 m_bytes = 0;
    QList<EngineWord> m_words; // words whose audio has not been played yet
    AudioStream *m_sink = nullptr;    // the current text's, while it plays on a device (no parent)
    PcmSource *m_source = nullptr;    // its audio, owned by the sink
};

class EspeakService : public SpeechService {
public:
    SpeechChannel *openChannel(QObject *parent) override { return new EspeakChannel(parent); }
    QList<VoiceInfo> voices() override { return EspeakEngine::instance().voices(); }
    int sampleRate() override { return EspeakEngine::instance().sampleRate(); }
    int wordsPerMinute() override { return EspeakEngine::kNormalRate; }
    void setGain(double left, double right) override;
};

// The gain EspeakService::setGain() gave (1, 1 until then), as the sources apply it.
std::pair<double, double> speechGain();

} // namespace talvek::speech
