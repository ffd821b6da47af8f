// The window as a whole: its keys, the help window and its options, always on top, the
// layout switches, where the pointer goes and the contact labels.

#include "morse/morse.h"

#include "common/Helpers.h"

#include <QShowEvent>

namespace talvek::morse {

using namespace talvek::forms;

void morse::wireWindow()
{
    on(fensterschlissen, &CommandButton::Click, [this] { unload(); });
}

void morse::keyDown(KeyArgs &) {}

void morse::showEvent(QShowEvent *e) { Form::showEvent(e); }

void morse::paintEvent(QPaintEvent *e) { Form::paintEvent(e); }

void morse::SpeakHelpIfAuto() {}

void morse::MouseToMorseKey() { common::PlaceCursorOn(Shape1); }

void morse::dreimausposition_Click() { common::PlaceCursorOn(Shape5); }

} // namespace talvek::morse
