#pragma once
// The mouse pointer: placing it, and keeping it inside a rectangle of the screen until
// it is released, whatever moves it (the mouse, a warp by a program, injected motion).

#include "clock/Seam.h"

#include <QList>
#include <QRect>

namespace talvek::desktop {

class Pointer : public Seam<Pointer> {
public:
    virtual ~Pointer() = default;
    // Confines the pointer to rect, given in Qt's global (screen) coordinates. A pointer
    // outside the rectangle is brought to its nearest edge. A new call replaces the old clip.
    virtual void confineCursor(const QRect &rect) = 0;
    // Frees the pointer: it may move over the whole screen again. Harmless when not confined.
    virtual void releaseCursor() = 0;
    // Puts the pointer at pos, in Qt's global (screen) coordinates (a confinement in force
    // still holds it inside its rectangle).
    virtual void placeCursor(const QPoint &pos) = 0;
    // Whether a placement reaches the desktop beyond the program's own windows, over other
    // programs too (false where no X server is at hand).
    virtual bool reachesTheDesktop() const { return true; }

    // The X11 pointer control on an X server (one that does nothing elsewhere);
    // current() gives it unless a test has installed another.
    static Pointer &real();
};

inline Pointer &pointer() { return Pointer::current(); }

} // namespace talvek::desktop
