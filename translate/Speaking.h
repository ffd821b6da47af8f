#pragma once
// The dictation window: a dictation program writes recognised sentences into the focused
// field (Text1, or TextD8 right after a take); the window splits each text into words and
// feeds them one at a time, at the pace of VScroll1, into the hub's dictation field
// Form3.Text2, which looks each word up and speaks it. Text dictated while a run is fed is
// parked in Text3 and becomes the next run.

#include "forms/Form.h"

#include <QScrollBar>

namespace talvek::translate {

class Speaking : public forms::Form {
public:
    Speaking();

    forms::MultiLineTextBox *TextD8; // dictation field: split at once; green during a run
    forms::TextBox *Text1;           // input field: the focus returns here after each step
    QScrollBar *VScroll1;            // pace in ms, 5 to 2000
    forms::CheckBox *Check1;         // cue "D8" and "[OK]" caption at the end of a run
    forms::TextBox *Textempfan;      // current word
    forms::ListBox *List1D8;         // word queue
    forms::CommandButton *Command4;  // "&Stop"
    forms::CommandButton *Command5;  // "^x^": clear everything
    forms::CommandButton *zu1;       // "&Zu": close
    forms::Label *Label1;            // the pace, "700 ms"
    // Outside the client area, used by code only.
    forms::TextBox *Text3;                  // parked text
    QList<forms::OptionButton *> Option1;   // input mode: 0 take, 1 park
    forms::CommandButton *Verschieb8;       // "verschiben": one step
    talvek::Timer *Timerverschieben;        // step timer (the pace), one-shot
    talvek::Timer *TimerVerschib8;          // take timer (100 ms), one-shot

    // The caption while text is taken and fed.
    static QString busyCaption();

protected:
    void keyDown(forms::KeyArgs &k) override;
    void unloadStep() override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // The buttons' colours while the mouse is on none of them.
    void restColours();
    int mode() const;
    void setMode(int index);
    void input();
    void split();
    void parsingD8();
    void stepClick();
    void take();
    void currentWord();
    void endOfRun();
    void d8Step();
    void stop();
    void pace(int value);
    bool running() const;
    QString parkedText() const;

    QString m_parkedD8;    // text that arrived in TextD8 during a run, fed after it
    bool m_quiet = false;  // TextD8 emptied after parking: no split
};

} // namespace talvek::translate
