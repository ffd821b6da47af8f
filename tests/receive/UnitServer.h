#pragma once
// The local message server as the tests of the receiving units reach it: found or started
// once, the programs' settings naming it in a settings folder of the test's own. Where it
// cannot be had, only the tests that need it fail (needServer()), saying why.
//
//   class TestUnit : public test::WindowTest, test::UnitServer { ... void initTestCase() { startUnitServer(); } };
//   class TestEngine : public QObject, test::UnitServer { ... void initTestCase() { findServer(); } };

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

    // For initTestCase of a test that reaches the server itself: the server found or
    // started, or serverError saying why not.
    void findServer()
    {
        if (!server.ensure(&serverError) && serverError.isEmpty())
            serverError = "unknown";
    }
    // For initTestCase of a test whose windows reach the server.
    void startUnitServer()
    {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        findServer();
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
