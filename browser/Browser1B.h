#pragma once
// The talking browser window: a web view under a strip of picture buttons and an address
// bar, with a menu bar. It is the one window with several instances: the first is reached
// by name (forms::form<Browser1B>()), pages that open a new window get further ones
// (pop-ups), each a whole browser window of its own.
//
// Browser1B.cpp            control table, load, resize, closing, keys
// Browser1BNavigation.cpp  address bar, picture buttons and menus, the view's events,
//                          pop-ups, offline switch, saving and printing, clock and help
// The reading aloud (`zwisch`, `TextC`, the hidden speech page) is a concern of its own.

#include "forms/Form.h"

#include <QPageLayout>
#include <QPointer>
#include <QUrl>
#include <functional>

class QProgressBar;

namespace talvek {
class Timer;
}

namespace talvek::pages {
class PageHost;
}

namespace talvek::browser {

class WebView;

class Browser1B : public forms::Form {
public:
    Browser1B();
    // A pop-up window around view, the page that another window's page opened (taken over).
    explicit Browser1B(WebView *popupView);

    forms::CommandButton *zwisch; // reads the clipboard aloud
    forms::TextBox *TextC;        // the text to speak
    pages::PageHost *Sprecher;    // hidden speech page "sprech.htm"
    // The web translator's two direction buttons (hidden beside the window); the
    // whole-text translator's language choice names them after its pair.
    forms::CommandButton *transDE, *transED;

    // The most a clipboard copy takes over.
    static constexpr int kMaxClipboardChars = 32767;

    // --- window, start and navigation ---
    // Menus (names of the menu items are their members' names).
    forms::MenuItem *mnuDatei, *mnuOeffnen, *mnuSeiteEinrichten, *mnuSpeichern, *mnuTextSpeichern,
        *mnuOffline, *mnuBeende;
    forms::MenuItem *mnuBrowser, *mnuFavoriten, *mnuURL, *mnuDrucken, *mnuStartseite, *mnuAktualisieren,
        *mnuAbbrechen, *mnuVorwaerts, *mnuZurueck;
    forms::MenuItem *mnuSprechen; // its entries belong to the reading aloud
    forms::MenuItem *mnuExtras, *mnuKanal1, *mnuKanal2, *mnuPixel, *mnuDatum, *mnuWoerterbuch, *mnuHilfe,
        *mnuVollbild, *mnuWebLinks;
    forms::MenuItem *mnuLupe, *mnuZentrale, *mnuTranslate;
    // Picture strip.
    forms::Image *Image6, *Image8, *Image9, *Image10, *Image11, *Image12;
    forms::CommandButton *hilfeL1;
    // Address bar.
    forms::PictureBox *Frame4;
    forms::Label *lblStatus;
    QProgressBar *ProgressBar1;
    forms::CommandButton *oeffnen, *Go, *combOk;
    forms::TextBox *Text1;
    forms::ComboBox *Combo1;
    // Behind the web view.
    forms::PictureBox *Picture1M;
    forms::CommandButton *ladenabbrechen;
    talvek::Timer *Timer1, *Timer2, *Timer3;

    // The web view (nullptr where none can be made: BrowserMissing says so in its place).
    WebView *BrowserW = nullptr;
    forms::Label *BrowserMissing = nullptr;

    // Opens an address or a local path in the web view (other units: BrowserW.Navigate), by
    // the rule of viewUrl with local files; a refused address says so through the help
    // sentence (kRefusedAddress) and opens nothing. False when nothing was opened.
    bool navigate(const QString &address);

    // The one rule for an address that reaches the page as text: typed or pressed in the
    // address field, a favourite, the command line, the home page, a web link, a channel's
    // link. Web addresses open: http and https, and an address without a scheme as an
    // http address ("www.example.org/a", "localhost:8080/a"). Where local files are
    // allowed, the path of a file that is there (a chosen or dropped one) opens it. Every
    // other scheme ("file:", "data:", "view-source:", "javascript:", "about:", "ftp:", ...)
    // and a path that names no file give an empty URL: refused.
    enum class LocalFiles { Refused, Opened };
    static QUrl viewUrl(const QString &address, LocalFiles local);
    // The address a URL is shown and kept as: a local file as its path (which viewUrl
    // opens again), anything else as the URL's text.
    static QString addressText(const QUrl &url);
    // Opens a page of the program folder ("hilfe/start.html").
    void navigateProgramPage(const QString &relative);
    // Gives the web view the keyboard focus.
    void focusView();

    // Hidden key buttons, pressed by the Morse window's browser menu and command words:
    // tabulator, nachoben, nachunten, LOESCHEN, rueggaengig and enter1 give the page the
    // focus and hand it Tab, Up, Down, Del, Backspace or Enter; anfang opens the start page,
    // VOR and zurck1 go forward and back, ausdrucken prints the page, VOLBIL switches the
    // full-screen view, PopZu stops loading and closes the window.
    forms::CommandButton *tabulator, *nachoben, *nachunten, *LOESCHEN, *rueggaengig, *enter1, *anfang, *VOR,
        *zurck1, *ausdrucken, *VOLBIL, *PopZu;
    // Gives the page the focus and hands it one key press. Where the page cannot take the
    // focus (no view, the window not shown) the key goes to whatever control of the
    // program has the keyboard focus, and the answer is false.
    bool sendKeyToPage(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // One key press to the control of this window that has the focus (the page when none).
    void sendKeyToFocusedControl(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);

    // "<&Go": opens the text of the address field (the refused schemes say so instead).
    void go_Click();
    // Esc and "B&eende": cue "Tschuess", the hub comes up, the window goes.
    void CloseBrowser();

    // The most pop-up windows open at a time; a page asking for more gets none.
    static constexpr int kMaxPopups = 20;
    // The pop-up windows open now.
    static QList<Browser1B *> popups();
    bool isPopup() const { return m_popup; }

    // The program's command line as the window reads it at load (its arguments after the
    // program's name, joined by blanks); tests set their own.
    static QString commandLine();
    static void setCommandLine(const QString &line);

    // The page layout the pages print with, chosen in "Seite &einrichten": one for the
    // process, shared by every browser window and kept when the window goes; an invalid
    // layout (until the first choice) prints on the printer's own.
    static QPageLayout pageLayout();
    static void setPageLayout(const QPageLayout &layout);

    // The help sentence when a typed address is refused.
    static const QString kRefusedAddress;
    // Said (shown in the status line and spoken) when a page is not opened because the
    // program is offline.
    static const QString kOfflineRefused;
    // The help sentence when a page asks for one pop-up window too many.
    static const QString kTooManyWindows;
    // The message shown where the page would be when no web view can be made; said by the
    // hub where the engine could not make the window's view.
    static const QString kNoWebView;
    // Said by the hub where the engine of the window's page ended: the window closes.
    static const QString kEngineEnded;

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;
    void resized() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow(WebView *view);
    void buildMenuBar();
    void wireNavigation();
    void wireAddressBar();
    void buildKeyButtons();
    // A button of a column that code or its access key presses, never Tab: at top, which
    // moves on by 300 twips for the next one.
    forms::CommandButton *addColumnButton(const char *name, const char *caption, int left, int &top);
    void connectView();
    // The progress rule of the address bar's progress bar.
    void progressChange(int progress, int maximum);
    void openPopup(WebView *view);
    // The engine of this window's page ended: the window goes, and the hub says so.
    void engineEnded(bool made);
    void savePage();
    void savePageText();
    // The page's HTML (html) or its text into a file the user names.
    void savePageAs(bool html);
    void printPage();
    void setUpPage();
    void dropFiles(const QList<QUrl> &urls);

    bool m_popup = false;
    QString m_lastChosenFile; // the open dialog's last choice
    // The web view's place between two resizes (the pop-up rule shortens it).
    int m_viewBottomGapTwips = 0;

    // reading aloud (Browser1BReading.cpp)
public:
    forms::CommandButton *TPlay;      // "TPla&y": Play
    forms::CommandButton *TPause;     // "&A": pause the speech page
    forms::CommandButton *TStop;      // "&Q": stop it
    forms::CommandButton *Tweiter;    // "&W": continue
    forms::CommandButton *Tnoch;      // "&N": again
    forms::CommandButton *Tzwisch;    // "Z": read the clipboard aloud
    forms::CommandButton *play1;      // Play (the Morse unit)
    forms::CommandButton *play2Alles; // the paste way, whole page (the Morse unit)
    forms::CommandButton *lese1;      // paste way: copy the marked part
    forms::CommandButton *ALLESLESEN; // paste way: mark and copy the whole page
    forms::CommandButton *einfuegen;  // paste the clipboard text into Text1S
    forms::CommandButton *speicher1;  // write Text1S to Datei1 and speak it
    forms::CommandButton *speicher2;  // the same
    forms::MultiLineTextBox *Text1S;  // the paste way's text
    forms::Image *Picture1S;          // left Play picture: click the marked part, double click all
    forms::Image *Picture2S;          // under Picture1S: the second click of a double click
    talvek::Timer *Timer4;            // 100 ms: einfuegen
    talvek::Timer *Timer5;            // 500 ms: speicher1
    talvek::Timer *Timer6;            // 1000 ms: shows Picture1S again
    talvek::Timer *Timer7;            // 500 ms: speicher2
    // The reading pictures of the strip: Stop, Play, Pause, Weiter, Nochmal, clipboard.
    forms::Image *Image1, *Image2, *Image3, *Image4, *Image5, *Image7;
    forms::MenuItem *mnuPlay = nullptr; // "&Play   F9" (the menu "&Sprechen")

    // Reads the marked part of the page aloud, or the whole page when nothing is marked.
    void Play();
    // Reads the clipboard's text aloud (zwisch, F7).
    void SpeakClipboard();
    // Puts the marked part, or else the whole page, on the clipboard as text (after
    // emptying it); done runs when the copy has arrived or could not be made.
    void CopySelectionOrPage(std::function<void()> done);
    // One read of the clipboard's text into TextC; false when it offered no text.
    bool CaptureClipboardText();
    // Writes TextC to Datei1 in the current folder; false (after the message) when it cannot.
    bool WriteSpeechFile();
    // Clicks an element of the speech page; a click on a page that is not there yet waits
    // for it.
    void clickSpeechPage(const QString &element);

    // The view whose page is read (made with the window's web view factory when none is set).
    WebView *readingView();
    void setReadingView(WebView *view) { m_readingView = view; }

    // How long a copy of the page may take to reach the clipboard.
    static constexpr int kCopyTimeoutMs = 1000;
    // Said through the help sentence when there was nothing to read.
    static QString nothingToReadSentence();

private:
    void buildReading();
    void speechPageReady();
    void speakTextC(bool captured);
    bool writeDatei1(const QString &text);

    WebView *m_readingView = nullptr;
    bool m_readingViewMade = false;
    quint64 m_copyRequest = 0;
    QStringList m_pendingClicks;

    // favourites and the volume sliders (Browser1BFavourites.cpp)
public:
    // The favourites frame (hidden at load, over the page): the volume sliders "L" and "R"
    // with their labels, "E&infügen v", "&Löschen", the list of favourites and "&X".
    forms::Frame *frmFavoriten;
    forms::Label *LabelL, *LabelR, *LabelLautstaerke;
    QScrollBar *HScroll2, *HScroll1; // "L" and "R": 0 loudest, 32767 silent
    forms::CommandButton *Command2F, *Command3F, *FavoEnde;
    forms::ListBox *lstFavoriten;
    forms::Image *Picture6; // the strip's picture that opens the frame

    // The Favorites folder: the setting kFavouritesSetting (a path; relative to the program
    // folder), by default the folder "Favoriten" in the program folder.
    static const QString kFavouritesSetting;
    static QString favouritesFolder();
    // The favourite's file of a name: the Favorites folder, the name and ".url"; "" for a
    // name that cannot name a file in that folder (validFavouriteName).
    static QString favouriteFile(const QString &name);
    // A name that names a file inside the folder and that the list would show: not empty,
    // no "/", "\", <>:"|?*, no control character, not beginning with ".", and short
    // enough for a file name with ".url".
    static bool validFavouriteName(const QString &name);

    // Shows the frame and stretches the list to nearly its bottom edge.
    void openFavourites();
    // Reads the Favorites folder again and fills the list from it.
    void FillFavoritesList();
    // Opens the favourite of the selected row in the page.
    void openSelectedFavourite();
    // Asks for a name and an address and writes the favourite's file.
    void addFavourite();
    // Deletes the selected row's file.
    void deleteFavourite();
    // The volume pair the sliders give (common::SliderVolumeWord).
    quint32 volumeWord() const;

private:
    void buildFavourites();
    void loadFavourites();
    // Set by a slider's move, taken back by the volume timer's tick that applies it.
    bool m_volumeMoved = false;

    // links and the field under the pointer (Browser1BLinks.cpp)
public:
    // Hidden under the page view, reached by their access keys, by Tab and by other units:
    // gastlink1 (the send unit), BrowserOE and OFFNEK2 (also on taking the focus) open the
    // channel links; HinzLi (Alt+C) speaks the link under the pointer, neueseite writes it,
    // LinkAd (Alt+X) opens it two seconds later (Timer2 presses Mausauf), CmdEinlesen3
    // opens the link file; HinzuMaus (Alt+V) speaks the field under the pointer through
    // List1 and TextSpeichernLink.
    forms::CommandButton *gastlink1, *BrowserOE, *OFFNEK2, *HinzLi, *neueseite, *LinkAd, *Mausauf, *CmdEinlesen3,
        *HinzuMaus, *TextSpeichernLink;
    // The element under the pointer: tag name, name, type, value (locked).
    forms::TextBox *Text2M, *Text6M, *Text4M, *Text9M;
    forms::ListBox *List1;

    // Opens the last field of "K1.txt" / "K2.txt" (current folder); channel 1 or 2.
    void OpenChannel1Link() { openChannelLink(1); }
    void openChannelLink(int channel);
    // The pointer entered an element of the page (the view's elementHovered).
    void HTML_onmouseover(const QString &tag, const QString &name, const QString &type, const QString &value);

    // The fields of a file read by the list-input rules (a field ends at a comma or a line
    // end, blanks and empty lines before it are skipped, a quoted field keeps its commas
    // and loses its quotes) into fields; false when the file cannot be read.
    static bool readInputFields(const QString &path, QStringList *fields);
    // The help sentence when a received address is not opened.
    static const QString kRefusedChannelAddress;
    // Delay of "LinkAd&X".
    static constexpr int kLinkDelayMs = 2000;

private:
    void buildLinks();
    bool writeLinkFile();
    void armLinkOpening();
    void openLinkFile();

    // translator frames and the web translator (Browser1BTranslator.cpp)
public:
    // The web translator's page: the service's host and "/translate_t" where a host is
    // set, the suite's own translation page where none is.
    static QUrl webTranslatorAddress();
    // The web translator's service name (setting WebTranslatorName, "Wörterbuch" when
    // unset) and host (setting WebTranslatorHost, none when unset).
    static QString webTranslatorName();
    static QString webTranslatorHost();

    // "[ Web -Translator ]": marked text into the whole-text translator (transDE and
    // transED above move into it).
    forms::Frame *Frame1;
    forms::Label *Label9;  // over the caption: shows the translator window
    forms::Label *Label5;  // "[ Beende ]"
    forms::MultiLineTextBox *TextDE, *TextED; // below the frame's edge: the pasted text
    forms::CommandButton *Textueber1;
    talvek::Timer *Timer8, *Timer9; // paste into TextDE / TextED

    // The web translator's frame: marked text into the yellow send field Text2, sent as
    // Gast, User 1 or User 2 through the send unit, or read aloud.
    forms::Frame *Frame2;
    forms::Label *Label7, *Label6, *Label9T2, *Label8;
    forms::CommandButton *transG1, *alsgastsenden, *alsuser2sendn, *alsuser1senden, *stimmMuster, *welcheOpti;
    forms::MultiLineTextBox *Text2;
    forms::ListBox *List2;
    QList<forms::OptionButton *> Option1; // "Option1(0)" to "Option1(5)"
    talvek::Timer *Timer10; // paste into Text2

    // The menu "Translate".
    forms::MenuItem *Translator, *WebTranslator, *Textuebersetzer;

    // The window's own scale: twips per unit across and down.
    static constexpr double kTwipsPerUnitAcross = 0.7805117;
    static constexpr double kTwipsPerUnitDown = 0.764543;
    static int unitsAcrossToTwips(int units);
    static int unitsDownToTwips(int units);
    // Frame2's left by chosen option (units); its heights (twips at load, units after
    // "[Text]" and " zu").
    static constexpr int kFrame2Lefts[6] = {0, 590, 5040, 6040, 7920, 11420};
    static constexpr int kFrame2LoadHeightTwips = 975, kFrame2OpenUnits = 2020, kFrame2ClosedUnits = 1236;
    // The delay between the copy and the paste.
    static constexpr int kPasteDelayMs = 500;
    // transED's message where the page cannot be copied from.
    static const QString kCopyFailed;

private:
    void buildTranslatorFrames();
    void wireTranslatorFrames();
    void loadTranslatorFrames();
    // Gives the page the focus and copies its marked text; false where the page cannot
    // take the focus (no view, the window not shown).
    bool copyMarkedText(talvek::Timer *paste);
    // The paste at the timer's tick: the clipboard's text into field, only when the
    // clipboard changed after the copy.
    void pasteMarkedText(talvek::Timer *paste, forms::MultiLineTextBox *field);
    void handToTranslator(bool german);
    enum class SendRole { Gast, User1, User2 };
    void sendText2(SendRole role);
    void readText2();
    void placeFrame2();
    void openWebTranslator();

    // Changes of the clipboard counted from the window's making (each paste timer keeps
    // the count of its copy).
    quint64 m_clipboardChanges = 0;

    // size presets, pointer regions, remote keys, web links (Browser1BLayouts.cpp)
public:
    // Size presets of the picture strip ("T", the small and the large picture) and of the
    // menu item P800600 (the member mnuPixel); each plays its cue and sets the window's place.
    forms::Label *Label1;                       // "T": small, with the address bar
    forms::Image *Picture2, *Picture1;          // small, large
    static constexpr forms::Place kPresetText{0, 0, 5750, 1275};
    static constexpr forms::Place kPresetSmall{0, 0, 5750, 1700};
    static constexpr forms::Place kPresetLarge{0, 0, 12000, 9300};
    // The full-screen switch ("vollbild", the member mnuVollbild; F11; VOLBIL): maximised,
    // the page over the strip and the address bar and 917 twips below the client area.
    void fullScreenSwitch();
    bool isFullScreenView() const { return m_fullScreen; }
    // The page view's full-screen growth below the client area (1200 units down).
    static constexpr int kFullScreenExtraTwips = 917;
    // The page view's place: its top at the lower edge of the address bar (600 + 300 twips;
    // the window's own scale would put it 1098 units down, 839 twips, over the lower part of
    // the address field and "<&Go"); its bottom 2 units (2 twips) above the client area's,
    // after a pop-up (until the next resize) 1200 units above the bottom less those 61 twips:
    // the client height less 902 (978) twips.
    static constexpr int kViewTopTwips = 900;
    static constexpr int kViewGapTwips = 902;
    static constexpr int kPopupViewGapTwips = 978;

    // The six regions under the page view that the pointer can be kept in, and the keys
    // that keep it there (Alt+4..9) or free it (Alt+3).
    forms::PictureBox *Picture2M, *Picture3M, *Picture4M, *Picture5M, *Picture6M;
    forms::CommandButton *Mausfrei, *MausKlick, *Mausein2, *Mauein3, *Mauein7, *Mauein8, *Mauein9;
    // Alt+T: the address field takes the focus; Alt+F: the page.
    forms::CommandButton *TextF, *browserF;
    // In the bottom band: the pointer moving over it closes the window.
    forms::CommandButton *popZu2Maus;
    // The black strip over the address field: the pointer coming over it plays "adress".
    forms::CommandButton *wav;

    // The menu "Web-Links": seven sites by their settings (caption and address).
    struct WebLink {
        QString captionKey, addressKey; // keys of the [Program] settings
        QString caption;                // the setting, or the default
        QUrl address;                   // the same; empty where the address is refused
    };
    static QList<WebLink> webLinks();
    QList<forms::MenuItem *> webLinkItems;
    // The item of the list above that opens the web translator (its address is the
    // translator's, not a setting of the list).
    static constexpr int kWebTranslatorLink = 5;

private:
    void buildLayouts();
    void loadLayouts();
    void applyPreset(const QString &cue, bool showFirst, const forms::Place &place);
    void placeViewFullScreen();
    void confineTo(forms::PictureBox *region);
    bool m_fullScreen = false;
    bool m_overWav = false;

    // Frames that lie over the web view (raised above it once the window is built).
    QList<QWidget *> m_overView;
};

} // namespace talvek::browser
