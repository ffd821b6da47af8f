#pragma once
// The user's pointer and keyboard as the X server sees them (XTest), for tests on the
// shared X server: a connection of the test's own, so events reach whatever window lies
// under the pointer or has the keyboard focus, as real devices' events do.

#include <QPoint>
#include <QString>
#include <initializer_list>
#include <iterator>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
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
    bool hasXTest() const
    {
        int ev, err, major, minor;
        return d && XTestQueryExtension(d, &ev, &err, &major, &minor);
    }

    void click(QPoint global)
    {
        XTestFakeMotionEvent(d, -1, global.x(), global.y(), CurrentTime);
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
        XSync(d, False);
    }
    // The keys pressed in order and released in reverse (Alt_L, then 1: Alt+1).
    void chord(std::initializer_list<KeySym> keys)
    {
        for (KeySym k : keys)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            XTestFakeKeyEvent(d, XKeysymToKeycode(d, *it), False, CurrentTime);
        XSync(d, False);
    }
    // Lower-case letters, digits and blanks, one key each.
    void type(const QString &text)
    {
        for (QChar c : text)
            chord({c == u' ' ? KeySym(XK_space) : XStringToKeysym(QString(c).toLatin1().constData())});
    }

    Display *d;
};

} // namespace talvek::test
