// Access aids: the pointer markers, the scanning groups with their start, stop and wrap
// buttons, the tab order, "WB-Tabulator" and the translator menu.

#include "morse/morse.h"

#include "browser/Browser1B.h"
#include "common/HelpSink.h"
#include "desktop/Keys.h"
#include "desktop/Pointer.h"
#include "forms/Look.h"
#include "morse/Markers.h"
#include "shell/Hub.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRect>
#include <QVariant>

namespace talvek::morse {

using namespace talvek::forms;

namespace {

const char *const kMarkersProperty = "talvekMarkers";

// Where a marker lies: on which control (or marker widget), with the panel that holds it
// at which place (a panel of another layout: the marker stays where it was put).
struct MarkerRow {
    int number;
    QWidget *(*on)(const morse &);
    forms::Frame *morse::*panel; // nullptr: every container at its design place
    int panelLeft, panelTop;     // -1: the design value
};

const MarkerRow kMarkers[] = {
    {1, [](const morse &m) -> QWidget * { return m.Shape1; }, nullptr, -1, -1},        // the Morse key
    {2, [](const morse &m) -> QWidget * { return m.tabulatorForm; }, nullptr, -1, -1}, // "Auswahl &1"
    {3, [](const morse &m) -> QWidget * { return m.Shape3; }, &morse::Frame5B, 0, 480}, // browser menu's "Maus"
    {4, [](const morse &m) -> QWidget * { return m.tabFormWB; }, &morse::Frame5B, 0, 480}, // "Auswahl &3", menu at 480
    {5, [](const morse &m) -> QWidget * { return m.Shape5; }, nullptr, -1, -1},         // the three-button key
    {6, [](const morse &m) -> QWidget * { return m.auswahl4; }, &morse::Frame7, -1, 530}, // "Auswahl 4", panel at 530
    {7, [](const morse &m) -> QWidget * { return m.briefauswahl2; }, nullptr, -1, -1},  // "Auswahl &2" of the letter
    {8, [](const morse &m) -> QWidget * { return m.tabFormWB; }, &morse::Frame5B, 0, 888}, // "Auswahl &3", menu at 888
    {9, [](const morse &m) -> QWidget * { return m.eintaste; }, nullptr, -1, -1},       // "1-Taste [ . ]"
};

// The control's rectangle in the client area, in twips, with the row's panel placed as
// the row says and every other container where it is now (at design: at its design place).
QRect markerRect(const morse &m, const MarkerRow &row)
{
    QWidget *w = row.on(m);
    QWidget *panel = row.panel ? m.*row.panel : nullptr;
    QPoint at;
    for (QWidget *c = w; c && c != m.clientArea(); c = c->parentWidget()) {
        QPoint pos = c->pos();
        if (c == panel) {
            if (row.panelLeft >= 0)
                pos.setX(twips(row.panelLeft));
            if (row.panelTop >= 0)
                pos.setY(twips(row.panelTop));
        }
        at += pos;
    }
    return QRect(toTwips(at.x()), toTwips(at.y()), toTwips(w->width()), toTwips(w->height()));
}

// Placing the pointer and typing into other programs need an X server: where the desktop
// services say they cannot reach the desktop, the user is told once.
void sayOnceWithoutX()
{
    static bool said = false;
    if (said || (desktop::pointer().reachesTheDesktop() && desktop::keys().reachesTheDesktop()))
        return;
    said = true;
    common::ShowHelpText(QStringLiteral("Ohne X11-Sitzung kann Talvek den Mauszeiger nicht versetzen und keine "
                                        "Tasten an andere Programme geben."));
}

// A key press and its release handed to the control that has the keyboard focus in this
// program's active window, after the running handler has returned.
void postKey(int key)
{
    QWidget *active = QApplication::activeWindow();
    QWidget *target = active ? active->focusWidget() : nullptr;
    if (!target)
        target = active;
    if (!target) {
        // Another program's window is active: the key goes there, as typed.
        sayOnceWithoutX();
        desktop::keys().pressKey(key);
        return;
    }
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

// Hiding (also minimising) or closing the window ends a running scan: its keys would go
// on into whatever program is active, with no stop button in reach. A window hidden and
// shown again in one step (the always-on-top switch) keeps its scan: the check runs once
// the step is over.
class ScanStopOnHide : public QObject {
public:
    ScanStopOnHide(QWidget *window, talvek::Timer *timer) : QObject(window), m_window(window), m_timer(timer)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Close && m_timer)
            m_timer->setEnabled(false);
        if (e->type() == QEvent::Hide)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_timer && m_window && (!m_window->isVisible() || m_window->isMinimized()))
                        m_timer->setEnabled(false);
                },
                Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPointer<talvek::Timer> m_timer;
};

// The window's tab order as the scanning groups need it: each group a run of tab
// positions ending in its wrap button. Controls not named keep their places after these.
QStringList tabOrder()
{
    return {
        // group 1: the main window ("Auswahl &1")
        "mausLR", "punkt1", "strich", "leer", "Command3", "rueck", "wb1", "Command5", "eintaste", "hilfe2", "Alphabet",
        "translater", "wbmenue1", "befehlebutt", "Check4", "Text1", "tonan", "Option1", "HScroll2", "HScroll1",
        "HScroll3", "TS", "fensterschlissen", "hoch", "runter", "ausListeentfern", "druckL1", "speichernList2",
        "adressenfenster", "brief", "bzu", "Tonaus", "Check1", "Check2", "Check3", "List1", "zurueckmaus2",
        "tabformhilfe",
        // group 2: the letter ("Auswahl &2")
        "kopf", "textuebertragen", "brieflesen", "textrueck", "entfern", "LEERBRIEF", "links", "rechts", "hochT",
        "runterT", "zutext", "auswahl2zu", "loeschText", "textausdruck", "einfuegen", "zeilemarkiren", "endetexBrie",
        "zeilenanfang", "briefenter", "Text7", "tabhilfeBrif",
        // group 3: the browser menu ("Auswahl &3")
        "webbrowser", "tabulatorM", "nachoben", "nachunten", "enter1", "browserZu", "play1", "play2Alles", "play1Stop",
        "rueggaengig", "LOESCHEN", "wbfavo", "fx", "menuezu", "ausdrucken", "VOR", "zurck1", "tabFormWB", "azu",
        "anfang", "wbadress", "wbkopie", "wbeinfuegen", "Command12", "tabhilfe1",
        // group 4: the address panel ("Auswahl 4")
        "kanal1", "kanal2", "leseK1", "leseK2", "leseK1Stop", "leseK2Stop", "adresspeicher", "laden", "sendekanal",
        "alsu1", "Combo1", "alsu2", "alsg", "foto1", "fotozu", "auswahlhoch", "auswahlrunter", "oeffneadress",
        "adressenzu", "auswahl4", "tabhilfe4",
        // the letterhead's loop; "Aus Brief aufnehmen" behind its wrap button
        "kopfeinlesen", "CmdSpeichern", "kopfzu", "briefkopf", "tabkopf2", "AUSBRIF",
        // the three-button panel's loop
        "Text9", "dreitastmaus", "Text6", "Option3", "dreimauszu",
    };
}

} // namespace

forms::Place markerPlace(const morse &m, int n)
{
    const QList<QRect> rects = m.property(kMarkersProperty).value<QList<QRect>>();
    if (n < 1 || n > rects.size())
        return {};
    const QRect r = rects.at(n - 1);
    return Place{r.x(), r.y(), r.width(), r.height()};
}

void MoveMouseToPoint(morse &m, int x, int y)
{
    sayOnceWithoutX();
    step([&] { desktop::pointer().placeCursor(m.clientArea()->mapToGlobal(QPoint(x, y))); });
}

void markerStep(morse &m, int n)
{
    const QPoint p = markerPixel(markerPlace(m, n));
    MoveMouseToPoint(m, p.x(), p.y());
}

void morse::wireScanning()
{
    wireMarkersAndTabOrder();

    // The scanning step: one TAB per tick to the focused control of the active window.
    on(Timer20, &talvek::Timer::timeout, [] { postKey(Qt::Key_Tab); });
    Timer20->setEnabled(false);
    new ScanStopOnHide(this, Timer20);

    const auto startScan = [this] { arm(Timer20, HScroll3->value()); };
    const auto activate = [this] {
        Timer20->setEnabled(false);
        postKey(Qt::Key_Return);
    };
    // The start buttons take the focus by TAB only: a press of either mouse button leaves
    // it on the control the scan has reached.
    for (CommandButton *b : {tabulatorForm, tabFormWB, briefauswahl2, auswahl4})
        b->setFocusPolicy(Qt::TabFocus);

    // "Auswahl &1"
    on(tabulatorForm, &CommandButton::MouseDown, [=](Qt::MouseButton b) {
        startScan();
        if (b == Qt::RightButton)
            activate();
    });
    on(tabulatorForm, &CommandButton::Click, [this] { mausLR->setFocus(Qt::OtherFocusReason); });
    on(tabulatorForm, &CommandButton::KeyDown, [=, this](KeyArgs &) {
        mausLR->setFocus(Qt::OtherFocusReason);
        startScan();
    });
    // "Auswahl &3": the countdown starts afresh.
    on(tabFormWB, &CommandButton::MouseDown, [=, this](Qt::MouseButton b) {
        Timer20->setEnabled(false);
        startScan();
        if (b == Qt::RightButton)
            activate();
    });
    on(tabFormWB, &CommandButton::Click, [this] { webbrowser->setFocus(Qt::OtherFocusReason); });
    // "Auswahl &2": passes the focus on to "Kopfzeile", then speaks for itself.
    const QString letterHelp = QStringLiteral("Automatische Auswahl 2. Mit rechtem Mausklick Ihre Auswahl Aktiviren!");
    Control::of(briefauswahl2)->setHelp(letterHelp);
    on(briefauswahl2, &CommandButton::GotFocus, [this, letterHelp] {
        kopf->setFocus(Qt::TabFocusReason);
        common::ShowHelpText(letterHelp);
        SpeakHelpIfAuto();
        setBackColor(briefauswahl2, colors::LightYellow);
    });
    on(briefauswahl2, &CommandButton::LostFocus, [this] { setBackColor(briefauswahl2, colors::Grey); });
    on(briefauswahl2, &CommandButton::KeyDown, [=, this](KeyArgs &) { startScan(); });
    on(briefauswahl2, &CommandButton::MouseDown, [=](Qt::MouseButton b) {
        startScan();
        if (b == Qt::RightButton)
            activate();
    });
    // "Auswahl 4"
    on(auswahl4, &CommandButton::MouseDown, [=](Qt::MouseButton b) {
        startScan();
        if (b == Qt::RightButton)
            activate();
    });
    on(auswahl4, &CommandButton::Click, [=, this] {
        kanal1->setFocus(Qt::OtherFocusReason);
        startScan();
    });

    // The stop buttons.
    on(TS, &CommandButton::Click, [this] { Timer20->setEnabled(false); });
    on(zurueckmaus2, &CommandButton::Click, [this] {
        mausLR->setFocus(Qt::OtherFocusReason);
        Timer20->setEnabled(false);
        MouseToMorseKey();
    });
    on(zurueckmaus2, &CommandButton::KeyDown, [this](KeyArgs &) { MouseToMorseKey(); });
    on(zurueckmaus2, &CommandButton::MouseDown, [this](Qt::MouseButton) { MouseToMorseKey(); });
    on(auswahl2zu, &CommandButton::Click, [this] {
        MouseToMorseKey();
        Timer20->setEnabled(false);
    });
    on(azu, &CommandButton::Click, [this] {
        CommandMausWBT->press();
        Timer20->setEnabled(false);
    });

    // The wrap buttons: getting the focus, they hand it to their group's first control.
    const std::pair<CommandButton *, QWidget *> wraps[] = {
        {tabformhilfe, mausLR}, {tabhilfeBrif, kopf}, {tabhilfe1, webbrowser},
        {tabhilfe4, kanal1},    {tabkopf2, kopfeinlesen},
    };
    for (auto [wrap, first] : wraps)
        on(wrap, &CommandButton::GotFocus, [first] { first->setFocus(Qt::TabFocusReason); });
    on(tabhilfe1, &CommandButton::Click, [this] { webbrowser->setFocus(Qt::OtherFocusReason); });

    // "WB-Tabulator" and the hidden "tabulator": the talking browser's page moves its own
    // focus to its next link or field.
    const auto pageTab = [] {
        step([] {
            browser::Browser1B &b = form<browser::Browser1B>();
            b.focusView();
            if (auto *key = b.findChild<CommandButton *>(QStringLiteral("tabulator"))) {
                key->setFocus(Qt::OtherFocusReason);
                key->press();
            }
        });
    };
    on(tabulatorM, &CommandButton::Click, pageTab);
    on(tabulator, &CommandButton::Click, pageTab);
    on(tabulatorM, &CommandButton::MouseDown, [this](Qt::MouseButton b) {
        if (b != Qt::RightButton)
            return;
        postKey(Qt::Key_Return);
        CommandMausWBT->press();
    });

    // The translator menu.
    on(translater, &CommandButton::Click, [this] {
        step([&] { Option1[1]->setValue(true); });
        step([&] { Option2[0]->setValue(true); });
        step([&] { forms::setPlace(Frame5, Place{placeOf(Frame5).left, 3240, placeOf(Frame5).width, placeOf(Frame5).height}); });
        step([] { shell::hub::show(); });
        step([] { shell::hub::openDictionary(); });
    });
    on(TransZu, &CommandButton::Click, [this] {
        step([&] { Option1[0]->setValue(true); });
        step([&] { Option2[2]->setValue(true); });
        step([&] { forms::setPlace(Frame5, Place{placeOf(Frame5).left, 8880, placeOf(Frame5).width, placeOf(Frame5).height}); });
        step([] { shell::hub::closeTranslator(); });
    });
}

void morse::wireMarkersAndTabOrder()
{
    // The markers, fixed where the control table puts their controls in their layouts.
    QList<QRect> rects;
    for (const MarkerRow &row : kMarkers)
        rects << markerRect(*this, row);
    setProperty(kMarkersProperty, QVariant::fromValue(rects));

    // The hidden buttons that put the pointer on a marker.
    const std::pair<CommandButton *, int> markerButtons[] = {
        {CommandMaus2, 2}, {CommandMausWBT, 3}, {mausauswahl, 4}, {mausFAdressen, 6},
        {mausauswahl2, 7}, {mauswahl3, 8},      {mausauswahl1, 9},
    };
    for (auto [button, n] : markerButtons)
        on(button, &CommandButton::Click, [this, n] { markerStep(*this, n); });

    // The tab order, as a table. The controls it does not name keep their order among
    // themselves behind the groups, where no scan reaches them.
    const QStringList named = tabOrder();
    applyTabOrder();
    QList<QWidget *> others;
    for (QWidget *w = clientArea()->nextInFocusChain(); w && w != clientArea(); w = w->nextInFocusChain()) {
        if (w->window() != this || others.contains(w))
            break;
        if (!named.contains(w->objectName()))
            others << w;
    }
    int tab = 0;
    for (QWidget *w : others)
        setTabIndex(w, 1000 + tab++);
    tab = 0;
    for (const QString &name : named) {
        if (name == QLatin1String("Option1") || name == QLatin1String("Option3")) {
            for (OptionButton *o : name == QLatin1String("Option1") ? Option1 : Option3)
                setTabIndex(o, tab++);
            continue;
        }
        if (QWidget *w = control(name))
            setTabIndex(w, tab++);
    }

    // Of an option group TAB visits the chosen button only: the others take the focus by a
    // click, not by TAB.
    for (const QList<OptionButton *> *group : {&Option1, &Option2, &Option3, &Option4, &Option5})
        for (OptionButton *o : *group) {
            const auto follow = [o](bool chosen) { o->setFocusPolicy(chosen ? Qt::StrongFocus : Qt::ClickFocus); };
            follow(o->isChecked());
            QObject::connect(o, &QAbstractButton::toggled, o, follow);
        }
}

} // namespace talvek::morse
