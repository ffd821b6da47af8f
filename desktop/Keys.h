#pragma once
// Keys for another program: a key press and release delivered to whatever window of the
// desktop has the keyboard focus, as if typed (XTest on an X server). Keys for the
// program's own windows are posted to them as events instead; this is for the moment a
// window of another program is active.

#include "clock/Seam.h"

#include <QList>

namespace talvek::desktop {

class Keys : public Seam<Keys> {
public:
    virtual ~Keys() = default;
    // Presses and releases key (a Qt::Key: Tab, Return) in the focused window of the
    // desktop. False where no key can be sent (no X server, no such key on the keyboard).
    virtual bool pressKey(int key) = 0;
    // Whether keys can be sent at all (false where no X server is at hand).
    virtual bool reachesTheDesktop() const { return true; }

    // XTest on the application's X server (sends nothing elsewhere); current() gives it
    // unless a test has installed another.
    static Keys &real();
};

inline Keys &keys() { return Keys::current(); }

} // namespace talvek::desktop
