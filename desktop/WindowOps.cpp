#include "desktop/WindowOps.h"
#include "desktop/X11.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

namespace talvek::desktop {
namespace {

// Moves a window with the mouse until the left button is released, for window systems
// without a move of their own. The pressed control keeps the mouse (Qt's implicit grab),
// so every motion passes the application's event filter.
class DragFollower : public QObject {
public:
    explicit DragFollower(QWidget *window)
        : QObject(window), m_window(window), m_startCursor(QCursor::pos()), m_startPos(window->pos())
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (!(me->buttons() & Qt::LeftButton)) {
                deleteLater();
                break;
            }
            m_window->move(m_startPos + (me->globalPosition().toPoint() - m_startCursor));
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                qApp->removeEventFilter(this);
                deleteLater();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_window;
    QPoint m_startCursor;
    QPoint m_startPos;
};

class RealWindowOps : public WindowOps {
public:
    void activate(QWidget *window) override
    {
        if (!window)
            return;
        QWidget *w = window->window();
        if (!w->isVisible())
            return; // a hidden window cannot take the keyboard
        w->raise();
        w->activateWindow();
    }

    void setTopmost(QWidget *window, int state) override
    {
        if (!window)
            return;
        QWidget *w = window->window();
        if (!w->isVisible()) {
            const bool had = w->testAttribute(Qt::WA_ShowWithoutActivating);
            w->setAttribute(Qt::WA_ShowWithoutActivating, true);
            w->show();
            w->setAttribute(Qt::WA_ShowWithoutActivating, had);
        }
        if (!onX11())
            return; // elsewhere the window system keeps the stacking to itself
        if (state != -1 && state != 0) {
            x11Raise(w);
            return;
        }
        const bool want = state == -1;
        if (x11IsAbove(w) == want)
            return; // repeated at every repaint: no change, no restacking
        x11SetAbove(w, want);
        if (want)
            x11Raise(w);
    }

    void moveWindow(QWidget *window) override
    {
        if (!window)
            return;
        QWidget *w = window->window();
        // A control that took the mouse explicitly gives it up first.
        if (QWidget *grabber = QWidget::mouseGrabber())
            grabber->releaseMouse();
        if (QWindow *handle = w->windowHandle(); handle && handle->startSystemMove())
            return;
        new DragFollower(w);
    }
};

} // namespace

WindowOps &WindowOps::real()
{
    static RealWindowOps real;
    return real;
}

} // namespace talvek::desktop
