#pragma once
// The start of every test of the real web view on the shared X server: skipped without an
// X server, failed without the local message server (it serves the pages), then a window
// test environment in env.
//
//   LocalServer server;
//   std::unique_ptr<test::WindowTestEnv> m_env;
//   void initTestCase() { TALVEK_START_WEB_PAGE_TEST(server, m_env); ... }

#include "tests/support/WindowTestEnv.h"

#include <QGuiApplication>
#include <QtTest>
#include <memory>

#define TALVEK_START_WEB_PAGE_TEST(server, env)                                                                     \
    do {                                                                                                           \
        if (QGuiApplication::platformName() != QLatin1String("xcb"))                                               \
            QSKIP("needs an X server");                                                                            \
        QString startError;                                                                                        \
        QVERIFY2((server).ensure(&startError), qPrintable(startError));                                            \
        (env) = std::make_unique<talvek::test::WindowTestEnv>();                                                   \
        QCOMPARE((env)->error(), QString());                                                                       \
    } while (false)
