#include "contact/Hilfe2.h"

#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/SpeechPage.h"
#include "desktop/WindowOps.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Look.h"
#include "forms/OneShot.h"

#include <QApplication>
#include <QPointer>

namespace talvek::contact {

using namespace talvek::forms;

const QString Hilfe2::kCaption = QStringLiteral("Hilfe-Fenster");

namespace {

// The windows the placement timers put the hint window above, and the fields that get the
// focus afterwards.
QPointer<QWidget> g_home, g_sendField, g_book, g_numberField;

// The design's client width: the outer width less the single border.
constexpr int kClientWidth = 7785;
constexpr int kBorder = Hilfe2::kNormalWidth - kClientWidth;

const QString kCheck1Help = QStringLiteral("Den Hilfetext automatisch vorlesen lassen!      [F8]!");

// The focus moves inside a window that a placement timer puts the focus into. A control of
// the window taking the focus from another of its controls is a move (a click, Tab, an
// access key, a command that moves it); the window's first focus and the focus coming back
// to the same control after the window was inactive are not.
struct FocusWatch {
    QPointer<QWidget> window;
    QPointer<QWidget> last; // the window's focused control as last seen
    quint64 moves = 0;
};
FocusWatch g_homeWatch, g_bookWatch;
QPointer<QObject> g_focusListener;

void countMove(FocusWatch &w, QWidget *now)
{
    if (!now || !w.window || now->window() != w.window)
        return;
    if (w.last && w.last != now)
        ++w.moves;
    w.last = now;
}

void watch(FocusWatch &w, QWidget *window)
{
    w.window = window ? window->window() : nullptr;
    w.last = w.window ? w.window->focusWidget() : nullptr;
    if (!g_focusListener && qApp) {
        g_focusListener = new QObject(qApp);
        QObject::connect(qApp, &QApplication::focusChanged, g_focusListener, [](QWidget *, QWidget *now) {
            countMove(g_homeWatch, now);
            countMove(g_bookWatch, now);
        });
    }
}

// An arming: the count of moves so far and the focused control now.
void arm(FocusWatch &w, quint64 &moves, QPointer<QWidget> &focus)
{
    // A focus set while the window was not the active one reports no move; an active
    // window's moves are all seen (the one being reported now, too: an arming from a
    // control's GotFocus comes before the move is counted, and so counts it).
    if (w.window && !w.window->isActiveWindow())
        w.last = w.window->focusWidget();
    moves = w.moves;
    focus = w.window ? w.window->focusWidget() : nullptr;
}

// True when the user has moved the focus in the watched window since the arming: a move
// was seen, or the window's focused control is another one (a focus set while it was not
// the active window reports no move).
bool movedSince(const FocusWatch &w, quint64 moves, const QPointer<QWidget> &focus)
{
    if (w.moves != moves)
        return true;
    return focus && w.window && w.window->focusWidget() != focus;
}

} // namespace

void Hilfe2::setHome(QWidget *contactWindow, QWidget *sendField)
{
    g_home = contactWindow;
    g_sendField = sendField;
    watch(g_homeWatch, contactWindow);
}

void Hilfe2::setBook(QWidget *bookWindow, QWidget *numberField)
{
    g_book = bookWindow;
    g_numberField = numberField;
    watch(g_bookWatch, bookWindow);
}

Hilfe2::Hilfe2()
{
    setObjectName(QStringLiteral("Hilfe2"));
    setCaption(kCaption);
    // Fixed single border, no maximise button.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setPlace({390, 495, kClientWidth, 1650});
    setBackColor(this, colors::Black);

    Label1 = addLabel(QStringLiteral("Label1"), QString(), {120, 240, 7335, 1335});
    Label1->setFont(windowFont(QStringLiteral("Tahoma"), 14.25, true));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setForeColor(Label1, colors::Yellow);
    setBackColor(Label1, colors::Black);

    Label2 = addLabel(QStringLiteral("Label2"), QString(), {120, 120, 11055, 1455});
    Label2->setFont(windowFont(QStringLiteral("Tahoma"), 20.25, true));
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setForeColor(Label2, colors::Black);
    setBackColor(Label2, colors::White);

    Check1 = addCheckBox(QStringLiteral("Check1"), QString(), {0, 0, 255, 255});
    setBackColor(Check1, colors::Black);

    // Hidden controls, below the visible area.
    List1 = addListBox(QStringLiteral("List1"), {0, 2000, 1200, 600}, {.tabStop = false});
    const auto hidden = [this](const char *name, int left) {
        return addButton(QString::fromLatin1(name), QString::fromLatin1(name), {left, 2700, 1095, 375},
                         {.tabStop = false});
    };
    Play = hidden("Play", 0);
    speichern = hidden("speichern", 1200);
    beende = hidden("beende", 2400);

    Timer1 = addTimer(QStringLiteral("Timer1"), 2000, true);
    Timer2 = addTimer(QStringLiteral("Timer2"), 0, true);

    // A new sentence: the copy follows, and automatic reading speaks it.
    on(Label1, &Label::Change, [this] {
        step([&] { Label2->setCaption(Label1->caption()); });
        if (Check1->value() == 1)
            Play->press();
    });

    // Speaking: the sentence as the only entry of List1, written to the hand-off file, then
    // the page's element "Hilfe" reads the file aloud. Each step runs whatever the one
    // before it did.
    on(Play, &CommandButton::Click, [this] {
        step([&] { List1->clear(); });
        step([&] { List1->addItem(Label1->caption()); });
        step([&] { speichern->press(); });
    });
    on(speichern, &CommandButton::Click, [this] {
        step([&] { files::writeSpeechLineFile(files::programFile(QStringLiteral("Hilfe.txt")), List1->items()); });
        step([] { common::ClickSpeechPageElement(QStringLiteral("Hilfe")); });
    });
    on(beende, &CommandButton::Click, [this] { unload(); });

    // The mouse on the sentence: a click speaks; a double click (after its click) speaks
    // again and shows the enlarged copy; a double click on the copy goes back.
    on(Label1, &Label::Click, [this] { Play->press(); });
    on(Label1, &Label::DblClick, [this] {
        Play->press();
        Label2->show();
        setOuterWidth(kWideWidth);
    });
    on(Label2, &Label::DblClick, [this] {
        Label2->hide();
        setOuterWidth(kNormalWidth);
    });

    on(Check1, &CheckBox::Click, [this] {
        if (Check1->value() == 1)
            Play->press();
    });
    on(Check1, &CheckBox::MouseMove, [this] { showSentence(kCheck1Help); });

    // Placement, once per arming. Timer1 runs from the window's creation.
    arm(g_homeWatch, m_homeMoves, m_homeFocus);
    onceOnTick(*this, Timer1, [this] {
        placeAbove(g_home, g_sendField, movedSince(g_homeWatch, m_homeMoves, m_homeFocus));
    });
    onceOnTick(*this, Timer2, [this] {
        placeAbove(g_book, g_numberField, movedSince(g_bookWatch, m_bookMoves, m_bookFocus));
    });
}

Hilfe2::~Hilfe2() = default;

void Hilfe2::load() { Label2->hide(); }

void Hilfe2::showSentence(const QString &sentence) { Label1->setCaption(sentence); }

QString Hilfe2::sentence() const { return Label1->caption(); }

void Hilfe2::speakSentence() { Play->press(); }

bool Hilfe2::autoRead() const { return Check1->value() == 1; }

void Hilfe2::setAutoRead(bool on) { Check1->setValue(on ? 1 : 0); }

void Hilfe2::armHomePlacement()
{
    arm(g_homeWatch, m_homeMoves, m_homeFocus);
    Timer1->setEnabled(true);
    Timer1->setInterval(500);
}

void Hilfe2::armBookPlacement()
{
    arm(g_bookWatch, m_bookMoves, m_bookFocus);
    Timer2->setEnabled(true);
    Timer2->setInterval(500);
}

int Hilfe2::outerWidth() const { return toTwips(width()) + kBorder; }

void Hilfe2::setOuterWidth(int outer) { resize(twips(outer - kBorder), height()); }

void Hilfe2::placeAbove(QWidget *home, QWidget *field, bool userMovedFocus)
{
    if (!home)
        return;
    const Place h = placeOf(home->window());
    move(twips(h.left), twips(h.top - 2100));
    // The focus goes into the field only while the user works in that window (or has just
    // opened this one from it): a placement never pulls the keyboard away from another
    // window of the program, such as the address book or the doorbell window. Nor does it
    // take the keyboard from a control the user has gone to since the arming: what they
    // type there stays there.
    if (!field || !field->isEnabled() || userMovedFocus)
        return;
    if (home->window()->isActiveWindow()) {
        step([&] { field->setFocus(Qt::OtherFocusReason); });
    } else if (isActiveWindow()) {
        // A focus set in a window that is not the active one would wait there while the
        // keys still came here: the window takes the keyboard first.
        step([&] { desktop::windowOps().activate(home->window()); });
        step([&] { field->setFocus(Qt::OtherFocusReason); });
    }
}

void Hilfe2::keyDown(KeyArgs &k)
{
    // F1 brings the contact window up.
    const auto showHome = [] {
        if (QWidget *home = g_home) {
            home->window()->show();
            step([&] { desktop::windowOps().activate(home->window()); });
        }
    };
    if (common::RunFunctionKey(k, {.escape = [this] { unload(); },
                                   .f1 = showHome,
                                   .f2 = [this] { Play->press(); },
                                   .f3 = [] { common::ClickSpeechPageElement(QStringLiteral("Stop")); }}))
        return;
    switch (k.key) {
    case Qt::Key_F7:
        Check1->setValue(1);
        break;
    case Qt::Key_F8:
        Check1->setValue(0);
        break;
    default:
        break;
    }
}

namespace {

// The contact programs' help sink: the hint window, created hidden on first use.
class Hilfe2Sink : public common::HelpSink {
public:
    void show(const QString &sentence) override { form<Hilfe2>().showSentence(sentence); }
    void speak() override { form<Hilfe2>().speakSentence(); }
    void say(const QString &sentence) override
    {
        Hilfe2 &h = form<Hilfe2>();
        h.showSentence(sentence);
        common::ShowWithoutFocus(&h);
        h.speakSentence();
    }
    void showWindow() override { forms::show<Hilfe2>(); }
};

Hilfe2Sink g_sink;

} // namespace

void installHilfe2Sink() { common::HelpSink::install(&g_sink); }

void removeHilfe2Sink()
{
    if (common::HelpSink::installed() == &g_sink)
        common::HelpSink::install(nullptr);
}

} // namespace talvek::contact
