// The sending word translator's voices: the speech-font list, the voice-tag field and the
// voice buttons. The speech control serves the font list only; nothing is spoken through
// it. A font chosen makes its tag the field's; the lists get a tag only when one is taken
// over ("Übernehme >", a voice button, Enter in the field, and after every send).
#include "translate/uebersetzer.h"
#include "speech/VoiceTags.h"

#include "common/HelpSink.h"
#include "speech/SpeechControl.h"
#include "translate/SpeechFonts.h"

namespace talvek::translate {

using namespace talvek::forms;

namespace {
const QString kVoiceFieldHelp = QStringLiteral("Sprecher bezeichnungsfeld.");
} // namespace


void uebersetzer::wireVoice()
{
    on(uebernehmeStmm, &CommandButton::Click, [this] { appendVoiceTag(); });

    // The voice buttons set the field's tag and take it over.
    const struct {
        CommandButton *button;
        const char *voice;
    } voiceButtons[] = {
        {HINZUsTMMbILL, "lgx.en.bill"},
        {Command2UEN, "lgx.en.bill"},
        {Command2U2EN, "lgx.en.bill"},
        {deutsch, "lgx.de.bill"},
    };
    for (const auto &b : voiceButtons) {
        const QString tag = speech::voiceTag(QString::fromLatin1(b.voice));
        on(b.button, &CommandButton::Click, [this, tag] {
            TextStmmEN->setText(tag);
            appendVoiceTag();
        });
    }

    // Enter in the field takes its text over as typed; the key goes no further.
    on(TextStmmEN, &TextBox::KeyDown, [this](KeyArgs &k) {
        if (k.key != Qt::Key_Return && k.key != Qt::Key_Enter)
            return;
        k.swallow = true;
        appendVoiceTag();
    });
    // The field's sentence, then the field's text (a tag at its head gives the voice).
    on(TextStmmEN, &TextBox::MouseMove, [this] {
        common::ShowHelpText(kVoiceFieldHelp);
        common::ShowHelpText(TextStmmEN->text() + kVoiceFieldHelp + QLatin1Char('!'));
    });

    on(SpeechFontCombo, &ComboBox::Click, [this] { chooseFont(); });
}

void uebersetzer::appendVoiceTag()
{
    ListT->addItem(TextStmmEN->text());
    ListT2->addItem(TextStmmEN->text());
}

void uebersetzer::fillSpeechFonts()
{
    // Operation 22 of the original control (called with the empty text, its result unused)
    // has no counterpart here.
    Logox4->open();
    fillSpeechFontBox(SpeechFontCombo, *Logox4);
    // The selection runs the font choice as a user's choice does; without a current font
    // (an empty list) the field keeps its tag.
    SpeechFontCombo->setListIndex(Logox4->currentFont());
}

void uebersetzer::chooseFont()
{
    const QString font = SpeechFontCombo->text();
    step([&] { Logox4->selectFont(SpeechFontCombo->listIndex()); });
    TextStmmEN->setText(speech::voiceTag(font));
    common::ShowHelpText(speech::voiceTag(font) + QStringLiteral("Test 1 2 3!"));
}

} // namespace talvek::translate
