// The address book's right-hand list: the server's address lists, the list fetched last
// and the last texts received on channels 1 and 2.

#include "addresses/BuchAA.h"

namespace talvek::addresses {

void BuchAA::wireLists() {}

} // namespace talvek::addresses
