// Key presses into other programs: XTest, the only user of the X server's test extension.
#include "desktop/X11.h"
#include "desktop/X11Connection.h"

#include <qnamespace.h>

#include <xcb/xtest.h>

namespace talvek::desktop {

// Translates the Qt key to a keysym, finds a keycode that carries it in the server's current
// keyboard mapping, and has XTest play that keycode down and up. Every check comes before the
// first event, so false means nothing was pressed.
bool x11PressKey(int key)
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return false;
    xcb_keysym_t sym = 0;
    switch (key) {
    case Qt::Key_Tab:
        sym = 0xff09; // XK_Tab
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        sym = 0xff0d; // XK_Return
        break;
    default:
        return false;
    }
    const xcb_setup_t *setup = xcb_get_setup(c);
    const xcb_keycode_t first = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_keyboard_mapping_reply_t> map(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr));
    if (!map || map->keysyms_per_keycode == 0)
        return false;
    const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(map.get());
    int code = -1;
    // The mapping is one flat array, keysyms_per_keycode entries for each keycode: with first 8
    // and 7 entries each, index 105 gives 8 + 105 / 7 = 23.
    for (int i = 0; i < length && code < 0; ++i)
        if (syms[i] == sym)
            code = first + i / map->keysyms_per_keycode;
    if (code < 0)
        return false;
    // Without the extension no reply comes, and the function stops here.
    Reply<xcb_test_get_version_reply_t> version(
        xcb_test_get_version_reply(c, xcb_test_get_version(c, 2, 1), nullptr));
    if (!version)
        return false;
    const xcb_window_t root = x11RootWindow(c);
    xcb_test_fake_input(c, XCB_KEY_PRESS, xcb_keycode_t(code), XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, xcb_keycode_t(code), XCB_CURRENT_TIME, root, 0, 0, 0);
    // The events are only queued until this flush, which does not wait for the server to handle
    // them.
    xcb_flush(c);
    return true;
}

} // namespace talvek::desktop
