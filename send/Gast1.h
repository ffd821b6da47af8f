#pragma once
// The send unit window "Sende-Einheit": a message is written as Gast, User 1 or User 2,
// turned into the role's file in the program folder (the voice pattern line, then the
// text, Windows-1252, CR LF) and uploaded over the window's FTP session into the folder
// "/html/z/" + address of the message server, where the receivers fetch it.
//
// Other units send through the window without showing it: they write its text fields
// (a text containing ".." is sent at once), its address box `Combo2` and its voice
// pattern `Stimme`, and press its hidden buttons (`Commandsend`, `g1S`, `alsu1s`,
// `alsu2s`, the role buttons, `h3`, `Command1`). A press returns after the whole send.
//
// Sends never run inside one another: a send started while another one is running (from
// an event handled while the upload waits on the server) waits and runs when the first has
// ended; it takes its field's text when it is asked for, so the order is kept.
//
// A text that did not go (its role file could not be written, its upload failed or was
// refused: no session, an address that is not valid) comes back into the field it was
// sent from, behind what the field holds, in the order sent, and the window says so, shown
// and spoken (common/GiveBack.h). Doorbell and photo carry no text to give back. Once the
// window has closed, or the program ends, there is no field: such a text, and those of the
// sends still waiting their turn, are kept for the next start (common/UnsentTexts.h), and
// no message box opens without the window. An empty field with nothing on the send list
// sends nothing.
//
// What a send writes into its role file is what its upload sends, whatever the file holds
// by the time the upload reaches the server (another send, or another program sharing the
// program folder, may have written it since).
//
// The FTP panel (local list `File1`, remote list `List1`, details, transfer type,
// passive box, base folder `Combo1`) lies outside the visible area and drives the
// window's FtpSession; only the status line `Label9` and "K&ontakt"/"Ex&it" are seen.

#include "forms/Form.h"
#include "net/ShareAsync.h"
#include "send/SendQueue.h"
#include "send/SendRecipe.h"

#include <QStringList>
#include <functional>
#include <map>
#include <optional>

class QMenuBar;
class QAction;

namespace talvek::send {

class FtpSession;

// The control table and load step are in Gast1.cpp; the wiring of each concern in a file
// of its own (Gast1Session.cpp, Gast1Sends.cpp, Gast1Launchers.cpp, Gast1Network.cpp).
class Gast1 : public forms::Form, private RecipeTarget {
public:
    Gast1();
    ~Gast1() override;

    static const QString kCaption;
    static const QString kDefaultVoicePattern; // "# Standart Sprecher  1#"
    static const QString kAddressPrompt;       // the address box's text before a choice
    static const QString kDoorbellWord;        // "dingdong", the doorbell word box's text
    // The doorbell code of a word: "#" + word + "#" ("#dingdong#").
    static QString doorbellCode(const QString &word);
    // The role file of a role in the program folder ("Gast.txt", "user1.txt", "user2.txt").
    static QString roleFile(SenderRole role);
    // "Achtung : Schreibschutz entfernen [<file>]!"
    static QString writeProtectedMessage(const QString &fileName);

    FtpSession &session() const { return *m_session; }

    // The program ends: every send unit window, shown or closed with a send still on its
    // way, gives its sends up. The running upload ends within a second, nothing more goes
    // to the server, no box opens, and every text that did not go is kept for the next
    // start (common/UnsentTexts.h).
    static void giveUpAllSends();
    SenderRole currentRole() const { return m_role; }
    // The file the next upload sends (empty: nothing marked).
    QString outgoingMark() const { return m_mark; }
    // True while a send chain runs.
    bool isSending() const { return m_queue.isSending(); }

    // The doorbell (KL1, menu "&Klingelton  abschicken !"): cue "Klingel1", "Gast.txt" holding
    // the doorbell code line alone, uploaded to the address of Combo2. Role and frames stay.
    void doorbellSend();
    // The link send (menu "Gast-&Link-Abschicken"): "Gast.txt" holds the text of TextS alone,
    // without the voice pattern, so a receiver can open it as an address.
    void linkSend();
    // Network-share mode (Gast1Network.cpp): the frame Frame3 "Netzwerk:" over the lower half
    // of the window, the network text field Text4 in place of TextS.
    bool networkMode() const { return m_networkMode; }
    void toggleNetworkMode(); // menu "&Netzwerk", "X" (Command15)
    // Writes the own message file (program folder / user name / "Gast.txt") from the send
    // list after queueing Text4; with copy, copies it into field 3's share afterwards. False
    // when it was not written (the entries stay in the send list for the next write).
    bool writeOwnMessageFile(bool copy);
    // Copies the own message file into the share "\\" + field 3, asking before it replaces
    // a "Gast.txt" there. Returns at once; the answer comes through the event loop.
    void copyOwnMessageFile();
    // True while a copy into a share is on its way.
    bool isCopying() const { return m_copy.isPending() || m_copyAnswerOpen; }
    // The channel URL of a read address: "file://\\" + address + "\Gast.txt".
    static QString networkChannelUrl(const QString &address);
    static const QString kCopyAborted; // "Vorgang wurden nicht vollständig ausgeführt (Abbruch) !"
    static const QString kNetworkHelp; // the sentence of "Hilfe ?"

    // The photo send (Fot1): "Foto.bmp" of the program folder into the address folder; 7000 ms
    // later the window is back in the Gast role. A missing, empty or unreadable photo is
    // reported and nothing is uploaded.
    void photoSend();
    // Clipboard text into the role field of the clicked picture (0 Gast, 1 User 1, 2 User 2);
    // the other two role fields are emptied.
    void pasteClipboard(int which);
    // The status line while the photo goes out, and the message of a photo that cannot be sent.
    static const QString kPhotoSending;   // "Foto wird übertragen...."
    static const QString kPhotoMissing;
    static constexpr int kPhotoBackToGastMs = 7000;
    static constexpr int kWantedDropHeightPx = 700;

    // Visible controls (on the top panel, except the user frames).
    forms::PictureBox *Picture1M;
    forms::Label *Label9;  // status line
    forms::Label *Label16; // "1.[Kontakt]2.[Adresse]3.[Textfeld]"
    forms::CommandButton *GastM, *user1, *user2;
    forms::Frame *FrameGA, *Frame1, *Frame2;
    forms::TextBox *TextS, *Text6, *Text7;
    forms::TextBox *Text4; // the network text field (hidden in the Gast frame)
    forms::Image *ImageG, *Image1, *Image2;
    forms::CheckBox *Check2;
    forms::Label *Label19;
    forms::ComboBox *Combo2; // "Sende-Adresse"
    forms::CommandButton *KL1;
    forms::CommandButton *kontakt, *abbr;
    forms::CommandButton *uebersetzen, *Fotoauf, *Fot1;
    forms::CommandButton *hilfeL1, *z, *beende3;
    forms::CommandButton *foc1, *foc2; // hidden: focus into TextS / Combo2 (Alt+1, Alt+2)

    // Hidden helpers of the sending core.
    forms::ListBox *List2;  // the send list
    forms::TextBox *Stimme; // the voice pattern
    forms::Label *Label1;   // send folder label
    forms::CommandButton *Commandsend, *g1S, *alsu1s, *alsu2s;
    forms::ListBox *List3;  // the doorbell list
    forms::TextBox *Text3;  // the doorbell word ("dingdong")
    forms::Label *Label18;  // the doorbell code
    forms::CommandButton *hinzuT, *QueueUser1Text, *QueueUser2Text, *QueueNetworkText;
    forms::CommandButton *speicher1, *U1S, *U2S, *hinzuStim1, *h3;
    forms::CommandButton *Command7; // "stimme auswahl": shows the voice-pattern editor
    talvek::Timer *Timer1; // focus into TextS 2000 ms after connecting
    talvek::Timer *Timer2; // channel 1's address into the browser 1000 ms after browserG
    talvek::Timer *Timer3; // back to the Gast role 7000 ms after a photo send
    forms::Label *comb1;   // the wanted drop-down height of Combo2 ("700")

    // The FTP panel, outside the visible area.
    forms::Label *Label10, *Label13, *Label14; // server name, user name, password (masked)
    forms::ListBox *File1;                     // local files; the selected one is marked
    forms::CommandButton *pfad;                // re-read File1 on the program folder
    forms::Label *Label5;                      // local folder and selected file
    forms::ListBox *List1;                     // remote folder
    forms::TextBox *Text1;                     // listing pattern
    forms::Label *Label7, *Label12, *Label15;  // attributes, size, date of the current entry
    QList<forms::OptionButton *> Option1;      // "ASCII", "Binary"
    forms::CheckBox *Check1;                   // "Passive Transfers"
    forms::ComboBox *Combo1;                   // alternative base folder
    forms::CommandButton *raumhinzu1, *raumhinzu2;
    forms::CommandButton *Command5, *Command4, *Command1, *Command2;

    // The network frame (Gast1Network.cpp): fields 1 and 2 are read by channels 1 and 2 of
    // the central unit, field 3 is the share the own message file is copied into.
    forms::Frame *Frame3;
    forms::CommandButton *Command8, *Command9, *Command10, *Command11, *Command12;
    forms::CommandButton *Command13, *Command14, *Command15, *Command16, *Command17;
    forms::TextBox *Text8, *Text9, *Text10;
    forms::CommandButton *netzspeichern; // hidden: writes the own message file

    QMenuBar *menuBar;
    // "&Verbindung": share browser, network-share mode, user name, and the FTP session.
    QAction *freigegebene, *netzwerk, *userneu;
    QAction *beenden, *herstellen, *abbrechen, *textabschicken;
    QAction *browserG; // "&Extras" / "&Browser Adresse öffnen:": shows the browser, arms Timer2
    QAction *Klingel1; // "&Extras" / "&Klingelton  abschicken !"
    QAction *URLsenden; // "&Senden" / "Gast-&Link-Abschicken"
    // "Stim&me": the entries that work the central unit's speaker page.
    QAction *Play, *Stop, *Pause, *Weiter, *Nochmal;
    QAction *Stimmauswahl; // "Stim&me" / "Stimmaus&wahl": presses Command7
    QAction *URLLesen;               // "&Zentrale"
    QAction *FO, *focus2, *focus1;   // "&Extras": photo window, focus into TextS / Combo2
    QAction *Auswahl, *br;           // "Empfan&g" (the hub), "     B&rowser"
    QAction *text1B, *textB2;        // "  [ Text ]": the text windows of channel 1 / 2

protected:
    void load() override;
    void unloadStep() override;
    void keyDown(forms::KeyArgs &k) override;
    // The close box: the central unit comes up before the window goes.
    bool queryUnload(forms::UnloadReason reason) override;

private:
    // (A window closed while a send or a session step is on its way, the close handled
    // while the transfer yields, goes only when that has ended: each holds a Busy.)

    // The controls below the menu bar, in the order of their making (Gast1.cpp).
    void makeSendPanel();
    void makeNetworkFrame();
    void makeHiddenHelpers();
    void makeFtpPanel();

    void wireSession();
    void wireSending();
    void wireLaunchers();
    void wireHelp();

    void showStatus(const QString &text);
    // A message box over the window; none once it has closed or its sends were given up.
    void tell(const QString &text);
    // "&X", Esc, "B&eenden": the cue "Tschuess", the central unit shown, the window closed.
    void closeWithCue();
    void alwaysOnTopClicked();
    void sendFolderRefresh();
    void syncFolderLabel();
    void chooseRole(SenderRole role) override;
    // The controls of a role: its choice button, its text field, and the hidden buttons of
    // its queue operation and its role-file writer (None: no choice button, the guest's).
    struct RoleControls {
        forms::CommandButton *choose;
        forms::TextBox *field;
        forms::CommandButton *queue, *writer;
    };
    RoleControls roleControls(SenderRole role) const;
    void setMark(const QString &fileName);
    void readLocalFiles();
    // Uploads the marked file over the session.
    void upload();
    // The same, telling ended whether this upload went (the recipes' upload step).
    void upload(const std::function<void(bool went)> &ended) override;
    // Runs a send chain now, or after the running one (or the running session step).
    void runSend(std::function<void()> chain);
    // Runs a recipe's steps in order, each to its end whatever the one before reported.
    void runRecipe(const SendRecipe &recipe);
    // The recipe steps that need no more than the functions around them.
    QString queueText(SenderRole role, const std::optional<QString> &early) override;
    void refreshFolder() override { sendFolderRefresh(); }
    void markFile(const QString &fileName) override { setMark(fileName); }
    void giveBack(SenderRole role, const QString &text) override;
    void focusField(SenderRole role) override;
    // Queue operation of a field: its text into the send list, field emptied, focus there.
    void queueField(forms::TextBox *field);
    // Writes the role file from the send list; false (message, status "Fehler") on failure.
    bool writeRoleFile(SenderRole role) override;
    // Writes lines into the program folder's file name; what was written is what the send
    // chain's upload of that file sends (m_written).
    bool writeProgramLines(const QString &name, const QStringList &lines);
    void reseedSendList();
    // Sets a field's text without the ".." rule sending it.
    void restoreField(forms::TextBox *field, const QString &text);
    // A text that did not go back into field, behind what it holds, said; not sent again.
    void giveBackInto(forms::TextBox *field, const QString &text);
    void changeRule(forms::TextBox *field, const std::function<void()> &send);
    void userFrameFocus(int which);
    void openSession();
    void closeSession();
    void showEntryDetails();
    void fillRemoteList(const QStringList &lines);

    // Network-share mode (Gast1Network.cpp).
    void wireNetwork();
    void setClientHeight(int clientTwips);
    void showOwnFolderCaption();
    void startOwnCopy(const QString &source, const QString &field3, bool replace);
    void copyAnswered(const net::ShareResult &r, const QString &source, const QString &field3, bool replace);
    void copyEnded();
    void readAddress1();
    void readAddress2();
    void readOwnText();
    void stopReading2();
    void openTarget();
    void networkHelp();
    void changeUserName();

    FtpSession *m_session;
    SendQueue m_queue;
    SenderRole m_role = SenderRole::None;
    QString m_mark;
    // The file the running send chain wrote, as written: its upload sends these bytes, not
    // what the file holds by then (another send may share the program folder).
    struct Written {
        QString name;
        QByteArray bytes;
    };
    std::optional<Written> m_written;
    // The texts of the sends that wait their turn, by the number of their chain: a window
    // that closes or a program that ends keeps them.
    std::map<int, QString> m_waitingTexts;
    int m_waitNumber = 0;
    bool m_givenUp = false; // giveUpAllSends: texts that come back are kept
    // Sends nothing where the field is empty and the send list holds no more than its
    // voice line: an empty message would only write over the recipient's last one.
    bool nothingToSend(const SendRecipe &recipe) const;
    // Keeps the waiting sends' texts and drops the sends.
    void keepWaitingTexts();
    void giveUpSends();
    bool m_restoring = false;
    bool m_photoUploaded = false;

    QWidget *m_client = nullptr; // the area below the menu bar
    int m_menuHeight = 0;        // twips
    bool m_networkMode = false;
    net::PendingShare m_copy;
    bool m_copyAnswerOpen = false; // the copy's answer is being handled (a question is open)
    bool m_copyAgain = false;      // a copy asked for while one was on its way
};

} // namespace talvek::send
