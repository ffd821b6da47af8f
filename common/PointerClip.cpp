#include "common/PointerClip.h"

#include "desktop/Pointer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace talvek::common {

namespace {

// The window whose panel holds the pointer. Once it is hidden (by code, by the user, or
// minimised), closed or destroyed, nobody could see where the pointer is kept or press the
// key that frees it there: the confinement ends with it.
class ConfinementWatch : public QObject {
public:
    static ConfinementWatch &instance()
    {
        static auto *watch = new ConfinementWatch; // lives as long as the process
        return *watch;
    }

    void watch(QWidget *window)
    {
        if (m_window == window)
            return;
        forget();
        m_window = window;
        window->installEventFilter(this);
        m_destroyed = connect(window, &QObject::destroyed, this, [] { ReleaseCursor(); });
    }

    void forget()
    {
        if (m_window)
            m_window->removeEventFilter(this);
        disconnect(m_destroyed);
        m_window = nullptr;
    }

    QWidget *window() const { return m_window; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_window && e->type() == QEvent::Hide)
            ReleaseCursor();
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_destroyed;
};

// F10 in any window of the program frees the pointer. Looks at every key press before the
// window does and lets it go on to the window's own handlers. A key event that is passed on
// from a control to its parents is the same event: it counts once.
class ReleaseKeyFilter : public QObject {
protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyRelease)
            m_last = nullptr; // the next press is a new one, wherever its event lives
        if (e->type() != QEvent::KeyPress || !o->isWidgetType())
            return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->key() != Qt::Key_F10 || (k == m_last && k->timestamp() == m_lastTime))
            return false;
        m_last = k;
        m_lastTime = k->timestamp();
        ReleaseCursor();
        return false;
    }

private:
    const QKeyEvent *m_last = nullptr;
    quint64 m_lastTime = 0;
};

} // namespace

void ConfineCursor(QWidget *panel)
{
    if (!panel)
        return;
    const QRect client = panel->contentsRect();
    desktop::pointer().confineCursor(QRect(panel->mapToGlobal(client.topLeft()), client.size()));
    ConfinementWatch::instance().watch(panel->window());
}

void ReleaseCursor()
{
    ConfinementWatch::instance().forget();
    desktop::pointer().releaseCursor();
}

void PlaceCursorOn(QWidget *marker)
{
    if (!marker)
        return;
    desktop::pointer().placeCursor(marker->mapToGlobal(marker->rect().center()));
}

bool CursorConfinedBy(const QWidget *window)
{
    return window && ConfinementWatch::instance().window() == window->window();
}

void InstallReleaseKey()
{
    static QPointer<ReleaseKeyFilter> filter;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new ReleaseKeyFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace talvek::common
