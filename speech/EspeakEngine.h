#pragma once
// The espeak-ng engine, owned by one worker thread. espeak runs in synchronous mode and
// hands its audio to a callback; its own playback is never used. A text is synthesized in
// segments (a few sentences each), taking turns with the other requests, so a long text
// never keeps another channel waiting. A paced request stays at most a few seconds of
// audio ahead of what its sound device has taken, so a long text does not fill the
// memory either. Cancelling a request makes the callback return 1, which ends the
// synthesis at once.

#include "speech/SpeechService.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace talvek::speech {

// A word of the synthesized text: its place in the text and where its audio starts.
struct EngineWord {
    int position = 0;       // in the request's text (QString index)
    int length = 0;
    qint64 byteOffset = 0;  // in the request's audio
};

// A piece of synthesized audio, 16-bit mono at the engine's sample rate.
struct SynthChunk {
    QByteArray pcm;
    QList<EngineWord> words;
    bool last = false;      // the synthesis has ended (also when cancelled or failed)
};

class EspeakEngine {
public:
    // Seconds of audio a paced request is synthesized ahead of its device.
    static constexpr int kAheadSeconds = 10;
    // Words per minute at normal speed (espeak's own normal rate); a speed tag scales it.
    static constexpr int kNormalRate = 175;

    struct Job {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> paced{false};
        std::atomic<qint64> played{0}; // bytes of this request's audio the device has taken
        QString text;
        VoiceSettings settings;
        // Called on the worker thread with each piece, the last one with last = true.
        std::function<void(SynthChunk &&)> deliver;

        // inner state of the synthesis (worker thread only)
        quint64 serial = 0;
        bool started = false;
        std::wstring wide;      // the text as espeak reads it
        QVector<int> charIndex; // code point index -> QString index
        int nextChar = 0;       // first code point not yet synthesized
        int segmentChar = 0;    // first code point of the segment being synthesized
        qint64 segmentBytes = 0; // audio bytes before that segment
        qint64 bytes = 0;
        QString voice;          // the espeak voice in use, or the voice file made for it
        QVector<qint16> echo;   // echo delay line
        int echoPos = 0;
        double echoLevel = 0;
    };

    static EspeakEngine &instance();

    // False when espeak-ng could not be initialised (then nothing is ever spoken).
    bool available();
    int sampleRate();
    QList<VoiceInfo> voices();

    // Queues a synthesis. Cancel with cancel(); report a paced job's progress with played().
    std::shared_ptr<Job> submit(const QString &text, const VoiceSettings &settings,
                                std::function<void(SynthChunk &&)> deliver, bool paced = false);
    void cancel(Job &job);
    // The device has taken bytes of the job's audio; paced = false lets the synthesis run
    // on without waiting for the device (it went away).
    void played(Job &job, qint64 bytes, bool paced = true);

    // Synthesizes text into one buffer and waits for it (tests, benchmarks).
    struct Result {
        QByteArray pcm;
        QList<EngineWord> words;
        QString voice; // the espeak voice it was spoken with, or the voice file made for it
    };
    Result synthesize(const QString &text, const VoiceSettings &settings = {});

    ~EspeakEngine();

private:
    EspeakEngine();
    struct Worker;
    std::unique_ptr<Worker> d;
};

} // namespace talvek::speech
