#pragma once
// The talking browser window. So far only what the hub and the help window reach: the
// window itself and the clipboard read-aloud (`zwisch`, its buffer `TextC` and its hidden
// speech page).

#include "forms/Form.h"

#include <functional>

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

    forms::CommandButton *zwisch; // reads the clipboard aloud
    forms::TextBox *TextC;        // the text to speak
    pages::PageHost *Sprecher;    // hidden speech page "sprech.htm"

    // The most a clipboard copy takes over.
    static constexpr int kMaxClipboardChars = 32767;

protected:
    void load() override;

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
};

} // namespace talvek::browser
