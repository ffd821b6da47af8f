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

    // Opens an address or a local path in the web view (other units: BrowserW.Navigate).
    void navigate(const QString &address);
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

    // The help sentence when a typed address is refused.
    static const QString kRefusedAddress;
    // The help sentence when a page asks for one pop-up window too many.
    static const QString kTooManyWindows;

protected:
    void load() override;
    void keyDown(forms::KeyArgs &k) override;
    void resized() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow(WebView *view);
    void wireNavigation();
    void buildKeyButtons();
    void connectView();
    // The progress rule of the address bar's progress bar.
    void progressChange(int progress, int maximum);
    void openPopup(WebView *view);
    // The address field's text as a URL; an empty URL for an empty text.
    QUrl urlOf(const QString &address) const;
    void savePage();
    void savePageText();
    void printPage();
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
    // (members of the favourites frame go here)
private:
    void buildFavourites();
    void loadFavourites();

    // links and the field under the pointer (Browser1BLinks.cpp)
public:
    // (members of the links and the field capture go here)
private:
    void buildLinks();

    // translator frames and the web translator (Browser1BTranslator.cpp)
public:
    // The web translator's page: the service's host and "/translate_t" where a host is
    // set, the suite's own translation page where none is.
    static QUrl webTranslatorAddress();
    // (members of the translator frames go here)
private:
    void buildTranslatorFrames();
    void loadTranslatorFrames();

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
