// The dictation window on the shared X server: another input device types a sentence key by
// key into the window, as a dictation program does, and its words reach the hub's
// dictation field in order.
#include "tests/support/WindowTestEnv.h"

#include "shell/Form3.h"
#include "translate/Speaking.h"

#include <QGuiApplication>
#include <QtTest>

// Last: Xlib's macros would stand for names in the headers above.
#include "tests/support/XDevices.h"

using namespace talvek;
using namespace talvek::forms;
using talvek::translate::Speaking;

class TestSpeakingX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<test::WindowTestEnv> m_env;
    test::XDevices x;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(x.hasXTest());
    }
    void init()
    {
        m_env = std::make_unique<test::WindowTestEnv>();
        QVERIFY2(m_env->error().isEmpty(), qPrintable(m_env->error()));
    }
    void cleanup() { m_env.reset(); }

    // The first key (a blank) starts a run at once; the keys after it land in TextD8
    // while that run is fed and are parked; the run of the blank ends at its first take
    // and the parked sentence is fed word by word.
    void typedSentenceReachesTheHub()
    {
        shell::Form3 &hub = form<shell::Form3>();
        hub.Text2->setText(QString());
        QStringList fed;
        connect(hub.Text2, &TextBox::Change, this, [&] {
            const QString t = hub.Text2->text();
            if (!t.isEmpty() && (fed.isEmpty() || fed.last() != t))
                fed << t;
        });
        Speaking &w = show<Speaking>();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Text1->setFocus();
        QTRY_VERIFY(w.Text1->hasFocus());

        x.type(QStringLiteral(" das haus ist rot"));
        QTRY_COMPARE(w.Text3->text(), QStringLiteral("das haus ist rot"));
        for (int i = 0; i < 60; ++i) {
            m_env->clock.clock.advance(100);
            QCoreApplication::processEvents();
        }
        QCOMPARE(fed, (QStringList{"das", "haus", "ist", "rot"}));
        QCOMPARE(w.List1D8->listCount(), 0);
        QVERIFY(!w.Timerverschieben->isEnabled());
    }
};

QTEST_MAIN(TestSpeakingX11)
#include "test_speaking_x11.moc"
