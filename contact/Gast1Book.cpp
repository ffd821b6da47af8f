// The contact window's ways into the address-number book.
#include "contact/Gast1.h"

namespace talvek::contact {

void Gast1::wireBook() {}

} // namespace talvek::contact
