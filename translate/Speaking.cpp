/*
 * Feeds dictated text to the hub one word at a time. Text reaches TextD8 directly or through
 * Text1, split() queues its words in List1D8, and two timers alternate: Timerverschieben steps the
 * queue through stepClick(), then TimerVerschib8 lets take() copy the selected word into
 * Textempfan, whose change passes it on in currentWord(). An empty word ends the run, and
 * endOfRun() starts the next from text parked in Text3 meanwhile. Setting a text box can thus run
 * a whole step, so the order of assignments and timer switches matters.
 */
#include "translate/Speaking.h"

#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "shell/Hub.h"
#include "translate/TextSplit.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

namespace talvek::translate {

using namespace talvek::forms;
using common::ShowHelpText;

namespace {

const QString kCaption = QStringLiteral("Diktier-Textfeld:");
const QString kCaptionOk = QStringLiteral("Diktier-Textfeld [OK]");
const QString kHelpStop = QStringLiteral(" Stop");
const QString kHelpClear = QStringLiteral(" Alle Einträge Löschen");
const QString kHelpClose = QStringLiteral(" Fenster schließen");
const QString kHelpCheck1 =
    QStringLiteral(" Mit Aktiviertem Kästchen bei Diktier Bereitschaft Ton abspielen [D8.wav]!");
const QString kHelpLabel1 = QStringLiteral("Übersetzer Geschwindigkeit....");
const QString kHelpList = QStringLiteral("Mit Doppelklick Liste löschen.");
const QString kHelpTextD8 = QStringLiteral("Diktier-Textfeld: Dragon NaturallySpeaking 8.0 Kompatibel");
const QString kHelpVScroll1 = QStringLiteral(" Übersetzer Geschwindigkeit Schieberegler!");

// Milliseconds between a take and the next step. A word needs the pace plus kTakeMs, so about 700
// + 100 = 800 ms by default.
constexpr int kDefaultPace = 700;
constexpr int kTakeMs = 100;

QString joined(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(' ') + b;
}

} // namespace

QString Speaking::busyCaption() { return QStringLiteral(" Übersetze .... ... .. ."); }

Speaking::Speaking()
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCaption(kCaption);
    setKeyPreview(true);
    setPlace({0, 0, 2475, 3030});
    setCenteredOnFirstShow(true);
    setAreaColor(this, colors::Black);
    // Without tracking, Qt reports moves only while a mouse button is held, and mouseMoveEvent()
    // could not take the hover colours back.
    setMouseTracking(true);

    const QFont bold975 = windowFont(QStringLiteral("Tahoma"), 9.75, true);

    TextD8 = addMultiLineTextBox(QStringLiteral("TextD8"), QString(), {60, 60, 1095, 555}, {.tab = 0, .help = kHelpTextD8});
    TextD8->setFont(bold975);
    setBackColor(TextD8, colors::Yellow);
    Text1 = addTextBox(QStringLiteral("Text1"), QString(), {1215, 60, 945, 315}, {.tab = 1});
    setBackColor(Text1, colors::Yellow);
    Check1 = addCheckBox(QStringLiteral("Check1"), QString(), {1905, 420, 255, 255}, {.tab = 2, .help = kHelpCheck1});
    // Start values are set before the handlers below are connected, so this tick does not run
    // d8Step() and the slider's first value does not run pace().
    Check1->setValue(1);
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("700 ms"), {1215, 420, 660, 255});
    setForeColor(Label1, colors::LightRed);
    Textempfan = addTextBox(QStringLiteral("Textempfan"), QString(), {60, 675, 2100, 375}, {.tab = 3});
    Textempfan->setFrame(false);
    Textempfan->setAlignment(Qt::AlignCenter);
    Textempfan->setFont(bold975);
    setBackColor(Textempfan, colors::Black);
    setForeColor(Textempfan, colors::Red);
    List1D8 = addListBox(QStringLiteral("List1D8"), {60, 1110, 2100, 1335}, {.tab = 4, .help = kHelpList});
    List1D8->setFont(windowFont(QStringLiteral("Tahoma"), 9, false));
    setBackColor(List1D8, colors::Black);
    setForeColor(List1D8, colors::LightYellow);
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("&Stop"), {60, 2535, 660, 375},
                         {.tab = 5, .help = kHelpStop});
    setBackColor(Command4, colors::White);
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("^x^"), {780, 2535, 660, 375},
                         {.tab = 6, .help = kHelpClear});
    setBackColor(Command5, colors::Pink);
    zu1 = addButton(QStringLiteral("zu1"), QStringLiteral("&Zu"), {1500, 2535, 660, 375},
                    {.tab = 7, .help = kHelpClose});
    setBackColor(zu1, colors::Red);
    VScroll1 = add(new QScrollBar(Qt::Vertical), QStringLiteral("VScroll1"), {2220, 60, 195, 2850},
                   {.tab = 8, .help = kHelpVScroll1});
    // The range has to come first: a new QScrollBar spans 0 to 99 and would clamp 700 to 99.
    VScroll1->setRange(5, 2000);
    VScroll1->setValue(kDefaultPace);
    VScroll1->installEventFilter(this);

    // Outside the client area, for code only.
    Text3 = addTextBox(QStringLiteral("Text3"), QString(), {3000, 60, 1200, 315}, {.tabStop = false});
    for (int i = 0; i < 2; ++i)
        Option1 << addOptionButton(QStringLiteral("Option1"), QString(), {3000, 480 + 300 * i, 255, 255},
                                   {.tabStop = false, .index = i});
    Option1[0]->setValue(true);
    Verschieb8 = addButton(QStringLiteral("Verschieb8"), QStringLiteral("verschiben"), {3000, 1200, 1200, 375},
                           {.tabStop = false});
    Timerverschieben = addTimer(QStringLiteral("Timerverschieben"), kDefaultPace, false);
    TimerVerschib8 = addTimer(QStringLiteral("TimerVerschib8"), kTakeMs, false);

    // --- input, split, step, take ---
    on(Text1, &TextBox::Change, [this] { input(); });
    on(TextD8, &MultiLineTextBox::Change, [this] { split(); });
    // Every change of Text3 drops the mode to 0, so code that parks text has to set the mode it
    // wants afterwards.
    on(Text3, &TextBox::Change, [this] {
        setMode(0);
        step([&] { TextD8->setFocus(Qt::OtherFocusReason); });
    });
    on(Text3, &TextBox::Click, [this] { setMode(0); });
    on(Text3, &TextBox::GotFocus, [this] { setMode(0); });
    on(Verschieb8, &CommandButton::Click, [this] { stepClick(); });
    // The timer is switched off after the press because stepClick() ends in split(), which
    // switches it on. Left running at a pace of 5 ms, it would step again before the 100 ms take
    // and drop words not yet fed; take() starts it for the next word.
    on(Timerverschieben, &talvek::Timer::timeout, [this] {
        Verschieb8->press();
        Timerverschieben->setEnabled(false);
    });
    on(TimerVerschib8, &talvek::Timer::timeout, [this] { take(); });
    on(Textempfan, &TextBox::Change, [this] { currentWord(); });

    // --- buttons, fields, pace ---
    on(Command4, &CommandButton::Click, [this] { stop(); });
    // Emptying TextD8 runs split(), which queues an end marker and starts the pace timer; clearing
    // the list and stopping the timer must therefore come after it.
    on(Command5, &CommandButton::Click, [this] {
        TextD8->setText(QString());
        List1D8->clear();
        Timerverschieben->setEnabled(false);
        step([&] { Text1->setFocus(Qt::OtherFocusReason); });
    });
    on(zu1, &CommandButton::Click, [this] { unload(); });
    on(Check1, &CheckBox::Click, [this] { d8Step(); });
    on(Label1, &Label::Click, [this] { VScroll1->setValue(kDefaultPace); });
    // On the first word of a run Textempfan is still empty, so this stops the pace timer. The run
    // goes on all the same, since the pending take() starts that timer again.
    on(List1D8, &ListBox::Click, [this] {
        if (Textempfan->text().isEmpty()) {
            step([&] { Text1->setFocus(Qt::OtherFocusReason); });
            Command4->press();
        }
    });
    on(List1D8, &ListBox::DblClick, [this] {
        List1D8->clear();
        step([&] { Text1->setFocus(Qt::OtherFocusReason); });
    });
    on(TextD8, &MultiLineTextBox::Click, [this] { setMode(0); });
    on(TextD8, &MultiLineTextBox::DblClick, [this] { TextD8->setText(QString()); });
    on(VScroll1, &QScrollBar::valueChanged, [this](int v) { pace(v); });

    // --- hover: help sentences and colours ---
    on(Command4, &CommandButton::MouseMove, [this] {
        ShowHelpText(kHelpStop);
        setBackColor(Command4, colors::LightYellow);
        setBackColor(Command5, colors::Pink);
    });
    on(Command5, &CommandButton::MouseMove, [this] {
        ShowHelpText(kHelpClear);
        setBackColor(Command4, colors::White);
        setBackColor(zu1, colors::Red);
        setBackColor(Command5, colors::Yellow);
    });
    on(zu1, &CommandButton::MouseMove, [this] {
        ShowHelpText(kHelpClose);
        setBackColor(zu1, colors::Yellow);
        setBackColor(Command5, colors::Pink);
    });
    on(Check1, &CheckBox::MouseMove, [] { ShowHelpText(kHelpCheck1); });
    on(Label1, &Label::MouseMove, [this] {
        ShowHelpText(kHelpLabel1 + Label1->caption());
        setBackColor(zu1, colors::Red);
    });
    on(List1D8, &ListBox::MouseMove, [this] {
        ShowHelpText(kHelpList);
        restColours();
    });
    on(TextD8, &MultiLineTextBox::MouseMove, [] { ShowHelpText(kHelpTextD8); });
}

// The scroll bar is a plain Qt widget, so its help sentence on focus is caught here; the event
// itself is passed on.
bool Speaking::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == VScroll1 && e->type() == QEvent::FocusIn)
        step([] { ShowHelpText(kHelpVScroll1); });
    return Form::eventFilter(watched, e);
}

void Speaking::mouseMoveEvent(QMouseEvent *e)
{
    guarded([&] { restColours(); });
    Form::mouseMoveEvent(e);
}

void Speaking::restColours()
{
    setBackColor(Command4, colors::White);
    setBackColor(Command5, colors::Pink);
    setBackColor(zu1, colors::Red);
}

void Speaking::keyDown(KeyArgs &k)
{
    common::RunFunctionKey(k, {.escape = [this] { zu1->press(); }, .swallow = true});
}

// stop() leaves the take timer running, and a late take() would start the pace timer again, so
// both are switched off before the window goes.
void Speaking::unloadStep()
{
    step([&] { stop(); });
    Timerverschieben->setEnabled(false);
    TimerVerschib8->setEnabled(false);
}

// The hidden option pair holds the state of input(): with 0 a change of Text1 goes to TextD8 at
// once, with 1 it is parked in Text3.
int Speaking::mode() const { return common::SelectedOptionIndex(Option1); }

void Speaking::setMode(int index) { Option1[index]->setValue(true); }

// Between step and take only TimerVerschib8 is on, between take and step only Timerverschieben, so
// both must be asked.
bool Speaking::running() const { return Timerverschieben->isEnabled() || TimerVerschib8->isEnabled(); }

// Built anew from both sources each time, so Text3 is replaced and never doubled: "Hallo" parked
// from TextD8 and "Welt" in Text1 give "Hallo Welt".
QString Speaking::parkedText() const { return joined(m_parkedD8, Text1->text()); }

// Text1 changed: take the text into TextD8, or, while a run is fed, park it in Text3.
void Speaking::input()
{
    if (mode() == 0) {
        step([&] { TextD8->setText(Text1->text()); });
        setCaption(busyCaption());
        // The text has already been split by now. Emptying Text1 runs input() once more, this time
        // with nothing to hand over.
        step([&] { Text1->setText(QString()); });
        step([&] { Text1->setFocus(Qt::OtherFocusReason); });
        setMode(0);
        step([&] { TextD8->setFocus(Qt::OtherFocusReason); });
    } else {
        // Text1 keeps the text; Text3 mirrors it whole, behind what TextD8 parked.
        step([&] { Text3->setText(parkedText()); });
        setCaption(busyCaption());
        step([&] { Text1->setFocus(Qt::OtherFocusReason); });
        setMode(0);
    }
    // Later changes of Text1 are parked until something sets the mode back to 0, as endOfRun()
    // does.
    setMode(1);
}

// TextD8 changed: its words go into the queue, and TextD8 is emptied, whose split of the
// empty text appends the end marker.
void Speaking::split()
{
    if (m_quiet)
        return;
    const QString text = TextD8->text();
    if (running() && !text.isEmpty()) {
        // Text dictated into TextD8 while a run is fed becomes part of the next run. It
        // is kept as it arrives: a program that types key by key brings its own blanks.
        m_parkedD8 += text;
        // Setting Text3 runs its change handler, which sets mode 0; the mode found here is put
        // back afterwards.
        const int was = mode();
        step([&] { Text3->setText(parkedText()); });
        setMode(was);
        // Without the flag, emptying TextD8 would enter split() again with an empty text, which is
        // not parked but queues one more end marker.
        m_quiet = true;
        TextD8->setText(QString());
        m_quiet = false;
        return;
    }
    step([&] { parsingD8(); });
    step([&] { TextD8->setText(QString()); });
    Timerverschieben->setEnabled(true);
    setCaption(busyCaption());
    setBackColor(TextD8, colors::Green);
}

void Speaking::parsingD8()
{
    const WordSplit s = splitWords(TextD8->text());
    // Nothing of an overlong text is queued, yet split() still empties TextD8 and starts the
    // timer; take() then finds no word and ends the run.
    if (s.tooMany) {
        msgBox(tooManyWordsMessage());
        return;
    }
    for (const QString &w : s.words)
        List1D8->addItem(w);
}

// One step: the word fed last leaves the queue, the next one is selected (a queued Down
// key in the list, handled before the take), the take timer starts.
void Speaking::stepClick()
{
    // With the queue "a", "b" the first step has no selection (-1), removes nothing and selects
    // row 0. The second removes row 0, and "b", now moved up to row 0, is selected.
    const int removed = List1D8->listIndex();
    if (removed >= 0)
        List1D8->removeItem(removed);
    QPointer<ListBox> list(List1D8);
    QMetaObject::invokeMethod(this, safe([this, list, removed] {
        if (!list || isUnloading())
            return;
        step([&] { list->setFocus(Qt::OtherFocusReason); });
        const int next = removed < 0 ? 0 : removed;
        if (next >= list->listCount())
            return;
        if (list->listIndex() != next)
            list->setListIndex(next);
        else
            emit list->Click(); // the key moved the selection onto the row Qt had kept
    }), Qt::QueuedConnection);
    TimerVerschib8->setEnabled(true);
    // The take timer is already on, so running() holds: text waiting in TextD8 is parked, while an
    // empty TextD8 adds an end marker behind the queue.
    step([&] { split(); });
}

void Speaking::take()
{
    // Switched before the word is set, because an empty word runs endOfRun() from within
    // setText(), and its timer settings must be the last.
    Timerverschieben->setEnabled(true);
    TimerVerschib8->setEnabled(false);
    const int at = List1D8->listIndex();
    const QString word = List1D8->itemText(at);
    if (word.isEmpty() && Textempfan->text().isEmpty()) {
        // The current word stays empty, so no change would end the run: when no word is
        // left to feed (a text of blanks only, or one refused as too long), end it here.
        bool wordLeft = false;
        // With no selection (-1) the scan starts at row 0. If a word follows the blank rows, the
        // run simply goes on to the next step.
        for (int i = qMax(at, 0); i < List1D8->listCount() && !wordLeft; ++i)
            wordLeft = !List1D8->itemText(i).isEmpty();
        if (!wordLeft) {
            step([&] { currentWord(); });
            step([&] { Text1->setFocus(Qt::OtherFocusReason); });
            return;
        }
    }
    step([&] { Textempfan->setText(word); });
    step([&] { Text1->setFocus(Qt::OtherFocusReason); });
}

void Speaking::currentWord()
{
    const QString word = Textempfan->text();
    // There is no return here: after the run has ended, the empty word is passed to the hub as
    // well.
    if (word.isEmpty())
        step([&] { endOfRun(); });
    step([&] { shell::hub::setDictatedWord(word); });
}

// Both timers must be off and the old queue cleared before TextD8 gets the parked text. Otherwise
// split() would park that text again, or d8Step() would wipe its freshly queued words. Text3 still
// holds everything parked, so m_parkedD8 can be cleared first.
void Speaking::endOfRun()
{
    step([&] { Command4->press(); });
    setBackColor(TextD8, colors::Yellow);
    Timerverschieben->setEnabled(false);
    TimerVerschib8->setEnabled(false);
    step([&] { d8Step(); });
    m_parkedD8.clear();
    step([&] { TextD8->setText(Text3->text()); });
    step([&] { Text3->setText(QString()); });
    step([&] { Text1->setText(QString()); });
    // Emptying Text1 ran input(), which leaves mode 1; the next dictation has to start from 0.
    setMode(0);
}

// The queue is cleared whether or not the box is ticked, so a click on Check1 during a run also
// discards the words still waiting.
void Speaking::d8Step()
{
    if (Check1->value() == 1) {
        step([] { common::PlaySoundFile(QStringLiteral("D8")); });
        setCaption(kCaptionOk);
    }
    List1D8->clear();
}

// Stops just the pace timer. A take already pending still feeds its word and starts the pace
// again, which the list's Click handler relies on.
void Speaking::stop()
{
    Timerverschieben->setEnabled(false);
    step([&] { Text1->setFocus(Qt::OtherFocusReason); });
}

void Speaking::pace(int value)
{
    Timerverschieben->setInterval(value);
    Label1->setCaption(QString::number(value) + QStringLiteral("ms"));
    // The hub's slider keeps its value when this one lies outside its range.
    step([&] { shell::hub::setDictationPace(value); });
}

} // namespace talvek::translate
