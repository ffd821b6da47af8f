#pragma once
// The doorbell window "Achtung ein Gast hat geklingelt !": it tells the user that a guest
// has rung, in the way chosen with its three option buttons and kept in the options file
// `Kling` of the program folder:
//   Option1(0) "Klingel Ton Aus"        a message box, no sound
//   Option1(1) "Klingel Intervall Ein"  the cue "Gast" every 5000 ms until the window closes
//   Option1(2) "Klingel Intervall Aus"  the cue "Gast" once, 1000 ms after the window opened
//
//   talvek::receive::showKlingel1();   // a guest rang, or the hub's label "Klingel"
//
// The window rings once per creation (its load step); showing it while it is open only
// brings it to the front. A choice writes `Kling` at once and stops a repeated ring; it
// applies to the next ring.

#include "forms/Form.h"

#include <QList>

namespace talvek::receive {

class Klingel1 : public forms::Form {
    Q_OBJECT
public:
    Klingel1();

    // The ring modes, by the index of the set option button.
    enum Mode { MessageBox = 0, Repeated = 1, Once = 2 };
    static constexpr int kRepeatMs = 5000; // Timer1
    static constexpr int kOnceMs = 1000;   // Timer2
    static constexpr int kBlinkOnMs = 1000; // Timer3: light yellow
    static constexpr int kBlinkOffMs = 2000; // Timer4: white

    // The index of the set option (SelectedOptionIndex): 0 also when none is set.
    int mode() const;
    // True while the load step runs (its message box may be up).
    bool isLoading() const { return m_loading; }

    forms::Label *Label2;
    forms::PictureBox *Picture1;
    forms::Label *Label3;
    forms::CommandButton *Command2;
    QList<forms::OptionButton *> Option1;
    forms::Label *Label1;
    // hidden below the visible area, pressed by the window itself
    forms::CommandButton *Command1;
    forms::CommandButton *cmdSpeichern;
    forms::CommandButton *cmdAuslesen;
    talvek::Timer *Timer1;
    talvek::Timer *Timer2;
    talvek::Timer *Timer3;
    talvek::Timer *Timer4;

protected:
    void load() override;
    void unloadStep() override;

private:
    void readOptions();  // cmdAuslesen
    void saveOptions();  // cmdSpeichern
    void ring();         // Command1
    void showTime();
    void optionChosen();

    bool m_loading = false;
    bool m_reading = false; // options set from `Kling`: no save, no ring change
};

// The options file's place: `Kling` in the program folder (name case ignored).
QString klingFilePath();

// Shows the doorbell window: creates it (reading `Kling` and ringing in the chosen way)
// when it is not open, otherwise brings it to the front without ringing again. Used by
// the central unit's doorbell check and the hub's label "Klingel".
Klingel1 &showKlingel1();

} // namespace talvek::receive
