// Reading the result lists aloud and the speech control: the lists go to the program's
// speech page as Hilfe.txt; pause, resume and stop act on that page's player; the font
// boxes offer the speech service's voices and build the voice tags of the lists; the word
// being spoken of a list this window handed over is marked in the German source field.
#include "translate/TextUeberA.h"
#include "speech/VoiceTags.h"

#include "common/HelpSink.h"
#include "common/SpeechPage.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "pages/PageHost.h"
#include "speech/SpeechControl.h"
#include "translate/SpeechFonts.h"

#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <memory>

namespace talvek::translate {

using namespace talvek::forms;

namespace {

const QString kHandOff = QStringLiteral("Hilfe.txt");
const QString kHiddenMessage =
    QStringLiteral("Achtung :Sie haben das Text-Übersetzungs Fenster zum falschen Zeitpunkt geschlossen!");


pages::PageHost *speechPage() { return common::SpeechPage::current().host(); }

// Marks [start, start + length) of the field's text (counted as text() gives it, a line
// break as CR LF) as its selection, held to the text; the focus stays where it is.
void markRange(MultiLineTextBox *field, int start, int length)
{
    const QString text = field->text();
    const int size = int(text.size());
    const int from = std::clamp(start, 0, size);
    const int to = int(std::clamp<qint64>(qint64(from) + std::max(length, 0), from, size));
    // The document holds a line break as one character: count the CRs of CR LF before a
    // position out (a position between CR and LF is the line's end).
    auto toDocument = [&text](int pos) {
        int breaks = 0;
        for (int i = 0; i < pos; ++i)
            if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++breaks;
        return pos - breaks;
    };
    const int docFrom = toDocument(from);
    int docTo = toDocument(to);
    if (to > from && to < size && text[to - 1] == QLatin1Char('\r') && text[to] == QLatin1Char('\n'))
        ++docTo; // a range ending between CR and LF takes the whole line break
    QTextCursor cursor(field->document());
    cursor.setPosition(docFrom);
    cursor.setPosition(std::max(docFrom, docTo), QTextCursor::KeepAnchor);
    field->setTextCursor(cursor);
}

} // namespace

void TextUeberA::wireSpeech()
{
    Logox4 = new speech::SpeechControl(this);
    Logox4->setPlayerSource([]() -> speech::Player * {
        pages::PageHost *host = speechPage();
        return host ? host->player() : nullptr;
    });

    on(Command3, &CommandButton::Click, [this] { readAloud(List1); });
    on(Command5, &CommandButton::Click, [this] { readAloud(List2); });

    // The caption names the next action; the page is told as well (it holds the same player).
    on(PauseButton, &CommandButton::Click, [this] {
        if (Logox4->isPaused()) {
            Logox4->resume();
            PauseButton->setCaption(QStringLiteral("Pause"));
            step([] { common::ClickSpeechPageElement(QStringLiteral("Weiter")); });
        } else {
            Logox4->pause();
            PauseButton->setCaption(QStringLiteral("Weiter"));
            step([] { common::ClickSpeechPageElement(QStringLiteral("Pause")); });
        }
    });
    on(StopButton, &CommandButton::Click, [this] { Logox4->stop(); });

    on(SpeedLabel, &Label::Click, [this] {
        const int rate = Logox4->rate();
        if (rate >= HScroll1->minimum() && rate <= HScroll1->maximum())
            HScroll1->setValue(rate);
    });

    // A choice from a box's list: only the voice tag changes (the chosen voice reaches the
    // engine through the tag at the head of the spoken list), and the help says it in it.
    on(SpeechFontCombo, &ComboBox::Click, [this] {
        Text3->hide();
        emit speechX1->Click();
        common::ShowHelpText(SpeechFontCombo->text());
        common::ShowHelpText(speech::voiceTag(SpeechFontCombo->text()) + QStringLiteral("Test 1 2 3!"));
    });
    on(SpeechFontComboE, &ComboBox::Click, [this] {
        Text4->hide();
        emit speechX2->Click();
        common::ShowHelpText(speech::voiceTag(SpeechFontComboE->text()) + QStringLiteral("Test 1 2 3!"));
    });
    // Typing into a box: the index of the entry it names (-1 for none) is selected, and the
    // typed text becomes the voice tag all the same.
    on(SpeechFontCombo, &ComboBox::Change, [this] {
        Logox4->selectFont(SpeechFontCombo->listIndex());
        speechX1->setCaption(speech::voiceTag(SpeechFontCombo->text()));
    });
    on(SpeechFontComboE, &ComboBox::Change, [this] {
        Logox4->selectFont(SpeechFontComboE->listIndex());
        emit speechX2->Click();
        common::ShowHelpText(QStringLiteral(
            "  Über das Auswahlfeld können Sie die Stimme mit der, der Text gesprochen werden soll auswählen. "));
    });

    // The word being spoken of a list this window handed over: marked in the German source
    // field, nothing else. A window hidden meanwhile comes back with the message, once.
    auto warned = std::make_shared<bool>(false);
    on(Logox4, &speech::SpeechControl::spokenWord, [this, warned](int start, int length) {
        if (isUnloading())
            return;
        if (isVisible()) {
            *warned = false;
        } else if (!*warned) {
            *warned = true;
            show();
            msgBox(kHiddenMessage);
        }
        markRange(Text, start, length);
    });
}

void TextUeberA::OpenSpeechEngine() { Logox4->open(); }

void TextUeberA::CloseSpeechEngine() { Logox4->close(); }

void TextUeberA::fillSpeechFonts()
{
    // The entries are replaced; the box's text stays and nothing is selected.
    for (ComboBox *box : {SpeechFontCombo, SpeechFontComboE})
        fillSpeechFontBox(box, *Logox4);
}

void TextUeberA::readAloud(ListBox *list)
{
    const QStringList entries = list->items();
    pages::PageHost *host = nullptr;
    step([&] { host = speechPage(); });
    Logox4->follow(entries.join(QStringLiteral("\r\n")), [&] {
        SpeakViaPage(host, files::programFile(kHandOff), entries, QStringLiteral("Hilfe"));
    });
}

} // namespace talvek::translate
