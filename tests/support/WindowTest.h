#pragma once
// The base of a talvek window test's class: EnvWindowTest (EnvWindowTest.h) on talvek's
// test environment (WindowTestEnv: the neutral one with talvek's program services).

#include "tests/support/EnvWindowTest.h"
#include "tests/support/WindowTestEnv.h"

namespace talvek::test {

using WindowTest = EnvWindowTest<WindowTestEnv>;

} // namespace talvek::test
