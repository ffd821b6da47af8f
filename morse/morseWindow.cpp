// The window as a whole: its keys, the help window and its options, always on top, the
// layout switches, where the pointer goes and the contact labels.

#include "morse/morse.h"

#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "desktop/WindowOps.h"
#include "files/Settings.h"
#include "forms/OneShot.h"
#include "morse/Markers.h"
#include "morse/MorseCode.h"

#include <QShowEvent>
#include <QUrl>

namespace talvek::morse {

using namespace talvek::forms;

namespace {

const QString kAutoHelp = QStringLiteral("Hilfe-Text automatisch bei Fokus eines Klickbutton vorlesen ");

// The help window's outer width and its label's width while it lies above this window.
constexpr int kHelpWindowWidth = 9915;
constexpr int kHelpLabelWidth = 9515;
// The slowest scanning step: time enough to hear each help sentence.
constexpr int kSlowestScan = 8000;
constexpr int kHelpOptionsShown = 3240;
constexpr int kHelpOptionsParked = 8880;


// The maker's site as a user reads and keys it: without "https://" and a closing "/".
QString shownSite(const QString &site)
{
    const QUrl url(site);
    if (url.scheme().isEmpty() || url.host().isEmpty())
        return site;
    QString s = url.host() + url.path();
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

} // namespace

void morse::wireWindow()
{
    on(fensterschlissen, &CommandButton::Click, [this] { unload(); });

    // The help window and its options.
    on(hilfe2, &CommandButton::Click, [this] { helpWindowStep(); });
    onceOnTick(*this, Timer25, [this] {
        show();
        raise();
        step([&] { desktop::windowOps().activate(this); });
    });
    for (OptionButton *o : Option5) {
        on(o, &OptionButton::Click, [this] {
            SpeakHelpIfAuto();
            common::ShowHelpText(kAutoHelp);
            SpeakHelpIfAuto();
        });
        on(o, &OptionButton::MouseDown, [this](Qt::MouseButton b) {
            if (b == Qt::RightButton)
                HScroll3->setValue(kSlowestScan);
        });
    }
    on(hilfeoptionfensterzu, &CommandButton::Click, [this] { moveTop(FrameH, kHelpOptionsParked); });
    on(Label9, &Label::Click, [this] { helpKey(1); });
    on(Label9, &Label::MouseMove, [] { common::ShowHelpText(kAutoHelp); });

    // Always on top.
    on(Check4, &CheckBox::Click, [this] { alwaysOnTopClicked(); });

    // Layouts: the compact key and back, the keypad panel.
    on(Frame4, &Frame::Click, [this] {
        setOuterHeight(3870);
        setOuterWidth(1900);
        forms::setPlace(Frame4, Place{0, 540, placeOf(Frame4).width, placeOf(Frame4).height});
    });
    on(Frame4, &Frame::DblClick, [this] {
        setOuterHeight(4680);
        setOuterWidth(9930);
        forms::setPlace(Frame4, Place{2640, 2520, placeOf(Frame4).width, placeOf(Frame4).height});
    });
    on(framauf, &CommandButton::Click, [this] { keypadLayout(); });

    // The boxes around the keys keep the pointer on a click and free it on a double click.
    on(PictureM, &PictureBox::Click, [this] { confineTo(PictureM); });
    on(PictureM, &PictureBox::DblClick, [] { common::ReleaseCursor(); });
    on(Picture1M, &PictureBox::Click, [this] { confineTo(Picture1M); });
    on(Picture1M, &PictureBox::DblClick, [] { common::ReleaseCursor(); });

    // The contact labels key the maker's addresses in Morse.
    on(Label3, &Label::Click, [this] {
        const QString site = Label3->caption();
        if (!site.isEmpty())
            Text1->setText(encode(site));
    });
    on(mail, &Label::Click, [this] {
        const QString address = mail->caption();
        if (!address.isEmpty())
            Text1->setText(QStringLiteral("  ") + encode(address).mid(1));
    });
}

void morse::showContactLabels()
{
    const files::ProgramSettings settings = files::ProgramSettings::load();
    Label3->setCaption(shownSite(settings.makerSite));
    mail->setCaption(settings.contactAddress);
}

void morse::keyDown(KeyArgs &k)
{
    if (common::RunFunctionKey(k, {.escape = [this] { unload(); }, .f1 = [this] { helpKey(0); }, .swallow = true}))
        return;
    switch (k.key) {
    case Qt::Key_F4:
        k.swallow = true;
        helpKey(1);
        break;
    case Qt::Key_F7:
        k.swallow = true;
        MouseToMorseKey();
        break;
    case Qt::Key_F11:
        k.swallow = true;
        MouseToMorseKey();
        confineTo(PictureM);
        break;
    case Qt::Key_F12:
        k.swallow = true;
        common::ReleaseCursor();
        break;
    default:
        break; // the focused control has it
    }
}

void morse::placeHelpWindow()
{
    // Its outer width, as this window's: the same border around the client area.
    common::ShowHelpWindowAcrossTop(kHelpWindowWidth - (outerWidth() - place().width), kHelpLabelWidth);
    moveWindow(0, 1800);
}

void morse::moveWindow(int left, int top)
{
    Place me = place();
    me.left = left;
    me.top = top;
    setPlace(me);
}

void morse::helpWindowStep()
{
    placeHelpWindow();
    HScroll3->setValue(kSlowestScan);
    moveTop(FrameH, kHelpOptionsShown);
    FrameH->raise();
    arm(Timer25, 1000);
}

void morse::helpKey(int option)
{
    helpWindowStep();
    Option5[option]->setValue(true);
    arm(Timer25, 1000);
}

void morse::SpeakHelpIfAuto()
{
    if (common::SelectedOptionIndex(Option5) == 1)
        common::SpeakHelpText();
}

void morse::alwaysOnTopClicked()
{
    // Hidden, moved one twip and shown again: the repaint applies the new band. A pointer
    // this window keeps in a box stays kept: the window was away only for the blink.
    const bool shown = isVisible();
    const bool confined = common::CursorConfinedBy(this) && m_confinedTo;
    nudge(Check4->value() == 1 ? 1 : -1);
    if (shown && confined)
        confineTo(m_confinedTo);
    common::ShowHelpText(Check4->value() == 1 ? QStringLiteral("Fenster immer in Vordergrund")
                                              : QStringLiteral("Fenster immer in Hintergrund"));
    SpeakHelpIfAuto();
}

void morse::keypadLayout()
{
    Frame2->show();
    TextMM->setFocus(Qt::OtherFocusReason);
    TextMM->setText(QString());
    // End and one blank, as keys sent to the focused field would give.
    TextMM->end(false);
    TextMM->insert(QStringLiteral(" "));
    setOuterHeight(5910);
    framauf->hide();
    zu1->show();
    Frame2->show();
    for (QWidget *w : std::initializer_list<QWidget *>{Frame3, Command6, Command5, Frame6})
        w->hide();
    // The keys are caught by the key field: the first keypad key after "Manuell Num" keys
    // its symbol, without a click on the field first.
    TextM->setFocus(Qt::OtherFocusReason);
}

void morse::confineTo(QWidget *box)
{
    m_confinedTo = box;
    common::ConfineCursor(box);
}

void morse::showEvent(QShowEvent *e)
{
    Form::showEvent(e);
    // A new showing applies the always-on-top band afresh at its first paint.
    m_topmostApplied = 1;
    // Showing the window (not merely creating it) brings the pointer to the Morse key, once
    // per loading: at the first paint, when the window lies where the user sees it.
    if (!m_pointerPlaced && !e->spontaneous())
        m_pointerToKeyOnPaint = true;
}

void morse::hideEvent(QHideEvent *e)
{
    Form::hideEvent(e);
    // A mouse button held on the three-button key while the window goes away is let go
    // unseen: its undo must not go on repeating in a window nobody sees.
    Timer24->setEnabled(false);
}

void morse::paintEvent(QPaintEvent *e)
{
    Form::paintEvent(e);
    const int band = Check4->value() == 1 ? -1 : 0;
    if (band != m_topmostApplied) {
        m_topmostApplied = band;
        common::SetTopmost(this, band);
    }
    if (m_pointerToKeyOnPaint) {
        m_pointerToKeyOnPaint = false;
        m_pointerPlaced = true;
        MouseToMorseKey();
    }
}

// The markers never move: the pointer goes to the marker's place in the window, whatever
// the layout (morseScanning.cpp).
void morse::MouseToMorseKey() { markerStep(*this, 1); }

void morse::dreimausposition_Click() { markerStep(*this, 5); }

} // namespace talvek::morse
