// The Morse field and how symbols reach it: dot and dash, letter gap and word end, the
// delay sliders and the beeps, and the three-button, keypad and one-key ways of keying.
//
// Symbols never travel through the user's clipboard: a dot or dash step leaves its symbol
// with the window, and the paste step 10 ms later puts it at the Morse field's caret. The
// order of effects is that of a keyed symbol: the symbol reaches the field at the caret,
// the change restarts the word end, and the letter gap starts at the symbol.

#include "morse/morse.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Captions.h"
#include "forms/Dialogs.h"
#include "forms/OneShot.h"
#include "morse/MorseCode.h"

#include <utility>

namespace talvek::morse {

using namespace talvek::forms;

namespace {


bool isEnter(const KeyArgs &k) { return k.key == Qt::Key_Return || k.key == Qt::Key_Enter; }

const QString kHandOff = QStringLiteral("Hilfe.txt");

} // namespace

void morse::wireEntry()
{
    wireDecoding();
    wireMorseKey();
    wireBeeps();
    wireSliders();
    wireOneKey();
    wireThreeButtonPanel();
    wireKeypadPanel();
}

void morse::wireDecoding()
{
    // --- the Morse field, decoding and the word end ---
    on(Text1, &TextBox::Change, [this] {
        m_sampleShown = false;
        m_keypadWord = m_mirroringKeypad;
        Timer1->setEnabled(false);
        arm(Timer2, HScroll1->value());
    });
    on(Text1, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (!isEnter(k))
            return;
        Command1->press();
        ersetzplus->press();
        k.swallow = true;
    });
    on(Command1, &CommandButton::Click, [this] { Text1->setText(decodeTable(Text1->text())); });
    on(ersetzplus, &CommandButton::Click, [this] { Text1->setText(strip(Text1->text())); });
    on(go, &CommandButton::Click, [this] {
        Command1->press();
        ersetzplus->press();
    });
    on(Timer1, &talvek::Timer::timeout, [this] { pasteStep(); });
    onceOnTick(*this, Timer4, [this] { leer2->press(); });
    on(leer2, &CommandButton::Click, [this] { letterGap(); });
    on(Timer2, &talvek::Timer::timeout, [this] {
        if (m_keypadWord)
            keypadWordEnd();
        else
            wordEnd();
    });
    on(Label2, &Label::Change, [this] { Text1Be->setText(Label2->caption()); });
    on(Label4, &Label::Click, [this] { rebuildCollectedText(); });
    on(Label4, &Label::Change, [this] { arm(Timer23, 2000); });
    on(Label4, &Label::Change, [this] { keepNewestWordsInSight(); });
    onceOnTick(*this, Timer23, [this] { ShowReadOrLetterHelp(); });
    on(nichtlesenHilfe, &CommandButton::Click, [this] {
        common::ShowHelpText(QStringLiteral("Nicht das gemorste vorlesen, den Text sammeln für Brief !"));
        SpeakHelpIfAuto();
        ShowReadOrLetterHelp();
    });
    for (OptionButton *o : Option1)
        on(o, &OptionButton::Click, [this] {
            AfterWordAction();
            SpeakHelpIfAuto();
        });
    on(Command3, &CommandButton::Click, [this] { List1->clear(); });
    // A word still waiting in the Morse field is not collected while the list has the focus.
    on(List1, &ListBox::GotFocus, [this] { Timer2->setEnabled(false); });
}

void morse::wireMorseKey()
{
    // --- the Morse key and the symbol buttons ---
    on(mausLR, &CommandButton::MouseDown, [this](Qt::MouseButton b) {
        switch (b) {
        case Qt::LeftButton:
            punkt1_Click();
            break;
        case Qt::RightButton:
            // The dash takes the dot's place before the paste: one dash is entered.
            punkt1_Click();
            strich_Click();
            break;
        case Qt::MiddleButton:
            rueck_Click();
            break;
        default:
            break;
        }
    });
    on(punkt1, &CommandButton::Click, [this] { punkt1_Click(); });
    on(strich, &CommandButton::Click, [this] { strich_Click(); });
    on(rueck, &CommandButton::Click, [this] { rueck_Click(); });
    on(leer, &CommandButton::Click, [this] { leer_Click(); });
}

void morse::wireBeeps()
{
    // --- beeps ---
    on(Check1, &CheckBox::Click, [this] {
        beepAction(Check1, QStringLiteral("pipPunkt"), QStringLiteral("Punkt Piepton Ein !"),
                   QStringLiteral("Punkt Piepton Aus !"));
    });
    on(Check2, &CheckBox::Click, [this] {
        beepAction(Check2, QStringLiteral("pipStrich"), QStringLiteral("Strich Piepton Ein !"),
                   QStringLiteral("Strich Piepton Aus !"));
    });
    on(Check3, &CheckBox::Click, [this] {
        beepAction(Check3, QStringLiteral("pipLeer"), QStringLiteral("Leerzeichen Piepton Ein !"),
                   QStringLiteral("Leerzeichen Piepton Aus!"));
    });
    on(tonan, &CommandButton::Click, [this] {
        for (CheckBox *c : {Check1, Check2, Check3})
            c->setValue(1);
        Tonaus->show();
        tonan->hide();
    });
    on(Tonaus, &CommandButton::Click, [this] {
        for (CheckBox *c : {Check1, Check2, Check3})
            c->setValue(0);
        tonan->show();
        Tonaus->hide();
    });
}

void morse::wireSliders()
{
    // --- the delay sliders ---
    on(HScroll1, &QScrollBar::valueChanged, [this](int v) {
        SpeedLabel->setCaption(QStringLiteral("Speed: %1 Millisekunden").arg(v));
        // A running word-end countdown starts again with the new delay; an idle one stays idle.
        if (Timer2->isEnabled() && Timer2->interval() > 0)
            Timer2->setInterval(v);
        Label7->setCaption(QString::number(v));
    });
    on(HScroll2, &QScrollBar::valueChanged, [this](int v) {
        Label1->setCaption(QStringLiteral("Leerzeichen:%1 Millisekunden").arg(v));
        Label6->setCaption(QString::number(v));
    });
    on(HScroll3, &QScrollBar::valueChanged,
       [this](int v) { Label5->setCaption(QStringLiteral("Auswahl:%1 Millisekunden").arg(v)); });
    on(Label6, &Label::Change, [this] { delayCheck(true); });
    on(Label7, &Label::Change, [this] { delayCheck(false); });
    on(SpeedLabel, &Label::Click, [this] {
        SpeedLabel->setCaption(QStringLiteral("Speed: %1 Millisekunden").arg(HScroll1->value()));
        HScroll1->setValue(3000);
    });
    on(Label1, &Label::Click, [this] {
        Label1->setCaption(QStringLiteral("Leer: %1 Millisekunden").arg(HScroll2->value()));
        HScroll2->setValue(1500);
    });
    on(Label5, &Label::Click, [this] { HScroll3->setValue(1000); });
}

void morse::wireOneKey()
{
    // --- one-key mode ---
    on(eintaste, &CommandButton::GotFocus, [this] { arm(Timer28, 1000); });
    on(eintaste, &CommandButton::Click, [this] {
        eintasteAUS->show();
        punkt1_Click();
        eintaste->hide();
        Timer31->setInterval(100); // runs once: its tick switches it off for good
    });
    on(eintasteAUS, &CommandButton::Click, [this] {
        eintasteAUS->hide();
        Text1->setFocus();
        if (Timer1->isEnabled() && !m_symbol.isEmpty()) {
            m_symbol = QStringLiteral("-"); // the dot is not in the field yet
        } else {
            Text1->deselect();
            Text1->backspace();
            Text1->insert(QStringLiteral("-"));
        }
        arm(Timer29, 100);
        arm(Timer30, 100);
    });
    on(Timer28, &talvek::Timer::timeout, [this] {
        eintasteAUS->show();
        eintaste->show();
        eintaste->raise();
    });
    onceOnTick(*this, Timer29, [this] { eintaste->hide(); });
    onceOnTick(*this, Timer30, [this] {
        eintaste->show();
        eintaste->raise();
        common::PlaySoundFile(QStringLiteral("pipOk"));
    });
    onceOnTick(*this, Timer31, [this] {
        HScroll1->setValue(4500);
        HScroll2->setValue(3000);
    });
    on(Label11, &Label::DblClick, [this] {
        TextMM->setFocus();
        TextMM->insert(QStringLiteral("-"));
    });
}

void morse::wireThreeButtonPanel()
{
    // --- three-button panel ---
    on(Command5, &CommandButton::Click, [this] {
        Command6->show();
        Command5->hide();
        setOuterHeight(5910);
        Frame3->show();
        Frame2->hide();
        framauf->hide();
        Frame6->hide();
        dreimausposition_Click();
        Text6->setFocus();
    });
    on(Command6, &CommandButton::Click, [this] {
        Frame3->hide();
        Command6->hide();
        Command5->show();
        setOuterHeight(4860);
        // "Manuell Num" lies in the keypad frame: the frame comes back with it, closed.
        Frame2->show();
        zu1->hide();
        framauf->show();
        MouseToMorseKey();
    });
    on(dreitastmaus, &CommandButton::MouseDown, [this](Qt::MouseButton b) {
        switch (b) {
        case Qt::LeftButton:
            emit Check1->Click();
            Text6->setFocus();
            threeButtonKey(QStringLiteral("."));
            Timer21->setEnabled(false);
            arm(Timer24, 3000);
            break;
        case Qt::RightButton:
            emit Check2->Click();
            Text6->setFocus();
            threeButtonKey(QStringLiteral("-"));
            Timer21->setEnabled(false);
            break;
        case Qt::MiddleButton:
            emit Check3->Click();
            Text6->setFocus();
            threeButtonKey(QStringLiteral(" "));
            arm(Timer21, 2000);
            break;
        default:
            break;
        }
    });
    on(dreitastmaus, &CommandButton::MouseUp, [this] { Timer24->setEnabled(false); });
    on(Timer24, &talvek::Timer::timeout, [this] {
        Text6->setFocus();
        threeButtonBackspace();
    });
    on(Timer21, &talvek::Timer::timeout, [this] { threeButtonWordEnd(); });
    // Every key reaching the panel's Morse line shows its reading as it stood before the key.
    on(Text6, &TextBox::KeyDown, [this](KeyArgs &k) {
        Text9->setText(toText(Text6->text()));
        if (isEnter(k)) {
            k.swallow = true;
            threeButtonKey(QStringLiteral(" "));
            arm(Timer21, 2000);
        }
    });
    on(Text9, &TextBox::KeyDown, [this] { Text6->setText(toMorse(Text9->text())); });
    on(Text9, &TextBox::Change, [this] { Text1Be->setText(Text9->text()); });
}

void morse::wireKeypadPanel()
{
    // --- numeric-keypad panel ---
    on(TextM, &TextBox::KeyDown, [this](KeyArgs &k) { keypadKey(k); });
    on(TextM, &TextBox::Change, [this] {
        if (m_resettingKeyField || TextM->text().trimmed().isEmpty())
            return;
        m_resettingKeyField = true;
        TextM->setText(QStringLiteral(" "));
        m_resettingKeyField = false;
        msgBox(QStringLiteral("Achtung: klicken Sie zuerst auf die Taste-[Num] rechts auf ihrer Tastatur!"));
    });
    on(TextMM, &TextBox::Change, [this] {
        m_mirroringKeypad = true;
        Text1->setText(TextMM->text());
        m_mirroringKeypad = false;
    });
    onceOnTick(*this, Timer1m, [this] { keypadPaste(); });
    onceOnTick(*this, Timer6, [this] { keypadGap(); });
    on(ruck, &CommandButton::Click, [this] { TextMM->backspace(); });
    on(versch, &CommandButton::Click, [this] { keypadEnter(); });
    onceOnTick(*this, TimerF2, [this] { TextM->setFocus(); });
    on(eintasteLeer, &CommandButton::Click, [this] {
        TextMM->setFocus();
        TextMM->deselect();
        TextMM->backspace();
        TextMM->insert(QStringLiteral(" "));
    });
    on(zu1, &CommandButton::Click, [this] {
        setOuterHeight(4860);
        framauf->show();
        zu1->hide();
        Command6->show();
        Command5->show();
        Frame2->show();
        Frame3->hide();
        MouseToMorseKey();
    });
}

// --- beeps ---

void morse::beepAction(CheckBox *box, const QString &cue, const QString &onSentence, const QString &offSentence)
{
    if (box->value() == 1) {
        common::PlaySoundFile(cue);
        common::ShowHelpText(onSentence);
    } else {
        common::ShowHelpText(offSentence);
    }
    SpeakHelpIfAuto();
}

// --- symbols, gaps and the word end ---

void morse::punkt1_Click()
{
    emit Check1->Click();
    symbolStep(QStringLiteral("."));
}

void morse::strich_Click()
{
    emit Check2->Click();
    Timer28->setEnabled(false); // the one-key mode's step ends with a dash
    symbolStep(QStringLiteral("-"));
}

void morse::symbolStep(const QString &symbol)
{
    Timer4->setEnabled(false);
    m_symbol = symbol;
    arm(Timer1, 10);
    Timer2->setEnabled(false);
    arm(Timer4, HScroll2->value());
}

// The symbol, the gap and the undo go into the Morse field directly, without moving the
// focus: the key the user presses keeps it, so its help is not spoken again at every
// symbol, and keypad keys keep reaching the keypad's key field.
void morse::pasteStep()
{
    const QString s = std::exchange(m_symbol, QString());
    if (!s.isEmpty()) {
        // The sample the field was created with is no part of the first word keyed.
        if (m_sampleShown) {
            Text1->setText(QStringLiteral(" "));
            Text1->end(false);
        }
        Text1->deselect();
        Text1->insert(s); // its change switches this step off and restarts the word end
    }
    Timer1->setEnabled(false);
}

void morse::letterGap()
{
    Text1->deselect();
    Text1->end(false);
    Text1->insert(QStringLiteral(" "));
    emit Check3->Click();
}

void morse::rueck_Click()
{
    Text1->backspace();
}

void morse::leer_Click()
{
    Text1->setFocus();
    resetMorseField();
}

void morse::resetMorseField()
{
    Text1->setText(QStringLiteral(" "));
    Text1->end(false);
    // The keypad line belongs to the word just ended: the next keypad word starts afresh.
    TextMM->setText(QStringLiteral(" "));
}

void morse::wordEnd()
{
    Timer2->setEnabled(false);
    go->press();
    const QString word = Text1->text();
    List1->addItem(word);
    // Label2's change hands the word to the command field, whose change runs the command
    // words (they see the text collected before this word). A word equal to the last one
    // changes neither: it is handed on and dispatched here, so every word runs once.
    const bool handedOnByLabel = Label2->caption() != word && Text1Be->text() != word;
    Label2->setCaption(word);
    if (!handedOnByLabel) {
        if (Text1Be->text() != word)
            Text1Be->setText(word);
        else
            dispatchCommand();
    }
    rebuildCollectedText();
    AfterWordAction();
    resetMorseField(); // the focus stays with the key the user keys on
    Timer2->setEnabled(false); // the decoding and the reset re-armed it
}

void morse::rebuildCollectedText()
{
    Label4->setCaption(QString());
    QString text;
    for (const QString &entry : List1->items())
        text += entry + QStringLiteral("\r\n");
    Label4->setCaption(text);
}

void morse::keepNewestWordsInSight()
{
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label4->setContentsMargins(0, 0, 0, 0);
    const std::optional<CaptionPlace> place = captionPlaceOf(Label4);
    if (!place)
        return;
    const CaptionLines lines = layoutCaption(*place);
    // Every word ends with CR LF: the empty line after the last one shows nothing.
    const int empty = place->text.endsWith(QLatin1Char('\n')) ? lines.lineHeight : 0;
    if (lines.height() - empty <= place->area.height())
        return;
    Label4->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    Label4->setContentsMargins(0, 0, 0, -empty); // that empty line below the label's edge
}

void morse::SpeakCollectedList()
{
    if (files::writeSpeechLineFile(files::programFile(kHandOff), List1->items()))
        common::ClickSpeechPageElement(QStringLiteral("Hilfe"));
    List1->clear();
}

void morse::AfterWordAction()
{
    switch (common::SelectedOptionIndex(Option1)) {
    case 0:
        SpeakCollectedList();
        break;
    case 1:
        nichtlesenHilfe->press();
        break;
    default:
        break;
    }
}

void morse::ShowReadOrLetterHelp()
{
    switch (common::SelectedOptionIndex(Option3)) {
    case 0:
        common::ShowHelpText(QStringLiteral("Den  gemorsten Text lesen"));
        SpeakHelpIfAuto();
        break;
    case 1:
        common::ShowHelpText(QStringLiteral("Den gemorsten Text als Brief sammeln um ihn später auszudrucken "));
        SpeakHelpIfAuto();
        Label8->setCaption(Text9->text());
        break;
    default:
        break;
    }
}

void morse::delayCheck(bool gapMoved)
{
    const int translation = Label7->caption().toInt();
    const int gap = Label6->caption().toInt();
    if (translation > gap)
        return;
    msgBox(gapMoved ? QStringLiteral("Die Leerzeichen Geschwindigkeit:\n"
                                     "darf nicht höher sein als die Übersetzung Geschwindigkeit!")
                    : QStringLiteral("Die Übersetzung Geschwindigkeit:\n"
                                     "muß höher sein als die Leerzeichen Geschwindigkeit!"));
}

// --- three-button panel ---

// A key the panel's key types into its Morse line: the reading first (as a key reaching the
// line does), then the character at the caret.
void morse::threeButtonKey(const QString &typed)
{
    Text9->setText(toText(Text6->text()));
    Text6->deselect();
    Text6->insert(typed);
}

void morse::threeButtonBackspace()
{
    Text9->setText(toText(Text6->text()));
    Text6->backspace();
}

// The panel's word end speaks the reading through the program's speech page.
void morse::threeButtonWordEnd()
{
    if (files::writeSpeechQuotedFile(files::programFile(kHandOff), Text9->text()))
        common::ClickSpeechPageElement(QStringLiteral("Hilfe"));
    Timer21->setEnabled(false);
    Text6->setText(QString());
    ShowReadOrLetterHelp();
}

// --- numeric-keypad panel ---

// The keys of the keypad with Num Lock off (the same keys of the main keyboard work too).
// The key field keeps the focus, so key after key reaches it.
void morse::keypadKey(KeyArgs &k)
{
    switch (k.key) {
    case Qt::Key_Delete:
        m_keypadSymbol = QStringLiteral(".");
        arm(Timer1m, 10);
        break;
    case Qt::Key_Insert:
        m_keypadSymbol = QStringLiteral("-");
        arm(Timer1m, 10);
        break;
    case Qt::Key_PageDown:
        arm(Timer6, 10);
        break;
    case Qt::Key_End:
        ruck->press();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        versch->press();
        break;
    default:
        return;
    }
    k.swallow = true;
}

// The keypad symbol on its way into the keypad line (Del, Ins), and the keypad's letter gap.
void morse::keypadPaste()
{
    const QString s = std::exchange(m_keypadSymbol, QString());
    if (!s.isEmpty()) {
        TextMM->deselect();
        TextMM->insert(s);
    }
}

void morse::keypadGap()
{
    TextMM->deselect();
    TextMM->end(false);
    TextMM->insert(QStringLiteral(" "));
}

// The end of a word keyed on the keypad, by Enter ("Lesen") or by the translation delay: the
// symbols keyed since the last gap are closed into their letter first, as keypad 3 closes
// them, so the word end decodes the whole word instead of passing the last letter on as dots
// and dashes. A line without a symbol (nothing keyed, or all of it undone) is no word: both
// lines are reset, and nothing is collected or read.
void morse::keypadWordEnd()
{
    // A symbol or gap keyed just before the end, still on its 10 ms way, belongs to this line.
    Timer1m->setEnabled(false);
    Timer6->setEnabled(false);
    keypadPaste();
    if (TextMM->text().trimmed().isEmpty()) {
        resetMorseField();
        Timer2->setEnabled(false); // the reset re-armed it: no empty word follows
    } else {
        if (!TextMM->text().endsWith(QLatin1Char(' ')))
            keypadGap();
        Text1->setText(TextMM->text());
        wordEnd();
    }
}

// Enter reads the keypad line at once, then starts a fresh line.
void morse::keypadEnter()
{
    arm(TimerF2, 2500);
    keypadWordEnd();
    TextMM->setText(QStringLiteral(" "));
    TextMM->end(false);
    TextM->setFocus();
}

} // namespace talvek::morse
