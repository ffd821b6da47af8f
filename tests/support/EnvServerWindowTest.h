#pragma once
// A window test against the local message server: the base of EnvWindowTest.h with the
// server, which the programs' windows are pointed at (their settings below a
// configuration folder of the test's own). For tests that link talvek_test_server.
// talvek's tests use ServerWindowTest (ServerWindowTest.h); another program's test names
// its environment (EnvServerWindowTest<ContactWindowTestEnv>).
//
//   void initTestCase() { startServer(); }

#include "tests/support/EnvWindowTest.h"
#include "LocalServer.h"

#include <QString>
#include <QTemporaryDir>
#include <QTest>

namespace talvek::test {

template <class Env>
class EnvServerWindowTest : public EnvWindowTest<Env> {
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
