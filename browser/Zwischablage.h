#pragma once
// The clipboard monitor: a one-row bar that follows the clipboard while it exists (also
// hidden) and reads every new clipboard text aloud through the program's speech page; a
// picture on the clipboard is kept, announced with the cue "Zwischen", and can be saved.

#include "forms/Form.h"

namespace talvek::common {
class ClipboardHook;
}

namespace talvek::browser {

class Zwischablage : public forms::Form {
public:
    Zwischablage();

    forms::CommandButton *Command3;      // "&Lese": read the last text again
    forms::CommandButton *Command4;      // "&Stop"
    forms::CommandButton *bildspeichern; // save the clipboard picture
    forms::CommandButton *Command2;      // hide the bar (it goes on following the clipboard)
    forms::CommandButton *Command1;      // "&Beenden": closes the monitor
    forms::CheckBox *Check2;             // always in front
    forms::MultiLineTextBox *Text1;      // the last clipboard text
    forms::PictureBox *Picture1;         // the last clipboard picture
    forms::CommandButton *speichern;     // writes hilfe.txt

    // The hand-off file of the speech page, in the current folder.
    static constexpr const char *kHandOffFile = "hilfe.txt";

protected:
    void load() override;
    void unloadStep() override;
    void keyDown(forms::KeyArgs &k) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    void speakText();
    void savePicture();

    common::ClipboardHook *m_hook = nullptr;
    bool m_written = false;
};

} // namespace talvek::browser
