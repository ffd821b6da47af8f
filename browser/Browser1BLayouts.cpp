// Size presets and full screen, the pointer regions, the focus buttons, the web links and
// the sound strip over the address field.
#include "browser/Browser1B.h"

namespace talvek::browser {

void Browser1B::buildLayouts() {}

void Browser1B::loadLayouts() {}

} // namespace talvek::browser
