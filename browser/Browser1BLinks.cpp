// Links a contact sent on a channel, the link under the pointer, and the form field under
// the pointer spoken on request.
#include "browser/Browser1B.h"

namespace talvek::browser {

void Browser1B::buildLinks() {}

} // namespace talvek::browser
