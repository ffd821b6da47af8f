#pragma once
// The recording unit "Aufnahme-Einheit" with receiving channels 3 and 4 and the browser of
// the recordings kept in the folder "kasten".
//
// Channel 3 polls the address in Combo3 as the role chosen with Label4/5/6 (every address
// change goes back to Gast) and is spoken by uUser1 on the hub's speech page; while
// "&Aufnahme Start" is chosen, each of its new texts is written 1000 ms later as a dated
// recording (RecordingStore). Channel 4 polls Combo4 (Gast after a change, User1 after a
// list choice, User2 after a key, Gast again from Label13) and is spoken by uuser2.
//
// The lower part of the tall layout lists the recordings (File1), shows the lines of the
// opened one (List2A) and reads them aloud: Play on the hub page's own element "aufnahme"
// (hand-off file "Aufnahme.txt"), so that channel 4 and a played recording never speak
// each other's text; a double click in List2A or Text6 reads on this window's page Browser.
// The recording being written is kept apart from List2A, so that polls never wipe what the
// user is reading.
//
// Written in one file per concern: vergleich2.cpp holds the control table and the load
// step; vergleich2Channels.cpp the channels, roles, banner and the recording step;
// vergleich2Recordings.cpp the recordings browser, layouts and the folder view;
// vergleich2Keys.cpp keys, hiding, help sentences and cues.

#include "forms/Form.h"

namespace talvek::pages {
class PageHost;
}

class QFileSystemModel;
class QListView;

namespace talvek::receive {

class Channel;
class clsShellMenu;

class vergleich2 : public forms::Form {
    Q_OBJECT
public:
    vergleich2();

    static const QString kPlayElement; // "aufnahme" on the hub's speech page
    static const QString kPlayFile;    // "Aufnahme.txt", its hand-off file

    Channel *channel3; // K3.txt, uUser1 on the hub's page; recorded
    Channel *channel4; // K4.txt, uuser2 on the hub's page

    // title strip
    forms::PictureBox *Picture6, *Picture7, *Picture28;
    forms::Label *Label16, *LabelAdresse;

    // channel strip
    forms::ComboBox *Combo3, *Combo4;
    forms::Label *Label4, *Label5, *Label6, *Label9, *Label10, *Label11, *Label13;
    forms::Label *Label12, *Label7, *Label8;
    forms::CommandButton *start1, *Command5, *startzeit2, *Command8, *zeitalle, *zeitstopalle;
    forms::PictureBox *Picture3, *Picture4, *Picture1;

    // window buttons
    forms::CommandButton *P, *Aufzeichenung, *mini, *Command11, *beenden;
    forms::Label *Label1, *Label3;

    // the recordings browser
    forms::Frame *Frame1;
    forms::Label *Label2;
    forms::MultiLineTextBox *Text6;
    forms::ListBox *List2A;
    forms::OptionButton *Option2, *Option1;
    forms::CommandButton *Play, *sprechenstop, *loeschtxt, *hilfeL1, *Play2;
    forms::ListBox *File1;
    forms::TextBox *Text23;
    forms::CommandButton *kasten, *KASTENZU, *aktu;
    forms::Frame *Frame2;
    QListView *WebBrowser1; // the folder view of "kasten"
    QFileSystemModel *folderModel;

    // outside the visible area
    pages::PageHost *Browser; // this window's own page ("blank.htm")
    forms::TextBox *Combo1, *Combo2; // URL holders of channels 3 and 4
    forms::TextBox *Text1, *Text4, *Text1A, *Text8, *Text3, *Text5;
    forms::ListBox *List1, *List2, *List1A, *List5, *Listscan1, *Listscan2;
    forms::TextBox *TextscannK1, *TextscannK2;
    forms::Label *comb1;
    forms::CommandButton *LADE, *Command1, *speicher1, *Sprich1, *Command2, *HINZU1, *loes1;
    forms::CommandButton *Lade2, *Command3, *speicher2, *Sprich2, *Command4, *HINZU2, *loes2;
    forms::CommandButton *Command7, *loeschList3, *Command6, *raumhinzu1, *raumhinzu2, *TREF, *TZUL2, *vergleich1;
    forms::CommandButton *optinwaehlen, *AUFNAHME1, *hinz, *SD, *loeles, *zurueckF;
    talvek::Timer *Timer1, *Timer2, *Timer3, *Timer4, *Timer5, *Timer6, *Timer9;

    clsShellMenu *SM = nullptr;

    // The short (2025) and tall (7920) heights.
    static constexpr int kShortHeight = 2025;
    static constexpr int kTallHeight = 7920;
    // The column of the recordings list and the name box (twips, window coordinates). A
    // recording's name ("01.12.2026.10.UR00+01.txt") is 156 px wide in the window's small
    // bold type: from here the list holds it whole beside its vertical scroll bar up to its
    // right edge (10095), and the name box up to its right edge (9735). The text panel
    // left of the column, and the folder view that opens over that panel, end before it.
    static constexpr int kNamesLeft = 7245;
    static constexpr int kPanelRight = kNamesLeft - 105;
    static constexpr int kFolderViewWidth = kPanelRight - 120; // the view opens at 120

    // The text waiting to be written by Timer9 (the recording buffer); empty when none is armed.
    QStringList recordingBuffer() const { return m_buffer; }
    // The folder of the recordings (absolute, without a final separator).
    QString recordingsFolder() const;

    // Start of a channel (3 or 4): running marker, poll every 3000 ms, address scan.
    void startChannel(int number);
    // Reads File1's folder again (empty when it is missing).
    void refreshList();
    // ReadRecording: List2A gets the lines of the recording selected in File1.
    void readRecording();
    // Stops the speech of the hub's page and of this window's own page.
    void stopSpeech();

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;
    bool queryUnload(forms::UnloadReason reason) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // The title strip.
    void makeTitle();
    // The channel strip and the window buttons.
    void makeChannelStrip();
    // The recordings browser of the tall layout.
    void makeRecordingsBrowser();
    // The rows outside the visible area.
    void makeHiddenRows();
    // The channels and the window's timers.
    void makeChannels();
    void wireChannels();
    // The parts of wireChannels, wired in this order after the channel pair:
    // start and stop of the channels, each alone and both at once, with their cues;
    void wireStartStop();
    // channel 3's address box and its role labels (Label4/5/6);
    void wireAddress3();
    // channel 4's address box and its role caption Label13, and the labels that focus the
    // address boxes;
    void wireAddress4();
    // the scan boxes and the banner Picture28 with the controls that stop the speech page;
    void wireScanBanner();
    // the other hidden buttons, and the compare lists List1/List2 that follow the channels;
    void wireHiddenButtons();
    // the recording of channel 3's new texts: armed by the compare step, written by Timer9.
    void wireRecording();
    void wireRecordings();
    void wireKeys();

    void setUrl3(const QString &roleFile);
    void setUrl4(const QString &roleFile, const QString &caption);
    void scan(const QString &text, forms::ListBox *list, forms::TextBox *scanBox);
    void scanBoxChanged(forms::TextBox *scanBox);
    void recordTick();
    void playLines(const QStringList &lines);
    void readOnOwnPage(const QStringList &lines);
    void openMenu(const QStringList &paths);
    void tallLayout();
    void shortLayout();
    // The window's height with its cue and the switch of the other layout.
    void setLayoutHeight(const QString &cue, int height);

    QStringList m_buffer;
    QString m_armedText;
    int m_lastIndex = -1; // File1's selection before a key acts
};

} // namespace talvek::receive
