// The whole-text translator's passes: the working copies, the replace tables and the word
// split, the run starters, the stepping through a word list, the lookups on the dictionary
// page in wbrWebBrowser, the result lists, read-after, "Stop", the voice-tag head lines and
// the yellow-field fill.
//
// A pass is a chain of events on the suite's clock. For one word (German side; the foreign
// side in brackets), counted from the selection change of List1D (List1DE):
//   0 ms    the word goes into Text1 (Text1E); a real change lower-cases it and arms the
//           lookup timer Timer1 (Timer1E) with 40 ms; the read-after check runs
//   40 ms   the lookup: the page's query field, its button, the field read back (a page
//           that alters the query changes Text1 again: one more lookup 40 ms later); the
//           result timer Timer2 (Timer2E) gets 100 ms
//   140 ms  the answers are read and one pair is appended to List1 and List2
//   slider  the step timer Timer1D (Timer1DE) moves the word list on by one item
// A word equal to the field's text changes nothing, so it is not looked up again.
#include "translate/TextUeberA.h"
#include "speech/VoiceTags.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "forms/Dialogs.h"
#include "pages/PageHost.h"
#include "translate/TextSplit.h"

#include <QApplication>
#include <QClipboard>
#include <QPointer>

namespace talvek::translate {

using namespace talvek::forms;

namespace {

constexpr int kLookupDelayMs = 40;
constexpr int kAutoLookupDelayMs = 10;
constexpr int kResultDelayMs = 100;
constexpr int kReadAfterMs = 1500;
constexpr int kSliderMin = 50;
constexpr int kSliderMax = 1500;
constexpr int kSliderDefault = 260;

void switchOff(talvek::Timer *t) { t->setEnabled(false); }

QString escapeForPage(const QString &text) { return text.toHtmlEscaped(); }

} // namespace

void TextUeberA::wirePasses()
{
    // The working copies start empty: a pass on a source that never changed has no words.
    setWorkingCopy(true, QString());
    setWorkingCopy(false, QString());

    HScroll1->setRange(kSliderMin, kSliderMax);
    HScroll1->setValue(kSliderDefault);
    // Both sides read the target list aloud after a pass until the user says otherwise.
    Option1_1->setValue(true);
    Option1E_3->setValue(true);

    wireWordSplit();
    wireLookups();
    wirePaceAndResults();
}

void TextUeberA::wireWordSplit()
{
    // --- text preparation and word split ---
    on(Text, &MultiLineTextBox::Change, [this] { setWorkingCopy(true, Text->text()); });
    on(TextE, &MultiLineTextBox::Change, [this] { setWorkingCopy(false, TextE->text()); });
    on(Text, &MultiLineTextBox::MouseMove, [this] {
        common::ShowHelpText(QStringLiteral("Deutsches Text-Eingabefeld::") + Text->text());
    });
    on(TextE, &MultiLineTextBox::MouseMove, [this] {
        common::ShowHelpText(QStringLiteral("Englisches Text-Eingabefeld::") + TextE->text());
    });
    on(ERSETZ, &CommandButton::Click, [this] {
        setWorkingCopy(true, applyReplaceTable(m_workingGerman, TableSide::German));
    });
    on(ERSETZEE, &CommandButton::Click, [this] {
        setWorkingCopy(false, applyReplaceTable(m_workingForeign, TableSide::Foreign));
    });
    on(loesche, &CommandButton::Click, [this] { List1D->clear(); });
    on(loescheE, &CommandButton::Click, [this] { List1DE->clear(); });
    on(ParsingD, &CommandButton::Click, [this] { startPass(true); });
    on(ParsingDE, &CommandButton::Click, [this] { startPass(false); });
    on(SpeakButton, &CommandButton::Click, [this] { ParsingD->press(); });
    on(start2, &CommandButton::Click, [this] { ParsingD->press(); });
    on(SpeakButtonE, &CommandButton::Click, [this] { ParsingDE->press(); });

    // --- stepping ---
    on(List1D, &ListBox::Click, [this] {
        step([&] { arm(Timer1D, HScroll1->value()); });
        step([&] { Text1->setText(List1D->text()); });
    });
    on(List1DE, &ListBox::Click, [this] {
        step([&] { arm(Timer1DE, HScroll1->value()); });
        step([&] { Text1E->setText(List1DE->text()); });
    });
    on(Timer1D, &talvek::Timer::timeout, [this] {
        stepDown(List1D);
        switchOff(Timer1D);
    });
    on(Timer1DE, &talvek::Timer::timeout, [this] {
        stepDown(List1DE);
        switchOff(Timer1DE);
    });
}

void TextUeberA::wireLookups()
{
    // --- single-word fields and lookups ---
    on(Text1, &TextBox::Change, [this] { singleWordChanged(true); });
    on(Text1E, &TextBox::Change, [this] { singleWordChanged(false); });
    on(Text1, &TextBox::KeyPress, [this](KeyArgs &k) {
        if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
            k.swallow = true;
            Command2->press();
        }
    });
    on(Text1E, &TextBox::KeyPress, [this](KeyArgs &k) {
        if (k.key == Qt::Key_Return || k.key == Qt::Key_Enter) {
            k.swallow = true;
            Command2E->press();
        }
    });
    // Off before the lookup: a page that alters the query re-arms it for a second lookup.
    on(Timer1, &talvek::Timer::timeout, [this] {
        switchOff(Timer1);
        Command2->press();
    });
    // Off before the lookup: a page that alters the query re-arms it for a second lookup.
    on(Timer1E, &talvek::Timer::timeout, [this] {
        switchOff(Timer1E);
        Command2E->press();
    });
    on(Command2, &CommandButton::Click, [this] { lookUp(true); });
    on(Command2E, &CommandButton::Click, [this] { lookUp(false); });
    on(Timer2, &talvek::Timer::timeout, [this] { readAnswers(Timer2); });
    on(Timer2E, &talvek::Timer::timeout, [this] { readAnswers(Timer2E); });

    // --- read-after ---
    on(Command13, &CommandButton::Click, [this] {
        const int index = common::SelectedOptionIndex(QList<OptionButton *>{Option1_0, Option1_1});
        if (index == 1)
            Command14->press();
        else if (index == 0)
            switchOff(sprich1);
    });
    on(optiomE, &CommandButton::Click, [this] {
        const int index =
            common::SelectedOptionIndex(QList<OptionButton *>{nullptr, nullptr, Option1E_2, Option1E_3});
        if (index == 3)
            Command15->press();
        else if (index == 2)
            switchOff(sprich1E);
    });
    // Off and on again, so the 1500 ms count from now.
    on(Command14, &CommandButton::Click, [this] {
        switchOff(sprich1);
        arm(sprich1, kReadAfterMs);
    });
    on(Command15, &CommandButton::Click, [this] {
        switchOff(sprich1E);
        arm(sprich1E, kReadAfterMs);
    });
    on(sprich1, &talvek::Timer::timeout, [this] {
        step([&] { readAloud(List1); });
        switchOff(sprich1);
    });
    on(sprich1E, &talvek::Timer::timeout, [this] {
        step([&] { readAloud(List2); });
        switchOff(sprich1E);
    });
}

void TextUeberA::wirePaceAndResults()
{
    // --- pace and "Stop" ---
    connect(HScroll1, &QScrollBar::valueChanged, this, safe([this](int value) {
        SpeedLabel->setCaption(QStringLiteral("Speed: ") + QString::number(value) + QStringLiteral(" Millisekunden"));
        Timer1D->setInterval(value);
        Timer1DE->setInterval(value);
    }));
    on(stopteim, &CommandButton::Click, [this] {
        switchOff(Timer1DE);
        switchOff(Timer1D);
        switchOff(Timer2);
        switchOff(Timer2E);
        StopButton->press();
    });

    // --- voice-tag head lines ---
    on(speechX1, &Label::Click, [this] {
        speechX1->setCaption(speech::voiceTag(SpeechFontCombo->text()));
    });
    on(speechX2, &Label::Click, [this] {
        speechX2->setCaption(speech::voiceTag(SpeechFontComboE->text()));
    });

    // --- result lists ---
    on(List1, &ListBox::Click, [this] { fillYellowFrom(List1, Label2); });
    on(hrml, &CommandButton::Click, [this] { fillYellowFrom(List1, Label2); });
    on(List2, &ListBox::Click, [this] { fillYellowFrom(List2, Label3); });
    on(html2, &CommandButton::Click, [this] { fillYellowFrom(List2, Label3); });
    auto removeSelected = [](ListBox *list) {
        for (int i = list->count() - 1; i >= 0; --i)
            if (list->item(i)->isSelected())
                list->removeItem(i);
    };
    on(List1, &ListBox::DblClick, [=, this] { removeSelected(List1); });
    on(List2, &ListBox::DblClick, [=, this] { removeSelected(List2); });
    on(Label1, &Label::Click, [this] { Label1->setCaption(QString()); });

    // "auto1": the selection of the German source to the clipboard, and the next lookup
    // timer of the German side 10 ms long.
    on(Command1, &CommandButton::Click, [this] {
        // A hidden window's source field cannot take the focus.
        const bool failed = !isVisible() || !Text->isEnabled() || !guarded([&] {
            Text->setFocus();
            QPointer<MultiLineTextBox> source(Text);
            QMetaObject::invokeMethod(this, safe([source] {
                if (source && source->textCursor().hasSelection())
                    QApplication::clipboard()->setText(source->textCursor().selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n")));
            }), Qt::QueuedConnection);
            Timer1->setInterval(kAutoLookupDelayMs);
        });
        if (failed) {
            show();
            msgBox(QStringLiteral("Achtung :Sie haben das Text-Übersetzungs Fenster zum falschen Zeitpunkt geschlossen!"));
        }
    });
}

void TextUeberA::setWorkingCopy(bool german, const QString &text)
{
    (german ? m_workingGerman : m_workingForeign) = text;
    (german ? Text1DD : Text1EE)->setText(text);
}

void TextUeberA::Parsing() { splitInto(true); }
void TextUeberA::ParsingE() { splitInto(false); }

void TextUeberA::splitInto(bool german)
{
    (german ? ERSETZ : ERSETZEE)->press();
    const WordSplit split = splitWords(german ? m_workingGerman : m_workingForeign);
    if (split.tooMany) {
        msgBox(tooManyWordsMessage());
        return;
    }
    ListBox *words = german ? List1D : List1DE;
    words->setUpdatesEnabled(false);
    words->addItems(split.words);
    words->setUpdatesEnabled(true);
}

void TextUeberA::startPass(bool german)
{
    step([&] {
        List1->clear();
        List2->clear();
    });
    step([&] {
        List1->addItem(speechX1->caption());
        List2->addItem(speechX2->caption());
    });
    step([&] { (german ? loesche : loescheE)->press(); });
    step([&] { (german ? ERSETZ : ERSETZEE)->press(); });
    step([&] { german ? Parsing() : ParsingE(); });
    step([&] { stepDown(german ? List1D : List1DE); });
}

void TextUeberA::stepDown(ListBox *list)
{
    QPointer<ListBox> target(list);
    QMetaObject::invokeMethod(this, safe([this, target] {
        if (!target || isUnloading())
            return;
        target->setFocus();
        const int next = target->listIndex() + 1;
        if (next < target->listCount())
            target->setListIndex(next);
    }), Qt::QueuedConnection);
}

void TextUeberA::singleWordChanged(bool german)
{
    TextBox *field = german ? Text1 : Text1E;
    const QString lower = field->text().toLower();
    if (lower != field->text()) {
        // The lower-casing is a change of its own, which runs this handling once more.
        field->setText(lower);
        return;
    }
    field->setCursorPosition(int(field->text().size()));
    arm(german ? Timer1 : Timer1E, kLookupDelayMs);
    (german ? Command13 : optiomE)->press();
}

void TextUeberA::lookUp(bool german)
{
    TextBox *field = german ? Text1 : Text1E;
    const QString query = german ? QStringLiteral("SuchDeu") : QStringLiteral("SuchEng");
    step([&] { SetPageField(wbrWebBrowser, query, field->text()); });
    step([&] { ClickPageElement(wbrWebBrowser, german ? QStringLiteral("suchenfeld") : QStringLiteral("englichsuche")); });
    step([&] {
        bool ok = false;
        const QString back = ReadPageField(wbrWebBrowser, 0, query, &ok);
        if (ok)
            field->setText(back); // a page that altered the query: one more lookup
    });
    arm(german ? Timer2 : Timer2E, kResultDelayMs);
}

void TextUeberA::readAnswers(talvek::Timer *ticking)
{
    // An answer field that cannot be read gives the empty answer, not the last one again.
    const QString foreign = ReadPageField(wbrWebBrowser, 1, QStringLiteral("Textfeld2"));
    const QString german = ReadPageField(wbrWebBrowser, 1, QStringLiteral("Textfeld"));
    lblText->setCaption(foreign);
    Label1->setCaption(german);
    List1->addItem(foreign);
    List2->addItem(german);
    switchOff(ticking);
}

void TextUeberA::fillYellowFrom(ListBox *list, Label *joined)
{
    QString text;
    const QStringList items = list->items();
    qsizetype size = 0;
    for (const QString &item : items)
        size += item.size() + 2;
    text.reserve(size);
    for (const QString &item : items) {
        text += item;
        text += QStringLiteral("\r\n");
    }
    joined->setCaption(text);
    // The scratch page takes the list as text, not as markup: "<b>" and "&" stay as typed.
    step([&] {
        WebBrowser1->setPage((QStringLiteral("<html><body><pre>") + escapeForPage(text) + QStringLiteral("</pre></body></html>")).toUtf8(),
                             WebBrowser1->pageName());
    });
    Text2->setText(text);
}

} // namespace talvek::translate
