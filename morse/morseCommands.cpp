// The command words: every change of the command field Text1Be is lower-cased, handed to
// the translator direction chosen in Option2 and compared with the words of one table, in
// its order; a word that equals the field's whole text runs its action. The actions press
// buttons and write fields of the other units (created hidden where they are not open),
// switch the window's reading and letter modes, or arm one-shot timers that act on the
// talking browser a moment later. A word that is no command does nothing more.
//
// Steps whose target the suite does not have yet (the browser's hidden key buttons, the
// markers of the scanning groups, the browser's favourites) are left out: the rest of the
// row runs.
//
// Also here: the translator direction (Option2), the send roles of the address panel
// (alsg, alsu1, alsu2) and SendAsSelectedIdentity.

#include "morse/morse.h"

#include "browser/Browser1B.h"
#include "browser/Zwischablage.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "forms/Look.h"
#include "pages/PageHost.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Form3.h"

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

constexpr QRgb kChosenRole = bgr(0x0080C0FF);


void moveTo(QWidget *w, int left, int top)
{
    Place p = placeOf(w);
    p.left = left;
    p.top = top;
    setPlace(w, p);
}

// The collected text for a single-line address box: without the line break that ends
// its last entry (an address box never holds one, and the address check refuses it).
QString asAddress(const QString &collected)
{
    QString s = collected;
    if (s.endsWith(QLatin1String("\r\n")))
        s.chop(2);
    return s;
}

// The page view of the talking browser takes the keyboard focus.
void focusBrowserPage() { form<Browser1B>().focusView(); }

// A key combination handed to the control that has the keyboard focus once the running
// handler has returned.
void sendKeyToFocus(int key, Qt::KeyboardModifiers mods)
{
    QWidget *target = QApplication::focusWidget();
    if (!target)
        return;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, mods));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, mods));
}

// The text as a page shows it: line breaks and runs of blanks become one blank.
QString displayedForm(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).replace(space, QStringLiteral(" ")).trimmed();
}

} // namespace

void morse::wireCommands()
{
    on(Text1Be, &TextBox::Change, [this] { dispatchCommand(); });

    for (OptionButton *o : Option2)
        on(o, &OptionButton::Click, [this] { ForwardToTranslator(); });

    // The send roles: the collected text as the role's message, sent at once.
    struct Role {
        CommandButton *button;
        int option;
        TextBox *(*field)(send::Gast1 &);
        CommandButton *(*sendButton)(send::Gast1 &);
    };
    const Role roles[] = {
        {alsg, 0, [](send::Gast1 &g) { return g.TextS; }, [](send::Gast1 &g) { return g.Commandsend; }},
        {alsu1, 1, [](send::Gast1 &g) { return g.Text6; }, [](send::Gast1 &g) { return g.alsu1s; }},
        {alsu2, 2, [](send::Gast1 &g) { return g.Text7; }, [](send::Gast1 &g) { return g.alsu2s; }},
    };
    for (const Role &r : roles)
        on(r.button, &CommandButton::Click, [this, r] {
            step([&] {
                send::Gast1 &g = form<send::Gast1>();
                const QString text = Label4->caption();
                TextBox *field = r.field(g);
                field->setText(text);
                // A text with ".." is sent by the field's own change, which takes it out of
                // the field: pressing the send button then would send an empty message over it.
                if (field->text() == text)
                    r.sendButton(g)->press();
            });
            Option4[r.option]->setValue(true);
            for (CommandButton *b : {alsg, alsu1, alsu2})
                setBackColor(b, b == r.button ? kChosenRole : buttonFace());
        });

    // --- the timers of the browser commands ---
    on(Timer12, &talvek::Timer::timeout, [this] {
        step([] { focusBrowserPage(); }); // its tabulator key comes with the browser's key buttons
        Timer12->setEnabled(false);
    });
    on(Timer8, &talvek::Timer::timeout, [this] {
        // "WB-nachoben": collecting mode, the browser in view, its page focused.
        step([&] { Option1[1]->setValue(true); });
        step([] { forms::show<Browser1B>(); });
        step([] { focusBrowserPage(); });
        Timer8->setEnabled(false);
    });
    // Timer9 (page down), Timer11 (Enter), Timer13 (delete) and Timer17 (print) press key
    // buttons of the browser that it does not have yet: they only switch themselves off.
    for (talvek::Timer *t : {Timer9, Timer11, Timer13, Timer17})
        on(t, &talvek::Timer::timeout, [t] { t->setEnabled(false); });
    on(Timer14, &talvek::Timer::timeout, [this] {
        step([] { focusBrowserPage(); }); // its backspace key comes with the key buttons
        Timer14->setEnabled(false);
    });
    on(Timer15, &talvek::Timer::timeout, [this] {
        // "Play": the marked text of the page read aloud.
        step([] { focusBrowserPage(); });
        step([] { form<Browser1B>().play1->press(); });
        Timer15->setEnabled(false);
    });
    on(Timer16, &talvek::Timer::timeout, [this] {
        // "Play2": the whole page read aloud.
        step([] { focusBrowserPage(); });
        step([] { form<Browser1B>().play2Alles->press(); });
        Timer16->setEnabled(false);
    });
    on(Timer8WB, &talvek::Timer::timeout, [this] {
        // The collected text, put on the clipboard by "wbtt", pasted where the browser has
        // the focus.
        step([] { forms::show<Browser1B>(); });
        step([] { sendKeyToFocus(Qt::Key_V, Qt::ControlModifier); });
        Timer8WB->setEnabled(false);
    });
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

    // Steps shared by several words.
    auto collected = [this] { return Label4->caption(); };
    auto addressPanel = [this] {
        // "Adress": the address frame in view, its box at the panel's own address.
        step([&] { moveTo(Frame7, placeOf(Frame7).left, 530); });
        step([&] { Combo1->setText(QStringLiteral("soz/morse/kontakt")); });
        step([&] { auswahl4->setFocus(); });
    };
    auto browserMenuHigh = [this] { step([&] { moveTo(Frame5B, 0, 888); }); };
    auto programPage = [](const QString &page) {
        step([&] { form<Browser1B>().navigateProgramPage(page); });
        step([] { forms::show<Browser1B>(); });
    };
    // "Translater": collecting mode, German to English, the translator frame in view, the
    // hub and its dictionary.
    auto translatorOpen = [this] { translater->press(); };
    auto newLetter = [this] {
        step([&] { Option3[1]->setValue(true); });
        step([&] { brief->press(); });
        step([&] { Label8->setCaption(QString()); });
        step([&] { Text6->setText(QString()); });
        arm(Timer22, 2500);
    };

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
             step([] { forms::show<shell::Form3>(); });
             step([&] { form<shell::Form3>().Combo1->setText(address); });
         }},
        {"wbt", [&] { arm(Timer12, 500); }},
        {"wbo", [&] { arm(Timer8, 500); }},
        {"wbu", [&] { arm(Timer9, 500); }},
        {"wbe", [&] { arm(Timer11, 800); }},
        {"wbh", [&] { focusBrowserPage(); }}, // the start-page key button comes later
        {"wbl", [&] { arm(Timer13, 500); }},
        {"wbr", [&] { arm(Timer14, 500); }},
        {"wbp", [&] { arm(Timer15, 500); }},
        {"wb1p", [&] { arm(Timer16, 700); }},
        {"wbs", [&] { form<Browser1B>().Sprecher->click(QStringLiteral("stop")); }},
        {"wbv", [&] { focusBrowserPage(); }}, // the forward key button comes later
        {"wbz", [&] { focusBrowserPage(); }}, // the back key button comes later
        {"wbtt",
         [&] {
             // The collected text onto the clipboard as a page shows it, pasted 2000 ms later.
             step([&] { QGuiApplication::clipboard()->setText(displayedForm(collected())); });
             arm(Timer8WB, 2000);
         }},
        {"wb7z",
         [&] {
             // The browser-menu layout ("WB").
             step([] { forms::show<Browser1B>(); });
             step([&] { moveTo(Frame5B, 0, 480); });
             step([&] { moveTo(Text1Be, 2400, 120); });
             step([&] {
                 moveWindow(0, 0);
                 setOuterHeight(2100);
                 setOuterWidth(5070);
             });
         }},
        {"wbx", [] {}},  // the browser's close key button comes later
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
             browserMenuHigh(); // "WBM"'s own step, kept until its click is built
             step([&] { mauswahl3->press(); });
         }},
        {"xak4", [&] { addressPanel(); }},
        {"aaw",
         [&] {
             step([&] { moveTo(Frame5B, 0, 480); });
             step([&] { mausauswahl->press(); });
         }},
        {"bmz",
         [&] {
             // The browser menu's "zu".
             step([&] { moveTo(Frame5B, 0, 8640); });
             step([&] { moveTo(Text1Be, 0, 2520); });
             step([&] {
                 moveWindow(0, 2000);
                 setOuterHeight(4845);
                 setOuterWidth(9855);
             });
             step([&] { MouseToMorseKey(); });
         }},
        {"tra", [&] { translatorOpen(); }},
        {"trae",
         [&] {
             translatorOpen();
             step([&] { Option2[1]->setValue(true); });
         }},
        {"xm3",
         [&] {
             step([&] { Command5->press(); });
             step([&] { dreimausposition_Click(); });
         }},
        {"xm1", [&] { mausauswahl1->press(); }},
        {"empf", [] { forms::show<shell::Form3>(); }},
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
        {"xad", [&] { addressPanel(); }},
        {"xads",
         [&] {
             const QString address = asAddress(collected());
             addressPanel();
             step([&] { Combo1->setText(address); });
         }},
        {"xzux", [&] { hide(); }},
        {"xdru", [&] { textausdruck->press(); }},
        {"xbl", [&] { brieflesen->press(); }},
        {"xwbl", [] { forms::show<Browser1B>(); }},
        {"xbe",
         [&] {
             programPage(QStringLiteral("hilfe/morsebefehle.html"));
             browserMenuHigh();
         }},
        {"xae",
         [&] {
             programPage(QStringLiteral("hilfe/morseerkennnung1.htm"));
             browserMenuHigh();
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
        {"wbm", [] {}}, // the browser's full-screen key button comes later
        {"xabc", [&] { programPage(QStringLiteral("hilfe/Morsealphabet.htm")); }},
        {"xud", [] { form<shell::Form3>().uhrdatum->press(); }},
        // The translator frame's "zu": reading mode, no direction, the frame away, the hub's
        // translator closed.
        {"trax", [&] { TransZu->press(); }},
        {"xbri", [&] { newLetter(); }},
        {"xble", [&] { Option3[0]->setValue(true); }},
        {"xbrk",
         [&] {
             step([&] { kopf->press(); });
             newLetter();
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
    struct Direction {
        TextBox *shell::Form3::*field;
        CommandButton *shell::Form3::*search;
        const char *help;
    };
    static const Direction directions[] = {
        {&shell::Form3::TextD, &shell::Form3::suche, "Translator Menü Deutsch-Englisch aktivieren !"},
        {&shell::Form3::TextEng, &shell::Form3::englisch, "Translator Menü Englisch-Deutsch aktivieren !"},
    };
    const int chosen = common::SelectedOptionIndex(Option2);
    if (chosen != 0 && chosen != 1)
        return; // "Nicht lesen"
    const Direction &d = directions[chosen];
    const QString word = Text1Be->text();
    step([&] {
        shell::Form3 &hub = form<shell::Form3>();
        (hub.*d.field)->setText(QString());
        (hub.*d.field)->setText(word);
        (hub.*d.search)->press();
    });
    step([&] { Label4->setCaption(QString()); });
    step([&] { List1->clear(); });
    step([&] { common::ShowHelpText(QString::fromUtf8(d.help)); });
    SpeakHelpIfAuto();
}

void morse::SendAsSelectedIdentity()
{
    switch (common::SelectedOptionIndex(Option4)) {
    case 0:
        alsg->press();
        break;
    case 1:
        alsu1->press();
        break;
    case 2:
        alsu2->press();
        break;
    default:
        break;
    }
}

} // namespace talvek::morse
