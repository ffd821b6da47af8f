#pragma once
// Window operations the window system does for us: keeping a window above the others
// and letting the user drag a borderless window.

#include "clock/Seam.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace talvek::desktop {

class WindowOps : public Seam<WindowOps> {
public:
    virtual ~WindowOps() = default;

    // The always-on-top switch of the top-level window of `window`:
    //  -1  keep it above all ordinary windows (raised when it was not above yet);
    //   0  take that away (an ordinary window stays where it is in the stacking order);
    //  any other value: only raise it to the top of its layer.
    // The window is never moved, resized or activated; a hidden window is shown.
    virtual void setTopmost(QWidget *window, int state) = 0;

    // Called from a mouse-down of any control of `window` while the left button is held:
    // the window follows the mouse until the button is released. Uses the window
    // manager's move where there is one, otherwise follows the mouse itself.
    virtual void moveWindow(QWidget *window) = 0;

    // Makes the top-level window of `window` the active window: raised, and the keyboard
    // focus goes to it (to its focus widget). Setting a widget's focus alone does not move
    // the keyboard there while another window is active.
    virtual void activate(QWidget *window) = 0;

    // The window system's operations; current() gives them unless a test has installed
    // others.
    static WindowOps &real();
};

inline WindowOps &windowOps() { return WindowOps::current(); }

} // namespace talvek::desktop
