// STUB: replaced by the area's implementation.
#include "morse/morse.h"

namespace talvek::morse {

void morse::wireBrowserMenu() {}

} // namespace talvek::morse
