// The Morse field and how symbols reach it: dot and dash, letter gap and word end, the
// delay sliders and the beeps, and the three-button, keypad and one-key ways of keying.

#include "morse/morse.h"

#include "morse/MorseCode.h"

namespace talvek::morse {

using namespace talvek::forms;

void morse::wireEntry() {}

void morse::punkt1_Click() {}
void morse::strich_Click() {}
void morse::rueck_Click() {}
void morse::leer_Click() {}
void morse::SpeakCollectedList() {}
void morse::AfterWordAction() {}
void morse::ShowReadOrLetterHelp() {}

} // namespace talvek::morse
