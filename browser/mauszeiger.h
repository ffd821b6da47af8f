#pragma once
// The pointer text reader: a thin bar, kept on top, that shows the text under the mouse
// pointer in large letters, in this program's windows and in other programs', and reads
// each new text aloud through the program's speech page once the pointer has rested on it
// for 500 ms. The text comes from the desktop's pointer text source (desktop/PointerText.h),
// asked once a pass, every 50 ms, while the bar is open.

#include "forms/Form.h"

namespace talvek::browser {

class mauszeiger : public forms::Form {
public:
    mauszeiger();
    // A reader that goes without its unload (the program ends) closes its text source too.
    ~mauszeiger() override;

    forms::Label *Label1;         // the text under the pointer
    forms::CheckBox *Check1;      // "Immer im Vordergrund"
    forms::CommandButton *Command3; // closes the bar
    forms::CommandButton *Command1; // hidden: speaks the speech list
    forms::ListBox *List1;        // hidden: the text waiting to be spoken
    talvek::Timer *Timer1;        // the speech delay

    // The speech page's hand-off file, in the program folder.
    static constexpr const char *kHandOffFile = "hilfe.txt";
    // Milliseconds between two passes.
    static constexpr int kPassMs = 50;
    // What the bar says where other programs cannot be read: without an X11 session, and in
    // an X11 session without the accessibility bus. One line of the bar each.
    static const QString kNoX11Session;
    static const QString kNoAccessibilityBus;

    // One pass of the reading loop (the pass timer's tick).
    void pass();

protected:
    void load() override;
    void unloadStep() override;
    void keyDown(forms::KeyArgs &k) override;

private:
    void speak();

    talvek::Timer *m_passes = nullptr;
    bool m_opened = false;
};

} // namespace talvek::browser
