#pragma once
// The pointer markers of the Morse window: fixed rectangles of the window's client area,
// in twips, each lying on the control it marks in one layout of the window. The marker
// step puts the pointer on a marker's centre.

#include "forms/Twips.h"

#include <QPoint>
#include <cmath>

namespace talvek::morse {

class morse;

// Marker n (1..9, as Shape1..Shape9) of the window, in twips of its client area.
forms::Place markerPlace(const morse &m, int n);
// The marker step: the pointer onto the centre of marker n (MoveMouseToPoint).
void markerStep(morse &m, int n);
// Puts the pointer at (x, y), pixels of the window's client area, converted to the screen.
void MoveMouseToPoint(morse &m, int x, int y);

// v rounded to a whole number, halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline int roundHalfEven(double v)
{
    const double r = std::round(v); // halves away from zero
    if (std::fabs(v - std::trunc(v)) == 0.5)
        return static_cast<int>(2.0 * std::round(v / 2.0));
    return static_cast<int>(r);
}

// The marker's centre in pixels of the client area: the centre in twips rounded, then
// converted to pixels and rounded again, each halves to even.
inline QPoint markerPixel(const forms::Place &m)
{
    const int x = roundHalfEven(m.left + m.width / 2.0);
    const int y = roundHalfEven(m.top + m.height / 2.0);
    return QPoint(roundHalfEven(double(x) / forms::TwipsPerPixel), roundHalfEven(double(y) / forms::TwipsPerPixel));
}

} // namespace talvek::morse
