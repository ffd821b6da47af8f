// The photo exchange: the screen photo sent to the partner and the partner's photo shown.
#include "contact/Gast1.h"

namespace talvek::contact {

void Gast1::wirePhoto() {}

} // namespace talvek::contact
