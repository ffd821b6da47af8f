#pragma once
// The sending word translator: a user types German (or English) words one at a time; each
// is looked up through the German-English dictionary page, and its translation is collected
// in the yellow send list, the input-language side in the additional list. Enter writes the
// send list as the message file of the sender role and has the send window upload it, over
// the send window's own address box and FTP session. Each message begins with a voice tag,
// so that the receiver hears the words in a voice of the target language.
//
// The control table and the load step are in uebersetzer.cpp; each further concern has a
// file of its own: uebersetzerWindow.cpp (keys, help sentences, layouts, dictionary view,
// minimising, dragging, the word-list editor, "Translator", closing), uebersetzerVoice.cpp
// (the speech-font list and the voice-tag field and buttons), uebersetzerLookup.cpp (input
// normalisation, lookups, result timers, untranslated words, taking a word from the view),
// uebersetzerSend.cpp (sender roles, sends, "&G", reading a list aloud, removing entries).

#include "forms/Form.h"

namespace talvek::pages {
class PageHost;
}
namespace talvek::speech {
class SpeechControl;
}
namespace talvek::send {
enum class SenderRole;
}

namespace talvek::translate {

class uebersetzer : public forms::Form {
    Q_OBJECT
public:
    uebersetzer();
    ~uebersetzer() override;

    // ---- title strip
    forms::PictureBox *Picture9;              // title picture: drags the window
    forms::Label *Label2, *Label8, *Label6;   // "Übersetzer:", "Deutsch-Englisch", "[F7] Sendeliste vorlesen:"
    // ---- top row
    forms::CommandButton *loeschenA;          // "&Auswahl löschen"
    forms::CommandButton *loeschenfeld;       // "Alles &löschen"
    forms::CommandButton *hilfeL1;            // "?"
    forms::Label *Label4, *Label5;            // "F1", orange bar
    forms::CommandButton *uebernehmeStmm;     // "Übernehme >"
    forms::TextBox *TextStmmEN;               // the voice-tag field
    forms::ComboBox *SpeechFontCombo;         // speech fonts
    // ---- the lists
    forms::ListBox *ListT;                    // send list (yellow), extended selection
    forms::ListBox *ListT2;                   // additional list (black, light yellow text)
    // ---- strips
    forms::PictureBox *Picture8ue;            // left strip
    forms::Label *Label7;                     // arrow: F5
    forms::CommandButton *speicherngast;      // "&G": save without sending
    forms::PictureBox *Picture8;              // right strip
    forms::PictureBox *Picture27;             // minimise
    // ---- results and pictures
    forms::Label *lblText;                    // last English result ("Anzeige Feld " after load)
    forms::Label *Label1;                     // last German result
    forms::PictureBox *PictureS;              // read the additional list
    forms::PictureBox *Picture7;              // read the send list (F7)
    forms::PictureBox *Picture10;             // append the English field untranslated (F6)
    forms::PictureBox *Picture5, *Picture6;   // wider, narrower
    // ---- role frames
    forms::Frame *Frame1;                     // Gast, German
    forms::TextBox *txtName;
    forms::PictureBox *Picture1;
    forms::CommandButton *zureck, *sendenG, *HINZUsTMMbILL;
    forms::Frame *Frame4;                     // User 1, German
    forms::TextBox *TextU1;
    forms::PictureBox *Picture1U1;
    forms::CommandButton *CommandU1, *sendenU1, *Command2UEN;
    forms::Frame *Frame5;                     // User 2, German
    forms::TextBox *TextU2;
    forms::PictureBox *Picture1U2;
    forms::CommandButton *CommandU2, *sendenU2, *Command2U2EN;
    forms::Frame *Frame2;                     // English input
    forms::TextBox *TextEng;
    forms::PictureBox *Picture2;
    forms::CommandButton *englisch, *sendenGEN, *deutsch;
    // ---- dictionary view
    forms::Frame *Frame3;
    forms::CommandButton *ueber;              // "<übernehme"
    pages::PageHost *wbrWebBrowser;           // the German-English dictionary page T2
    // ---- bottom row
    forms::CommandButton *GastM, *user1, *user2;
    forms::PictureBox *Picture3, *Picture4;   // dictionary view in sight, out of sight
    forms::CommandButton *woerterbuch1;       // "&Wörterbuch bearbeiten"
    forms::CommandButton *Command1T;          // "Translator"
    forms::CommandButton *beende3;            // "&X"
    forms::Label *Label3;                     // bar
    // ---- right of the window's edge, pressed by code only
    forms::CommandButton *speicherT, *speicherU1, *speicherU2;
    forms::CommandButton *ueberpruf1, *ueberpruf2, *ueberpruf3, *ueberpruf4;
    // ---- timers (one-shot)
    talvek::Timer *Timer1T, *TimerU1, *TimerU2, *Timer2T; // result timers, 500 ms
    talvek::Timer *Timer2, *Timer3;                        // taking a word from the view, 500 / 100 ms
    talvek::Timer *Timer1;                                 // never started; the close switches it off
    // The window's speech control: the voice list only; nothing is spoken through it.
    speech::SpeechControl *Logox4 = nullptr;

    // Sizes in twips.
    static constexpr int kWideWidth = 9120, kNarrowWidth = 4680, kHeight = 7740;
    static constexpr int kRoleFrameTop = 5640;
    static constexpr int kViewInSight = 2060, kViewOutOfSight = 8040;

    // ---- operations other concerns of the window call
    // uebersetzerVoice.cpp: appends the voice-tag field's text to both lists ("Übernehme >").
    void appendVoiceTag();
    // uebersetzerSend.cpp: writes the send list into the program folder's file (Windows-1252,
    // CR LF); false when it cannot be written.
    bool writeSendList(const QString &fileName);
    // uebersetzerLookup.cpp: F5 / Label7: txtName's text to the send list untranslated.
    void appendUntranslatedGerman();
    // uebersetzerLookup.cpp: F6 / Picture10: TextEng's text to the send list untranslated.
    void appendUntranslatedEnglish();
    // uebersetzerSend.cpp: F7 / Picture7 / Label6: the send list read aloud.
    void readSendList();

    // Showing the window brings a minimised one back as it was (every opener's show).
    void setVisible(bool visible) override; // uebersetzerWindow.cpp

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override; // uebersetzerWindow.cpp
    void resized() override;                  // uebersetzerWindow.cpp
    void mouseMoveEvent(QMouseEvent *e) override; // uebersetzerWindow.cpp: the background's sentence

private:
    // The title strip and the top row.
    void makeTopRows();
    // The lists, the strips and the results with their pictures.
    void makeListsAndStrips();
    // The role frames: input field, clearing picture, search, send and voice buttons.
    void makeRoleFrames();
    // The dictionary view, the bottom row and the captions' and fields' looks.
    void makeBottomRow();
    // The file writers and empty tests right of the window's edge, and the timers.
    void makeHiddenButtons();
    void wireWindow(); // uebersetzerWindow.cpp
    void wireVoice();  // uebersetzerVoice.cpp
    void wireLookup(); // uebersetzerLookup.cpp
    void wireSend();   // uebersetzerSend.cpp

    // uebersetzerVoice.cpp: the speech control opened and the font list filled (load).
    void fillSpeechFonts();
    // uebersetzerVoice.cpp: a font chosen in SpeechFontCombo (also the selection at load).
    void chooseFont();
    // uebersetzerWindow.cpp: the layouts (narrow or wide, with its cue) and the dictionary view.
    void setWide(bool wide);
    void showDictionaryView(bool inSight);
    // uebersetzerWindow.cpp: the German-English word list in the text editor.
    void editWordList();
    // uebersetzerWindow.cpp: "&X", Esc, and other units' press of beende3.
    void closeWindow();

    // uebersetzerLookup.cpp
    void normalise(forms::TextBox *field);
    void lookUp(forms::TextBox *field);
    void spaceIn(forms::TextBox *field, forms::KeyArgs &k);
    void readResult(talvek::Timer *timer);
    void takeWordFromView();
    // uebersetzerSend.cpp
    void chooseRole(send::SenderRole role);
    // A send waits while the send window's session is busy or another send of this window
    // runs, and runs when they have ended, in the order asked for.
    void sendAs(send::SenderRole role);
    void sendNow(send::SenderRole role);
    void runWaitingSends();
    void readAloud(const forms::ListBox *list);
    void removeSelected(forms::ListBox *list);
    // A send whose upload failed: its entries go back in front of what came since.
    void restoreSent(const QStringList &sendList, const QStringList &additional, quint64 sendId);
    quint64 m_sends = 0;
    bool m_sendRunning = false;
    QList<send::SenderRole> m_waitingSends;
    QObject *m_watchedSession = nullptr;
};

} // namespace talvek::translate
