#pragma once
// The magnifier's arithmetic, without a window: which square of the screen it copies and
// how a typed size becomes the square's side.

#include <QRect>
#include <QSize>
#include <QString>
#include <optional>

namespace talvek::browser {

// The square of side n that the magnifier copies from a screen of the given size with the
// pointer at pointer (both in the screen's pixels): its top left corner is the pointer,
// pushed back so that the square ends at the screen's right and bottom edge. A side
// beyond the screen takes the screen's whole side in that direction; a pointer outside
// the screen counts as at its nearest edge. A null rectangle for n <= 0 or an empty
// screen: nothing is copied.
QRect magnifierSquare(QSize screen, QPoint pointer, int n);

// The typed size as a 16-bit whole number: the text, blanks around it allowed, read as a
// German number (decimal comma, "1.000" grouped) or, failing that, with a decimal point,
// and rounded half away from zero. Nothing for an empty text, letters, or a number outside
// -32768 to 32767 after rounding.
std::optional<int> squareSizeFromText(const QString &text);

} // namespace talvek::browser
