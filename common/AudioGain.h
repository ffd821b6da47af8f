#pragma once
// The gain of the suite's own audio: one left and right pair for the whole process,
// applied to speech and sound cues alike. The volume sliders of the windows set it; the
// desktop's device volume is never touched, so the user's system volume and other
// programs' sliders stay as they are.

#include <QtGlobal>

class QScrollBar;

namespace talvek::common {

// Sets the gain of speech and cues: 0 (silent) to 1 (full) for each output channel.
void SetAudioGain(double left, double right);

// The volume word of the windows' sliders: each slider runs inverted (value 0 is the
// loudest setting, 32767 silence); the channel's value is 32767 - slider, the left one in
// the low 16 bits and the right one in the high 16 bits.
quint32 SliderVolumeWord(int leftSlider, int rightSlider);

// Applies a volume word as the gain: each channel's value over 32767, the loudest value
// the sliders give, so the loudest setting plays the suite's audio as it is made.
void SetAudioVolumeWord(quint32 word);

// The windows' pair of volume sliders as designed: 0 to 32767 in steps of 1, "L" at 100
// and "R" at 0.
void SetupVolumeSliders(QScrollBar *left, QScrollBar *right);

} // namespace talvek::common
