// Placeholder until this concern is built.
#include "translate/TextUeberA.h"

namespace talvek::translate {

using namespace talvek::forms;

void TextUeberA::wireSpeech() {}

void TextUeberA::OpenSpeechEngine() {}
void TextUeberA::CloseSpeechEngine() {}
void TextUeberA::fillSpeechFonts() {}
void TextUeberA::readAloud(ListBox *) {}

} // namespace talvek::translate
