// The volume sliders of the options frame: "L" (HScroll2) and "R" (HScroll1) set the gain
// of the suite's own audio, speech and sound cues, one pair for the whole program
// (common/AudioGain.h). Each slider runs inverted, 0 being its loudest setting. The gain is
// set when a slider moves (and once for the design values when the window is made), never
// by a timer, and the desktop's device volume is never touched: the user's system volume
// and the talking browser's sliders are not overridden. Timer3 stays idle.

#include "shell/Form3.h"

#include "common/AudioGain.h"
#include "shell/hilfe1.h"

#include <QEvent>

namespace talvek::shell {

using namespace talvek::forms;

namespace {

const QString kHelpLeft = QStringLiteral("Lautstärke einstellen Links:");
const QString kHelpRight = QStringLiteral("Lautstärke einstellen Rechts:");
const QString kHelpVolume = QStringLiteral("Lautstärke einstellen:");

// Calls the handlers when the slider gets or loses the keyboard focus.
class FocusWatch : public QObject {
public:
    FocusWatch(QObject *parent, std::function<void()> in, std::function<void()> out)
        : QObject(parent), m_in(std::move(in)), m_out(std::move(out))
    {
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn && m_in)
            safe(m_in)();
        else if (e->type() == QEvent::FocusOut && m_out)
            safe(m_out)();
        return false;
    }

private:
    std::function<void()> m_in, m_out;
};

} // namespace

quint32 Form3::volumeWord() const { return common::SliderVolumeWord(HScroll2->value(), HScroll1->value()); }

void Form3::applyVolume()
{
    const quint32 word = volumeWord();
    if (word == m_appliedVolume)
        return;
    m_appliedVolume = word;
    common::SetAudioVolumeWord(word);
}

void Form3::wireVolume()
{
    connect(HScroll2, &QScrollBar::valueChanged, this, safe([this] { applyVolume(); }));
    connect(HScroll1, &QScrollBar::valueChanged, this, safe([this] {
                ShowHelpText(kHelpRight);
                applyVolume();
            }));
    HScroll2->installEventFilter(new FocusWatch(
        HScroll2, [] { ShowHelpText(kHelpLeft); }, [] { ShowHelpText(kHelpVolume); }));
    ShowHelpOnMouseMove(Label21T);
    applyVolume(); // the design values: left 32667, right 32767
}

} // namespace talvek::shell
