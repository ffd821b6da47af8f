#pragma once
// The local message server as the tests of the receiving units reach it: found or started
// once, the programs' settings naming it in a settings folder of the test's own. Where it
// cannot be had, only the tests that need it fail (needServer()), saying why.
//
//   class TestUnit : public test::WindowTest, test::UnitServer { ... void initTestCase() { startUnitServer(); } };

#include "LocalServer.h"
#include "net/ServerSettings.h"

#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace talvek::test {

class UnitServer {
protected:
    QTemporaryDir config;
    testing::LocalServer server;
    QString serverError;

    // For initTestCase.
    void startUnitServer()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        if (!server.ensure(&serverError) && serverError.isEmpty())
            serverError = "unknown";
        if (serverError.isEmpty())
            QVERIFY(server.settings.save(net::settingsFilePath()));
    }
    void needServer()
    {
        if (!serverError.isEmpty())
            QFAIL(qPrintable("no local message server: " + serverError));
    }
};

} // namespace talvek::test
