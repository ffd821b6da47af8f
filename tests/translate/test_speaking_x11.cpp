// The dictation window on the shared X server: another program types a sentence key by key
// into the window through the X server's fake keyboard, as a desktop dictation program
// does, and its words reach the hub's dictation field in order.
#include "tests/support/WindowTest.h"

#include "shell/Form3.h"
#include "translate/Speaking.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

// Last: Xlib's macros would stand for names in the headers above.
#include "tests/support/XDevices.h"

using namespace talvek;
using namespace talvek::forms;
using talvek::translate::Speaking;

class TestSpeakingX11 : public test::WindowTest {
    Q_OBJECT
    test::XDevices x;

private slots:
    void initTestCase() { onXServerOnly(); }
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    // Who types: a program of its own with its own X connection, whose keys arrive one by
    // one while the window handles the ones before; or this test's connection, whose keys
    // all wait in the queue until the window's event loop runs again.
    void typedSentenceReachesTheHub_data()
    {
        QTest::addColumn<bool>("otherProgram");
        QTest::newRow("another program") << true;
        QTest::newRow("this process") << false;
    }

    // The first key (a blank) starts a run at once; the keys after it land in TextD8
    // while that run is fed and are parked; the run of the blank ends at its first take
    // and the parked sentence is fed word by word.
    void typedSentenceReachesTheHub()
    {
        QFETCH(bool, otherProgram);
        shell::Form3 &hub = form<shell::Form3>();
        hub.Text2->setText(QString());
        QStringList fed;
        const QMetaObject::Connection watch = connect(hub.Text2, &TextBox::Change, this, [&] {
            const QString t = hub.Text2->text();
            if (!t.isEmpty() && (fed.isEmpty() || fed.last() != t))
                fed << t;
        });
        auto unwatch = qScopeGuard([watch] { disconnect(watch); });
        Speaking &w = show<Speaking>();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.Text1->setFocus();
        QTRY_VERIFY(w.Text1->hasFocus());

        const QString sentence = QStringLiteral(" das haus ist rot");
        if (otherProgram) {
            // The typist waits until the window holds the keyboard focus and types only
            // into it; it ends by itself, with a reason on its error output when it fails.
            QProcess typist;
            typist.start(QStringLiteral(TALVEK_XTYPE_HELPER), {QString::number(w.winId()), sentence});
            QVERIFY2(typist.waitForStarted(10000), qPrintable(typist.errorString()));
            auto end = qScopeGuard([&typist] {
                if (typist.state() != QProcess::NotRunning) {
                    typist.kill(); // this process only, by its id
                    typist.waitForFinished(5000);
                }
            });
            QByteArray errors;
            const auto why = [&] {
                errors += typist.readAllStandardError();
                return QString::fromLocal8Bit(errors).trimmed();
            };
            QTRY_VERIFY2_WITH_TIMEOUT(typist.state() == QProcess::NotRunning,
                                      qPrintable(QStringLiteral("the typist has not ended: %1").arg(why())), 60000);
            QVERIFY2(typist.exitStatus() == QProcess::NormalExit && typist.exitCode() == 0,
                     qPrintable(QStringLiteral("the typist failed (status %1): %2")
                                    .arg(typist.exitStatus() == QProcess::NormalExit ? typist.exitCode() : -1)
                                    .arg(why())));
        } else {
            QVERIFY2(x.hasXTest(), "the X server has no XTest extension");
            QVERIFY(x.type(sentence));
        }
        QTRY_COMPARE(w.Text3->text(), QStringLiteral("das haus ist rot"));
        for (int i = 0; i < 60; ++i) {
            clock().advance(100);
            QCoreApplication::processEvents();
        }
        QCOMPARE(fed, (QStringList{"das", "haus", "ist", "rot"}));
        QCOMPARE(w.List1D8->listCount(), 0);
        QVERIFY(!w.Timerverschieben->isEnabled());
    }
};

QTEST_MAIN(TestSpeakingX11)
#include "test_speaking_x11.moc"
