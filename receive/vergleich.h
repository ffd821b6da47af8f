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
// that channel shows the banner "Adresse ist nicht gültig!" instead of polling.

#include "forms/Form.h"

namespace talvek::pages {
class PageHost;
}

namespace talvek::receive {

class Channel;
class DoorbellCheck;

class vergleich : public forms::Form {
    Q_OBJECT
public:
    vergleich();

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

    Channel *channel1; // K1.txt, spoken by user1 on the program's speech page
    Channel *channel2; // K2.txt, spoken by user2 on Browser
    DoorbellCheck *doorbell; // channel 1's doorbell check (its timer is Timer9)

    // title picture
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
    forms::CommandButton *start1;
    forms::CommandButton *startzeit2;
    forms::CommandButton *Command5;
    forms::CommandButton *Command8;
    forms::Label *Label2A;
    forms::PictureBox *Picture3, *Picture4; // running indicators
    forms::PictureBox *Picture8, *Picture7; // new-text markers
    forms::TextBox *Text9;                  // the photo address box

    // the speaker panel (closed at load) with the speaker page
    forms::Frame *Frame1;
    pages::PageHost *Browser;

    // below the window
    forms::CommandButton *zeitalle;
    forms::CommandButton *zeitstopalle;
    forms::CommandButton *Command6; // ".Stop" on the speaker page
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

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;

private:
    void chooseRole1(const QString &roleFile);
    void rebuildUrl1();
    void setUrl2(const QString &roleFile, const QString &caption);
    void scan(const QString &text, forms::ListBox *list, forms::TextBox *scanBox);
    void scanBoxChanged(forms::TextBox *scanBox);
    void stopSpeakerPage();
    void wireChannel(Channel *ch, forms::TextBox *url, forms::TextBox *text, forms::PictureBox *running,
                     forms::PictureBox *marker);
};

} // namespace talvek::receive
