#pragma once
// The user's pointer and keyboard as the X server sees them (XTest), for tests on the
// shared X server: a connection of the test's own, so events reach whatever window lies
// under the pointer or has the keyboard focus, as real devices' events do.

#include <QPoint>
#include <QString>
#include <initializer_list>

#include "tests/support/XKeys.h"
// Xlib's macros would stand for names of the suite and of Qt.
#undef None
#undef KeyRelease

namespace talvek::test {

class XDevices {
public:
    XDevices() : d(XOpenDisplay(nullptr)) {}
    ~XDevices()
    {
        if (d)
            XCloseDisplay(d);
    }
    XDevices(const XDevices &) = delete;
    XDevices &operator=(const XDevices &) = delete;

    // Whether the X server drives fake devices.
    bool hasXTest() const { return xkeys::hasXTest(d); }

    // Moves the pointer to global, as the mouse would.
    void move(QPoint global)
    {
        XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
        XFlush(d);
    }

    void click(QPoint global)
    {
        XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
    }
    // The keys pressed in order and released in reverse (Alt_L, then 1: Alt+1).
    void chord(std::initializer_list<KeySym> keys) { xkeys::chord(d, keys); }
    // Lower-case letters, digits and blanks, one key each; false at the first other
    // character (the keys before it are typed).
    bool type(const QString &text)
    {
        for (QChar c : text)
            if (c.unicode() > 0x7F || !xkeys::typeChar(d, char(c.unicode())))
                return false;
        return true;
    }

    Display *d;
};

} // namespace talvek::test
