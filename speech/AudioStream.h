#pragma once
// The sound device's stream of one spoken text, behind a small interface of its own: the
// real stream plays through Qt Multimedia (QAudioSink) in a library of its own,
// libtalvek_audio, that is loaded when the first text is spoken, so a program's start maps
// none of Qt Multimedia. The library is found as the web view's is: through
// $TALVEK_AUDIO, beside the executable, in ../lib/talvek beside it, in the build tree, or
// in the installed lib/talvek.
//
// The interface has no code of its own (its members are inline or pure), so the library
// needs nothing of the program that loads it.

#include <QObject>

#include <functional>

class QIODevice;

namespace talvek::speech {

class AudioStream : public QObject {
public:
    enum class State { Active, Suspended, Stopped, Idle }; // as QAudio::State
    using QObject::QObject;

    // Plays source (16-bit samples at the stream's rate and channels, pulled as the device
    // asks); the stream takes it over. False when the device failed.
    virtual bool start(QIODevice *source) = 0;
    virtual void stop() = 0;
    virtual void suspend() = 0;
    virtual void resume() = 0;
    virtual State state() const = 0;
    // Whether the device reported an error (it went away, it cannot play).
    virtual bool failed() const = 0;

    // Called on the stream's thread at every change of state(); it may set itself anew or
    // to nothing while it runs.
    std::function<void(State)> stateChanged;
};

// A stream of the default sound device with a buffer of bufferMs, child of parent; null
// where there is no sound device (or TALVEK_NO_AUDIO is set), or the library cannot be
// loaded (the speech then goes on silently).
AudioStream *openAudioStream(int sampleRate, int channels, int bufferMs, QObject *parent);
// Whether the library has been loaded into the process.
bool audioLibraryLoaded();

} // namespace talvek::speech

// The library's entry: the stream as openAudioStream() describes it.
extern "C" {
using TalvekAudioOpen = talvek::speech::AudioStream *(*)(int sampleRate, int channels, int bufferMs, QObject *parent);
#define TALVEK_AUDIO_OPEN "talvek_audio_open"
}
