#pragma once
// A window test on the shared X server against the local message server
// (EnvServerWindowTest.h), whose user works the windows with the X server's own pointer
// and keyboard (XDevices.h). Include it after the Qt headers.
//
//   class TestThing : public test::DevicesServerWindowTest<test::WindowTestEnv> { ...
//       void initTestCase() { startOnXServerWithDevicesAndServer(); }

#include "tests/support/EnvServerWindowTest.h"

#include <QTest>
#include <QWidget>

#include "tests/support/XDevices.h"

namespace talvek::test {

template <class Env>
class DevicesServerWindowTest : public EnvServerWindowTest<Env> {
protected:
    XDevices x;

    // For initTestCase: false, the test skipped without an X server, or failed when it
    // drives no fake devices or the server cannot be had.
    bool startOnXServerWithDevicesAndServer()
    {
        if (!this->onXServerOnly())
            return false;
        if (!x.hasXTest()) {
            QTest::qFail("the X server drives no fake devices", __FILE__, __LINE__);
            return false;
        }
        return this->startServer();
    }

    // A click of the pointer's first button in the middle of w.
    void clickOn(QWidget *w) { x.click(w->mapToGlobal(w->rect().center())); }
};

} // namespace talvek::test
