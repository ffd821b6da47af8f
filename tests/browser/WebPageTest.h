#pragma once
// The base of every test of the real web view on the shared X server: skipped without an
// X server, failed without the local message server (it serves the pages), then one
// window test installation for the whole test.
//
//   void initTestCase() { startWebPageTest(); }
//   void cleanupTestCase() { endWindowTest(); }

#include "tests/support/ServerWindowTest.h"
#include "browser/Browser1B.h"

#include <QString>
#include <QTest>

namespace talvek::test {

// b shown on the X server with its real web view; false (the test failed, saying why)
// when the window is not exposed or no web view could be made.
inline bool shownWithWebView(browser::Browser1B &b)
{
    b.show();
    if (!QTest::qWaitForWindowExposed(&b)) {
        QTest::qFail("the browser window was not exposed", __FILE__, __LINE__);
        return false;
    }
    if (b.BrowserW)
        return true;
    QTest::qFail("no web view could be made", __FILE__, __LINE__);
    return false;
}

class WebPageTest : public ServerWindowTest {
protected:
    // False when the test was skipped or failed (saying why).
    bool startWebPageTest()
    {
        if (!onXServerOnly())
            return false;
        QString error;
        if (!server.ensure(&error)) {
            QTest::qFail(qPrintable(error), __FILE__, __LINE__);
            return false;
        }
        return startWindowTest();
    }
};

} // namespace talvek::test
