#pragma once
// The desktop's icons: hidden and shown again by hiding and showing the windows that draw
// them. On X11 these are the windows of the desktop's own kind that a file manager or
// desktop shell puts up (_NET_WM_WINDOW_TYPE_DESKTOP); a desktop without such a window
// (a plain window manager, Wayland) has no icons to hide, and both calls do nothing.

#include "clock/Seam.h"

#include <QStringList>

namespace talvek::desktop {

class DesktopIcons : public Seam<DesktopIcons> {
public:
    virtual ~DesktopIcons() = default;
    // Hides the desktop's icons. Calling it again hides what has appeared since.
    virtual void hide() = 0;
    // Shows again what hide() has hidden; harmless when nothing is hidden. Only what this
    // program hid comes back, never a window another program keeps hidden.
    virtual void show() = 0;

    // The X11 desktop; current() gives it unless a test has installed another.
    static DesktopIcons &real();
};

inline DesktopIcons &desktopIcons() { return DesktopIcons::current(); }

} // namespace talvek::desktop
