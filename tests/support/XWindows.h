#pragma once
// Finding a program's windows on the shared X server, for tests that run a real binary.
// Include it after the Qt headers (Xlib's macros).

#include <QByteArray>

#include <functional>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace talvek::test {

namespace detail {

// Windows of other programs on the shared server come and go while a walk reads them: an
// error about a window that just went away ends nothing.
inline int ignoreXError(Display *, XErrorEvent *) { return 0; }

inline Window findWindowBelow(Display *dpy, Window root, const QByteArray &name,
                              const std::function<bool(Window)> &accept)
{
    char *wmName = nullptr;
    if (XFetchName(dpy, root, &wmName) && wmName) {
        const bool match = name == wmName;
        XFree(wmName);
        if (match && (!accept || accept(root)))
            return root;
    }
    Window rootOut, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy, root, &rootOut, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = findWindowBelow(dpy, children[i], name, accept);
    if (children)
        XFree(children);
    return found;
}

} // namespace detail

// The first window below root whose name is name (depth first) and that accept takes
// (every one when not given), or 0.
inline Window findWindow(Display *dpy, Window root, const QByteArray &name,
                         const std::function<bool(Window)> &accept = {})
{
    XSync(dpy, False);
    XErrorHandler previous = XSetErrorHandler(detail::ignoreXError);
    const Window found = detail::findWindowBelow(dpy, root, name, accept);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return found;
}

inline bool isViewable(Display *dpy, Window w)
{
    XWindowAttributes a;
    return XGetWindowAttributes(dpy, w, &a) && a.map_state == IsViewable;
}

} // namespace talvek::test
