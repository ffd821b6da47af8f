#pragma once
// Shapes of borderless windows.

#include <QImage>
#include <QRegion>

namespace talvek::forms {

// The picture's rectangle minus every pure white (0xFFFFFF) pixel, in the picture's pixel
// coordinates. Colours are compared exactly (nearly white stays); alpha is not looked at.
// Built from runs: one rectangle per run of non-white pixels in a row, with rows that have
// the same runs merged into one band.
QRegion RegionFromPicture(const QImage &picture);

} // namespace talvek::forms

namespace talvek::forms {
class Form;
// The region of a see-through window: its frame ring (empty for a borderless window) plus
// the rectangles of the controls placed directly on it (controls inside a frame or a
// picture box add nothing; hidden controls count all the same), in the window's pixel
// coordinates.
QRegion GlassRegion(const Form &window);
// Makes GlassRegion the window's shape: everything else lets the screen and the mouse
// through. A minimised window is left alone.
void GlassForm(Form &window);
} // namespace talvek::forms
