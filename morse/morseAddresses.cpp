// STUB: replaced by the area's implementation.
#include "morse/morse.h"

namespace talvek::morse {

void morse::wireAddresses() {}

} // namespace talvek::morse
