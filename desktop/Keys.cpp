#include "desktop/Keys.h"
#include "desktop/X11.h"

namespace talvek::desktop {
namespace {

class DesktopKeys : public Keys {
public:
    bool pressKey(int key) override { return x11PressKey(key); }
    bool reachesTheDesktop() const override { return onX11(); }
};

} // namespace

Keys &Keys::real()
{
    static DesktopKeys keys;
    return keys;
}

} // namespace talvek::desktop
