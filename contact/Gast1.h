#pragma once
// The contact window "     Talvek-NR:" ("     Talvek-OT:"), the main window of the contact
// programs (contact/ContactVariant.h says what the variants do differently). It sends what the
// user writes to one address number on the message server and reads that number's message
// file back, speaks what arrives through its own speech page "sp" (WebBrowser1) and shows
// it in Text7. While it is open the program runs; its end closes the program's other
// windows that are open (and opens none to close it).
//
// The window keeps no network state of its own: the sending (FTP session, "Gast.txt") is
// ContactSender's, the polling ContactReceiver's, the address rules ContactAddress's. The
// window wires its controls to them and shows what they report; nothing waits on the
// network on the window thread.
//
// Talvek-OT's window has no automatic-reading switch, no text menus and no print codes:
// their controls and menu entries are not made, and their members stay null.
//
// Files: Gast1.cpp (controls, load; Gast1Design.h the layout of each variant),
// Gast1Menus.cpp (menu bar, keys, layout, links, looks), Gast1Send.cpp (connection,
// sending, reading, addresses), Gast1End.cpp (the end).
#include "forms/Form.h"
#include "net/AsyncFetch.h"
#include "send/SendQueue.h"

#include <QStringList>

#include <optional>

namespace talvek::pages {
class PageHost;
}
namespace talvek::receive {
class PhotoPane;
}
namespace talvek::send {
struct CameraLook;
}

namespace talvek::contact {

class ContactSender;
class ContactReceiver;
struct UploadOrder;

class Gast1 : public forms::Form {
public:
    Gast1();
    ~Gast1() override;

    static const QString kClickConnect;     // "Klicke-Kontakt-Herstellen"
    static const QString kTooManyWords;     // "Zu viele Befehle!"
    static const QString kReadOnCaption;    // "Empfangener  Text nicht automatisch lesen"
    static const QString kReadOffCaption;   // "Empfangener Text automatisch lesen"
    static constexpr int kPasteLimit = 32767;

    // True for a text the window may hand to the shell as a web address: after trimming,
    // an "http://", "https://" or "www." address without blanks or control characters.
    static bool isOpenableLink(const QString &text);

    ContactSender &sender() const { return *m_sender; }
    ContactReceiver &receiver() const { return *m_receiver; }

    // ---- visible controls
    forms::PictureBox *Picture1M;
    forms::Frame *FrameGA;
    forms::TextBox *TextS;
    forms::CheckBox *Check3 = nullptr; // "sprech" (Talvek-NR)
    forms::Label *Label16;
    forms::Image *ImageG;
    forms::ComboBox *Combo2; // the address box
    forms::CommandButton *kontakt, *abbr, *KL1;
    forms::CheckBox *Check2; // "Fenster &in Vordergrund"
    forms::Label *Label9;    // status line
    forms::PictureBox *PicturePlay, *PictureStop, *PicturePause, *PictureWeiter;
    forms::CommandButton *beende3;
    forms::PictureBox *Picture4, *Picture3; // "Lesen Aktiv", "Lesen nicht Aktiv"
    forms::PictureBox *Picture28;           // the banner "Adresse ist nicht gültig!"
    forms::Label *LabelAdresse;
    forms::CommandButton *Menuee; // "Menü öffnen"
    forms::Frame *Frame1;
    pages::PageHost *WebBrowser1; // the speech page "sp"
    forms::MultiLineTextBox *Text7;
    forms::PictureBox *Picture2;
    forms::CommandButton *Command11, *Command14, *Fot1, *Command13, *bildlokal;
    forms::PictureBox *Picture1;
    forms::Frame *Frame3, *Frame2;
    receive::PhotoPane *WebBrowser2; // the partner's photo, a picture view (no web view)

    // ---- hidden helpers
    forms::CommandButton *foc1, *foc2, *Command12;
    forms::CommandButton *start1, *stoplesen, *ParsingK1;
    forms::CommandButton *hinzuT, *speicher1, *Commandsend, *g1S, *h3, *Command19, *Command10;
    forms::ListBox *List2;     // the send list
    forms::ListBox *Listscan1; // the words of the fetched text
    forms::TextBox *TextscannK1;
    forms::TextBox *Text4; // the last fetched text
    forms::TextBox *Text6; // the poll address
    forms::TextBox *Text8; // the photo address
    forms::Label *comb1;   // wanted drop-down height ("700")

    // ---- the FTP panel, outside the visible area
    forms::Label *Label10, *Label13, *Label14, *Label1, *Label5;
    forms::ListBox *File1, *List1;
    forms::TextBox *Text1;
    QList<forms::OptionButton *> Option1;
    forms::CheckBox *Check1;
    forms::ComboBox *Combo1;
    forms::CommandButton *Command5, *Command4, *Command1, *Command2;

    talvek::Timer *Timer7 = nullptr; // the print header's preview (Talvek-NR)
    talvek::Timer *Timer5, *Timer4;

    // ---- menus
    forms::MenuItem *Dateim, *beenden;
    forms::MenuItem *verbindung, *Lesen1, *LesenStop1, *herstellen, *abbrechen;
    forms::MenuItem *senden, *hilfetex, *URLsenden, *textabschicken, *Fotoapparat;
    forms::MenuItem *automatischlesen1 = nullptr; // Talvek-NR
    forms::MenuItem *Play, *Stop, *Pause, *Weiter, *Nochmal;
    forms::MenuItem *Klingelton, *KlingelCode, *Klingelfenster, *focus2, *focus1;
    forms::MenuItem *Ausdruckcode = nullptr; // Talvek-NR
    forms::MenuItem *fenster, *SprecherAnzeigen, *FotoAnzeigen, *SprecherAusblenden, *menuezu;
    forms::MenuItem *TextAnzeigen = nullptr, *TextAusblenden = nullptr; // Talvek-NR
    forms::MenuItem *leer7, *sendengast, *Bildschirmfotosenden;
    forms::MenuItem *links1, *linkmenue, *site1, *site2, *site3, *site4;
    forms::MenuItem *Adressbuch1, *Beschreibung1, *Hilfe22;

    // The window's outer size in twips, as its layouts give it: the client area with the
    // title bar and border around it and, while a menu title is in view, the menu bar, all
    // measured as on the desktop the window was designed on (here the menu bar stays,
    // whatever it holds, so the window is as much higher on screen).
    static constexpr int kFrameWidth = 90;
    static constexpr int kFrameHeight = 375;
    static constexpr int kMenuBarHeight = 300;
    QSize outerSize() const;

    // The menus that "Fenster minimieren" hides and "Menü öffnen" shows again: the first
    // six (Talvek-NR) or all nine (Talvek-OT).
    QList<forms::MenuItem *> compactMenus() const;
    // All nine menu titles, in bar order.
    QList<forms::MenuItem *> menuTitles() const;

protected:
    void load() override;
    bool queryUnload(forms::UnloadReason reason) override;
    void unloadStep() override;
    // Sends asked for before the close still wait their turn.
    bool waitsForWork() const override;
    void keyDown(forms::KeyArgs &k) override;
    void paintEvent(QPaintEvent *e) override;
    // The pointer over the window's free area.
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    // Gast1.cpp: the controls, in the order of their making.
    void makeUpperPanel();
    void makeSpeakerAndPhotoRow();
    void makeHiddenHelpers();
    void makeFtpPanel();
    // A hidden button at place i of the rows below the visible area (eight a row).
    forms::CommandButton *hiddenButton(const QString &name, const QString &caption, int i);

    // Gast1Menus.cpp
    void buildMenus();
    void wireMenus();
    void wireLooks();
    void setOuterSize(int widthTwips, int heightTwips);
    void setOuterWidth(int widthTwips);
    void setOuterHeight(int heightTwips);
    void openLink(const QString &text);
    void alwaysOnTopClicked();
    void applyTopmost();
    void clickSpeech(const QString &element);
    // Gast1Send.cpp
    void wireTraffic();
    void showStatus(const QString &text);
    // A message box over the window; none once the window is closed.
    void tell(const QString &text);
    void connectSession();
    void disconnectSession();
    // hinzuT: the send field's text onto the send list; returns the text it took.
    QString queueText();
    // The send list's entries, taken out of it (the list is empty again).
    QStringList takeSendList();
    // lines into "Gast.txt"; false on failure (a message, "Fehler", the text given back).
    bool writeLines(const QStringList &lines);
    bool writeMessage(const QStringList &lines); // writeLines, then "Sende-Text"
    void saveInTurn(); // speicher1: the send list through writeMessage, after the sends on their way

    // The sends never run inside one another: one asked for while another uploads (the
    // window goes on taking keys meanwhile) or while the session connects waits its turn,
    // and the sends run in the order they were asked for. Each takes its message and its
    // address when it is asked for and writes "Gast.txt" only in its turn, just before its
    // upload, which sends the bytes written then, whatever the file holds by the time they
    // reach the server (another program sharing the folder may have written it since).
    enum class SendKind {
        Text, // the send chain: "Sende-Text" once written; the text comes back when it fails
        Link, // the link send: as Text without "Sende-Text"
        Bell, // the doorbell: the message box alone when it cannot be written
    };
    void runSend(std::function<void()> chain);
    // Sends lines as a message of kind.
    void sendLines(SendKind kind, const QStringList &lines);
    // The upload of order in its turn; a failure gives text back (giveBack).
    void uploadNow(const UploadOrder &order, const QString &text);
    // A text that did not go out comes back into the send field: into the empty field as it
    // was, or, after what the field holds (written anew, or given back before), behind it,
    // the cursor staying where the user writes; the window then says so, shown and spoken.
    void giveBack(const QString &text);
    void sendChain();
    void upload(); // Command1: the marked file, in its turn
    void linkSend();
    void pasteClipboard();
    void speakStep();
    void switchAutoRead();
    void wordScan();
    void onInvalidAddress();
    void bannerClick();
    void pollAddress();
    void readLocalFiles();
    // Gast1End.cpp
    void endWithOthers();

    ContactSender *m_sender;
    ContactReceiver *m_receiver;
    send::SendQueue m_sends;
    int m_topmostState = 0; // the band last applied: -1 topmost, 0 normal
    // doorbell and print codes (Gast1Codes.cpp)
public:
    // The code panel Frame3 (closed below the client area, open at top 720; Talvek-OT: the
    // doorbell code only, open at top 1680).
    forms::ComboBox *Combo3;   // doorbell code, typed or chosen
    forms::TextBox *Text9;     // the active doorbell code (only a choice in Combo3 sets it)
    forms::Label *Label17;     // "öffne": Kaco.txt in the user's text editor
    forms::CommandButton *ladeKC, *klinelcodspeichern, *Command20, *Command22, *Command21;
    // Hidden helpers below the panel's visible edge.
    forms::ListBox *List6;     // mirror of Kaco.txt
    forms::CommandButton *Command23;
    forms::Label *Label21;     // "^übernehme^": the doorbell code into the send field
    forms::ListBox *List3;     // the lines of the next doorbell message

    // The print codes (Talvek-NR; null in Talvek-OT).
    forms::ComboBox *Combo4 = nullptr; // the print code: its current text is the active one
    forms::CommandButton *Command25 = nullptr, *Command26 = nullptr, *Command24 = nullptr, *Command27 = nullptr,
                         *Command30 = nullptr;
    QList<forms::CheckBox *> chkTest; // chkTest(0): automatic printing
    forms::Label *Label19 = nullptr;  // the print header's preview
    forms::ListBox *ListAD = nullptr; // mirror of AD.txt
    forms::CommandButton *cmdAuslesen = nullptr, *cmdSpeichern = nullptr, *Command28 = nullptr,
                         *Command29 = nullptr;

    // The print header: address, print code, " hh:mm:ss ", " dd.mm.yyyy" (clock's time).
    QString printHeader() const;

private:
    void buildCodes();
    void buildPrintCodes();
    void loadCodes();
    void wireCodeLooks();
    void toggleDoorbellPanel();
    void togglePrintPanel();
    // Ticks or unticks entry: ticked, the code frame comes up with box focused; unticked, it
    // goes back below and the send field has the focus. Returns the new tick.
    bool toggleCodeFrame(bool &ticked, forms::MenuItem *entry, forms::ComboBox *box);
    void clearCodeTicks();
    void takeOverCode(forms::ComboBox *box);
    void loadCodeList(forms::ComboBox *box, forms::ListBox *mirror, const QString &file, const QString &fallback);
    void saveCode(forms::ComboBox *box, forms::ListBox *mirror, QStringList &base, const QString &file);
    void doorbellTest(const QString &text);
    void printTest();
    void printAutomatically();
    enum class PrintKind { Asked, Automatic }; // "ausdrucken", or the print code in a received text
    void printReceived(PrintKind kind);
    void ring();
    void readPrintOption();
    void writePrintOption();
    bool m_bellTicked = false;  // "Klingel-Signal-Code"
    bool m_printTicked = false; // "Ausdruck-Code"
    // What the code files held when last read or written: a save takes in the file as it
    // is now and adds what this run saved since, so no code in the file is lost.
    QStringList m_bellBase, m_printBase;
    std::optional<qint64> m_lastAutoPrint; // clock time of the last automatic job tried

    // photo exchange (Gast1Photo.cpp)
public:
    // The contact programs' look of the screen photo window (installed with the program
    // services).
    static send::CameraLook cameraLook();
    // "Foto wird übertragen....", "OK" and the end of a photo send that failed.
    static const QString kPhotoSending;
    static const QString kPhotoSent;
    static const QString kPhotoNotSent;
    // The message of a photo that cannot be sent (missing, empty, too large, no picture).
    static const QString kPhotoMissing;
    // The photo send's wait before the upload (Timer6) and after it (Timer3), the partner
    // photo's reload (Timer5) and the longest wait for a partner photo, on the suite's clock.
    static constexpr int kPhotoUploadDelayMs = 300;
    static constexpr int kPhotoSentDelayMs = 500;
    static constexpr int kPhotoReloadMs = 1000;
    static constexpr int kPartnerPhotoWaitMs = 15000;
    // The window's outer width with the photo column in view (its width at start).
    static constexpr int kPhotoColumnWidth = 11415;

    forms::PictureBox *Picture5; // the cover over the photo column
    talvek::Timer *Timer6, *Timer3, *PhotoWait;

private:
    void wirePhoto();
    void showLocalPhoto();
    void sendPhoto();
    void uploadPhoto();
    void endPhotoSend();
    void failPhotoSend();
    void showPartnerPhoto();
    void loadPartnerPhoto();
    void partnerPhotoIntoBox();
    void markLocalFile(const QString &name);
    QString partnerPhotoUrl() const;
    bool m_photoUploading = false;
    bool m_photoInPress = false;
    bool m_photoFailed = false;
    net::PendingFetch m_boxFetch; // the fetch of a click on Picture1

    // the address-number book's places in this window (frmAdressen is a window of its own)
public:
    // (members for the book's hand-over go here)
private:
    void wireBook();
};

} // namespace talvek::contact
