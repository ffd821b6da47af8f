#pragma once
// The hub window "Empfangs-Einheit": the main window of talvek. It hosts the program-wide
// speech page (`Browser`), handles the function keys, the start option (reg2.txt), the
// desktop-icon switch, hiding, the speech members other units use, and every end of the
// program (the end procedure behind `schließen`, run once per process).
//
// The window is written in one file per concern: Form3.cpp holds the control table and the
// load step; each other file wires its handlers in one wire…() member, called from the
// constructor:
//   Form3Speech.cpp        the speech page's members (play, stop, pause, weiter, hand-offs)
//   Form3Clipboard.cpp     reading the clipboard aloud (Picture2, F7, zwischenab)
//   Form3Launchers.cpp     the launchers: what each opens, the keyboard row, the hover and
//                          focus marks and texts (the texts stand in Form3Hints.cpp)
//   Form3Keys.cpp          the function keys
//   Form3End.cpp           hiding and the end procedure
//   Form3DesktopIcons.cpp  the desktop-icon switch
//   Form3StartOption.cpp   the start option (reg2.txt)
//   Form3Help.cpp          help sentences, hover and focus marks, the drag bar
//   Form3Address.cpp       the address box Combo1 (mirrored into the central unit's) and
//                          the favourites (favo.txt)
//   Form3Volume.cpp        the volume sliders: the gain of the suite's own audio
//   Form3Clock.cpp         the clock and date labels, "uhrdatum", the tips labels
//   Form3Translator.cpp    the talking word translator: its frame Frame2, the hit panel
//                          Frame3 with the dictionary page WebBrowser1, the lookups and
//                          their readers, the query and dictation fields
//   Form3Languages.cpp     the translator's country frame Frame4: the language pairs, a
//                          user's own dictionary page, the word lists in the text editor

#include "files/Favourites.h"
#include "forms/Form.h"

#include <QScrollBar>

#include <memory>

namespace talvek::pages {
class PageHost;
}

namespace talvek::shell {

class Form3 : public forms::Form {
public:
    Form3();
    ~Form3() override;

    // Hands the address box's text to the central unit as channel 1's address.
    void mirrorAddress();

    // Texts of the window.
    static const QString kTabInstruction; // the middle text after the load step

    // --- the hub's own controls ---
    forms::PictureBox *Picture1M;  // behind the picture: F12 keeps the pointer in its client area
    forms::PictureBox *Picture1;   // the hub's picture, holding most controls
    forms::Label *lblDrag;         // drag bar along the top edge
    forms::PictureBox *Picture11;
    forms::Frame *Frame1D;
    pages::PageHost *Browser;      // the program-wide speech page "sp"
    forms::Label *Label1;          // the middle text; a click speaks it
    forms::Label *Label2;          // status label
    forms::Label *Label6;          // "Stop-Lesen:"
    forms::Label *Label7;          // "E N D E"
    forms::Label *Label14;         // "&verstecken"
    forms::Image *PicturePlay, *PictureStop, *PicturePause, *PictureWeiter;
    forms::Image *Picture2;        // read the clipboard aloud (F7)
    forms::CheckBox *Check1;       // desktop-icon switch
    forms::Frame *Frame1;          // options frame
    QList<forms::OptionButton *> Option1;
    forms::CommandButton *zwi;
    forms::ListBox *List1;         // staging list of the "Hilfe" hand-off
    forms::MultiLineTextBox *Text1; // clipboard text
    forms::ListBox *List3, *List4; // translation results to speak
    forms::CommandButton *sprech, *speicherZ, *speichD, *speichG;
    forms::CommandButton *schliessen; // "schließen": the end procedure
    forms::CommandButton *STK;
    forms::CommandButton *verstecken;
    forms::CommandButton *cmdAuslesen, *cmdSpeichern, *Command1A, *Command6;
    talvek::Timer *Timer2;         // start option, one-shot 700 ms
    forms::CommandButton *zwischenab;
    forms::CommandButton *schlOpti;
    forms::CommandButton *focusletzte;
    forms::CommandButton *EINFUEGEN; // "einfuegen": clipboard text into Text1

    // --- members of the launchers, the address box and the translator that the load
    // step and the keys reach (their behaviour belongs to those parts of the window) ---
    forms::CommandButton *Hilfe;   // "&Info", tab stop 0
    forms::ComboBox *Combo1;       // address box, tab stop 15
    forms::CommandButton *laden;   // loads the favourites
    talvek::Timer *Timer3;         // volume
    talvek::Timer *Timer7;         // clock
    forms::Label *Label18;         // channel marker " &x"
    forms::Label *Label32;

    // --- the word translator (Form3Translator.cpp) ---
    forms::Frame *Frame2;           // "[ Translator: Deutsch-Englisch]"
    forms::Frame *Frame3;           // "Im Wörterbuch vorhanden :", the hit panel
    pages::PageHost *WebBrowser1;   // the translator's dictionary page
    forms::PictureBox *Picture14;
    forms::Label *Label21G;         // German result
    forms::Label *lblText;          // foreign result
    forms::Label *Label21;          // additional text, instructions and hints
    forms::CommandButton *uebersetzerT, *Command7, *suche, *englisch, *land1;
    forms::CheckBox *Check2, *Check3, *Check4; // wildcard, blank boxes of Text2 and Text3
    QScrollBar *HScroll3;           // dictation pause (ms)
    forms::Label *Label24, *Label25, *Label28, *Label29; // dictation modes on and off
    forms::Label *Label22, *Label23, *Label23H, *Label22W, *Label22ZU;
    forms::PictureBox *Picture1U1, *Picture13G; // pictures of the German and foreign field
    forms::PictureBox *PictureSp, *PictureFr, *PictureIt, *PictureGr;
    forms::TextBox *TextD, *Text2;  // German query: typed, dictated
    forms::TextBox *TextEng, *Text3; // foreign query: typed, dictated
    talvek::Timer *Timer1T, *Timer2T; // readers of the German and the foreign lookup
    talvek::Timer *Timer4, *Timer5; // pause timers of Text2 and Text3
    forms::CommandButton *TRANS, *buch, *TransZu, *schlTrans, *textueber1;
    forms::Label *leerscan1, *leerscan2; // search-now of Text2 and Text3

    // --- the translator's country frame (Form3Languages.cpp) ---
    forms::Frame *Frame4;           // "[ Länder Auswahl ]"
    forms::CommandButton *DeEn, *DeIt, *DeFr, *deGr, *DeSp, *laenderfenster, *landzu;
    forms::Label *Label35, *Label36, *Label37, *Label38, *Label39; // " Buch": the word lists
    forms::PictureBox *Picture13G2, *Picture15, *Picture16, *Picture17, *Picture18;
    forms::TextBox *TextLink;       // path of a user's own dictionary page

    // --- address box, favourites, volume and clock ---
    forms::TextBox *Text4;          // the sequence removed from the address box: two line feeds
    forms::ListBox *List2;          // the favourites in file order
    forms::CommandButton *spVavo;   // "Adressen-&Favorit speichern !"
    forms::CommandButton *favori;   // "&öffne": favo.txt in the text editor
    forms::Label *Label21T, *Label22T, *Label23T; // "Lautstärke einstellen !", "R", "L"
    QScrollBar *HScroll2;           // left volume (slider "L"), inverted: 0 is loudest
    QScrollBar *HScroll1;           // right volume (slider "R")
    forms::Label *uhr1, *datum1;    // clock and date
    forms::CommandButton *uhrdatum; // speaks time and date (the Morse unit presses it)
    forms::Label *Label19;          // "Tipps:"
    forms::Label *Label26;          // "K1>": the focus to Combo1

    // --- operations ---
    // The lookups of the word translator: the source field's text goes to the dictionary
    // page; 500 ms later the reader shows and speaks the answer (a second lookup of the
    // same direction within that time restarts the reader).
    void LookupGerman(forms::TextBox *source);
    void LookupForeign(forms::TextBox *source);
    // Opens the translator frame on the German-English page; closes it (with the country
    // frame, the pause timers and the widened part); closes the frame only.
    void openTranslator();
    void closeTranslator();
    void closeDictationWindow(); // hidden, then its "&Zu" pressed
    void closeTranslatorFrame();
    // What the help sentence says when no dictionary page answered a lookup.
    static const QString kNoDictionaryAnswer;
    // Writes List1 to "hilfe.txt" in the program folder (one entry per line), empties List1.
    void StoreHelpList();
    // Has the page speak "erkennung.txt".
    void SpeakTranslation();
    // The click of Label1: speaks the middle text.
    void speakMiddleText();
    // The end procedure: text windows closed, desktop icons shown, tray icon removed,
    // process ended. Runs once; later calls do nothing.
    void endProcedure();
    bool endProcedureRan() const { return m_ended; }
    // The desktop-icon switch's two halves: the desktop's icons hidden or shown again
    // (where the desktop has icons of its own), with their texts and cues.
    void HideDesktopIcons();
    void ShowDesktopIcons();
    // Hides the hub, unless the desktop has no notification area: then the tray icon
    // could not bring it back, and the hub stays.
    void hideHub();
    // The clipboard read-aloud of Picture2 and F7.
    void readClipboardAloud();
    // Whether the load step gave the window its shape.
    bool isShaped() const { return m_shaped; }
    // The volume word the sliders give (right channel in the high 16 bits, left in the low).
    quint32 volumeWord() const;

protected:
    void load() override;
    bool queryUnload(forms::UnloadReason why) override;
    // The unload step closes the word translator (Form3Translator.cpp).
    void unloadStep() override;
    void keyDown(forms::KeyArgs &k) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    // Tab and Shift+Tab walk the keyboard row of the launchers (Form3Launchers.cpp).
    bool focusNextPrevChild(bool next) override;

private:
    // The panel picture, the middle text and the labels around it.
    void makePanel();
    // The speech page, its pictures and the desktop-icon switch.
    void makeSpeechControls();
    // The options frame and the keyboard row's hidden buttons of this window.
    void makeOptionsFrame();
    // The launchers' labels, markers and buttons.
    void makeLaunchers();
    // The buttons only code presses and the lists and timers right of the window.
    void makeCodeButtons();
    // The address box, the favourites, the volume sliders and the clock.
    void makeAddressAndVolume();
    // The handlers of each concern, wired once by the constructor.
    void wireSpeech();
    void wireClipboard();
    void wireLaunchers();
    void wireEnd();
    void wireDesktopIcons();
    void wireStartOption();
    void wireHelp();
    void wireAddress();
    void wireVolume();
    void wireClock();
    void buildTranslator();
    void wireTranslator();
    // Opening, closing and widening the translator.
    void wireTranslatorOpening();
    // The typed query fields.
    void wireTranslatorQueries();
    // The dictation fields and modes, the readers and the result labels.
    void wireTranslatorDictation();
    // Help sentences and colours on hover and focus.
    void wireTranslatorLooks();
    void buildLanguages();
    void wireLanguages();

    void readTranslation(bool german);
    void germanDictation(bool on);
    void foreignDictation(bool on);
    // The dictation field in place of the typed one (or back), its pause timer started
    // after the pause of a mode just switched on (or stopped), and the controls that go
    // with either field.
    void switchDictation(bool on, forms::TextBox *typed, forms::TextBox *dictated, talvek::Timer *pause,
                         std::initializer_list<QWidget *> typedOnly, std::initializer_list<QWidget *> dictatedOnly);
    void searchNow(bool german);
    void wildcardStep();
    void closeCountryFrame();
    void chooseLanguage(int row);
    void navigateDictionary(const QString &target);
    void openInTextEditor(const QString &relativePath);

    void readStartOption();
    void undoHover();
    void undoLauncherHover();
    void loadFavourites();
    void saveFavourite();
    void syncFavouriteLists();
    void applyVolume();

    bool m_readingOptions = false;
    bool m_ended = false;
    bool m_shaped = false;
    std::unique_ptr<files::Favourites> m_favourites;
    quint32 m_appliedVolume = 0xFFFFFFFFu; // none yet
};

} // namespace talvek::shell
