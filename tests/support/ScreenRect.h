#pragma once
// Where a control lies on the screen, as the pointer's confinement to it takes it.

#include <QRect>
#include <QWidget>

namespace talvek::test {

// The client rectangle of w on the screen.
inline QRect screenRectOf(const QWidget *w)
{
    return QRect(w->mapToGlobal(w->contentsRect().topLeft()), w->contentsRect().size());
}

} // namespace talvek::test
