#pragma once
// The program's help sink: the place where every window writes the help sentence of the
// control under the mouse (ShowHelpText) and from where the current sentence is spoken
// (SpeakHelpText, the F2 key). Each program installs its own at start: talvek its help
// window, the contact programs theirs. Windows other than the program's own main windows
// reach the help only through here.

#include "clock/Seam.h"
#include "forms/Form.h"

#include <QString>

namespace talvek::common {

class HelpSink : public Seam<HelpSink> {
public:
    virtual ~HelpSink() = default;
    // Makes sentence the current help sentence.
    virtual void show(const QString &sentence) = 0;
    // Speaks the current help sentence.
    virtual void speak() = 0;
    // Shows the program's help window (F1); nothing where the program has none.
    virtual void showWindow() {}
    // Shows it raised above the others and active, as a unit's launcher for it does
    // (where the program does not say otherwise: as showWindow()).
    virtual void showWindowInFront() { showWindow(); }
    // Shows it in the screen's top left corner, width twips wide (border included, its
    // height kept), its sentence sentenceWidth twips wide: the help window across the top
    // with a unit's window below it (where the program does not say otherwise: as
    // showWindow()).
    virtual void showWindowAcrossTop(int /*width*/, int /*sentenceWidth*/) { showWindow(); }
    // Tells the user something they must not miss (what failed): sentence becomes the
    // help sentence, the help window shows it where the program has one (a hidden one
    // comes up without taking the keyboard from the window the user works in) and it is
    // spoken.
    virtual void say(const QString &sentence)
    {
        show(sentence);
        speak();
    }

    // Where nothing is installed (Seam<>::current()).
    static HelpSink &real();
};

// Sets the current help sentence in the program's help sink.
inline void ShowHelpText(const QString &sentence)
{
    forms::step([&] { HelpSink::current().show(sentence); });
}
// Speaks the current help sentence (F2).
inline void SpeakHelpText()
{
    forms::step([] { HelpSink::current().speak(); });
}

// Shows window where it is hidden, leaving the keyboard with the window that has it.
inline void ShowWithoutFocus(QWidget *window)
{
    if (!window || window->isVisible())
        return;
    const bool had = window->testAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window->show();
    window->setAttribute(Qt::WA_ShowWithoutActivating, had);
}

// Shows and speaks a sentence the user must not miss through the program's help sink
// (HelpSink::say): a failure that would otherwise go unnoticed.
inline void SayHelpText(const QString &sentence)
{
    forms::step([&] { HelpSink::current().say(sentence); });
}

// Shows the program's help window (F1).
inline void ShowHelpWindow()
{
    forms::step([] { HelpSink::current().showWindow(); });
}
// Shows the program's help window raised and active.
inline void ShowHelpWindowInFront()
{
    forms::step([] { HelpSink::current().showWindowInFront(); });
}
// Shows the program's help window across the top of the screen (HelpSink::showWindowAcrossTop).
inline void ShowHelpWindowAcrossTop(int width, int sentenceWidth)
{
    forms::step([=] { HelpSink::current().showWindowAcrossTop(width, sentenceWidth); });
}

// Has control write its help sentence, the one its window gave it as its accessible
// description (`.help`), on every mouse move over it: to the program's help sink, or to
// show where the program's own main windows write theirs directly.
template <class C>
void ShowHelpOnMouseMove(C *control, void (*show)(const QString &) = &ShowHelpText)
{
    QObject::connect(control, &C::MouseMove, control,
                     forms::safe([control, show] { show(forms::Control::of(control)->help()); }));
}
// The same when control gets the keyboard focus.
template <class C>
void ShowHelpOnFocus(C *control, void (*show)(const QString &) = &ShowHelpText)
{
    QObject::connect(control, &C::GotFocus, control,
                     forms::safe([control, show] { show(forms::Control::of(control)->help()); }));
}

} // namespace talvek::common
