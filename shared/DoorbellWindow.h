#pragma once
// The doorbell window both programs show, "Achtung ein Gast hat geklingelt !": it tells the
// user that a guest has rung, in the way chosen with its three option buttons and kept in
// the options file `Kling` of the program folder, which talvek and the contact programs
// share:
//   Option1(0) "Klingel Ton Aus"        a message box, no sound
//   Option1(1) "Klingel Intervall Ein"  a ring repeated until it is stopped (the design's choice)
//   Option1(2) "Klingel Intervall Aus"  one ring, 1000 ms after the window was created
// It rings once per creation (its load step). A choice writes `Kling` at once and stops a
// repeated ring; it applies to the next ring. The heading blinks, the clock shows the
// time of the ring.
//
// What differs between the programs' windows is data (DoorbellStyle): the places of the
// controls, the title, the repeat interval and the sounds of a ring. talvek's Klingel1
// and the contact programs' Klingel2 (which adds the doorbell book) derive from it and
// hand their DoorbellStyle to its constructor.

#include "forms/Form.h"

#include <QList>
#include <QString>

namespace talvek::receive {

// What a doorbell window makes of the shared design.
struct DoorbellStyle {
    // The client area and the places of the shared controls (twips).
    forms::Place client;
    QString title; // Label2's caption
    forms::Place titlePlace;   // Label2
    forms::Place picture;      // Picture1, the bell
    forms::Place clock;        // Label3
    forms::Place ok;           // Command2 "&OK"
    forms::Place options[3];   // Option1(0..2)
    forms::Place heading;      // Label1
    int hiddenTop = 0;         // the top of the row of hidden buttons, outside the visible area

    // The ring.
    int repeatMs = 5000;        // Timer1's interval under "Klingel Intervall Ein"
    QString cue;                // the sound cue that one sound of a ring plays
    int repeatSounds = 1;       // sounds of a repeated ring before the window comes up again
    bool repeatRaises = false;  // a repeated ring brings the window to the front
    int repeatSoundsAfter = 0;  // sounds after that
    int onceSounds = 1;         // sounds of the single ring
    int soundGapMs = 0;         // from one sound of a ring to the next (0: together)
};

// The options file's place: `Kling` in the program folder (name case ignored).
QString klingFilePath();

class DoorbellWindow : public forms::Form {
    Q_OBJECT
public:
    // The ring modes, by the index of the set option button.
    enum Mode { MessageBox = 0, Repeated = 1, Once = 2 };
    static constexpr int kOnceMs = 1000;     // Timer2
    static constexpr int kBlinkOnMs = 1000;  // Timer3: light yellow
    static constexpr int kBlinkOffMs = 2000; // Timer4: white
    static const QString kAlert;             // "Achtung ein Gast hat geklingelt !"

    const DoorbellStyle &style() const { return m_style; }

    // The index of the set option (SelectedOptionIndex): 0 also when none is set.
    int mode() const;
    // True while the load step runs (its message box may be up).
    bool isLoading() const { return m_loading; }
    // Stops a repeated ring: Timer1 and the sounds of a ring still to come.
    void stopRinging();
    // Shows the window and brings it to the front of its layer (not kept on top).
    void bringToFront();

    forms::Label *Label2;
    forms::PictureBox *Picture1;
    forms::Label *Label3;
    forms::CommandButton *Command2;
    QList<forms::OptionButton *> Option1;
    forms::Label *Label1;
    // hidden, pressed by the window itself
    forms::CommandButton *Command1;     // start ringing by option
    forms::CommandButton *cmdSpeichern; // write `Kling`
    forms::CommandButton *cmdAuslesen;  // read `Kling`
    talvek::Timer *Timer1; // repeated ring
    talvek::Timer *Timer2; // single ring
    talvek::Timer *Timer3; // heading light yellow
    talvek::Timer *Timer4; // heading white

protected:
    explicit DoorbellWindow(const DoorbellStyle &style);
    // Reads the options, rings by them, starts the blinking and sets the clock.
    void load() override;
    // Stops the blinking.
    void unloadStep() override;

private:
    void readOptions();
    void saveOptions();
    void ring();
    void showTime();
    void optionChosen();
    // Plays a ring: `before` sounds, the window to the front when raise, `after` sounds,
    // each soundGapMs after the one before.
    void sound(int before, bool raise, int after);
    void nextSound();

    DoorbellStyle m_style;
    bool m_loading = false;
    bool m_reading = false; // options set from `Kling`: no save, no ring change
    enum class Step { Sound, Raise };
    QList<Step> m_steps;    // what the ring under way still does
    talvek::Timer *m_gap;   // the wait between two sounds of a ring
};

} // namespace talvek::receive
