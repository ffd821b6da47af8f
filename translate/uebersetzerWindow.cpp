// The sending word translator's window: keys, help sentences, layouts, the dictionary view,
// minimising, dragging, the word-list editor, "Translator" and closing.
#include "translate/uebersetzer.h"

namespace talvek::translate {

using namespace talvek::forms;

void uebersetzer::wireWindow()
{
    // Placeholder.
    on(beende3, &CommandButton::Click, [this] { closeWindow(); });
}

void uebersetzer::keyDown(KeyArgs &) {}

void uebersetzer::resized() {}

void uebersetzer::closeWindow()
{
    Timer1->setEnabled(false);
    unload();
}

} // namespace talvek::translate
