#pragma once
// The player of one speaking page host: speaks a text with its leading voice tags applied,
// and takes stop, pause ("Pause"), resume ("Weiter") and again ("Nochmal"). Each player
// has its own channel of the speech service, so stopping one leaves the others speaking.

#include "speech/SpeechService.h"
#include "speech/VoiceTags.h"

#include <QObject>
#include <QString>

namespace talvek::speech {

class Player : public QObject {
    Q_OBJECT
public:
    explicit Player(QObject *parent = nullptr);

    // Speaks text (replacing what this player is speaking). Leading '#' tags set the
    // voice and are not spoken, nor is any '#word#'; at most kMaxSpokenChars characters
    // are spoken. A text with nothing to speak changes nothing.
    void speak(const QString &text);
    void stop();
    void pause();
    void resume();
    // Speaks the last text again; nothing when there was none.
    void again();

    bool isSpeaking() const;
    bool isPaused() const;
    QString lastText() const { return m_lastText; }
    // The settings the last text's tags gave.
    VoiceSettings lastSettings() const { return m_tagged.settings; }

signals:
    // A text has begun (given to speak(), or again()): it replaces whatever this player was
    // speaking. Comes before the text's first word.
    void textStarted();
    // The word being spoken: position and length in the text given to speak().
    void wordStarted(int position, int length);
    void finished();
    // stop() has ended the text being spoken (no finished() follows).
    void stopped();
    // Bytes of audio produced so far for the text being spoken.
    void audioProduced(qint64 bytes);

private:
    SpeechChannel *m_channel;
    QString m_lastText;
    TaggedText m_tagged;
};

} // namespace talvek::speech
