#pragma once
// A window test with the shared X server's real pointer: the windows move and confine the
// pointer of the X server (desktop::Pointer::real()), and the test moves it and presses
// its buttons as a device does (XDevices.h). Include it after the Qt headers.
//
//   void initTestCase() { startOnXServerWithDevices(); }
//   void init() { startRealPointerTest(); }
//   void cleanup() { endRealPointerTest(); }

#include "tests/support/WindowTest.h"
#include "clock/Seam.h"
#include "desktop/Pointer.h"

#include <QCursor>
#include <QPoint>
#include <QTest>

#include <memory>

#include "tests/support/XDevices.h"

namespace talvek::test {

class RealPointerTest : public WindowTest {
protected:
    XDevices x;

    // For initTestCase: false, the test skipped without an X server or failed when it
    // drives no fake devices.
    bool startOnXServerWithDevices()
    {
        if (!onXServerOnly())
            return false;
        if (x.hasXTest())
            return true;
        QTest::qFail("the X server drives no fake devices", __FILE__, __LINE__);
        return false;
    }

    // The installation, with the X server's pointer for the windows' own.
    bool startRealPointerTest()
    {
        if (!startWindowTest())
            return false;
        m_realPointer = std::make_unique<SeamInstall<desktop::Pointer>>(&desktop::Pointer::real());
        return true;
    }
    void endRealPointerTest()
    {
        endWindowTest();
        m_realPointer.reset();
    }

    // Moves the pointer as a device does and says where it ended up.
    QPoint deviceMotion(QPoint to)
    {
        XTestFakeMotionEvent(x.d, -1, to.x(), to.y(), CurrentTime);
        XSync(x.d, False);
        return QCursor::pos();
    }

private:
    std::unique_ptr<SeamInstall<desktop::Pointer>> m_realPointer;
};

} // namespace talvek::test
