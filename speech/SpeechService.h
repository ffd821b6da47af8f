#pragma once
// The speech service the players talk to. The real service synthesizes with espeak-ng on
// one worker thread and plays through Qt Multimedia; the test service (TestSpeech.h)
// records what would be spoken and needs no sound device.

#include "clock/Seam.h"
#include "speech/VoiceTags.h"

#include <QList>
#include <QObject>
#include <QString>

namespace talvek::speech {

// One entry of the speech-font list.
struct VoiceInfo {
    QString name;       // e.g. "German"
    QString identifier; // e.g. "gmw/de"
    QString language;   // e.g. "de"
};

// What a channel is asked to speak: the text as the engine reads it and its settings.
struct SpeechRequest {
    QString text;           // tags already taken out
    VoiceSettings settings;
};

// One speaking voice: speaks one text at a time; a new text replaces the old one.
// Channels are independent: stopping one leaves the others speaking.
class SpeechChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void speak(const SpeechRequest &request) = 0;
    virtual void stop() = 0;   // at once; no finished() follows
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isSpeaking() const = 0; // true also while paused
    virtual bool isPaused() const = 0;

signals:
    // The word being spoken: position and length in the request's text.
    void word(int position, int length);
    // Bytes of audio (16-bit mono) produced for the current request so far.
    void audio(qint64 bytes);
    // The request has been spoken to its end.
    void finished();
};

class SpeechService : public Seam<SpeechService> {
public:
    virtual ~SpeechService() = default;

    // A new channel, owned by parent.
    virtual SpeechChannel *openChannel(QObject *parent) = 0;
    // The speech-font list.
    virtual QList<VoiceInfo> voices() = 0;
    // Samples per second of the audio (16-bit mono).
    virtual int sampleRate() = 0;
    // The speaking rate at normal speed ("#spd=100%#"), in words per minute.
    virtual int wordsPerMinute() = 0;
    // The gain of all speech of the process on the left and the right output channel:
    // 0 (silent) to 1 (as synthesized); values outside are clamped. One pair for every
    // channel; it takes effect at once, also on the text being spoken. The desktop's device
    // volume is never touched.
    virtual void setGain(double left, double right) = 0;

    // The espeak-ng service; current() gives it unless a test has installed another.
    static SpeechService &real();
};

// The espeak-ng voice ("de+m1", "gmw/en+f2") for the voice name of a tag. The original
// suite's voice names ("lgx.de.bill", "lgx.de.silke", ...) and the default pattern
// ("Standart Sprecher  1") map to the German voice and its variants; a name of that form
// with another language in the middle ("lgx.en.bill") maps to that language's voice of the
// list with the same variant, where the list has one; a voice of the list
// (by name, identifier or language, case ignored) gives its identifier, with a variant
// when "+variant" follows; anything else gives the German voice.
QString resolveVoiceName(const QString &tagName, const QList<VoiceInfo> &voices);

} // namespace talvek::speech
