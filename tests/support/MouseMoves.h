#pragma once
// The pointer over a window's controls as the window system reports it, without the X
// server: moves (what the windows' hover handlers listen to) and clicks sent to the
// control itself. Tests on the X server move the real pointer (XDevices.h).

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QTest>
#include <QWidget>

namespace talvek::test {

// The pointer moved over w to at (w's coordinates), whatever the test before left of it.
inline void moveOver(QWidget *w, QPoint at = QPoint(1, 1))
{
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The pointer moved over the middle of w.
inline void moveOverCentre(QWidget *w) { moveOver(w, w->rect().center()); }

// The pointer moved over w as the window system delivers it: a list's move goes to its
// viewport.
inline void moveOverView(QWidget *w, QPoint at = QPoint(1, 1))
{
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
        w = area->viewport();
    moveOver(w, at);
}

// Button b pressed and let go in the middle of w.
inline void clickCentre(QWidget *w, Qt::MouseButton b = Qt::LeftButton)
{
    QTest::mousePress(w, b, Qt::NoModifier, w->rect().center());
    QTest::mouseRelease(w, b, Qt::NoModifier, w->rect().center());
}

// A click where the user clicks: on whatever widget lies under the middle of w now (a
// control laid over w takes it); false when nothing does.
inline bool clickWhatLiesOver(QWidget *w)
{
    QWidget *under = w->parentWidget()->childAt(w->geometry().center());
    if (!under)
        return false;
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->rect().center());
    return true;
}

} // namespace talvek::test
