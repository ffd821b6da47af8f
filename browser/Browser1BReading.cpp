// Reading aloud in the talking browser: the marked part of the page or the whole page, and
// the clipboard, through the window's own speech page "sprech.htm" and its hand-off file
// Datei1; the paste way under its timers; the hidden buttons with their access keys.

#include "browser/Browser1B.h"

#include "browser/WebView.h"
#include "clock/Clock.h"
#include "clock/Timer.h"
#include "common/ClipboardHook.h"
#include "common/HelpSink.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Dialogs.h"
#include "forms/OneShot.h"
#include "pages/PageHost.h"

#include <QClipboard>
#include <QStyle>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>

#include <memory>

namespace talvek::browser {

namespace {
// The reading pictures are the suite's speech buttons (drawn at build time): light symbols
// on a dark face, readable on the strip's black, as in the hub and the help window.
QImage readingPicture(const char *file)
{
    // QImage raises no error for a file it cannot read: the picture is then simply a null image.
    return QImage(files::programFile(QStringLiteral("pictures/") + QLatin1String(file)));
}
} // namespace

using namespace talvek::forms;

namespace {

const QString kSpeechPage = QStringLiteral("sprech.htm");
const QString kWriteProtected = QStringLiteral("Achtung : Schreibschutz entfernen [Datei1]!");

QClipboard *clipboard()
{
    return QGuiApplication::clipboard();
}

// False also when there is no clipboard, no data or an empty text, so a change that merely empties
// the clipboard does not pass for a finished copy.
bool clipboardHasText()
{
    const QClipboard *cb = clipboard();
    const QMimeData *data = cb ? cb->mimeData() : nullptr;
    return data && data->hasText() && !data->text().isEmpty();
}


} // namespace

QString Browser1B::nothingToReadSentence()
{
    return QStringLiteral("Nichts zum Vorlesen gefunden!");
}

// Expects zwisch to exist already. The hidden buttons are made before the pictures and menu
// entries, because those capture the button pointers by value when they are built.
void Browser1B::buildReading()
{
    // The first six lie behind the web view, reached by their access keys.
    const auto hidden = [this](const char *name, const QString &caption, int top) {
        return addButton(QString::fromLatin1(name), caption, {4680, top, 975, 255}, {.tabStop = false});
    };
    TPlay = hidden("TPlay", QStringLiteral("TPla&y"), 1200);
    TPause = hidden("TPause", QStringLiteral("&A"), 1464);
    TStop = hidden("TStop", QStringLiteral("&Q"), 1728);
    Tweiter = hidden("Tweiter", QStringLiteral("&W"), 1992);
    Tnoch = hidden("Tnoch", QStringLiteral("&N"), 2256);
    Tzwisch = hidden("Tzwisch", QStringLiteral("Z"), 2520);

    // Pressed by code only.
    const auto invisible = [this](const char *name, const char *caption, int top) {
        return addButton(QString::fromLatin1(name), QString::fromLatin1(caption), {12600, top, 1200, 375},
                         {.tabStop = false, .visible = false});
    };
    play1 = invisible("play1", "play1", 2640);
    play2Alles = invisible("play2Alles", "play2Alles", 3120);
    lese1 = invisible("lese1", "lese1", 3600);
    ALLESLESEN = invisible("ALLESLESEN", "ALLESLESEN", 4080);
    einfuegen = invisible("einfuegen", "einfuegen", 4560);
    speicher1 = invisible("speicher1", "speich", 5040);
    speicher2 = invisible("speicher2", "speicher2", 5520);

    // Staging field of the paste way: einfuegen fills it from the clipboard, and speicher1 or
    // speicher2 hands its content to Datei1. The direct way through Play uses TextC instead.
    Text1S = addMultiLineTextBox(QStringLiteral("Text1S"), QString(), {9840, 3120, 1935, 2175}, {.tabStop = false});
    Text1S->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1S->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1S->setLineWrapMode(QPlainTextEdit::NoWrap);

    // The left Play picture tells a click from a double click by hiding itself: the second
    // click lands on Picture2S beneath it.
    Picture2S = addImage(QStringLiteral("Picture2S"), {0, 0, 495, 615});
    Picture1S = addImage(QStringLiteral("Picture1S"), {0, 0, 495, 690},
                         {.tip = QStringLiteral("Play mit Doppelklick ganze Seite vorlesen "),
                          .help = QStringLiteral("Play: Bei Klick den markierten Bereich vorsprechen . Mit Doppelklick die ganze Seite vorlesen :")});
    Picture1S->setPicture(readingPicture("play.png"));
    Picture1S->setStretch(true);
    // Both pictures start at the same corner and this one is the taller (690 against 615), so
    // while it is shown it takes the clicks and Picture2S gets none.
    Picture1S->raise();
    common::ShowHelpOnMouseMove(Picture1S);

    Timer4 = addTimer(QStringLiteral("Timer4"));
    Timer5 = addTimer(QStringLiteral("Timer5"));
    Timer6 = addTimer(QStringLiteral("Timer6"));
    Timer7 = addTimer(QStringLiteral("Timer7"));

    on(zwisch, &CommandButton::Click, [this] { SpeakClipboard(); });
    on(Tzwisch, &CommandButton::Click, [this] { SpeakClipboard(); });
    on(TPlay, &CommandButton::Click, [this] { Play(); });
    on(play1, &CommandButton::Click, [this] { Play(); });
    // These four need no text and write no file: they pass the name of an element to the speech
    // page, and the click there does the work.
    on(TStop, &CommandButton::Click, [this] { clickSpeechPage(QStringLiteral("stop")); });
    on(TPause, &CommandButton::Click, [this] { clickSpeechPage(QStringLiteral("Pause")); });
    on(Tweiter, &CommandButton::Click, [this] { clickSpeechPage(QStringLiteral("Weiter")); });
    on(Tnoch, &CommandButton::Click, [this] { clickSpeechPage(QStringLiteral("Nochmal")); });

    // The reading pictures of the strip and the menu "&Sprechen": each does as its hidden button.
    const auto picture = [this](const char *name, int left, const char *tip, const char *help, const char *file,
                                CommandButton *does) {
        Image *image = addImage(QLatin1String(name), {left, 0, 600, 585},
                                {.tabStop = false, .tip = QString::fromUtf8(tip), .help = QString::fromUtf8(help)});
        image->setPicture(readingPicture(file));
        image->setStretch(true);
        common::ShowHelpOnMouseMove(image);
        // Pressing the hidden button instead of repeating its action keeps picture, menu entry and
        // access key on the same path.
        on(image, &Image::Click, [does] { does->press(); });
        return image;
    };
    Image3 = picture("Image3", 480, "Pause Sprache", "Pause vorsprechen:", "pause.png", TPause);
    Image1 = picture("Image1", 1150, "Stop Sprache", "Stop vorsprechen:", "stop.png", TStop);
    Image4 = picture("Image4", 1800, "Weiter sprechen", "Weiter vorsprechen:", "weiter.png", Tweiter);
    Image5 = picture("Image5", 2520, "Nochmal sprechen", "Nochmals vorsprechen:", "nochmal.png", Tnoch);
    Image7 = picture("Image7", 3480, "Zwischenablage vorsprechen ! [F7]", "Zwischenablage vorlesen:", "clipboard.png",
                     Tzwisch);
    Image2 = picture("Image2", 11100, "Bei klick Seite vorsprechen ( oder die Markierung ).",
                     "Play. Bei Klick Seite vorsprechen oder nur den markierten Bereich:", "play.png", TPlay);
    // Without this menu the entries are left out and mnuPlay is not set here; buttons and pictures
    // work all the same.
    if (mnuSprechen) {
        const auto item = [this](const char *name, const char *caption, CommandButton *does) {
            MenuItem *m = mnuSprechen->addItem(QLatin1String(name), QString::fromUtf8(caption));
            on(m, &MenuItem::Click, [does] { does->press(); });
            return m;
        };
        mnuPlay = mnuSprechen->addItem(QStringLiteral("mnuPlay"), QStringLiteral("&Play   F9"));
        // Play does not go through TPlay like the entries below: the page gets the focus first,
        // then reading starts.
        on(mnuPlay, &MenuItem::Click, [this] {
            focusView();
            Play();
        });
        item("mnuPause", "P&ause", TPause);
        item("mnuStop", "S&top", TStop);
        item("mnuWeiter", "&Weiter", Tweiter);
        item("mnuNochmal", "&Nochmal", Tnoch);
        item("mnuZwischenablage", "&Zwischenablage", Tzwisch);
    }

    // The paste way.
    on(Picture1S, &Image::Click, [this] {
        // For a single click: copy at 0 ms, paste into Text1S at 100, write and speak at 500,
        // picture back at 1000. A second click within that second finds this picture hidden and
        // reaches Picture2S, which starts the whole-page reading and shows the picture again at
        // once.
        lese1->press();
        Picture1S->hide();
        arm(Timer6, 1000);
    });
    const auto readWholePage = [this] {
        ALLESLESEN->press();
        Picture1S->show();
    };
    on(Picture2S, &Image::Click, readWholePage);
    on(play2Alles, &CommandButton::Click, readWholePage);
    on(lese1, &CommandButton::Click, [this] {
        if (WebView *v = readingView())
            v->copySelection();
        // The view copies asynchronously, so the paste waits 100 ms and the speaking 500. Timer4
        // has to stay the shorter one, or Text1S would be written out before the new text is in
        // it.
        arm(Timer4, 100);
        arm(Timer5, 500);
    });
    on(ALLESLESEN, &CommandButton::Click, [this] {
        // Emptied at once, so that text from an earlier reading is gone before the page's text is
        // pasted.
        Text1S->setText(QString());
        if (WebView *v = readingView()) {
            v->selectAll();
            v->copySelection();
        }
        arm(Timer4, 100);
        // Same timing as lese1, but Timer7 ends in speicher2, while Timer4 and its paste step are
        // shared by both.
        arm(Timer7, 500);
    });
    on(einfuegen, &CommandButton::Click, [this] {
        Text1S->setText(QString());
        Text1S->setFocus();
        Text1S->setText(common::ClipboardText());
    });
    // The click on "sprech" depends on the write: after a failed write Datei1 would not hold this
    // text.
    const auto speakText1S = [this] {
        if (writeDatei1(Text1S->text()))
            clickSpeechPage(QStringLiteral("sprech"));
    };
    on(speicher1, &CommandButton::Click, speakText1S);
    on(speicher2, &CommandButton::Click, speakText1S);

    onceOnTick(*this, Timer4, [this] { einfuegen->press(); });
    onceOnTick(*this, Timer5, [this] { speicher1->press(); });
    onceOnTick(*this, Timer6, [this] { Picture1S->show(); });
    onceOnTick(*this, Timer7, [this] { speicher2->press(); });
}

WebView *Browser1B::readingView()
{
    // Created at first need, hidden, and tried once: the flag is set before the factory is called,
    // so a factory that yields nothing is not asked again. Callers therefore have to expect null.
    if (!m_readingView && !m_readingViewMade) {
        m_readingViewMade = true;
        step([&] {
            m_readingView = WebViewFactory::current().create(this);
            if (m_readingView && m_readingView->widget())
                m_readingView->widget()->hide();
        });
    }
    return m_readingView;
}

void Browser1B::Play()
{
    // The copy may finish long after this method has returned, and the window can be gone by then;
    // the guarded pointer turns the late call into nothing.
    QPointer<Browser1B> self(this);
    CopySelectionOrPage([self] {
        if (self)
            self->speakTextC(self->CaptureClipboardText());
    });
}

// Takes the clipboard as it stands, without a copy from the page, and so needs no waiting.
void Browser1B::SpeakClipboard()
{
    speakTextC(CaptureClipboardText());
}

// Speaks what the capture brought. Without a new text nothing is spoken (TextC still holds
// the previous one): the help sentence says so.
void Browser1B::speakTextC(bool captured)
{
    if (!captured) {
        common::ShowHelpText(nothingToReadSentence());
        common::SpeakHelpText();
        return;
    }
    // If the write fails, writeDatei1 has already told the user, and the speech page is left
    // alone.
    if (WriteSpeechFile())
        clickSpeechPage(QStringLiteral("sprech"));
}

// Puts the marked text, or failing that the whole page's text, on the clipboard and then calls
// done. A request overtaken by a newer one never calls its done, so callers must not rely on it
// for clean-up.
void Browser1B::CopySelectionOrPage(std::function<void()> done)
{
    // The number tells late callbacks whether they still count. If the counter goes from 4 to 5
    // here and a second Play makes it 6, the callbacks of request 5 see the difference and stop.
    const quint64 request = ++m_copyRequest;
    // Runs done once, for the newest request only.
    const auto finish = [this, request, done] {
        if (request != m_copyRequest)
            return;
        // Raising the counter makes this request's remaining timeout and answers stale, so done
        // cannot run twice. It comes before done, so a new request started inside done keeps its
        // own number.
        ++m_copyRequest;
        done();
    };
    // Emptied first, so that text found later is not what the clipboard held before this request.
    if (QClipboard *cb = clipboard())
        step([&] { cb->clear(); });
    WebView *view = readingView();
    if (!view) {
        finish();
        return;
    }
    QPointer<WebView> pview(view);
    // The page's whole text onto the clipboard; nothing stays marked.
    const auto wholePage = [this, request, pview, finish] {
        // The timeout below calls this even when the copy has succeeded; the check then ends it
        // before the page is asked for its text.
        if (request != m_copyRequest)
            return;
        if (!pview) {
            finish();
            return;
        }
        // Covers a page that never answers: either the answer or this timeout finishes the
        // request, and the later one is stale.
        singleShot(kCopyTimeoutMs, this, finish);
        pview->toPlainText([this, request, finish](const QString &text) {
            if (request != m_copyRequest)
                return;
            // An empty page leaves the clipboard empty, but the request still finishes.
            if (QClipboard *cb = clipboard(); cb && !text.isEmpty())
                step([&] { cb->setText(text); });
            finish();
        });
    };
    if (view->selectedText().isEmpty()) {
        wholePage();
        return;
    }
    // The view copies asynchronously: wait for the clipboard to bring text.
    QClipboard *cb = clipboard();
    if (!cb) {
        finish();
        return;
    }
    // The handler must disconnect itself, yet its handle exists only once connect has returned.
    // Sharing the handle lets both the handler and the timeout reach it.
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = connect(cb, &QClipboard::dataChanged, this, [this, request, watch, finish] {
        if (request != m_copyRequest) {
            disconnect(*watch);
            return;
        }
        // A change without text is passed over and the wait goes on until text comes or the
        // timeout strikes.
        if (clipboardHasText()) {
            disconnect(*watch);
            finish();
        }
    });
    // If the selection brings no text in time, the whole page is read instead. That has a timeout
    // of its own, so the worst case lasts twice kCopyTimeoutMs.
    singleShot(kCopyTimeoutMs, this, [watch, wholePage] {
        disconnect(*watch);
        wholePage();
    });
    // Started last, with the watch already connected, so that even an immediate clipboard change
    // is noticed.
    step([&] { view->copySelection(); });
}

bool Browser1B::CaptureClipboardText()
{
    // Install and remove at once: one read.
    bool captured = false;
    step([&] { captured = common::ClipboardHook::readOnce({.text = {[this](const QString &t) { TextC->setText(t); }}}).text; });
    return captured;
}

bool Browser1B::WriteSpeechFile()
{
    return writeDatei1(TextC->text());
}

// Both ways of reading write this same file, so the text written last is the one it holds. False
// means the user has seen the message and nothing may be spoken.
bool Browser1B::writeDatei1(const QString &text)
{
    // Resolved against the current directory, not the program folder as the pictures are; a change
    // of working directory moves the hand-off file.
    const QString file = files::resolveIn(QDir::currentPath(), QStringLiteral("Datei1"));
    if (!files::writeSpeechQuotedFile(file, text)) {
        msgBox(kWriteProtected);
        return false;
    }
    return true;
}

// The speech page is loaded at the first click that needs it. If it is not there at once, the
// element's name is queued: Pause, Pause, sprech leaves Pause and sprech waiting, in that order.
void Browser1B::clickSpeechPage(const QString &element)
{
    if (!Sprecher->hasDocument()) {
        step([&] { Sprecher->load(kSpeechPage); });
        if (!Sprecher->hasDocument()) {
            // Not there yet: the click waits for the page (a repeated request once).
            if (!m_pendingClicks.contains(element))
                m_pendingClicks.append(element);
            return;
        }
        m_pendingClicks.removeAll(element); // this click serves the waiting one
        // Clicks that were waiting go first, then the present one.
        speechPageReady();
    }
    ClickPageElement(Sprecher, element);
}

void Browser1B::speechPageReady()
{
    if (!Sprecher->hasDocument())
        return;
    // The queue is emptied before the clicks are made, so a call that comes back here during a
    // click does not repeat them. Without a document the early return above keeps the queue as it
    // is.
    const QStringList pending = std::exchange(m_pendingClicks, {});
    for (const QString &element : pending)
        ClickPageElement(Sprecher, element);
}

} // namespace talvek::browser
