#include "desktop/Pointer.h"
#include "desktop/X11.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>

namespace talvek::desktop {
namespace {

// Where no X server is at hand (offscreen, another platform) the pointer stays free.
class NoPointer : public Pointer {
public:
    void confineCursor(const QRect &) override {}
    void releaseCursor() override {}
    void placeCursor(const QPoint &pos) override { QCursor::setPos(pos); }
    bool reachesTheDesktop() const override { return false; }
};

} // namespace

Pointer &Pointer::real()
{
    if (Pointer *x11 = x11Pointer())
        return *x11;
    static NoPointer none;
    return none;
}

} // namespace talvek::desktop
