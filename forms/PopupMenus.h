#pragma once
// The seam for popup menus: a window builds a QMenu and hands it to popupMenu(), which
// shows it at a screen position and returns the chosen item. The real implementation runs
// the menu (QMenu::exec); a test installs TestPopupMenusGuard (forms/TestPopupMenus.h),
// which records every menu offered and chooses from a queue.

#include "clock/Seam.h"

#include <QPoint>

class QAction;
class QMenu;

namespace talvek::forms {

class PopupMenus : public Seam<PopupMenus> {
public:
    virtual ~PopupMenus() = default;
    // Shows menu at at (screen coordinates) until the user chooses or dismisses it. The
    // chosen item (never a separator or a disabled item), or nullptr when dismissed.
    virtual QAction *popup(QMenu &menu, const QPoint &at) = 0;
    // The mouse pointer's place on the screen.
    virtual QPoint pointerPos() const = 0;

    // The real menus; current() gives them unless a test has installed others.
    static PopupMenus &real();
};

inline QAction *popupMenu(QMenu &menu, const QPoint &at) { return PopupMenus::current().popup(menu, at); }

} // namespace talvek::forms
