// The favourites frame: the Favorites folder's shortcut files as a list, adding and
// deleting them; the volume sliders that share the frame.
#include "browser/Browser1B.h"

namespace talvek::browser {

void Browser1B::buildFavourites() {}

void Browser1B::loadFavourites() {}

} // namespace talvek::browser
