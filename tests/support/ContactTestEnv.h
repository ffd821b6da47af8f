#pragma once
// The test environment of the contact programs' windows (Talvek-NR and Talvek-OT): the
// program-neutral one (SeamTestEnv.h) with the contact programs' services (help to
// Hilfe2, the contact window's speech page, the contact window's end) as `services`.
// talvek's windows and services are not part of it. Tests that use it link
// talvek_test_support_contact (tests/support/CMakeLists.txt).

#include "tests/support/SeamTestEnv.h"
#include "contact/ContactServices.h"

namespace talvek::test {

using ContactWindowTestEnv = ProgramTestEnv<contact::ContactServicesGuard>;

} // namespace talvek::test
