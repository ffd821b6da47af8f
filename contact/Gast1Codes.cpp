// The doorbell and print codes: the code panel, its lists and the tests on each new text.
#include "contact/Gast1.h"

namespace talvek::contact {

void Gast1::buildCodes() {}

void Gast1::loadCodes() {}

} // namespace talvek::contact
