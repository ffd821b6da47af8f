#pragma once
// The screen as a picture: where the pointer is and the pixels of a rectangle of the
// screen under it. The real implementation reads the X server's screen; the test one
// gives a picture and a pointer position of the test's choosing.

#include "clock/Seam.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace talvek::desktop {

// The screen under the pointer at one moment: which screen, its size in pixels and the
// pointer's place on it (relative to its top left corner). Invalid when no screen can be
// read.
struct ScreenSpot {
    int screen = -1;
    QSize size;
    QPoint pointer;
    bool isValid() const { return screen >= 0 && !size.isEmpty(); }
};

class Screen : public Seam<Screen> {
public:
    virtual ~Screen() = default;
    // Whether the screen can be read at all (the real one needs an X11 session).
    virtual bool canRead() const = 0;
    // The screen under the pointer now; invalid where the screen cannot be read.
    virtual ScreenSpot pointerSpot() = 0;
    // The pixels of rect (in the coordinates of spot's screen, inside it) as the screen
    // shows them; a null image when they cannot be read.
    virtual QImage grab(const ScreenSpot &spot, const QRect &rect) = 0;

    // QScreen on the X server; current() gives it unless a test has installed another.
    static Screen &real();
};

inline Screen &screen() { return Screen::current(); }

} // namespace talvek::desktop
