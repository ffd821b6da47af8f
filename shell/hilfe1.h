#pragma once
// The help window "Hilfe:" and the spoken help. Every window writes a help sentence for
// the control under the mouse (and for many on focus) with ShowHelpText; the help window
// shows it, speaks it at once while "Automatisch Maus lesen" is ticked, and speaks it on
// demand (SpeakHelpText, F2). It speaks through the hub's speech page only, by writing
// "hilfe.txt" and clicking the page's element "Hilfe".

#include "common/HelpSink.h"
#include "forms/Form.h"

namespace talvek::pages {
class PageHost;
}

namespace talvek::shell {

// Sets the current help sentence (hilfe1.HLabel1), creating the help window hidden where
// it does not exist. Writing the sentence it already shows changes nothing.
void ShowHelpText(const QString &sentence);
// Speaks the current help sentence (presses hilfe1.pla), on every call.
void SpeakHelpText();

// The help sentence of control on mouse move and on focus, written here directly (the
// hub's own windows need no help sink).
template <class C>
void ShowHelpOnMouseMove(C *control) { common::ShowHelpOnMouseMove(control, &ShowHelpText); }
template <class C>
void ShowHelpOnFocus(C *control) { common::ShowHelpOnFocus(control, &ShowHelpText); }

class hilfe1 : public forms::Form {
public:
    hilfe1();

    static const QString kStartText; // " Hilfe Talvek"

    forms::Label *HLabel1;   // the current sentence
    forms::Label *Label2;    // the sentence in the big view
    forms::Label *Label1;    // names the keys of the pictures below it
    forms::Image *Picture1S; // speak
    forms::Image *Image1;    // stop
    forms::Image *Image3;    // pause
    forms::Image *Image4;    // continue
    forms::Image *Image5;    // again
    forms::Image *Image7;    // read the clipboard aloud ("Image7(0)")
    forms::Label *Label7;    // "F7"
    forms::CheckBox *Check1; // "Automatisch Maus lesen"
    forms::Label *Label8, *Label6, *Label5, *Label3, *Label4;
    forms::CommandButton *beende3;
    // Hidden, pressed by code.
    forms::CommandButton *pla, *hinzu, *speicher, *sprech, *stop, *Command1, *Command2;
    forms::ListBox *List1;
    pages::PageHost *WebBrowser1; // the window's own page "blank.htm"
    talvek::Timer *Timer1;        // one-shot: places the window above the hub

    // The two views of the sentence.
    void bigView();
    void normalView();

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;

private:
    // The controls, one a line with their looks; then what they do.
    void buildControls();
    void wire();
    // Clicks the element on the window's own page, then on the hub's speech page.
    void pageAction(const QString &element);
    void check1Click();
};

} // namespace talvek::shell
