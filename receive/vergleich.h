#pragma once
// The central unit "Zentrale-Empfangs-Einheit :" with receiving channels 1 and 2.
//
// Channel 1 polls the address in Combo1 as the role chosen with the labels "Als Gast",
// "Als  User1." and "Als User2." (the role file is kept in the hidden label guu) and has
// its new texts read by the element user1 of the hub's speech page; 2000 ms after a new
// text its doorbell check looks for the doorbell code of Text5. Channel 2 polls the address
// in ComboG (Gast after a change, User 1 after Enter, User 2 after a click on Label2A) and
// has its new texts read by the element user2 of this window's own speaker page Browser.
//
// Other units drive the channels through the controls, as a user would:
//
//   auto &z = forms::form<receive::vergleich>();
//   z.Combo1->setText("soz/suche/arbeit");   // URL rebuilt with the kept role
//   z.start1->press();                       // polls every 3000 ms from now on
//   z.Command5->press();                     // stops ("Pssst")
//   z.Text2->setText("file:///...");         // a whole URL, polled unchanged
//
// Poll URLs are built only from a safe address (net::isSafeAddress): for an empty address,
// "..", a leading "/" or control characters the URL holder stays empty, and a start of
// that channel shows the banner "Adresse ist nicht gültig!" instead of polling. A start
// shows the banner too when the channel's last poll found the address missing on the
// server (Channel::addressMissing), or when its text begins with the word "<?xml".
//
// Besides the channels the window carries the launchers of the other units, the speaker
// panel (the page Browser on which channel 2 speaks), the photo views, the buttons of the
// text windows F3 and F4, hiding, closing and two ways of ending the program. It is
// written in one file per concern: vergleich.cpp holds the control table, the load step
// and the channels; each other file wires its handlers in one wire…() member, called from
// the constructor:
//   vergleichLaunchers.cpp  the buttons that open other units, and "Link"
//   vergleichPanel.cpp      the speaker panel and "Ton -Stop"
//   vergleichPhoto.cpp      the internet photo, the guest photo and the own screen photo
//   vergleichText.cpp       the text windows' buttons and their feed timers
//   vergleichEnd.cpp        hiding, minimising, width, closing and the two ends
//   vergleichKeys.cpp       the function keys
//   vergleichHelp.cpp       help sentences, hover arrows, focus colours, the drag bar

#include "forms/Form.h"

#include <QPointer>

#include <optional>

namespace talvek::pages {
class PageHost;
}

namespace talvek::receive {

class Channel;
class DoorbellCheck;
class PhotoPane;

class vergleich : public forms::Form {
    Q_OBJECT
public:
    vergleich();

    // Channel 1's address as another unit shows it (the hub's address box at its start):
    // the box and the poll address take it as a change of the box does, but the help
    // sentence stays as it is.
    void takeChannel1Address(const QString &address);

    // The role files of a message folder.
    static const QString kGast;  // "/Gast.txt"
    static const QString kUser1; // "/user1.txt"
    static const QString kUser2; // "/user2.txt"
    static const QString kBanner; // "Adresse ist nicht gültig!"

    // The poll URL of address with roleFile ("/Gast.txt"): "http://" + server + "/z/" +
    // address + roleFile, from the programs' server settings; empty for an unsafe address.
    static QString pollUrl(const QString &address, const QString &roleFile);

    // The invalid-address scan's word split: only blanks separate; a blank that ends the
    // text or is followed by another blank is skipped. At most maxWords words; *tooMany is
    // set (and the list is incomplete) when the text has more.
    static QStringList scanWords(const QString &text, int maxWords, bool *tooMany);

    // The address "Link" opens for a received text: the text without blanks at its ends
    // when it is one web address ("http://", "https://" or "www.", in any letter case, no
    // blank or control character inside, a host); "www." addresses get "http://" in front.
    // Empty for anything else: a local path, a program, a "file:" URL, plain text.
    static QString webAddress(const QString &text);

    // The photo URL of a photo address: the message server (host, and port unless 80) +
    // "/z/" + address + "/Foto.bmp", without a scheme; empty for an unsafe address.
    static QString photoUrl(const QString &address);

    Channel *channel1; // K1.txt, spoken by user1 on the program's speech page
    Channel *channel2; // K2.txt, spoken by user2 on Browser
    DoorbellCheck *doorbell; // channel 1's doorbell check (its timer is Timer9)

    // background picture beneath all other controls: F12 keeps the pointer inside it
    forms::PictureBox *Picture1M;
    forms::Label *Label1; // " Fotoadresse"

    // title picture: drag handle
    forms::PictureBox *Picture10;
    forms::Label *LabelLese;
    forms::Label *Label4x, *Label5, *Label6;    // choose channel 1's role
    forms::Label *Label9, *Label10, *Label11;   // the chosen role, green
    forms::Label *Labellese12;
    forms::Label *LabelStop;
    forms::PictureBox *Picture28; // the banner
    forms::Label *LabelAdresse;

    // channel rows
    forms::ComboBox *Combo1;
    forms::ComboBox *ComboG;
    forms::PictureBox *Picture11;     // strip beside channel 1's row
    forms::PictureBox *Picture1;      // "Ton -Stop": stops the speaker page
    forms::PictureBox *Picture17;     // strip beside channel 2's row
    forms::Label *LabelFF;            // " Foto >"
    forms::CommandButton *link2oe;    // "Link"
    forms::CommandButton *start1;
    forms::CommandButton *startzeit2;
    forms::CommandButton *Command5;
    forms::CommandButton *Command8;
    forms::Label *Label2A;
    forms::PictureBox *Picture3, *Picture4; // running indicators
    forms::PictureBox *Picture8, *Picture7; // new-text markers
    forms::TextBox *Text9;                  // the photo address box
    forms::PictureBox *Picture27;           // minimises the window

    // hover markers: plain and highlighted, at the same place
    forms::PictureBox *Picture18, *Picture18R, *Picture19, *Picture19R, *Picture20, *Picture20R;
    forms::PictureBox *Picture21, *Picture21R, *Picture22, *Picture22R;
    forms::PictureBox *Picture26; // beside "Stop 1+2"

    // strip "Zentrale:"
    forms::PictureBox *Picture12;
    forms::Label *Label2Z;

    // launchers
    forms::CommandButton *V, *Gast1L, *Browser2, *buch, *auswahl1;
    forms::PictureBox *Picture9; // the launcher pane over the photo pane
    forms::CommandButton *mitmausschreiben, *morsen1, *zwischen1, *uebersetzer1, *uebersetzer2;
    forms::CommandButton *lupe1, *buchZ;
    forms::Label *HI;

    // the speaker panel (closed at load) with the speaker page
    forms::Frame *Frame1;
    pages::PageHost *Browser;
    forms::CommandButton *Frem2, *Frem1, *eigen, *GastHTML;

    // the photo views
    forms::Frame *Frame2;         // the photo pane, behind Picture9
    PhotoPane *WebBrowser1;       // the internet photo of the photo address
    forms::CommandButton *aktualB1, *BildLoesch3;
    forms::PictureBox *Picture6;  // the guest photo view, hidden at load
    forms::CommandButton *auf, *bild, *bild2, *BildLoesch1;
    forms::PictureBox *Picture5;  // the own screen photo view
    forms::CommandButton *LADE1, *BildLoesch2;
    talvek::Timer *Timer13;       // one-shot reload of the photo pane

    // the text windows' buttons and feed timers (Timer7: F3, Timer8: F4)
    forms::CommandButton *textF1, *textF2;
    talvek::Timer *Timer7, *Timer8;

    // strip "verstecken" and the bottom bar
    forms::PictureBox *Picture13;
    forms::Label *LabelVersteck;
    forms::PictureBox *Picture15;
    forms::Label *LabelFoto;
    forms::Label *Label4; // "[ F1 ]", the control "Label4(0)"
    forms::Label *LabelEND;
    forms::Label *Label3; // "[X]"

    // right of the design width: tab stops with access keys
    forms::CommandButton *Command11;  // "&Verstecken"
    forms::CommandButton *beende3;    // "&X": closes the window
    forms::CommandButton *schliessen; // "schließen" "&ENDE": ends the program
    forms::CommandButton *foto;       // opens the screen photo window
    forms::TextBox *Text7;            // the picture a click on the guest view loads

    // below the window
    forms::CommandButton *zeitalle;
    forms::CommandButton *zeitstopalle;
    forms::CommandButton *Command6; // ".Stop" on the speaker page
    forms::CommandButton *hin;      // a tab stop without action
    forms::CommandButton *Textoeffne;
    forms::CommandButton *comb;     // "höher": applies the drop-down height in comb1
    forms::Label *comb1;            // the drop-down height in pixels, "700"
    forms::TextBox *Text8;          // the photo URL
    forms::CommandButton *Adress, *AKTU;
    forms::Label *guu;              // channel 1's role file
    forms::TextBox *Text2, *Text3;  // URL holders
    forms::TextBox *Text1, *Text4;  // text boxes of channels 1 and 2
    forms::TextBox *Text5;          // the doorbell code
    forms::CommandButton *GA;       // the doorbell check step
    forms::ListBox *Listscan1, *Listscan2;
    forms::TextBox *TextscannK1, *TextscannK2;
    // the channel buttons of the engine
    forms::CommandButton *LADE, *Command1, *speicher1, *Sprich1, *Command2, *HINZU1, *loes1;
    forms::CommandButton *Lade2, *Command3, *speicher2, *Sprich2, *Command4, *HINZU2, *loes2;
    forms::CommandButton *Command7; // "Z STOP"
    // the channels' timers: poll, store, speak (1-3, 4-6), markers (12, 11), doorbell (9)
    talvek::Timer *Timer1, *Timer2, *Timer3, *Timer4, *Timer5, *Timer6;
    talvek::Timer *Timer9, *Timer11, *Timer12;

    // The start step of a channel (1 or 2): generic start, focus, invalid-address scan.
    void startChannel(int number);
    // Shows the plain hover markers again and hides the highlighted ones.
    void ResetHoverArrows();
    // Lets the user drag the window (from a left mouse button press).
    void MoveWindow2();

protected:
    void load() override;
    void unloadStep() override;
    void keyDown(forms::KeyArgs &k) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // The background and the title picture with the role labels.
    void makeTitle();
    // The two channel rows: their pictures, choices, buttons and markers.
    void makeChannelRows();
    // The photo address row, the strip "Zentrale:" and the own screen photo.
    void makePhotoRow();
    // The three launcher columns and the panes that cover them.
    void makeLaunchers();
    // The strip "verstecken", the bottom bar and the buttons right of the design width.
    void makeBottomBar();
    // The rows below the window that the channels and code use.
    void makeHiddenRows();
    // The buttons' colours and fonts.
    void lookButtons();
    // The channels, the doorbell and the window's timers.
    void makeChannels();
    // The handlers of each concern, wired once by the constructor.
    void wireChannels();
    void wireLaunchers();
    void wirePanel();
    void wirePhoto();
    void wireTextWindows();
    void wireEnd();
    void wireHelp();

    void chooseRole1(const QString &roleFile);
    void rebuildUrl1();
    void setUrl2(const QString &roleFile, const QString &caption);
    // Enter in a channel's address box: the key is swallowed, the channel starts and the
    // address goes to Text9; the address then, nothing for another key.
    std::optional<QString> startOnEnter(forms::KeyArgs &k, int number, forms::ComboBox *box);
    void scan(const QString &text, forms::ListBox *list, forms::TextBox *scanBox);
    void scanBoxChanged(forms::TextBox *scanBox);
    void stopSpeakerPage();

    // The speaker panel open or closed.
    void openPanel();
    void closePanel();
    // The drop-down height in comb1 for both address boxes.
    void applyDropHeight();
    // The photo pane loads the photo URL afresh (one fetch).
    void loadPhoto();
    // The guest view shows the picture of path (empty when it cannot be read).
    void showGuestPicture(const QString &path);
    void openTextWindow(int channel);
    // The end procedure of "&ENDE" and Esc.
    void endProcedure();
    // A button's design colour, and light yellow while it has the focus.
    void focusColour(forms::CommandButton *b, QRgb design);

    // The text window each feed timer's switch-off is connected to (F3, F4).
    QPointer<forms::Form> m_fedWindow[2];
};

} // namespace talvek::receive
