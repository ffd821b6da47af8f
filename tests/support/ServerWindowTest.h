#pragma once
// A window test against the local message server: the base of WindowTest.h with the
// server, which the programs' windows are pointed at (their settings below a
// configuration folder of the test's own). For tests that link talvek_test_server.
//
//   void initTestCase() { startServer(); }

#include "tests/support/WindowTest.h"
#include "LocalServer.h"

#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace talvek::test {

class ServerWindowTest : public WindowTest {
protected:
    testing::LocalServer server;
    QTemporaryDir config;

    // For initTestCase: finds or starts the server and points the windows at it; false
    // (the test failed, saying why) when it cannot.
    bool startServer()
    {
        if (!config.isValid()) {
            QTest::qFail("no configuration folder", __FILE__, __LINE__);
            return false;
        }
        QString error;
        if (server.serveThePrograms(config.path(), &error))
            return true;
        QTest::qFail(qPrintable(error), __FILE__, __LINE__);
        return false;
    }
};

} // namespace talvek::test
