#include "contact/frmAdressen.h"

namespace talvek::contact {

frmAdressen::frmAdressen() {}

} // namespace talvek::contact
