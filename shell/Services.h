#pragma once
// talvek's program services: the help sentence goes to the help window hilfe1 (HLabel1,
// spoken by its "pla"), the speech page is the hub's page Form3.Browser, and the end is
// the hub's end procedure (the control "schließen"). startProgram() installs them for the
// process; tests that build talvek's windows install them with TalvekServicesGuard.

#include "common/ScopedServices.h"

namespace talvek::shell {

// Installs talvek's services for the rest of the process.
void installTalvekServices();
// Takes them away again (the services go back to none).
void removeTalvekServices();

// talvek's services for the lifetime of the guard.
using TalvekServicesGuard = common::ScopedServices<installTalvekServices, removeTalvekServices>;

} // namespace talvek::shell
