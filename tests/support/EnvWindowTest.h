#pragma once
// The base of a window test's class, for the test environment of any program (Env:
// SeamTestEnv for Start-Talvek and Systemtest, ContactTestEnv, talvek's WindowTestEnv):
// the test's installation made before each test function and dropped after it, and the
// skip of a test that needs the shared X server where there is none. The slots stay in the
// test's own class, where the test runner finds them:
//
//   class TestThing : public test::EnvWindowTest<test::SeamTestEnv> {
//       Q_OBJECT
//   private slots:
//       void initTestCase() { onXServerOnly(); } // a test on the X server only
//       void init() { startWindowTest(); }
//       void cleanup() { endWindowTest(); }
//
// A set-up of the test's own follows startWindowTest() when it returns true; a test double
// of its own that must outlive the windows goes after endWindowTest(). talvek's window
// tests use test::WindowTest (WindowTest.h).

#include "tests/support/SeamTestEnv.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace talvek::test {

// Whether the test process shows its windows on an X server.
inline bool onXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// A configuration folder (XDG_CONFIG_HOME) of the test's own while it lives; the former
// one comes back when it goes.
class OwnConfigHome {
public:
    OwnConfigHome() : m_old(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8()); }
    ~OwnConfigHome() { qputenv("XDG_CONFIG_HOME", m_old); }
    OwnConfigHome(const OwnConfigHome &) = delete;
    OwnConfigHome &operator=(const OwnConfigHome &) = delete;

    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

template <class Env>
class EnvWindowTest : public QObject {
protected:
    std::unique_ptr<Env> m_env;

    // Makes the test's installation; false (the test function failed, saying why) when its
    // program folder cannot be made.
    bool startWindowTest()
    {
        m_env = std::make_unique<Env>();
        if (m_env->error().isEmpty())
            return true;
        QTest::qFail(qPrintable(m_env->error()), __FILE__, __LINE__);
        return false;
    }

    // Every window goes, with what it left for deletion; then the installation.
    void endWindowTest()
    {
        closeWindows();
        m_env.reset();
    }

    // Every window goes, with what it left for deletion; the installation stays.
    static void closeWindows()
    {
        forms::destroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // For initTestCase of a test on the shared X server: false, and the whole test skipped,
    // without one.
    static bool onXServerOnly()
    {
        if (onXServer())
            return true;
        QTest::qSkip("needs an X server", __FILE__, __LINE__);
        return false;
    }

    // A caret that does not blink: the X server's picture and the window's own grab, taken
    // a moment apart, show it alike.
    static void steadyCaret() { QApplication::setCursorFlashTime(0); }

    // For initTestCase of a test of the X server's pictures: onXServerOnly(), and a steady
    // caret where the test runs.
    static void picturesOnXServerOnly()
    {
        if (onXServerOnly())
            steadyCaret();
    }

    // The test's clock (virtual time).
    TestClock &clock() { return m_env->clock.clock; }
    // What the speech service was given to say, and the sound cues played (by name), in order.
    QStringList spoken() const { return m_env->speech.service.texts(); }
    QStringList cues() const { return m_env->sound.player.cues(); }
    // The texts of the message boxes shown, in order.
    QStringList boxes() const
    {
        QStringList out;
        for (const auto &b : m_env->dialogs.d.boxes)
            out << b.text;
        return out;
    }
};

} // namespace talvek::test
