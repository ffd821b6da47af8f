#pragma once
// The test environment of talvek's windows: the program-neutral one (SeamTestEnv.h: a
// program folder of the test's own and the test implementation of every seam) with
// talvek's program services (help, speech page, end) as `services`, the test tray icon
// and the process end (counted, never ending the test process). Every window is destroyed
// first, while all of these are still installed. Tests that use it link
// talvek_test_support_talvek (tests/support/CMakeLists.txt), which brings talvek's windows.

#include "tests/support/SeamTestEnv.h"
#include "shell/Services.h"
#include "shell/TestProgram.h"

namespace talvek::test {

class WindowTestEnv : public ProgramTestEnv<shell::TalvekServicesGuard> {
public:
    WindowTestEnv() = default;
    ~WindowTestEnv() { closeAllWindows(); }

    shell::TestTrayGuard tray;
    shell::TestProcessEndGuard end;
};

} // namespace talvek::test
