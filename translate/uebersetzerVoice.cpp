// The sending word translator's voices: the speech-font list, the voice-tag field and the
// voice buttons.
#include "translate/uebersetzer.h"

namespace talvek::translate {

using namespace talvek::forms;

void uebersetzer::wireVoice()
{
    // Placeholder.
}

void uebersetzer::appendVoiceTag()
{
    ListT->addItem(TextStmmEN->text());
    ListT2->addItem(TextStmmEN->text());
}

void uebersetzer::fillSpeechFonts() {}

} // namespace talvek::translate
