#pragma once
// The X11 side of the desktop services (internal to desktop/). Each returns null when
// the application does not run on an X server.

#include <QList>
#include <QPoint>
#include <QString>
#include <QRect>

class QWidget;

namespace talvek::desktop {

class Pointer;

// The pointer confinement on the X server of the application.
Pointer *x11Pointer();

// True when the application talks to an X server.
bool onX11();

// The always-on-top state of the top-level window of w as the X server holds it
// (_NET_WM_STATE_ABOVE); false when unknown.
bool x11IsAbove(QWidget *w);
// Adds or removes _NET_WM_STATE_ABOVE: through the window manager where one supports
// it, otherwise on the window's own property.
void x11SetAbove(QWidget *w, bool above);

// Raises the top-level window of w to the top of its layer, at once (Qt keeps the
// request in its output buffer until the event loop next waits).
void x11Raise(QWidget *w);

// The shown top-level windows of the desktop's own kind (_NET_WM_WINDOW_TYPE_DESKTOP),
// the windows that draw the desktop's icons; empty off X11.
QList<quint32> x11DesktopWindows();
// Shows (maps) or hides (unmaps) the given windows of other programs, at once; windows
// that no longer exist are passed over.
void x11SetMapped(const QList<quint32> &windows, bool mapped);

// The top-level window of any program under the pointer (the topmost in stacking order
// that holds the pointer), as the X server and the window's properties say.
struct X11PointerWindow {
    QPoint native;        // the pointer in the X server's pixels
    quint32 window = 0;   // 0: no window there (the bare root: the desktop)
    qint64 pid = 0;       // _NET_WM_PID; 0 when the window does not say
    QString name;         // _NET_WM_NAME, else WM_NAME
    bool desktop = false; // a window of the desktop's own kind (_NET_WM_WINDOW_TYPE_DESKTOP)
};
// False off X11 or when the server does not answer.
bool x11PointerWindow(X11PointerWindow *out);

// Presses and releases key (Qt::Key_Tab or Qt::Key_Return) through XTest, into the window
// that has the X server's keyboard focus. False off X11, without XTest, or when the
// keyboard has no such key.
bool x11PressKey(int key);

// A rectangle in Qt's global coordinates converted to the X server's pixels.
QRect toNativeRect(const QRect &logical);

} // namespace talvek::desktop
