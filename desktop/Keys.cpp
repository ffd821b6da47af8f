#include "desktop/Keys.h"
#include "desktop/X11.h"

namespace talvek::desktop {
namespace {

class DesktopKeys : public Keys {
public:
    bool pressKey(int key) override { return x11PressKey(key); }
};

} // namespace

Keys &Keys::real()
{
    static DesktopKeys keys;
    return keys;
}

} // namespace talvek::desktop
