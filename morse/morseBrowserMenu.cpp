// The browser menu Frame5B: large buttons that drive the talking browser Browser1B, most
// of them by pressing its hidden key buttons (a key into the page). The menu lies below
// the window until "WB", "WBM", "Befehle:", a click on its background or a command word
// moves it into view; its "zu" parks it again and puts the window back. Also here: the
// red strip that says no browser is open (shown by the browser's Enter when the page
// cannot take the key), the help pages' buttons, copy and paste through the clipboard,
// the letter's "Markieren" and "Zeilenanfang".
//
// A press on a control of the browser creates the browser hidden when it is not open;
// its page then cannot take the focus and the key goes to whatever has the focus.

#include "morse/morse.h"

#include "browser/Browser1B.h"
#include "morse/BrowserPress.h"
#include "browser/WebView.h"
#include "clock/Timer.h"
#include "common/Helpers.h"
#include "forms/Look.h"
#include "forms/OneShot.h"
#include "pages/PageHost.h"

#include <QApplication>
#include <QKeyEvent>

namespace talvek::morse {

using namespace talvek::forms;
using browser::Browser1B;

namespace {



// A key press handed to the control that has the keyboard focus once the running handler
// has returned.
void keyToFocus(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    const QString text = key == Qt::Key_Return && mods == Qt::NoModifier ? QStringLiteral("\r") : QString();
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}

Browser1B &browser() { return browserWindow(); }
void focusPage() { browser().focusView(); }
void showBrowser() { forms::show<Browser1B>(); }

} // namespace

void morse::wireBrowserMenu()
{
    // --- places of the menu ---
    // The menu at the window's top, the command field beside it.
    const auto menuToTop = [this] {
        step([&] { moveTo(Frame5B, 0, 480); });
        step([&] { moveTo(Text1Be, 2400, 120); });
    };
    // The window's place and outer size, in twips, as one step.
    const auto placeWindow = [this](int left, int top, int height, int width) {
        step([&] {
            moveWindow(left, top);
            setOuterHeight(height);
            setOuterWidth(width);
        });
    };
    on(Frame5B, &Frame::Click, menuToTop);
    on(Frame5B, &Frame::DblClick, [this] {
        step([&] { moveTop(Frame5B, 7800); });
        step([&] { moveTo(Text1Be, 0, 2520); });
    });
    // "zu" runs on every button press on it and again on its click.
    const auto closeMenu = [this, placeWindow] {
        step([&] { moveTo(Frame5B, 0, 8640); });
        step([&] { moveTo(Text1Be, 0, 2520); });
        placeWindow(0, 2000, 4845, 9855);
        step([&] { MouseToMorseKey(); });
    };
    on(menuezu, &CommandButton::MouseDown, closeMenu);
    on(menuezu, &CommandButton::Click, closeMenu);
    on(wb1, &CommandButton::Click, [this, menuToTop, placeWindow] {
        // The window becomes a small bar in the top left corner: the menu and the command field.
        step([] { showBrowser(); });
        menuToTop();
        placeWindow(0, 0, 2100, 5070);
        step([&] { mausauswahl->press(); });
    });
    on(wbmenue1, &CommandButton::Click, [this] { moveTop(Frame5B, 888); });

    // --- the help pages ---
    setBackColor(befehlebutt, bgr(0x0080C0FF));
    on(Alphabet, &CommandButton::Click, [] { openProgramPage(QStringLiteral("hilfe/Morsealphabet.htm")); });
    on(befehlebutt, &CommandButton::Click, [this] {
        openProgramPage(QStringLiteral("hilfe/morsebefehle.html"));
        step([&] { moveTop(Frame5B, 888); });
        step([&] { mauswahl3->press(); });
    });

    wireBrowserButtons();
}

void morse::wireBrowserButtons()
{
    // --- buttons that press the browser's controls ---
    on(webbrowser, &CommandButton::Click, [] { showBrowser(); });
    on(browserZu, &CommandButton::Click, [] { browser().PopZu->press(); });
    on(LOESCHEN, &CommandButton::Click, browserPress(&Browser1B::LOESCHEN, FocusButton));
    on(ausdrucken, &CommandButton::Click, browserPress(&Browser1B::ausdrucken, FocusButton));
    on(nachoben, &CommandButton::Click, [this] {
        // Scrolling up switches to collecting for the letter.
        step([&] { Option1[1]->setValue(true); });
        step([] { showBrowser(); });
        step([] { focusPage(); });
        step([] { showBrowser(); });
        step([] { browser().nachoben->press(); });
    });
    on(nachunten, &CommandButton::Click, [this] {
        step([] { browser().nachunten->press(); });
        Timer9->setEnabled(false);
    });
    on(enter1, &CommandButton::Click, browserPress(&Browser1B::enter1, FocusButton));
    on(rueggaengig, &CommandButton::Click, browserPress(&Browser1B::rueggaengig, FocusPage | FocusButton));
    on(anfang, &CommandButton::Click, browserPress(&Browser1B::anfang, FocusPage));
    on(VOR, &CommandButton::Click, browserPress(&Browser1B::VOR, FocusPage | FocusButton));
    on(zurck1, &CommandButton::Click, browserPress(&Browser1B::zurck1, FocusPage));
    on(play1, &CommandButton::Click, browserPress(&Browser1B::play1, FocusPage | FocusButton));
    on(play2Alles, &CommandButton::Click, browserPress(&Browser1B::play2Alles, FocusPage | FocusButton));
    on(play1Stop, &CommandButton::Click, [] { browser().Sprecher->click(QStringLiteral("stop")); });
    on(wbadress, &CommandButton::Click, [this] {
        // The collected text as it stands, line breaks and all.
        const QString text = Label4->caption();
        step([&] { browser().Text1->setText(text); });
        step([] { browser().Go->press(); });
        step([] { showBrowser(); });
    });

    // The favourites of the browser: its frame closed, or opened with the list stretched
    // as the browser's own menu item does; once it is open, each press steps the list on
    // by one row (Down into the focused list), which opens that favourite.
    on(fx, &CommandButton::Click, [] { browser().frmFavoriten->hide(); });
    on(wbfavo, &CommandButton::Click, [] {
        Browser1B &b = browser();
        // The list takes the focus (and the next entry) only while its frame is shown. The
        // key goes to the list itself, also where the browser is not the active window and
        // the program's focus lies elsewhere.
        if (b.frmFavoriten->isVisible()) {
            b.lstFavoriten->setFocus();
            QCoreApplication::postEvent(b.lstFavoriten, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
            QCoreApplication::postEvent(b.lstFavoriten, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier));
        }
        b.openFavourites();
    });
    on(wbfavo, &CommandButton::MouseDown, [](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
        if (button == Qt::RightButton)
            browser().frmFavoriten->hide();
    });

    // Copy and paste 200 ms after the click; a second click within that time restarts the
    // wait, so one copy or paste follows.
    on(wbkopie, &CommandButton::Click, [this] { arm(Timer32, 200); });
    on(wbeinfuegen, &CommandButton::Click, [this] { arm(Timer33, 200); });
    onceOnTick(*this, Timer32, [this] {
        step([] { showBrowser(); });
        step([] {
            if (browser().BrowserW)
                browser().BrowserW->copySelection();
        });
    });
    onceOnTick(*this, Timer33, [this] {
        step([] { showBrowser(); });
        step([] { browser().sendKeyToFocusedControl(Qt::Key_V, Qt::ControlModifier); });
    });

    // "Maus": a dot on any button, a dash (replacing the dot) on the right one.
    on(Command12, &CommandButton::MouseDown, [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
        step([&] { punkt1_Click(); });
        if (button == Qt::RightButton)
            step([&] { strich_Click(); });
    });

    // The red strip: every move of the pointer over it is one Enter for the focused control.
    Picture1->setMouseTracking(true);
    on(Picture1, &PictureBox::MouseMove, [] { keyToFocus(Qt::Key_Return); });
    on(Timerwbachtung, &talvek::Timer::timeout, [this] {
        Picture1->hide();
        Timerwbachtung->setEnabled(false);
    });

    // The letter's line buttons.
    on(zeilemarkiren, &CommandButton::Click, [this] {
        step([&] { Text7->setFocus(); });
        keyToFocus(Qt::Key_End, Qt::ShiftModifier);
    });
    on(zeilenanfang, &CommandButton::Click, [this] {
        step([&] { Text7->setFocus(); });
        keyToFocus(Qt::Key_Home);
    });
}

} // namespace talvek::morse
