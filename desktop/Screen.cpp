#include "desktop/Screen.h"
#include "desktop/X11.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace talvek::desktop {
namespace {

// The screens of the X server through Qt. Elsewhere (offscreen, Wayland without
// XWayland) nothing is read: QScreen::grabWindow gives no picture of other programs'
// windows there.
class QtScreen : public Screen {
public:
    bool canRead() const override { return onX11(); }

    ScreenSpot pointerSpot() override
    {
        if (!onX11())
            return {};
        const QPoint at = QCursor::pos();
        QScreen *s = QGuiApplication::screenAt(at);
        if (!s)
            s = QGuiApplication::primaryScreen();
        if (!s)
            return {};
        const int index = int(QGuiApplication::screens().indexOf(s));
        const QRect g = s->geometry();
        return {index, g.size(), at - g.topLeft()};
    }

    QImage grab(const ScreenSpot &spot, const QRect &rect) override
    {
        if (!onX11() || !spot.isValid() || rect.isEmpty())
            return QImage();
        const QList<QScreen *> all = QGuiApplication::screens();
        if (spot.screen >= all.size())
            return QImage();
        // Window 0 is the whole desktop; the rectangle counts from the screen's corner.
        return all[spot.screen]->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
    }
};

} // namespace

Screen &Screen::real()
{
    static QtScreen screen;
    return screen;
}

} // namespace talvek::desktop
