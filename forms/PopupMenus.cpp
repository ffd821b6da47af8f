/*
 * Shows popup menus and reads the pointer through Qt, from one shared object without state.
 */
#include "forms/PopupMenus.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace talvek::forms {

namespace {

class RealPopupMenus : public PopupMenus {
public:
    // exec() runs its own event loop, so timers and other events still fire before it returns.
    QAction *popup(QMenu &menu, const QPoint &at) override { return menu.exec(at); }
    QPoint pointerPos() const override { return QCursor::pos(); }
};

} // namespace

PopupMenus &PopupMenus::real()
{
    static RealPopupMenus real;
    return real;
}

} // namespace talvek::forms
