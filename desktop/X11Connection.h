#pragma once
// The application's own connection to the X server, shared by the X11 files of desktop/
// (internal to desktop/).

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace talvek::desktop {

// Frees an xcb reply with the C library's free, as xcb wants.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The application's X connection; null when it does not run on an X server.
xcb_connection_t *x11Connection();
// The root window of the connection's first screen.
xcb_window_t x11RootWindow(xcb_connection_t *c);

} // namespace talvek::desktop
