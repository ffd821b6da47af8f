// STUB: replaced by the area's implementation.
#include "morse/morse.h"

namespace talvek::morse {

void morse::wireLetter() {}

} // namespace talvek::morse

namespace talvek::morse {
void morse::insertIntoLetter(const QString &) {}
} // namespace talvek::morse
