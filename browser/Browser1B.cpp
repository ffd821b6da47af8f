/*
 * Builds one browser window and runs its start, resizing, keys and closing. Both constructors go
 * through buildWindow, which makes the menus, controls and timers, puts in the web view or a
 * message label, has the other concerns add their controls, and only then sets the stacking order
 * and wires the navigation. load then opens the first pages and brings in the stored state. Keys
 * reach the page through sendKeyToPage and postKey, which queue them, so the page gets them after
 * the running handler has returned. The window goes through unload, either from CloseBrowser,
 * which plays a cue and shows the hub, or from the hidden button PopZu, which does neither.
 */
#include "browser/Browser1B.h"

#include "browser/WebView.h"
#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "files/TextFiles.h"
#include "clock/Timer.h"
#include "morse/morse.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "net/Offline.h"
#include "pages/PageHost.h"
#include "shell/Hub.h"

#include <QClipboard>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QDir>
#include <QGuiApplication>
#include <QProgressBar>
#include <QStyle>

namespace talvek::browser {

using namespace talvek::forms;

// buildWindow learns only that no view came back, not why, so the text covers either cause.
const QString Browser1B::kNoWebView = QStringLiteral(
    "Die Webseiten können hier nicht angezeigt werden: die Web-Ansicht fehlt auf diesem Rechner "
    "(Qt WebEngine) oder es gibt keinen Bildschirm für sie.");

namespace {
// The optional tells "no line set" from "an empty line set": an empty override still takes the
// place of the real arguments. It is returned by reference so that setCommandLine can assign
// through it.
std::optional<QString> &commandLineOverride()
{
    static std::optional<QString> line;
    return line;
}
} // namespace

// The null view makes buildWindow ask the factory for one.
Browser1B::Browser1B() { buildWindow(nullptr); }

// m_popup is set in the initialiser because buildWindow already reads it to decide on centring. A
// null popupView would be treated as in the other constructor: the factory is asked for a view.
Browser1B::Browser1B(WebView *popupView) : m_popup(true) { buildWindow(popupView); }

void Browser1B::buildMenuBar()
{
    mnuDatei = addMenu(QStringLiteral("mnuDatei"), QStringLiteral("&Datei"));
    mnuOeffnen = mnuDatei->addItem(QStringLiteral("mnuOeffnen"), QStringLiteral("&Öffnen"));
    mnuSeiteEinrichten = mnuDatei->addItem(QStringLiteral("mnuSeiteEinrichten"), QStringLiteral("Seite &einrichten"));
    mnuSpeichern = mnuDatei->addItem(QStringLiteral("mnuSpeichern"), QStringLiteral("Seite &Speichern"));
    mnuTextSpeichern = mnuDatei->addItem(QStringLiteral("mnuTextSpeichern"), QStringLiteral("Nur &Text speichern"));
    mnuOffline = mnuDatei->addItem(QStringLiteral("mnuOffline"), QStringLiteral("&Offline arbeiten"));
    mnuOffline->setCheckable(true);
    mnuBeende = mnuDatei->addItem(QStringLiteral("mnuBeende"), QStringLiteral("B&eende"));

    mnuBrowser = addMenu(QStringLiteral("mnuBrowser"), QStringLiteral("&Browser"));
    mnuFavoriten = mnuBrowser->addItem(QStringLiteral("mnuFavoriten"), QStringLiteral("&Favoriten öffnen"));
    mnuBrowser->addSeparator();
    mnuURL = mnuBrowser->addItem(QStringLiteral("mnuURL"), QStringLiteral("UR&L öffnen"));
    mnuDrucken = mnuBrowser->addItem(QStringLiteral("mnuDrucken"), QStringLiteral("&Drucken"));
    mnuStartseite = mnuBrowser->addItem(QStringLiteral("mnuStartseite"), QStringLiteral("St&artseite"));
    mnuAktualisieren = mnuBrowser->addItem(QStringLiteral("mnuAktualisieren"), QStringLiteral("A&ktualisieren"));
    mnuAbbrechen = mnuBrowser->addItem(QStringLiteral("mnuAbbrechen"), QStringLiteral("Abb&rechen"));
    mnuVorwaerts = mnuBrowser->addItem(QStringLiteral("mnuVorwaerts"), QStringLiteral("&Vorwärts"));
    mnuZurueck = mnuBrowser->addItem(QStringLiteral("mnuZurueck"), QStringLiteral("Z&urück"));

    mnuSprechen = addMenu(QStringLiteral("mnuSprechen"), QStringLiteral("&Sprechen"));

    mnuExtras = addMenu(QStringLiteral("mnuExtras"), QStringLiteral("&Extras"));
    mnuKanal1 = mnuExtras->addItem(QStringLiteral("mnuKanal1"), QStringLiteral("Link einlesen Kanal &1"));
    mnuKanal2 = mnuExtras->addItem(QStringLiteral("mnuKanal2"), QStringLiteral("Link einlesen Kanal &2"));
    mnuExtras->addSeparator();
    mnuPixel = mnuExtras->addItem(QStringLiteral("mnuPixel"), QStringLiteral("800x600 &Pixel"));
    mnuExtras->addSeparator();
    mnuDatum = mnuExtras->addItem(QStringLiteral("mnuDatum"), QStringLiteral("D&atum"));
    mnuWoerterbuch = mnuExtras->addItem(QStringLiteral("mnuWoerterbuch"), QStringLiteral("&Wörterbuch"));
    mnuExtras->addSeparator();
    mnuHilfe = mnuExtras->addItem(QStringLiteral("mnuHilfe"), QStringLiteral("&Hilfe"));
    // The F11 in the caption is plain text, set off by blanks; the key itself works because
    // keyDown presses this item.
    mnuVollbild = mnuExtras->addItem(QStringLiteral("mnuVollbild"), QStringLiteral("&Vollbild        F11"));
    mnuExtras->addSeparator();
    mnuWebLinks = mnuExtras->addItem(QStringLiteral("mnuWebLinks"), QStringLiteral("Web-Links"));

    mnuLupe = addMenu(QStringLiteral("mnuLupe"), QStringLiteral("&Lupe"));
    mnuZentrale = addMenu(QStringLiteral("mnuZentrale"), QStringLiteral("&Zentrale"));
    mnuTranslate = addMenu(QStringLiteral("mnuTranslate"), QStringLiteral("Translate"));
}

// The order matters. Control members such as Text1 and Timer1 have no initial value in the header,
// so nothing may use one before the line here that sets it. New controls must be made before the
// build step or wiring that needs them.
void Browser1B::buildWindow(WebView *view)
{
    setCaption(QStringLiteral("Sound-Sprach-Browser 1"));
    setKeyPreview(true);
    setPlace({0, 0, 11910, 8265});
    setCenteredOnFirstShow(!m_popup);
    // Menu bar (before the controls: their places count from below it).
    buildMenuBar();

    setAreaColor(clientArea(), colors::Black);

    // Reading aloud: the clipboard's text into TextC, spoken by the hidden speech page.
    TextC = addTextBox(QStringLiteral("TextC"), QString(), {12600, 0, 1200, 315}, {.tabStop = false});
    // The window starts 11910 twips wide, so controls placed at 12600 begin beyond its right edge
    // and are out of sight. They still work when code presses them, as keyDown does with this one
    // on F7.
    zwisch = addButton(QStringLiteral("zwisch"), QStringLiteral("zwisch"), {12600, 480, 1200, 375}, {.tabStop = false});
    Sprecher = add(new pages::PageHost, QStringLiteral("Sprecher"), {12600, 960, 2000, 1500}, {.tabStop = false});
    // The web translator's direction buttons, captions as designed until the whole-text
    // translator chooses another pair.
    transDE = addButton(QStringLiteral("transDE"), QStringLiteral("Deutsch-Englisch"), {12600, 2520, 1935, 375},
                        {.tabStop = false});
    transED = addButton(QStringLiteral("transED"), QStringLiteral("Englisch-Deutsch"), {12600, 2940, 1935, 375},
                        {.tabStop = false});

    // Behind the web view: the top band of the pointer regions, with the large stop button.
    Picture1M = addPictureBox(QStringLiteral("Picture1M"), {0, 960, 11895, 2055});
    // Places inside a picture box count from its own corner: 120 down in Picture1M, which starts
    // at 960, is 1080 in the window. The page starts at 960 too and covers it.
    ladenabbrechen = addButton(QStringLiteral("ladenabbrechen"), QStringLiteral("Ladevorgang abbrechen!"),
                               {120, 120, 4680, 615}, {.tabStop = false, .in = Picture1M});
    ladenabbrechen->setFont(windowFont(QStringLiteral("Tahoma"), 15.75, false));
    setBackColor(ladenabbrechen, bgr(0x008080FF));

    // Picture strip.
    const auto picture = [this](const char *name, int left, const char *tip, const char *help) {
        // The names are plain ASCII, but tips and help sentences hold umlauts in UTF-8. Read as
        // Latin-1, the "ü" of "Zurück" would come out as two wrong characters.
        return addImage(QLatin1String(name), {left, 0, 600, 585},
                        {.tabStop = false, .tip = QString::fromUtf8(tip), .help = QString::fromUtf8(help)});
    };
    Image6 = picture("Image6", 5040, "Zurück", "Zurück blättern:");
    Image8 = picture("Image8", 5760, "Vorwärts", "Vorwärts blättern:");
    Image9 = picture("Image9", 6720, "Abbrechen", "Ladevorgang Abbrechen:");
    Image10 = picture("Image10", 7800, "Aktualisieren", "Seite aktualisieren neu einlesen:");
    Image11 = picture("Image11", 9120, "Ihre-Startseite", "Home Startseite:");
    Image12 = picture("Image12", 10080, "Seite ausdrucken", "Seite ausdrucken:");
    // Their pictures: the desktop style's own navigation symbols.
    const auto symbol = [this](Image *image, QStyle::StandardPixmap which) {
        // The icon may come back smaller than 32 by 32 pixels, never larger, while the image is
        // 600 by 585 twips (40 by 39 pixels at 96 dpi). Stretching fills that area whatever size
        // the style delivers.
        image->setPicture(style()->standardIcon(which).pixmap(32, 32).toImage());
        image->setStretch(true);
    };
    symbol(Image6, QStyle::SP_ArrowBack);
    symbol(Image8, QStyle::SP_ArrowForward);
    symbol(Image9, QStyle::SP_BrowserStop);
    symbol(Image10, QStyle::SP_BrowserReload);
    symbol(Image11, QStyle::SP_DirHomeIcon);
    symbol(Image12, QStyle::SP_FileDialogDetailedView);
    hilfeL1 = addButton(QStringLiteral("hilfeL1"), QStringLiteral("?"), {11640, 60, 270, 450},
                        {.tabStop = false, .tip = QStringLiteral("Hilfe"), .help = QStringLiteral("Hilfe Fenster !")});
    hilfeL1->setFont(windowFont(QStringLiteral("Tahoma"), 14.25, true));
    setBackColor(hilfeL1, colors::Yellow);

    // Address bar.
    Frame4 = addPictureBox(QStringLiteral("Frame4"), {0, 600, 10935, 300});
    setAreaColor(Frame4, colors::Black);
    lblStatus = addLabel(QStringLiteral("lblStatus"), QStringLiteral("Maus:"), {0, 30, 4680, 255}, {.in = Frame4});
    lblStatus->setFont(windowFont(QStringLiteral("Tahoma"), 9, false));
    setForeColor(lblStatus, colors::White);
    // Lies on the same spot as lblStatus and covers its full width (4695 against 4680 twips), so
    // the status text can be read only while the bar is hidden.
    ProgressBar1 = add(new QProgressBar, QStringLiteral("ProgressBar1"), {0, 30, 4695, 240}, {.tabStop = false, .in = Frame4});
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    ProgressBar1->installEventFilter(this);
    // Overlaps the address field: Combo1 runs from 5760 to 11175, Text1 from 5040 to 10335.
    // Changing the place of one means checking the other.
    Combo1 = addComboBox(QStringLiteral("Combo1"), {5760, 0, 5415, 300}, {.in = Frame4}, ComboBox::DropDownList);
    oeffnen = addButton(QStringLiteral("oeffnen"), QStringLiteral("Auf"), {4680, 0, 375, 300},
                        {.help = QStringLiteral("Dokumente auswählen und Pfad in adressezeile setzen:"), .in = Frame4});
    Text1 = addTextBox(QStringLiteral("Text1"), QStringLiteral("Hier Internet Adresse eingeben!"), {5040, 0, 5295, 300},
                       {.help = QStringLiteral("Hier Internet Adresse eingeben:"), .in = Frame4});
    Text1->setFont(windowFont(QStringLiteral("MS Sans Serif"), 9.75, false));
    Go = addButton(QStringLiteral("Go"), QStringLiteral("<&Go"), {10440, 0, 495, 300},
                   {.help = QStringLiteral("Adressezeile öffnen:"), .in = Frame4});
    Go->setFont(windowFont(QStringLiteral("Tahoma"), 8.25, true));
    setBackColor(Go, bgr(0x00C0C0C0));
    // Placed 600 twips down in a frame that is only 300 high, so it is cut off and never seen.
    combOk = addButton(QStringLiteral("combOk"), QStringLiteral("combOk"), {0, 600, 900, 300}, {.tabStop = false, .in = Frame4});
    // Qt delivers drag and drop events only to widgets that accept drops. The filter lets the
    // window's eventFilter see the events of both fields before the fields do. The casts give the
    // list one common type.
    for (QWidget *w : {static_cast<QWidget *>(Text1), static_cast<QWidget *>(Combo1)}) {
        w->setAcceptDrops(true);
        w->installEventFilter(this);
    }

    Timer1 = addTimer(QStringLiteral("Timer1"), 0, true);
    Timer2 = addTimer(QStringLiteral("Timer2"), 0, true);
    Timer3 = addTimer(QStringLiteral("Timer3"), 0, true);

    // The web view, or the message in its place.
    if (!view)
        step([&] { view = WebViewFactory::current().create(clientArea()); });
    // From here on exactly one of BrowserW and BrowserMissing is set. Code that needs the page's
    // area takes whichever exists, and code that needs a page must test BrowserW first.
    if (view) {
        BrowserW = view;
        // Ties the reading aloud to the page the user sees. Without it, readingView would make a
        // second view of its own.
        setReadingView(view);
        // As the Qt parent, the window now owns the view and deletes it when it goes. This also
        // holds for a view handed over for a pop-up.
        view->setParent(this);
        QWidget *w = view->widget();
        add(w, QStringLiteral("BrowserW"), {0, 960, 11910, 7305});
    } else {
        // Takes the view's name and place, so a lookup by name and the resizing work the same with
        // or without a web engine.
        BrowserMissing = addLabel(QStringLiteral("BrowserW"), kNoWebView, {0, 960, 11910, 7305});
        BrowserMissing->setWordWrap(true);
        BrowserMissing->setFont(windowFont(QStringLiteral("Tahoma"), 12, true));
        setForeColor(BrowserMissing, colors::White);
    }


    // These come after the controls above because they build on them: PopZu goes into Picture1M,
    // and the translator frame takes over transDE and transED.
    buildReading();
    buildKeyButtons();
    buildFavourites();
    buildLinks();
    buildTranslatorFrames();
    buildLayouts();
    // The page lies over the hidden buttons and text, which only their access keys reach;
    // the frames lie over the page.
    // (The page is a window of the engine process: what lies over it is a window too.)
    QWidget *page = BrowserW ? BrowserW->widget() : static_cast<QWidget *>(BrowserMissing);
    page->raise();
    const bool pageIsWindow = page->testAttribute(Qt::WA_NativeWindow);
    // Each raise puts a widget above all its siblings, so this must follow the raise of the page,
    // and the last entry of the list ends up on top.
    for (QWidget *w : m_overView) {
        if (pageIsWindow) {
            // Has to be set before WA_NativeWindow: making a widget native otherwise makes its
            // ancestors native as well.
            w->setAttribute(Qt::WA_DontCreateNativeAncestors);
            w->setAttribute(Qt::WA_NativeWindow);
        }
        w->raise();
    }
    wireNavigation();
}

QString Browser1B::commandLine()
{
    if (commandLineOverride())
        return *commandLineOverride();
    // mid(1) drops the program's name. The rest becomes one address, so an unquoted path with a
    // blank is whole again: "C:/Meine" and "Seite.html" give "C:/Meine Seite.html". Without
    // arguments the result is empty.
    return QCoreApplication::arguments().mid(1).join(QLatin1Char(' '));
}

// Holds for the whole process and for each window loaded afterwards. An empty line means "no
// arguments"; there is no way back to the real ones through this function.
void Browser1B::setCommandLine(const QString &line) { commandLineOverride() = line; }

void Browser1B::load()
{
    // The start page; a pop-up shows the page that opened it instead.
    if (!m_popup) {
        // Opened even when an address follows from the command line. If navigate refuses that
        // address, it opens nothing and the start page stays.
        step([&] { navigateProgramPage(QStringLiteral("hilfe/index2.html")); });
        // From the second load of an installation on, an address on the command line takes
        // the start page's place.
        step([&] {
            // Trimmed so that a line of blanks counts as no address.
            const QString line = commandLine().trimmed();
            if (!files::readProgramSetting(QStringLiteral("Dateiendung")).isEmpty() && !line.isEmpty())
                navigate(line);
        });
    }
    step([&] { Sprecher->load(QStringLiteral("sprech.htm")); });
    speechPageReady();
    // Must stay behind the check above. Written first, the setting would no longer be empty there,
    // and even the first load would follow the command line. Pop-ups write it too.
    step([&] {
        if (!files::writeProgramSetting(QStringLiteral("Dateiendung"), QStringLiteral("1")))
            qWarning("Browser1B: the setting Dateiendung could not be written");
    });
    // The volume timer (its tick belongs to the volume sliders).
    Timer3->setInterval(100);
    // The process's offline state, whatever window switched it.
    mnuOffline->setChecked(net::isOffline());
    loadFavourites();
    loadTranslatorFrames();
    loadLayouts();
}

void Browser1B::resized()
{
    // A minimised window keeps the view's last place, so nothing has to be put right when it comes
    // back.
    if (isMinimized())
        return;
    // A resize ends the shortened place that a pop-up gave the view.
    m_viewBottomGapTwips = kViewGapTwips;
    QWidget *view = BrowserW ? BrowserW->widget() : BrowserMissing;
    const Place client = place();
    // A client height of 8265 gives a view 7363 high from 900 down, ending at 8263. Below 902
    // twips the height would turn negative and is held at 0.
    forms::setPlace(view, {0, kViewTopTwips, client.width, std::max(0, client.height - kViewGapTwips)});
    // Comes last because it replaces the ordinary place just set.
    if (m_fullScreen)
        placeViewFullScreen();
}

// The shared function keys go first, and a key they take ends here. Escape arrives through the
// callback and closes the window, so nothing of the window may be used after a true answer.
void Browser1B::keyDown(KeyArgs &k)
{
    // F3 stops the hub's speech page; the browser's own reading has its own stop.
    if (common::RunFunctionKey(k, {.escape = [this] { CloseBrowser(); }}))
        return;
    // The keys press the existing controls instead of repeating their work, so key and click
    // cannot drift apart.
    switch (k.key) {
    case Qt::Key_F7:
        zwisch->press();
        break;
    case Qt::Key_F9:
        // Play: the reading aloud's hidden button.
        if (auto *play = control<CommandButton>(QStringLiteral("play1")))
            play->press();
        break;
    case Qt::Key_F11:
        mnuVollbild->press();
        break;
    default:
        break;
    }
}

namespace {

// A key's press and release, handled by target once the running handler has returned.
void postKey(QWidget *target, int key, Qt::KeyboardModifiers mods)
{
    // There may be no target, for instance when no widget of the program has the focus. The key is
    // then dropped silently.
    if (!target)
        return;
    // Only Tab and Enter without modifiers carry text. A letter sent this way would arrive with
    // empty text, and an edit field that inserts the event's text would show nothing.
    QString text;
    if (mods == Qt::NoModifier) {
        if (key == Qt::Key_Tab)
            text = QStringLiteral("\t");
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            text = QStringLiteral("\r");
    }
    // The queue takes ownership and deletes the events, so they must come from new. Press and
    // release keep their order, and Qt discards them if the target is destroyed before they are
    // delivered.
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, mods, text));
}

} // namespace

// True means that the key was queued for the page, not that the page did anything with it.
bool Browser1B::sendKeyToPage(int key, Qt::KeyboardModifiers mods)
{
    if (BrowserW && isVisible()) {
        // The window is activated first, since a widget gets the keyboard focus only in the active
        // window.
        activateWindow();
        focusView();
        QWidget *page = BrowserW->widget();
        // The web engine's page takes its keys in the widget it hands the focus to.
        postKey(page->focusProxy() ? page->focusProxy() : page, key, mods);
        return true;
    }
    // The false answer does not mean that the key is lost: a control that has the focus still gets
    // it, even one in another window of the program.
    postKey(QApplication::focusWidget(), key, mods);
    return false;
}

void Browser1B::sendKeyToFocusedControl(int key, Qt::KeyboardModifiers mods)
{
    // This is the window's own focus widget, unlike QApplication::focusWidget() above: it is
    // remembered even while another window is active.
    QWidget *target = focusWidget();
    if (!target && BrowserW)
        target = BrowserW->widget()->focusProxy() ? BrowserW->widget()->focusProxy() : BrowserW->widget();
    postKey(target, key, mods);
}

CommandButton *Browser1B::addColumnButton(const char *name, const char *caption, int left, int &top)
{
    // Each button is 255 high and the next starts 300 lower, which leaves a gap of 45. The
    // caller's top is changed, so consecutive calls stack downwards: 3360, 3660, 3960.
    CommandButton *b =
        addButton(QLatin1String(name), QString::fromUtf8(caption), {left, top, 1935, 255}, {.tabStop = false});
    top += 300;
    return b;
}

void Browser1B::buildKeyButtons()
{
    // Beside the window, never seen and never reached by Tab: pressed by code only.
    int top = 3360;
    const auto keyButton = [&](const char *name, const char *caption) {
        CommandButton *b = addColumnButton(name, caption, 12600, top);
        b->hide();
        return b;
    };
    // The order of these calls is the order in the column, from tabulator at 3360 to VOLBIL at
    // 6360.
    tabulator = keyButton("tabulator", "tabulator");
    nachoben = keyButton("nachoben", "nachoben");
    nachunten = keyButton("nachunten", "nachunten");
    LOESCHEN = keyButton("LOESCHEN", "LOESCHEN");
    rueggaengig = keyButton("rueggaengig", "rueggaengig");
    enter1 = keyButton("enter1", "enter1");
    anfang = keyButton("anfang", "anfang");
    VOR = keyButton("VOR", "VOR");
    zurck1 = keyButton("zurck1", "zurck1");
    ausdrucken = keyButton("ausdrucken", "ausdrucken");
    VOLBIL = keyButton("VOLBIL", "VOLBIL");
    // Not part of the column: it lies in Picture1M and is not hidden, but the raised page covers
    // it.
    PopZu = addButton(QStringLiteral("PopZu"), QStringLiteral("Fenster Zu"), {5760, 120, 6015, 1455},
                      {.tabStop = false, .in = Picture1M});
    PopZu->setFont(windowFont(QStringLiteral("Tahoma"), 48, false));

    // enter1 is left out because it needs the answer of sendKeyToPage; these five ignore it.
    const std::pair<CommandButton *, int> keys[] = {
        {tabulator, Qt::Key_Tab},  {nachoben, Qt::Key_Up},          {nachunten, Qt::Key_Down},
        {LOESCHEN, Qt::Key_Delete}, {rueggaengig, Qt::Key_Backspace},
    };
    // The copy "key = key" is needed because C++17 does not let a lambda capture a structured
    // binding by its plain name.
    for (const auto &[button, key] : keys)
        on(button, &CommandButton::Click, [this, key = key] { sendKeyToPage(key); });

    // Enter: where the page cannot take it, the Morse window says that no browser is open
    // (its red strip, for 5000 ms from this failure).
    on(enter1, &CommandButton::Click, [this] {
        // On false, the focused control may have received the Enter as well, in addition to the
        // red strip shown below.
        if (sendKeyToPage(Qt::Key_Return))
            return;
        step([] {
            morse::morse &m = form<morse::morse>();
            m.Picture1->show();
            m.Picture1->raise();
            talvek::arm(m.Timerwbachtung, 5000);
        });
    });
    // The start page, as the toolbar's picture but silent and without moving the focus.
    on(anfang, &CommandButton::Click, [this] { navigate(files::ProgramSettings::load().homePage); });
    // Without a view the cue still plays and only the step through the history is left out; zurck1
    // does the same.
    on(VOR, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("vor"));
        if (BrowserW)
            BrowserW->forward();
        focusView();
    });
    on(zurck1, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("zurueck"));
        focusView();
        if (BrowserW)
            BrowserW->back();
    });
    // The page goes to the printer (the printer seam), as the toolbar's print picture does.
    on(ausdrucken, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("ausdrucken"));
        focusView();
        printPage();
    });
    // Full screen on or off, as the menu item and F11.
    on(VOLBIL, &CommandButton::Click, [this] { fullScreenSwitch(); });
    // Closes without the farewell cue and without bringing up the hub.
    on(PopZu, &CommandButton::Click, [this] {
        // Loading is stopped while the view still exists; after unload the window is on its way
        // out.
        if (BrowserW)
            step([&] { BrowserW->stop(); });
        unload();
    });
}

void Browser1B::CloseBrowser()
{
    common::PlaySoundFile(QStringLiteral("Tschuess"));
    // The hub is shown before this window goes. Under Qt's default setting the program quits when
    // its last visible window closes, which the other order could set off.
    step([] { shell::hub::show(); });
    unload();
}

} // namespace talvek::browser
