#pragma once
// talvek's window test against the local message server (EnvServerWindowTest.h on
// talvek's test environment). For tests that link talvek_test_server.
//
//   void initTestCase() { startServer(); }

#include "tests/support/EnvServerWindowTest.h"
#include "tests/support/WindowTestEnv.h"

namespace talvek::test {

using ServerWindowTest = EnvServerWindowTest<WindowTestEnv>;

} // namespace talvek::test
