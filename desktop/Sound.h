#pragma once
// Sound cues: WAV files played in the background, one at a time.
//
// play() returns at once; a cue started while another still sounds cuts the first one
// off. A file that is missing or cannot be played, or a machine without a sound device,
// gives silence: nothing is reported, nothing waits.

#include "clock/Seam.h"

#include <QString>
#include <QStringList>

namespace talvek::desktop {

class SoundPlayer : public Seam<SoundPlayer> {
public:
    virtual ~SoundPlayer() = default;
    // Starts playing the WAV file at path (absolute) and returns; stops the running cue first.
    virtual void play(const QString &path) = 0;
    // Stops the running cue, if any.
    virtual void stop() = 0;

    // The Qt Multimedia player (silent without an application object). current() gives
    // it unless a test has installed another.
    static SoundPlayer &real();
};

inline SoundPlayer &soundPlayer() { return SoundPlayer::current(); }

// Records what would be played. Needs no sound device.
class TestSoundPlayer : public SoundPlayer {
public:
    void play(const QString &path) override
    {
        played.append(path);
        playing = path;
    }
    void stop() override
    {
        ++stops;
        playing.clear();
    }

    QStringList played; // every path given to play(), in order
    QString playing;    // the cue that would sound now (empty: silence)
    int stops = 0;      // calls of stop()
};

// Installs a TestSoundPlayer for the lifetime of the guard.
struct TestSoundGuard : SeamGuard<SoundPlayer, TestSoundPlayer> {
    TestSoundPlayer &player = test;
};

} // namespace talvek::desktop
