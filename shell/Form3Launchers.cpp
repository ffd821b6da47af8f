// The hub's launchers: the labels and pictures on the hub's picture that open the units,
// the keyboard row of hidden buttons that a keyboard user walks with Tab, the marker
// pictures and colours that show where the mouse or the focus is, and the texts each
// launcher writes into the middle text (Label1) and the help sentence.
//
// Everything a launcher does is data: kActions says what a click (or Enter and Space on a
// hidden button) opens, hoverHints() what a mouse move over a control writes and marks,
// focusHints() what a stop of the keyboard row writes and marks on gaining and losing the
// focus. Other buttons of the hub ("StopK X", "zwi", "schlOption") are wired at the end.

#include "shell/Form3.h"
#include "shell/Form3Texts.h"

#include "browser/Browser1B.h"
#include "browser/Lupe.h"
#include "browser/Zwischablage.h"
#include "browser/mauszeiger.h"
#include "browser/tast.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "desktop/WindowOps.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "morse/morse.h"
#include "pages/PageHost.h"
#include "receive/Channel.h"
#include "receive/Klingel1.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Form3Hints.h"
#include "shell/Program.h"
#include "shell/hilfe1.h"
#include "shell/homeoeffnen.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

#include <QApplication>
#include <QComboBox>
#include <type_traits>
#include <vector>

namespace talvek::shell {

using namespace talvek::forms;
using namespace hub;
using common::PlaySoundFile;

namespace {

// The keyboard row in tab order, stops 0 to 16. Stops whose control the hub does not have
// (yet) are passed over.
const char *const kKeyRow[] = {
    "Hilfe", "morsenundsprechen", "gast", "sendeeinhei", "MausTastatur", "buch", "Nein", "textueber1",
    "hilfeL1", "optionLink", "Check1", "schließen", "verstecken", "les", "STK", "Combo1", "focusletzte",
};
constexpr int kRowSize = int(std::size(kKeyRow));

// The system's own colours, resolved when they are applied.
constexpr QRgb kButtonText = 0x01000000;
constexpr QRgb kButtonFace = 0x02000000;

QColor resolved(QRgb c)
{
    if (c == kButtonText)
        return QApplication::palette().color(QPalette::ButtonText);
    if (c == kButtonFace)
        return QApplication::palette().color(QPalette::Button);
    return QColor(c);
}

// One change of what the window shows.
struct Mark {
    enum What { None, Fore, Back, Hide, Show } what = None;
    const char *control = nullptr;
    QRgb colour = 0;
};
constexpr Mark fore(const char *c, QRgb colour) { return {Mark::Fore, c, colour}; }
constexpr Mark back(const char *c, QRgb colour) { return {Mark::Back, c, colour}; }
constexpr Mark hideIt(const char *c) { return {Mark::Hide, c}; }
constexpr Mark showIt(const char *c) { return {Mark::Show, c}; }

// What a hover or a focus writes and marks. A null text leaves that text as it is.
struct Hint {
    const char *control;
    QString label1;
    QString help;
    QString label2;
    std::vector<Mark> marks;
};

// Mouse moves over a control (one of the hub's picture and its frame).
const std::vector<Hint> &hoverHints()
{
    static const QString none;
    static const QString empty = QLatin1String("");
    static const std::vector<Hint> hints = {
        {"Label10", kTextZentrale, kHelpZentrale, none, {hideIt("Picture10"), showIt("Picture10R")}},
        {"Label16", kTextSendeEinheit, kHelpSendeEinheit, none, {hideIt("Picture4"), showIt("Picture4R")}},
        {"Label9", kTextBrowserHover, kHelpBrowserHover, empty, {hideIt("Picture3"), showIt("Picture3R")}},
        {"Label8", kTextInfoHover, kHelpInfoHover, none, {hideIt("Picture6"), showIt("Picture6R")}},
        {"Label12", kTextLeseKanal1, kTextLeseKanal1, empty, {hideIt("Picture7"), showIt("Picture7R")}},
        {"Label11", kTextOption, kTextOption, empty, {hideIt("Picture5"), showIt("Picture5R")}},
        {"hilfeL1", kTextHilfeF1, kTextHilfeF1, none, {hideIt("Picture9"), showIt("Picture9R")}},
        {"Label30", kTextMausTastatur, kTextMausTastatur, none, {hideIt("Label30")}},
        {"Label31", kHelpTextUebersetzer + QLatin1Char('"'), kHelpTextUebersetzer, none,
         {hideIt("Label31"), showIt("Label32")}},
        {"Label34", kTextMorse, kHelpMorse, none, {hideIt("Label34"), showIt("Label33")}},
        {"Label6", kTextStopLesen, kTextStopLesen, empty, {fore("Label6", colors::Green)}},
        {"Label14", kTextVerstecken, kHelpVerstecken, empty, {fore("Label14", colors::LightYellow)}},
        {"Label41", kTextHomeT, kTextHomeT, none, {fore("Label41", colors::LightYellow)}},
        {"Label42", kTextMaus, kTextMaus, none, {back("Label42", colors::LightYellow)}},
        {"Label43", kTextLupe, kHelpLupe, none, {fore("Label43", colors::LightYellow)}},
        {"Label4", kTextF1, kTextF1, none, {}},
        {"Label5", kTextF2, kTextF2, none, {}},
        {"Label15", kTextEmpfang, kHelpEmpfang, none, {}},
        {"Label18", none, kHelpLabel18, none, {}},
        {"Label40", none, kHelpKlingel, none, {}},
        {"Picture12", none, kHelpPicture12, kTonStop, {}},
        {"Picture13", none, kHelpPicture13, none, {}},
        {"Picture13D", kTextPicture13D, kTextPicture13D, none, {}},
        {"Picture2", kTextPicture2, kHelpPicture2, none, {}},
    };
    return hints;
}

// A stop of the keyboard row: what gaining the focus writes and marks, and what losing it
// marks (and, for the help button, writes again).
struct FocusHint {
    Hint got;
    std::vector<Mark> lost;
    bool textsAgainOnLost = false;
};

const std::vector<FocusHint> &focusHints()
{
    static const QString none;
    static const QString empty = QLatin1String("");
    static const std::vector<FocusHint> hints = {
        {{"Hilfe", kTextInfoFocus, kHelpInfoFocus, none, {fore("Label8", colors::Red)}},
         {fore("Label8", colors::Black)}},
        {{"morsenundsprechen", none, none, none, {fore("Label34", colors::LightYellow)}},
         {fore("Label34", colors::White)}},
        {{"gast", kTextZentrale, kHelpZentrale, empty, {fore("Label10", colors::Red)}},
         {fore("Label10", kButtonText)}},
        {{"sendeeinhei", kTextSendeEinheit, kHelpSendeEinheit, none, {fore("Label16", colors::Red)}},
         {fore("Label16", colors::Black)}},
        {{"MausTastatur", kHelpMausTastaturFocus, kHelpMausTastaturFocus, empty, {fore("Label30", colors::Yellow)}},
         {fore("Label30", colors::White)}},
        {{"Nein", kTextBrowserFocus, kTextBrowserFocus, empty, {fore("Label9", colors::Red)}},
         {fore("Label9", kButtonText)}},
        {{"hilfeL1", kTextHilfeF1, kTextHilfeF1, none, {back("hilfeL1", colors::LightYellow)}},
         {back("hilfeL1", colors::LightBlue)},
         true},
        {{"optionLink", kTextOption, kTextOption, empty, {fore("Label11", colors::Red)}},
         {fore("Label11", colors::Black)}},
        {{"les", kTextLeseKanal1, kTextLeseKanal1, empty,
          {fore("Label12", colors::Red), hideIt("Picture7"), showIt("Picture7R")}},
         {fore("Label12", kButtonText)}},
        {{"op", kTextOption, kTextOption, empty, {}}, {}},
    };
    return hints;
}

// The window, raised and given the keyboard.
template <class W>
W &open()
{
    W &w = forms::show<W>();
    desktop::windowOps().activate(&w);
    return w;
}

void openHelpWindowAboveHub()
{
    hilfe1 &h = forms::show<hilfe1>();
    h.Timer1->setInterval(500);
    h.Timer1->setEnabled(true);
}

void openInfo(Form3 &)
{
    // The program description opens in the talking browser, in place of its start page.
    step([] { form<browser::Browser1B>().navigateProgramPage(QStringLiteral("hilfe/start.html")); });
    open<browser::Browser1B>();
}

void startChannel1(Form3 &hub)
{
    // A central unit that was closed comes back with its own prompt in its box: it reads
    // the address the hub shows.
    if (!forms::isLoaded<receive::vergleich>())
        step([&] { hub.mirrorAddress(); });
    step([] { form<receive::vergleich>().start1->press(); });
    // The marker says that channel 1 reads: a start that could not begin (no valid address
    // in the central unit, which then says so itself) leaves it as it was.
    step([&] {
        if (form<receive::vergleich>().channel1->isRunning())
            hub.Label18->show();
    });
}

void openOptions(Form3 &hub)
{
    hub.Frame1->show();
    hub.Frame1->move(hub.Frame1->x(), 65);
}

void openCentralAndHide(Form3 &hub)
{
    step([] { open<receive::vergleich>(); });
    common::ReleaseCursor();
    hub.hideHub();
}

// What a click on a launcher, or Enter or Space on its hidden button, does.
struct Action {
    const char *control;
    void (*run)(Form3 &hub);
};

const Action kActions[] = {
    {"Label10", openCentralAndHide},
    {"gast",
     [](Form3 &hub) {
         step([] { open<receive::vergleich>(); });
         step([] { open<send::Gast1>(); });
         common::ReleaseCursor();
         hub.hideHub();
     }},
    {"Picture10",
     [](Form3 &hub) {
         step([] {
             receive::vergleich &z = open<receive::vergleich>();
             z.move(twips(2500), twips(10));
         });
         common::ReleaseCursor();
         hub.move(twips(2500), twips(5820));
     }},
    {"Label16", [](Form3 &) { open<send::Gast1>(); }},
    {"sendeeinhei", [](Form3 &) { open<send::Gast1>(); }},
    {"Label9",
     [](Form3 &hub) {
         hub.Label1->setCaption(QString());
         step([] { open<browser::Browser1B>(); });
         PlaySoundFile(QStringLiteral("leer"));
     }},
    {"Nein",
     [](Form3 &hub) {
         hub.Label1->setCaption(QString());
         step([] { open<browser::Browser1B>(); });
         PlaySoundFile(QStringLiteral("leer"));
     }},
    {"Label8", openInfo},
    {"Hilfe",
     [](Form3 &hub) {
         step([&] { openInfo(hub); });
         hub.Label2->setCaption(QString());
     }},
    {"Label12", startChannel1},
    {"les", startChannel1},
    {"Label11", openOptions},
    {"optionLink", openOptions},
    {"op", openOptions},
    {"Label13", [](Form3 &hub) { hub.Frame1->move(hub.Frame1->x(), 565); }},
    {"Label40", [](Form3 &) { open<receive::Klingel1>(); }},
    {"Label27", [](Form3 &) { open<browser::tast>(); }},
    {"MausTastatur", [](Form3 &) { open<browser::tast>(); }},
    {"Label32", [](Form3 &) { open<translate::TextUeberA>(); }},
    {"Label34", [](Form3 &) { open<morse::morse>(); }},
    {"Label33", [](Form3 &) { open<morse::morse>(); }},
    {"morsenundsprechen", [](Form3 &) { open<morse::morse>(); }},
    {"Label41", [](Form3 &) { open<homeoeffnen>(); }},
    {"Label42", [](Form3 &) { open<browser::mauszeiger>(); }},
    {"Label43",
     [](Form3 &hub) {
         step([] { open<browser::Lupe>(); });
         hub.Label1->setCaption(kTextLupe);
         ShowHelpText(kHelpLupe);
         setForeColor(hub.control("Label43"), colors::LightYellow);
     }},
    {"Label4",
     [](Form3 &) {
         step([] { forms::show<hilfe1>(); });
         step([] { form<hilfe1>().pla->press(); });
     }},
    {"Label5", [](Form3 &) { form<hilfe1>().pla->press(); }},
    {"hilfeL1", [](Form3 &) { openHelpWindowAboveHub(); }},
    {"Label3",
     [](Form3 &hub) {
         const QString address = files::ProgramSettings::load().contactAddress;
         if (!address.isEmpty())
             common::ShellOpen(&hub, QStringLiteral("mailto:") + address, common::SayHelpText);
     }},
    {"Picture12",
     [](Form3 &hub) {
         PlaySoundFile(QStringLiteral("Leer"));
         hub.Label2->setCaption(kTonStop);
         ClickPageElement(hub.Browser, QStringLiteral("stop"));
     }},
    {"Picture13D", [](Form3 &hub) { hub.showMinimized(); }},
    {"Picture13",
     [](Form3 &hub) {
         PlaySoundFile(QStringLiteral("mini"));
         Place p = hub.place();
         p.width = 8355;
         hub.setPlace(p);
     }},
    {"Picture1M", [](Form3 &hub) { common::ConfineCursor(hub.Picture1M); }},
};

// Calls connect with w as whichever kind of control it is (a button, label, image or
// picture box); other widgets are left alone.
template <class Connect>
void asControl(QWidget *w, Connect connect)
{
    if (auto *b = qobject_cast<CommandButton *>(w))
        connect(b);
    else if (auto *l = qobject_cast<Label *>(w))
        connect(l);
    else if (auto *i = qobject_cast<Image *>(w))
        connect(i);
    else if (auto *p = qobject_cast<PictureBox *>(w))
        connect(p);
}

// Connects fn to the click, or to the mouse move, of w. A picture box shows no hint.
template <class F>
void onClick(Form3 &hub, QWidget *w, F fn)
{
    asControl(w, [&](auto *c) { hub.on(c, &std::remove_pointer_t<decltype(c)>::Click, fn); });
}

template <class F>
void onMouseMove(Form3 &hub, QWidget *w, F fn)
{
    asControl(w, [&]<class C>(C *c) {
        if constexpr (!std::is_same_v<C, PictureBox>)
            hub.on(c, &C::MouseMove, fn);
    });
}

void applyMarks(Form3 &hub, const std::vector<Mark> &marks)
{
    for (const Mark &m : marks) {
        QWidget *w = hub.control(QString::fromUtf8(m.control));
        if (!w)
            continue;
        switch (m.what) {
        case Mark::Fore:
            setForeColor(w, resolved(m.colour).rgb());
            break;
        case Mark::Back:
            setBackColor(w, resolved(m.colour).rgb());
            break;
        case Mark::Hide:
            w->hide();
            break;
        case Mark::Show:
            w->show();
            break;
        case Mark::None:
            break;
        }
    }
}

void writeHint(Form3 &hub, const Hint &h)
{
    if (!h.label1.isNull())
        hub.Label1->setCaption(h.label1);
    if (!h.help.isNull())
        ShowHelpText(h.help);
    if (!h.label2.isNull())
        hub.Label2->setCaption(h.label2);
    applyMarks(hub, h.marks);
}

} // namespace

void Form3::wireLaunchers()
{
    // Marker pictures: a plain one and its highlighted twin; the plain one shows. Each
    // picture is read once for all eight launchers.
    const QImage marker = programPicture(QStringLiteral("marker.png"));
    const QImage markerLit = programPicture(QStringLiteral("marker-hell.png"));
    for (const char *m : {"Picture3", "Picture4", "Picture5", "Picture6", "Picture7", "Picture8", "Picture9",
                          "Picture10"}) {
        const QString plain = QString::fromLatin1(m);
        if (auto *w = control<Image>(plain)) {
            setBackColor(w, bgr(0x00404040));
            w->setPicture(marker);
            w->setStretch(true);
        }
        if (auto *w = control<Image>(plain + QLatin1Char('R'))) {
            setBackColor(w, colors::Red);
            w->setPicture(markerLit);
            w->setStretch(true);
            w->hide();
        }
    }
    if (auto *p = control<Image>(QStringLiteral("Picture12"))) {
        p->setPicture(programPicture(QStringLiteral("stop.png")));
        p->setStretch(true);
    }
    setBackColor(control(QStringLiteral("Picture13D")), bgr(0x00C0C0C0));
    if (auto *p = control<Image>(QStringLiteral("Picture13D"))) {
        p->setPicture(programPicture(QStringLiteral("minimieren.png")));
        p->setStretch(true);
    }
    setBackColor(control(QStringLiteral("Picture13")), colors::Red);
    for (const char *white : {"Label10", "Label16", "Label9", "Label8", "Label12", "Label17", "Label11", "Label34",
                              "Label30", "Label31", "Label15", "Label41", "Label43", "Label4", "Label5", "Label3",
                              "Label13", "Label40"})
        setForeColor(control(QString::fromLatin1(white)), colors::White);
    setForeColor(control(QStringLiteral("Label27")), bgr(0x0080FF80));
    setForeColor(control(QStringLiteral("Label33")), colors::Green);
    setForeColor(Label32, bgr(0x0080FF80));
    setBackColor(control(QStringLiteral("hilfeL1")), colors::LightBlue);
    setBackColor(control(QStringLiteral("Label42")), QApplication::palette().color(QPalette::Button).rgb());

    // The mail link shows the maker's contact address, and says it as its help sentence.
    const QString contact = files::ProgramSettings::load().contactAddress;
    if (auto *mail = control<Label>(QStringLiteral("Label3"))) {
        mail->setCaption(contact);
        mail->setToolTip(contact);
        const QString help = QStringLiteral("eMail:") + contact;
        mail->setAccessibleDescription(help);
        on(mail, &Label::MouseMove, [help] { ShowHelpText(help); });
    }

    for (const Action &a : kActions) {
        QWidget *w = control(QString::fromUtf8(a.control));
        if (!w)
            continue;
        onClick(*this, w, [this, run = a.run] { run(*this); });
    }

    for (const Hint &h : hoverHints()) {
        QWidget *w = control(QString::fromUtf8(h.control));
        if (!w)
            continue;
        if (!h.help.isNull())
            w->setAccessibleDescription(h.help);
        onMouseMove(*this, w, [this, &h] { writeHint(*this, h); });
    }
    if (auto *l13 = control<Label>(QStringLiteral("Label13"))) {
        on(l13, &Label::MouseDown, [this] {
            Label1->setCaption(kTextSchliesseOption);
            ShowHelpText(kTextSchliesseOption);
        });
    }

    for (const FocusHint &f : focusHints()) {
        auto *b = control<CommandButton>(QString::fromUtf8(f.got.control));
        if (!b)
            continue;
        if (!f.got.help.isNull() && b->accessibleDescription().isEmpty())
            b->setAccessibleDescription(f.got.help);
        on(b, &CommandButton::GotFocus, [this, &f] { writeHint(*this, f.got); });
        on(b, &CommandButton::LostFocus, [this, &f] {
            if (f.textsAgainOnLost) {
                Label1->setCaption(f.got.label1);
                ShowHelpText(f.got.help);
            }
            applyMarks(*this, f.lost);
        });
    }

    // The hub's other buttons that reach into units.
    on(zwi, &CommandButton::Click, [] { forms::show<browser::Zwischablage>(); });
    on(STK, &CommandButton::Click, [this] {
        step([] { form<receive::vergleich>().Command5->press(); });
        Label18->hide();
    });
    on(Label6, &Label::Click, [this] {
        step([] { form<receive::vergleich>().Command5->press(); });
        Label18->hide();
    });
    on(schlOpti, &CommandButton::Click, [this] { Frame1->move(Frame1->x(), 565); });
    on(focusletzte, &CommandButton::GotFocus, [this] { Hilfe->setFocus(Qt::TabFocusReason); });
}

void Form3::undoLauncherHover()
{
    for (const char *m : {"Picture3", "Picture4", "Picture5", "Picture6", "Picture7", "Picture8", "Picture9",
                          "Picture10"}) {
        const QString plain = QString::fromLatin1(m);
        if (QWidget *w = control(plain + QLatin1Char('R')))
            w->hide();
        if (QWidget *w = control(plain))
            w->show();
    }
    applyMarks(*this, {hideIt("Label33"), showIt("Label34"), hideIt("Label32"), showIt("Label31"), showIt("Label30"),
                       fore("Label14", colors::White), fore("Label6", colors::White), fore("Label41", colors::White),
                       fore("Label43", colors::White), fore("Label7", hub::kLabel7Rest),
                       back("Label42", kButtonFace)});
}

bool Form3::focusNextPrevChild(bool next)
{
    // Tab and Shift+Tab walk the keyboard row only. Controls with a tab index beyond it (the
    // options frame, the translator) are used with the mouse: Tab never lands on them while
    // they lie out of sight. Backwards, "focusletzte" is passed over: it only hands the
    // focus on to stop 0 and would send Shift+Tab straight back there.
    int at = -1;
    for (QWidget *w = focusWidget(); w && w != this && at < 0; w = w->parentWidget())
        for (int i = 0; i < kRowSize; ++i)
            if (w->objectName() == QString::fromUtf8(kKeyRow[i]) && w->window() == this)
                at = i;
    if (at < 0 || !isEnabled())
        return Form::focusNextPrevChild(next);
    if (QWidget *f = focusWidget(); f && !f->isEnabled())
        return false;
    for (int step = 1; step <= kRowSize; ++step) {
        const int i = (at + (next ? step : -step) + 2 * kRowSize) % kRowSize;
        if (!next && i == kRowSize - 1)
            continue;
        QWidget *w = control(QString::fromUtf8(kKeyRow[i]));
        if (w && w->isVisibleTo(this) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

} // namespace talvek::shell
