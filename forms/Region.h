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
