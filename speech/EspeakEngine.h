#pragma once
// The espeak-ng engine, owned by one worker thread. espeak runs in synchronous mode and
// hands its audio to a callback; its own playback is never used. Requests are queued and
// synthesized one after the other; cancelling a request makes the callback return 1,
// which ends the synthesis at once.

#include "speech/SpeechService.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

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
    struct Job {
        std::atomic<bool> cancelled{false};
        QString text;
        VoiceSettings settings;
        // Called on the worker thread with each piece, the last one with last = true.
        std::function<void(SynthChunk &&)> deliver;
        // inner state of the synthesis
        qint64 bytes = 0;
        QVector<int> charIndex; // code point index -> QString index
        QVector<qint16> echo;   // echo delay line
        int echoPos = 0;
        double echoLevel = 0;
    };

    static EspeakEngine &instance();

    // False when espeak-ng could not be initialised (then nothing is ever spoken).
    bool available();
    int sampleRate();
    QList<VoiceInfo> voices();

    // Queues a synthesis. Cancel by setting job->cancelled.
    std::shared_ptr<Job> submit(const QString &text, const VoiceSettings &settings,
                                std::function<void(SynthChunk &&)> deliver);

    // Synthesizes text into one buffer and waits for it (tests, benchmarks).
    struct Result {
        QByteArray pcm;
        QList<EngineWord> words;
    };
    Result synthesize(const QString &text, const VoiceSettings &settings = {});

    ~EspeakEngine();

private:
    EspeakEngine();
    struct Worker;
    std::unique_ptr<Worker> d;
};

} // namespace talvek::speech
