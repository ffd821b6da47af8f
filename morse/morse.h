#pragma once
// The Morse unit "Morsen+sprechen": a user who can press only one or two mouse buttons
// (or a few keys) keys words in Morse code; the window adds the letter gap after a pause,
// decodes the word after a longer one and speaks it or collects it.
//
// morse.cpp holds the control table and the load step; each further concern lives in a
// file of its own:
//   morseEntry.cpp   the Morse field, dot and dash, letter gap and word end, the sliders
//                    and beeps, the three-button, keypad and one-key modes
//   morseWindow.cpp  keys, the help window and its options, always on top, the layout
//                    switches, pointer placement and confinement, the contact labels
//   morseHelp.cpp    the help sentence and colours of every control that takes the focus
//   morseCollect.cpp the collected list's buttons, the reading and letter choices
//   morseLetter.cpp  the letter area, its editing buttons, the letterhead and the print
//   morseCommands.cpp the command words typed or keyed into Text1Be, their timers, the
//                    translator direction and the send roles they use
//   morseAddresses.cpp the address panel: channels, send address, photo, favourites
//   morseBrowserMenu.cpp the browser menu, the warning strip, the browser buttons of the window
//   morseScanning.cpp the pointer markers, the scanning groups and the translator menu
// The decoding and the converter are window-free (morse/MorseCode.h).

#include "forms/Form.h"

#include <QList>
#include <QPointer>
#include <QScrollBar>

namespace talvek::morse {

class morse : public forms::Form {
public:
    morse();

    // The window's Height and Width as the layouts give them: the client area with the
    // title bar and border around it, in twips.
    int outerHeight() const;
    void setOuterHeight(int twips);
    int outerWidth() const;
    void setOuterWidth(int twips);

    // --- the Morse field and the word end ---
    forms::TextBox *Text1;   // the Morse field: " .... .- .-.. .-.. --- "
    forms::TextBox *Text1Be; // the command field, "Befehle"
    forms::ListBox *List1;   // "Sammel Liste": one entry per decoded word
    forms::Label *Label2;    // the last decoded word (hidden)
    forms::Label *Label4;    // the collected text, lower left: every word followed by CR LF
    QList<forms::OptionButton *> Option1; // "Automatisch vorlesen:" / "Nicht vorlesen: Sammeln für Brief:"

    // --- the Morse key and the symbol buttons ---
    forms::Frame *Frame4;          // the Morse-key frame
    forms::PictureBox *PictureM;   // the box around the Morse key (pointer confinement)
    forms::CommandButton *mausLR;  // "Maus Links . Rechts -"
    forms::PictureBox *Shape1;     // marker on the Morse key: where the pointer goes
    forms::CommandButton *punkt1;  // "Punkt ."
    forms::CommandButton *strich;  // "Strich -"
    forms::CommandButton *rueck;   // "&Rückgänig"
    forms::CommandButton *leer;    // "Lösch"
    forms::CommandButton *Command3; // "&Clear": empties List1
    forms::CommandButton *speichernList2;  // "lese": speaks the list, keeps it
    forms::CommandButton *ausListeentfern; // "lösche": removes the selected entry
    forms::CommandButton *hoch, *runter;   // the selection one entry up or down

    // --- one-key mode ---
    forms::Label *Label11;             // "     [ - ]", red, under the two buttons
    forms::CommandButton *eintasteAUS; // "Strich [ - ]"
    forms::CommandButton *eintaste;    // "1-Taste [ . ]"

    // --- options frame: sliders, beeps, close ---
    forms::Frame *Frame1;          // "Option"
    forms::Label *Label1;          // "Leerzeichen Geschwindigkeit:"
    QScrollBar *HScroll2;          // letter-gap delay, 320..5000, 1500
    forms::Label *SpeedLabel;      // "Übersetzung-Geschwindigkeit:"
    QScrollBar *HScroll1;          // translation delay, 1000..6000, 3000
    forms::Label *Label5;          // "Automatische-Auswahl:"
    QScrollBar *HScroll3;          // scanning step, 10..8000, 1000
    forms::Label *Label6;          // gap delay as text (hidden), "1500"
    forms::Label *Label7;          // translation delay as text (hidden), "3000"
    forms::Frame *FramePiep;       // "[Piepton-Einstellung]"
    forms::CheckBox *Check1, *Check2, *Check3; // "Punkt", "Strich", "Leerzeichen"
    forms::CommandButton *Tonaus;  // "Piep-&Ton-Aus !"
    forms::CommandButton *tonan;   // "Piep-Ton-&Ein !"
    forms::CommandButton *fensterschlissen; // "X"

    // --- three-button panel ---
    forms::CommandButton *Command5; // "3-Tasten"
    forms::CommandButton *Command6; // "zu"
    forms::Frame *Frame3;           // "Manuelle Eingabe über die Tastatur oder über Drei Tasten Maus !"
    forms::PictureBox *Picture1M;   // the box around the key
    forms::CommandButton *dreitastmaus; // "3-Maus"
    forms::PictureBox *Shape5;      // marker on the key
    forms::TextBox *Text6;          // the panel's Morse field
    forms::TextBox *Text9;          // the panel's plain text
    forms::CommandButton *dreimauszu; // passes the focus on to Text9
    QList<forms::OptionButton *> Option3; // "Nur lesen" / "Brief schreiben"
    forms::Label *Label8;           // the panel's text for the letter (hidden)

    // --- numeric-keypad panel ---
    forms::Frame *Frame2;              // "Eingabe über Numerische Tastatur: ..."
    forms::CommandButton *framauf;     // "Manuell Num"
    forms::TextBox *TextM;             // the key field (red)
    forms::TextBox *TextMM;            // the keypad Morse field
    forms::CommandButton *eintasteLeer; // "leer"
    forms::CommandButton *zu1;         // "zu"

    // --- help, always on top, contact labels ---
    forms::CommandButton *hilfe2;  // "Hilfe"
    forms::CheckBox *Check4;       // "Fenster in Vordergrund"
    forms::Frame *FrameH;          // "Hilfe Option:"
    QList<forms::OptionButton *> Option5; // "Hilfe nicht lesen !" / "Hilfe automatisch lesen !"
    forms::Label *Label10;         // "[F1]"
    forms::Label *Label9;          // "[F4]"
    forms::CommandButton *hilfeoptionfensterzu; // "zu"
    forms::Label *Label3;          // the maker's web address
    forms::Label *mail;            // the contact mail address

    // --- the browser-menu panel, the address panel, the letterhead (parked) ---
    forms::PictureBox *Picture1;   // the red warning strip
    forms::Frame *Frame5B;         // the browser menu
    forms::CommandButton *Alphabet, *befehlebutt, *browserZu, *LOESCHEN, *fx, *menuezu, *play1, *ausdrucken,
        *nachoben, *play2Alles, *nachunten, *play1Stop, *Command12, *enter1, *rueggaengig, *anfang, *azu;
    forms::PictureBox *Shape3;     // marker on "Maus"
    forms::Frame *Frame7;          // "Adressen-Menü + Favoriten"
    forms::ComboBox *Combo1;       // the address box
    forms::ListBox *List2;         // the favourites
    forms::CommandButton *auswahl4, *auswahlhoch, *auswahlrunter;
    forms::Frame *Frame6;          // the letterhead
    forms::CommandButton *auswahl2zu; // "A-zu" of the letter panel
    forms::CommandButton *tabformhilfe; // passes the focus on to mausLR

    // --- the letter (seen when the window is 8235 high) and the letterhead ---
    forms::CommandButton *brief;   // "&Briefschreiben: "
    forms::CommandButton *bzu;     // "zu" beside it
    forms::CommandButton *druckL1; // "A-Druck"
    forms::Frame *Frame5Brief;     // the letter area
    forms::MultiLineTextBox *Text7; // the letter
    forms::CommandButton *kopf, *textuebertragen, *brieflesen, *loeschText, *textausdruck, *einfuegen, *briefenter,
        *zutext, *textrueck, *entfern, *LEERBRIEF, *links, *rechts, *hochT, *runterT, *endetexBrie;
    forms::MultiLineTextBox *Text8; // print buffer (hidden)
    forms::ListBox *List3;          // one-entry buffer of "lesen" (hidden)
    forms::MultiLineTextBox *briefkopf; // the letterhead
    forms::CommandButton *kopfeinlesen, *CmdSpeichern, *AUSBRIF, *kopfzu;

    // --- the address panel (Frame7) and its opener ---
    forms::CommandButton *adressenfenster; // "Adress" (main window)
    forms::CommandButton *kanal1, *kanal2, *sendekanal, *leseK1, *leseK1Stop, *leseK2, *leseK2Stop, *foto1, *fotozu,
        *adresspeicher, *laden, *oeffneadress, *adressenzu;
    forms::CommandButton *tabhilfe4; // the panel's wrap stop

    // --- the browser menu (Frame5B) and the browser buttons of the window ---
    forms::CommandButton *webbrowser, *wbfavo, *wbkopie, *VOR, *zurck1, *wbeinfuegen, *wbadress, *tabulatorM, *tabFormWB;
    forms::CommandButton *tabhilfe1;             // the menu's wrap stop
    forms::Label *Label12;                       // the warning strip's text
    forms::CommandButton *wb1, *wbmenue1;        // "WB", "WBM"
    forms::CommandButton *zeilemarkiren, *zeilenanfang; // the letter's "Markieren", "Zeilenanfang"
    forms::CommandButton *browsV, *DegbText, *Gbdetext, *tabulator; // hidden

    // --- scanning, the pointer markers and the translator menu ---
    forms::CommandButton *tabulatorForm, *TS, *zurueckmaus2; // "Auswahl &1", "Stop", "A-zu" (options frame)
    forms::CommandButton *briefauswahl2;             // "Auswahl &2" (letter)
    forms::CommandButton *tabhilfeBrif, *tabkopf2;   // wrap stops of the letter and the letterhead
    forms::CommandButton *CommandMaus2, *CommandMausWBT, *mausauswahl, *mausauswahl1, *mausauswahl2, *mausFAdressen,
        *mauswahl3; // hidden: the pointer onto a marker
    forms::CommandButton *translater; // "Translater"
    forms::CommandButton *TransZu;    // "zu" of the translator frame

    // --- the translator direction and the send roles the command words use ---
    forms::Frame *Frame5;                 // the translator frame (parked)
    QList<forms::OptionButton *> Option2; // "Deutsch-Englisch" / "Englisch-Deutsch" / "Nicht lesen"
    QList<forms::OptionButton *> Option4; // "Gast" / "User1" / "User2"
    forms::CommandButton *alsg, *alsu1, *alsu2; // "Gast", "User 1", "User 2"

    // --- hidden buttons ---
    forms::CommandButton *leer2;          // "Leerzeichen": a letter gap
    forms::CommandButton *Command1;       // "Start": the decoding table
    forms::CommandButton *ersetzplus;     // "+": markers and blanks out
    forms::CommandButton *go;             // "Go": both
    forms::CommandButton *nichtlesenHilfe; // "nichtlesen hilfe"
    forms::CommandButton *versch;         // "verschib": keypad Enter
    forms::CommandButton *ruck;           // "ruck": keypad undo

    // --- timers (all idle until code gives them an interval) ---
    talvek::Timer *Timer1;   // paste step (10 ms)
    talvek::Timer *Timer2;   // word end (translation delay)
    talvek::Timer *Timer4;   // letter gap (gap delay)
    talvek::Timer *Timer6;   // keypad gap
    talvek::Timer *Timer1m;  // keypad symbol
    talvek::Timer *TimerF2;  // keypad focus return
    talvek::Timer *Timer8, *Timer9; // scroll steps of the command words
    talvek::Timer *Timer21;  // three-button word end
    talvek::Timer *Timer23;  // read-or-letter help after a change of Label4
    talvek::Timer *Timer24;  // three-button undo while the left button is held
    talvek::Timer *Timer25;  // shows the window again after the help window
    talvek::Timer *Timer28, *Timer29, *Timer30, *Timer31; // one-key mode
    talvek::Timer *Timer18;  // the letter paste, 2000 ms after an insertion
    talvek::Timer *Timer19;  // the print 5000 ms after "A-Druck"
    talvek::Timer *Timer22;  // the letter emptied 2500 ms after a new letter's command word
    talvek::Timer *Timer11, *Timer12, *Timer13, *Timer14, *Timer15, *Timer16, *Timer17, *Timer8WB; // command words
    talvek::Timer *Timerwbachtung; // hides the warning strip 5000 ms after a failed Enter
    talvek::Timer *Timer32, *Timer33; // "Kopieren", "Einfügen" 200 ms later
    talvek::Timer *Timer20;  // the scanning step: one TAB per tick

    // --- operations other units and the command words run ---
    void punkt1_Click();      // dot step
    void strich_Click();      // dash step
    void rueck_Click();       // undo in the Morse field
    void leer_Click();        // the Morse field back to one blank
    void SpeakCollectedList(); // List1 spoken through "Hilfe.txt", then emptied
    void AfterWordAction();   // speak or collect, by Option1
    void ShowReadOrLetterHelp();
    void SpeakHelpIfAuto();   // speaks the help sentence when "Hilfe automatisch lesen !" is chosen
    void MouseToMorseKey();   // the pointer onto the Morse key's marker
    void dreimausposition_Click(); // the pointer onto the three-button key's marker
    void ForwardToTranslator();    // the command field's word to the hub's lookup, by Option2
    void SendAsSelectedIdentity(); // the collected text sent in the role Option4 chose
    // The displayed form of text (line breaks and blank runs become one blank) put on the
    // clipboard; 2000 ms later Timer18 inserts a blank and it at the letter's caret.
    void insertIntoLetter(const QString &text);

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    // The Morse field, the key, the symbol buttons and the collected list with its column.
    void makeKeyArea();
    // The options frame: sliders, beeps and the close button.
    void makeOptions();
    // The command field, the reading mode, the openers below it and the collected text.
    void makeCommandRow();
    // The numeric-keypad panel and the three-button panel in its place.
    void makeKeyPanels();
    // The bottom row and the help options below the window.
    void makeBottomRow();
    // The browser-menu panel and the help pages' buttons.
    void makeBrowserMenu();
    // The address panel with the channels, send roles and favourites.
    void makeAddressPanel();
    // The translator frame, the letter area and the letterhead.
    void makeLetterArea();
    // The hidden buttons, the timers and the key markers.
    void makeHiddenControls();
    void wireEntry(); // morseEntry.cpp, with its parts:
    // The Morse field, decoding and the word end.
    void wireDecoding();
    // The Morse key and the symbol buttons.
    void wireMorseKey();
    // The beeps.
    void wireBeeps();
    // The delay sliders.
    void wireSliders();
    // The one-key mode.
    void wireOneKey();
    // The three-button panel.
    void wireThreeButtonPanel();
    // The numeric-keypad panel.
    void wireKeypadPanel();
    void wireWindow(); // morseWindow.cpp
    void wireHelp();   // morseHelp.cpp
    void wireCollect(); // morseCollect.cpp
    void wireLetter();  // morseLetter.cpp
    void wireCommands(); // morseCommands.cpp
    void wireAddresses(); // morseAddresses.cpp
    void wireBrowserMenu(); // morseBrowserMenu.cpp
    // The menu's buttons that press the browser's controls, its favourites, copy and paste,
    // the mouse key, the red strip and the letter's line buttons.
    void wireBrowserButtons();
    void wireScanning(); // morseScanning.cpp
    // The markers, their hidden buttons and the tab order that the scanning follows.
    void wireMarkersAndTabOrder();
    void dispatchCommand(); // the change of Text1Be
    void runCommandWord();  // the action of the word that equals the command field's text
    void startNewLetter();  // letter mode, the letter area open and emptied 2500 ms later

    // entry state
    QString m_symbol;       // the symbol the paste step puts at the Morse field's caret
    QString m_keypadSymbol; // the symbol the keypad paste step puts into the keypad line
    bool m_resettingKeyField = false; // TextM being set back to its blank by code
    bool m_sampleShown = true;        // Text1 still holds the sample it was created with
    bool m_mirroringKeypad = false;   // Text1 being given the keypad line's text
    bool m_keypadWord = false;        // Text1 last changed as the keypad line's mirror
    void beepAction(forms::CheckBox *box, const QString &cue, const QString &on, const QString &off);
    void symbolStep(const QString &symbol);
    void pasteStep();
    void letterGap();
    void wordEnd();
    void rebuildCollectedText();
    // The collected text from its top line while it fits; beyond, its newest lines at the
    // label's foot, the oldest cut off above.
    void keepNewestWordsInSight();
    void delayCheck(bool gapMoved);
    void threeButtonKey(const QString &typed);
    void threeButtonBackspace();
    void threeButtonWordEnd();
    void keypadKey(forms::KeyArgs &k);
    void keypadWordEnd(); // Enter's and the translation delay's end of a keypad word
    void keypadEnter();
    void keypadPaste();
    void keypadGap();
    void resetMorseField();
    // window state
    void helpWindowStep();             // "Hilfe": the help window above, this window below it
    void placeHelpWindow();            // the help window shown across the top, this window below it
    void moveWindow(int left, int top); // the window's Left and Top, in twips
    void helpKey(int option);          // F1 (0) and F4 (1): the help window, the help option, Timer25
    void confineTo(QWidget *box);      // keeps the pointer in box until freed or hidden
    void alwaysOnTopClicked();         // Check4: hidden, moved a twip, shown; the paint applies it
    void keypadLayout();               // "Manuell Num"
    void showContactLabels();          // the maker's site and mail address from the settings
    QPointer<QWidget> m_confinedTo;    // the box the pointer was last kept in by this window
    bool m_pointerToKeyOnPaint = false; // the first paint after the first show puts the pointer on the key
    bool m_pointerPlaced = false;       // done once per loading of the window
    int m_topmostApplied = 1;           // the band last applied since the window was shown (1: none yet)
};

} // namespace talvek::morse
