/*
 * Turns two slider positions into one packed volume word, and that word back into the gain pair
 * that speech and sound cues share.
 */
#include "common/AudioGain.h"

#include <QScrollBar>

#include "desktop/Sound.h"
#include "speech/SpeechService.h"

namespace talvek::common {

namespace {
constexpr int kLoudest = 32767;
} // namespace

void SetAudioGain(double left, double right)
{
    speech::SpeechService::current().setGain(left, right);
    desktop::soundPlayer().setGain(left, right);
}

quint32 SliderVolumeWord(int leftSlider, int rightSlider)
{
    const quint32 left = quint32(kLoudest - qBound(0, leftSlider, kLoudest));
    const quint32 right = quint32(kLoudest - qBound(0, rightSlider, kLoudest));
    // Sliders at 100 and 0 give 32667 in the low half and 32767 in the high half;
    // SetAudioVolumeWord() makes about 0.997 and 1 of them.
    return right * 65536u + left;
}

void SetAudioVolumeWord(quint32 word)
{
    const double left = double(qMin<quint32>(word & 0xFFFFu, kLoudest)) / kLoudest;
    const double right = double(qMin<quint32>(word >> 16, kLoudest)) / kLoudest;
    SetAudioGain(left, right);
}

void SetupVolumeSliders(QScrollBar *left, QScrollBar *right)
{
    for (QScrollBar *bar : {left, right}) {
        bar->setRange(0, 32767);
        bar->setSingleStep(1);
        bar->setPageStep(1);
    }
    // Needs the range set first: a scroll bar's default maximum of 99 would cut 100 down.
    left->setValue(100);
    right->setValue(0);
}

} // namespace talvek::common
