// STUB: replaced by the area's implementation.
#include "morse/morse.h"

namespace talvek::morse {

void morse::wireCommands() {}

} // namespace talvek::morse

namespace talvek::morse {
void morse::dispatchCommand() {}
void morse::ForwardToTranslator() {}
void morse::SendAsSelectedIdentity() {}
} // namespace talvek::morse
