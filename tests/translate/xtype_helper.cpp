// A test helper (never installed) that types as a desktop dictation program does: a client
// of its own on the X server named by DISPLAY, it types a text key by key through the fake
// keyboard (XTest) into the window that has the keyboard focus.
//
//   xtype_helper WINDOW TEXT
//
// WINDOW is the X window id (decimal or 0x hex) that must hold the keyboard focus, itself
// or one of its children, before each key goes out; 0 types into whatever has it. The
// helper waits for that focus a bounded time and never types into another window. TEXT
// holds lower-case letters, digits and blanks.
//
// Exit status: 0 all keys typed; 1 wrong arguments; 2 no display; 3 no XTest; 4 a
// character without a key; 5 the focus did not come to WINDOW. Each failure says why on
// standard error.

#include "tests/support/XKeys.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>

namespace {

// Windows come and go on a shared server: a request about one that just went away ends
// nothing.
int ignoreXError(Display *, XErrorEvent *) { return 0; }

// Whether the keyboard focus lies in target or one of its children.
bool focusIn(Display *d, Window target)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    const Window root = DefaultRootWindow(d);
    // PointerRoot (1) and no focus (0) are no window of anybody's.
    while (focus > 1 && focus != root) {
        if (focus == target)
            return true;
        Window rootOut = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, focus, &rootOut, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        focus = parent;
    }
    return false;
}

// Waits until the focus lies in target, at most limit; whether it does.
bool waitForFocus(Display *d, Window target, std::chrono::milliseconds limit)
{
    if (target == 0)
        return true;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (focusIn(d, target))
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

int main(int argc, char **argv)
{
    using namespace talvek::test;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW TEXT\n", argv[0]);
        return 1;
    }
    char *end = nullptr;
    const unsigned long window = std::strtoul(argv[1], &end, 0);
    if (!end || *end != '\0' || end == argv[1]) {
        std::fprintf(stderr, "xtype_helper: \"%s\" is no window id\n", argv[1]);
        return 1;
    }
    const std::string_view text = argv[2];

    const char *name = std::getenv("DISPLAY");
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "xtype_helper: cannot open the X display \"%s\"\n", name ? name : "");
        return 2;
    }
    XSetErrorHandler(ignoreXError);
    int status = 0;
    if (!xkeys::hasXTest(d)) {
        std::fprintf(stderr, "xtype_helper: the X server \"%s\" has no XTest extension\n", name ? name : "");
        status = 3;
    } else if (!xkeys::typeable(d, text)) {
        std::fprintf(stderr, "xtype_helper: \"%s\" holds a character without a key\n", argv[2]);
        status = 4;
    } else {
        // The first key waits for the window to take the focus; a key after it waits a
        // moment when another client has taken the focus away meanwhile.
        using std::chrono::milliseconds;
        std::size_t typed = 0;
        for (char c : text) {
            if (!waitForFocus(d, Window(window), milliseconds(typed == 0 ? 20000 : 5000))) {
                std::fprintf(stderr, "xtype_helper: the keyboard focus did not come to window 0x%lx; %zu of %zu keys typed\n",
                             window, typed, text.size());
                status = 5;
                break;
            }
            xkeys::typeChar(d, c);
            ++typed;
        }
        if (status == 0)
            std::printf("typed %zu keys\n", typed);
    }
    XCloseDisplay(d);
    return status;
}
