#pragma once
// Sound cues: WAV files played in the background, one at a time.
//
// play() returns at once; a cue started while another still sounds cuts the first one
// off. A file that is missing or cannot be played, or a machine without a sound device,
// gives silence: nothing is reported, nothing waits.

#include <QString>
#include <QStringList>

namespace talvek::desktop {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Starts playing the WAV file at path (absolute) and returns; stops the running cue first.
    virtual void play(const QString &path) = 0;
    // Stops the running cue, if any.
    virtual void stop() = 0;

    // The player in use: the Qt Multimedia player unless a test has installed another.
    static SoundPlayer &current();
    // Installs a player (not owned); nullptr goes back to the real one.
    static void install(SoundPlayer *player);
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
class TestSoundGuard {
public:
    TestSoundGuard() { SoundPlayer::install(&player); }
    ~TestSoundGuard() { SoundPlayer::install(nullptr); }
    TestSoundPlayer player;
};

} // namespace talvek::desktop
