#pragma once
// Keys through the X server's fake keyboard (XTest): the mapping of a typed character to
// its key and the press and release of keys, on a connection the caller opened. Plain C++
// and Xlib, so that the tests (tests/support/XDevices.h) and helper programs that type as
// another client would (tests/translate/xtype_helper.cpp) share the same code.

#include <initializer_list>
#include <iterator>
#include <string_view>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace talvek::test::xkeys {

// Whether the X server drives fake devices.
inline bool hasXTest(Display *d)
{
    int ev, err, major, minor;
    return d && XTestQueryExtension(d, &ev, &err, &major, &minor);
}

// The key symbol of a lower-case letter, a digit or a blank; NoSymbol (0) for any other
// character.
inline KeySym keysymOf(char c)
{
    if (c == ' ')
        return XK_space;
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
        const char name[2] = {c, '\0'};
        return XStringToKeysym(name);
    }
    return 0;
}

// The keys pressed in order and released in reverse (Alt_L, then 1: Alt+1).
inline void chord(Display *d, std::initializer_list<KeySym> keys)
{
    for (KeySym k : keys)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, k), True, CurrentTime);
    for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
        XTestFakeKeyEvent(d, XKeysymToKeycode(d, *it), False, CurrentTime);
    XSync(d, False);
}

// Whether every character of text has a key on this server's keyboard map.
inline bool typeable(Display *d, std::string_view text)
{
    for (char c : text) {
        const KeySym k = keysymOf(c);
        if (k == 0 || XKeysymToKeycode(d, k) == 0)
            return false;
    }
    return true;
}

// The character's key, pressed and released; false (and no key) when it has none.
inline bool typeChar(Display *d, char c)
{
    const KeySym k = keysymOf(c);
    if (k == 0 || XKeysymToKeycode(d, k) == 0)
        return false;
    chord(d, {k});
    return true;
}

} // namespace talvek::test::xkeys
