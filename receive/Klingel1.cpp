#include "receive/Klingel1.h"

namespace talvek::receive {

DoorbellStyle Klingel1::design()
{
    DoorbellStyle s;
    s.client = {0, 0, 4920, 1575};
    s.title = QStringLiteral("Kanal 1");
    s.titlePlace = {120, 120, 735, 255};
    s.picture = {240, 480, 495, 615};
    s.clock = {1200, 360, 975, 255};
    s.ok = {1080, 600, 1095, 495};
    s.options[0] = {2520, 120, 2535, 255};
    s.options[1] = {2520, 360, 2535, 375};
    s.options[2] = {2520, 720, 2415, 375};
    s.heading = {120, 1200, 4935, 375};
    s.hiddenTop = 1800;
    s.repeatMs = 5000;
    s.cue = QStringLiteral("Gast");
    s.repeatSounds = 1;
    s.onceSounds = 1;
    return s;
}

Klingel1::Klingel1() : DoorbellWindow(design()) {}

Klingel1 &showKlingel1()
{
    const bool wasOpen = forms::isLoaded<Klingel1>();
    Klingel1 &k = forms::form<Klingel1>(); // a new window rings in its load step
    // While the load step's message box is up the window is shown when the box is confirmed.
    if (k.isUnloading() || (wasOpen && k.isLoading()))
        return k;
    k.bringToFront();
    k.activateWindow();
    return k;
}

} // namespace talvek::receive
