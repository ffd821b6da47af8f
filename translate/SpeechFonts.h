#pragma once
// The translators' speech-font boxes: one drop-down filled from a window's speech control.

namespace talvek::forms {
class ComboBox;
}
namespace talvek::speech {
class SpeechControl;
}

namespace talvek::translate {

// Replaces the entries of box with the voices of control, in the speech service's order.
// An editable box keeps its text; nothing is selected. A closed control lists none.
void fillSpeechFontBox(forms::ComboBox *box, const speech::SpeechControl &control);

} // namespace talvek::translate
