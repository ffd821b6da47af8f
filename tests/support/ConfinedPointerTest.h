#pragma once
// A window test with the shared X server's real pointer (RealPointerTest.h) for windows
// that confine it: the confinement is let go after each test function, and a window is
// shown raised and active as the user's click on it would leave it. Include it after the
// Qt headers.
//
//   void initTestCase() { startOnXServerWithDevices(); }
//   void init() { startRealPointerTest(); }
//   void cleanup() { endConfinedPointerTest(); }

#include "tests/support/RealPointerTest.h"
#include "tests/support/ScreenRect.h"
#include "common/Helpers.h"

#include <QTest>
#include <QWidget>

namespace talvek::test {

class ConfinedPointerTest : public RealPointerTest {
protected:
    // The pointer freed from any confinement, then the installation goes.
    void endConfinedPointerTest()
    {
        common::ReleaseCursor();
        endRealPointerTest();
    }

    // w raised and made the active window on the X server; a warning (the test's own
    // checks then fail, saying what) when it is not shown and active.
    static void raiseActive(QWidget &w)
    {
        w.raise();
        w.activateWindow();
        if (!QTest::qWaitForWindowExposed(&w) || !QTest::qWaitForWindowActive(&w))
            qWarning("%s not shown and active", w.metaObject()->className());
    }
};

} // namespace talvek::test
