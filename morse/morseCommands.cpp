// The command words: every change of the command field Text1Be is lower-cased, handed to
// the translator direction chosen in Option2 and compared with the words of one table, in
// its order; a word that equals the field's whole text runs its action. The actions press
// buttons and write fields of the other units (created hidden where they are not open),
// switch the window's reading and letter modes, or arm one-shot timers that act on the
// talking browser a moment later. A word that is no command does nothing more.
//
// Steps whose target the suite does not have yet (the markers of the scanning groups,
// the browser's favourites) are left out: the rest of the row runs.
//
// Also here: the translator direction (Option2) and SendAsSelectedIdentity.

#include "morse/morse.h"

#include "browser/Browser1B.h"
#include "browser/Zwischablage.h"
#include "morse/BrowserPress.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "forms/Look.h"
#include "forms/OneShot.h"
#include "pages/PageHost.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Hub.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QRegularExpression>
#include <functional>
#include <iterator>

namespace talvek::morse {

using namespace talvek::forms;
using browser::Browser1B;

namespace {

// The collected text for a single-line address box: without the line break that ends
// its last entry (an address box never holds one, and the address check refuses it).
QString asAddress(const QString &collected)
{
    QString s = collected;
    if (s.endsWith(QLatin1String("\r\n")))
        s.chop(2);
    return s;
}

// The text as a page shows it: line breaks and runs of blanks become one blank.
QString displayedForm(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).replace(space, QStringLiteral(" ")).trimmed();
}

// The command field's word looked up in the hub's dictionary (0 German, 1 English).
void lookUpInHub(morse &m, int direction)
{
    struct Direction {
        shell::hub::Lookup lookup;
        const char *help;
    };
    static const Direction directions[] = {
        {shell::hub::Lookup::German, "Translator Menü Deutsch-Englisch aktivieren !"},
        {shell::hub::Lookup::Foreign, "Translator Menü Englisch-Deutsch aktivieren !"},
    };
    const Direction &d = directions[direction];
    const QString word = m.Text1Be->text();
    step([&] { shell::hub::lookUp(d.lookup, word); });
    // In translator mode the words are not collected.
    step([&] { m.Label4->setCaption(QString()); });
    step([&] { m.List1->clear(); });
    step([&] { common::ShowHelpText(QString::fromUtf8(d.help)); });
    m.SpeakHelpIfAuto();
}

// The button beside the chosen option presses; with no option chosen, or one that has
// no button, none does.
void pressForChosenOption(const QList<OptionButton *> &options, std::initializer_list<CommandButton *> buttons)
{
    const int chosen = common::SelectedOptionIndex(options);
    if (chosen >= 0 && chosen < int(buttons.size()))
        buttons.begin()[chosen]->press();
}

} // namespace

void morse::wireCommands()
{
    on(Text1Be, &TextBox::Change, [this] { dispatchCommand(); });

    for (OptionButton *o : Option2)
        on(o, &OptionButton::Click, [this] { ForwardToTranslator(); });

    // --- the timers of the browser commands: each runs its key once and stops ---
    onceOnTick(*this, Timer12, browserPress(&Browser1B::tabulator, FocusPage | FocusButton));
    onceOnTick(*this, Timer8, [this] { nachoben->press(); });
    onceOnTick(*this, Timer9, [] { form<Browser1B>().nachunten->press(); });
    onceOnTick(*this, Timer11, browserPress(&Browser1B::enter1, FocusButton));
    onceOnTick(*this, Timer13, [this] { LOESCHEN->press(); });
    onceOnTick(*this, Timer14, [this] { rueggaengig->press(); });
    onceOnTick(*this, Timer15, [this] { play1->press(); });
    onceOnTick(*this, Timer16, [this] { play2Alles->press(); });
    onceOnTick(*this, Timer17, browserPress(&Browser1B::ausdrucken, FocusButton));

    // browsV: the collected text onto the clipboard as a page shows it; 2000 ms later
    // Timer8WB pastes it where the browser has the focus.
    on(browsV, &CommandButton::Click, [this] {
        step([&] { QGuiApplication::clipboard()->setText(displayedForm(Label4->caption())); });
        arm(Timer8WB, 2000);
    });
    onceOnTick(*this, Timer8WB, [] {
        step([] { forms::show<Browser1B>(); });
        step([] { form<Browser1B>().sendKeyToFocusedControl(Qt::Key_V, Qt::ControlModifier); });
    });

    // The hub's word lookups by the translator direction (ForwardToTranslator presses them).
    on(DegbText, &CommandButton::Click, [this] { lookUpInHub(*this, 0); });
    on(Gbdetext, &CommandButton::Click, [this] { lookUpInHub(*this, 1); });
}

void morse::dispatchCommand()
{
    // Writing the lower-case text back is a change of the field: it runs nothing again.
    static bool lowering = false;
    if (lowering)
        return;
    step([&] {
        const QString lower = Text1Be->text().toLower();
        if (lower != Text1Be->text()) {
            lowering = true;
            Text1Be->setText(lower);
            lowering = false;
        }
    });
    lowering = false;
    step([&] { Text1Be->end(false); });
    step([&] { ForwardToTranslator(); });
    runCommandWord();
}

void morse::startNewLetter()
{
    step([&] { Option3[1]->setValue(true); });
    step([&] { brief->press(); });
    step([&] { Label8->setCaption(QString()); });
    step([&] { Text6->setText(QString()); });
    arm(Timer22, 2500);
}

void morse::runCommandWord()
{
    // Addresses are the collected text; "Translater" means collecting mode, German to
    // English, the translator frame in view, the hub and its dictionary.
    const auto collected = [this] { return Label4->caption(); };

    using Action = std::function<void()>;
    const std::pair<const char *, Action> table[] = {
        {"xu1", [&] { alsu1->press(); }},
        {"xu2", [&] { alsu2->press(); }},
        {"xg1", [&] { alsg->press(); }},
        {"saf", [&] { form<send::Gast1>().Combo2->setText(asAddress(collected())); }},
        {"oal", [&] { Option1[0]->setValue(true); }},
        {"onl", [&] { Option1[1]->setValue(true); }},
        {"lsl", [&] { SpeakCollectedList(); }},
        {"pte", [&] { tonan->press(); }},
        {"pta", [&] { Tonaus->press(); }},
        {"lle",
         [&] {
             step([&] { leer->press(); });
             List1->clear();
         }},
        {"wba",
         [&] {
             const QString address = asAddress(collected());
             step([&] { form<Browser1B>().Text1->setText(address); });
             step([] { form<Browser1B>().Go->press(); });
             step([] { forms::show<Browser1B>(); });
         }},
        {"ak1",
         [&] {
             const QString address = asAddress(collected());
             step([] { shell::hub::show(); });
             step([&] { shell::hub::setAddress(address); });
         }},
        {"wbt", [&] { arm(Timer12, 500); }},
        {"wbo", [&] { arm(Timer8, 500); }},
        {"wbu", [&] { arm(Timer9, 500); }},
        {"wbe", [&] { arm(Timer11, 800); }},
        {"wbh", [] { pressInBrowser(&Browser1B::anfang, FocusPage); }},
        {"wbl", [&] { arm(Timer13, 500); }},
        {"wbr", [&] { arm(Timer14, 500); }},
        {"wbp", [&] { arm(Timer15, 500); }},
        {"wb1p", [&] { arm(Timer16, 700); }},
        {"wbs", [&] { form<Browser1B>().Sprecher->click(QStringLiteral("stop")); }},
        {"wbv", [] { pressInBrowser(&Browser1B::VOR, FocusPage | FocusButton); }},
        {"wbz", [] { pressInBrowser(&Browser1B::zurck1, FocusPage); }},
        {"wbtt", [&] { browsV->press(); }},
        {"wb7z", [&] { wb1->press(); }}, // the browser-menu layout ("WB")
        {"wbx", [] { form<Browser1B>().PopZu->press(); }},
        {"wb7d", [&] { arm(Timer17, 500); }},
        {"xak1", [&] { CommandMaus2->press(); }},
        {"xak2",
         [&] {
             setOuterHeight(8235);
             step([&] { mausauswahl2->press(); });
             step([&] { briefauswahl2->setFocus(Qt::OtherFocusReason); });
         }},
        {"xak3",
         [&] {
             step([&] { wbmenue1->press(); });
             step([&] { mauswahl3->press(); });
         }},
        {"xak4", [&] { adressenfenster->press(); }},
        {"aaw",
         [&] {
             step([&] { moveTo(Frame5B, 0, 480); });
             step([&] { mausauswahl->press(); });
         }},
        {"bmz", [&] { menuezu->press(); }}, // the browser menu's "zu"
        {"tra", [&] { translater->press(); }},
        {"trae",
         [&] {
             translater->press();
             step([&] { Option2[1]->setValue(true); });
         }},
        {"xm3",
         [&] {
             step([&] { Command5->press(); });
             step([&] { dreimausposition_Click(); });
         }},
        {"xm1", [&] { mausauswahl1->press(); }},
        {"empf", [] { shell::hub::show(); }},
        {"xzen", [] { forms::show<receive::vergleich>(); }},
        {"xsen", [] { forms::show<send::Gast1>(); }},
        {"xhil",
         [&] {
             placeHelpWindow();
             step([&] { MouseToMorseKey(); });
         }},
        {"xzw", [] { forms::show<browser::Zwischablage>(); }},
        {"xzx", [] { form<browser::Zwischablage>().Command1->press(); }},
        {"xk2l", [] { form<receive::vergleich>().startzeit2->press(); }},
        {"xk2s", [] { form<receive::vergleich>().Command8->press(); }},
        {"xk2a", [&] { form<receive::vergleich>().ComboG->setText(asAddress(collected())); }},
        {"xk1l", [] { form<receive::vergleich>().start1->press(); }},
        {"xk1s", [] { form<receive::vergleich>().Command5->press(); }},
        {"xse", [&] { SendAsSelectedIdentity(); }},
        {"xad", [&] { adressenfenster->press(); }},
        {"xads",
         [&] {
             const QString address = asAddress(collected());
             adressenfenster->press();
             step([&] { Combo1->setText(address); });
         }},
        {"xzux", [&] { hide(); }},
        {"xdru", [&] { textausdruck->press(); }},
        {"xbl", [&] { brieflesen->press(); }},
        {"xwbl", [] { forms::show<Browser1B>(); }},
        {"xbe", [&] { befehlebutt->press(); }},
        {"xae",
         [&] {
             openProgramPage(QStringLiteral("hilfe/morseerkennnung1.htm"));
             step([&] { moveTo(Frame5B, placeOf(Frame5B).left, 888); });
             step([&] { mauswahl3->press(); });
         }},
        {"xwb1", [] { forms::show<Browser1B>(); }},
        {"xm2", [&] { MouseToMorseKey(); }},
        {"xbs",
         [&] {
             step([&] { brief->press(); });
             step([&] { Option3[1]->setValue(true); });
         }},
        {"xfv", [&] { Check4->setValue(1); }},
        {"xfh", [&] { Check4->setValue(0); }},
        {"wbm", [] { form<Browser1B>().VOLBIL->press(); }},
        {"xabc", [&] { Alphabet->press(); }},
        {"xud", [] { shell::hub::sayTimeAndDate(); }},
        // The translator frame's "zu": reading mode, no direction, the frame away, the hub's
        // translator closed.
        {"trax", [&] { TransZu->press(); }},
        {"xbri", [&] { startNewLetter(); }},
        {"xble", [&] { Option3[0]->setValue(true); }},
        {"xbrk",
         [&] {
             step([&] { kopf->press(); });
             startNewLetter();
             step([&] { kopfeinlesen->press(); });
         }},
        {"xbril", [&] { loeschText->press(); }},
        {"xbzu",
         [&] {
             step([&] { Option3[0]->setValue(true); });
             step([&] { loeschText->press(); });
             setOuterHeight(5730);
         }},
    };
    static_assert(std::size(table) == 72);

    // Each word is compared with the field's text as it stands then; no action changes
    // the field, so at most one word runs.
    for (const auto &[word, action] : table)
        if (Text1Be->text() == QLatin1String(word))
            step(action);
}

void morse::ForwardToTranslator()
{
    // "Deutsch-Englisch" presses DegbText, "Englisch-Deutsch" Gbdetext, "Nicht lesen" nothing.
    pressForChosenOption(Option2, {DegbText, Gbdetext});
}

void morse::SendAsSelectedIdentity() { pressForChosenOption(Option4, {alsg, alsu1, alsu2}); }

} // namespace talvek::morse
