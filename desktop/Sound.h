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

// The sound server's client library: loaded at the first cue (a program may load it ahead
// on its start's warm-up thread, desktop/StartWarmUp.h).
inline constexpr const char *kSoundLibraryFile = "libpulse.so.0";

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

} // namespace talvek::desktop
