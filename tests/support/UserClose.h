#pragma once
// A window closed as the window manager closes it (Alt+F4, the title bar's [X]): a
// spontaneous close event, without a window manager.
#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace talvek::test {

inline void closeAsWindowSystem(QWidget *w)
{
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::instance()->notify(w, &e);
}

} // namespace talvek::test
