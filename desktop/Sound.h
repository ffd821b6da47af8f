#pragma once
// Sound cues: WAV files played in the background, one at a time, with the process's left
// and right gain.
//
// play() returns at once; a cue plays to its end unless the next play() or stop() cuts it
// off. A file that is missing or cannot be played, or a machine without a sound server,
// gives silence: nothing is reported, nothing waits.

#include "clock/Seam.h"

#include <QFileInfo>
#include <QString>
#include <QList>
#include <QStringList>
#include <utility>

namespace talvek::desktop {

class SoundPlayer : public Seam<SoundPlayer> {
public:
    virtual ~SoundPlayer() = default;
    // Starts playing the WAV file at path (absolute) and returns; stops the running cue first.
    virtual void play(const QString &path) = 0;
    // Stops the running cue, if any.
    virtual void stop() = 0;
    // The gain of the cues on the left and the right output channel: 0 (silent) to 1 (as
    // the file holds it); values outside are clamped. It takes effect at once, also on the
    // cue that sounds. The desktop's device volume is never touched. (A player that plays
    // nothing has nothing to scale: the default does nothing.)
    virtual void setGain(double left, double right)
    {
        Q_UNUSED(left);
        Q_UNUSED(right);
    }

    // The player on the PulseAudio server (silent without an application object). current() gives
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
    void setGain(double left, double right) override { gains.append({left, right}); }

    // The cues played, by name (the file name without folder and extension), in order.
    QStringList cues() const
    {
        QStringList out;
        for (const QString &p : played)
            out << QFileInfo(p).completeBaseName();
        return out;
    }

    QStringList played; // every path given to play(), in order
    QString playing;    // the cue that would sound now (empty: silence)
    int stops = 0;      // calls of stop()
    QList<std::pair<double, double>> gains; // every gain pair set (left, right), in order
};

// Installs a TestSoundPlayer for the lifetime of the guard.
struct TestSoundGuard : SeamGuard<SoundPlayer, TestSoundPlayer> {
    TestSoundPlayer &player = test;
};

} // namespace talvek::desktop
