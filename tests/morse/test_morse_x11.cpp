// The Morse window on the shared X server: pictures of it as the user sees it (at start,
// with the help options in view, with the keypad panel open), the real pointer on the
// Morse key once the window shows, kept inside the key's box by F11 against a device's
// motion and freed by F12.
#include "tests/support/WindowPictures.h"
#include "tests/support/WindowTestEnv.h"
#include "tests/support/XDevices.h"

#include "common/Helpers.h"
#include "desktop/Keys.h"
#include "desktop/Pointer.h"
#include "morse/Markers.h"
#include "morse/morse.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "tests/support/XWindows.h"

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;

namespace {

QPoint centreOf(QWidget *w) { return w->mapToGlobal(w->rect().center()); }

QRect screenRectOf(QWidget *w) { return QRect(w->mapToGlobal(w->contentsRect().topLeft()), w->contentsRect().size()); }

} // namespace

class TestMorseX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<test::WindowTestEnv> env;
    std::unique_ptr<SeamInstall<desktop::Pointer>> realPointer;
    test::XDevices x;

    // Moves the pointer as a device does and says where it ended up.
    QPoint deviceMotion(QPoint to)
    {
        XTestFakeMotionEvent(x.d, -1, to.x(), to.y(), CurrentTime);
        XSync(x.d, False);
        return QCursor::pos();
    }

    // A press and release of a mouse button where the pointer is, as the device sends it.
    void button(unsigned int b)
    {
        XTestFakeButtonEvent(x.d, b, True, CurrentTime);
        XTestFakeButtonEvent(x.d, b, False, CurrentTime);
        XSync(x.d, False);
    }

    MorseWindow &shown()
    {
        MorseWindow &w = show<MorseWindow>();
        w.activateWindow();
        if (!QTest::qWaitForWindowExposed(&w) || !QTest::qWaitForWindowActive(&w))
            qWarning("morse window not shown and active");
        return w;
    }

    void keep(MorseWindow &w, const char *name)
    {
        w.raise();
        const QImage picture = test::pictureOfWindow(&w);
        QVERIFY(!picture.isNull());
        QCOMPARE(picture.size(), w.frameGeometry().size());
        QVERIFY(!test::keepPicture(picture, QString::fromLatin1(name)).isEmpty());
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QVERIFY(x.hasXTest());
    }
    void init()
    {
        env = std::make_unique<test::WindowTestEnv>();
        QCOMPARE(env->error(), QString());
        realPointer = std::make_unique<SeamInstall<desktop::Pointer>>(&desktop::Pointer::real());
    }
    void cleanup()
    {
        common::ReleaseCursor();
        env.reset();
        realPointer.reset();
    }

    void showingPutsThePointerOnTheMorseKey()
    {
        deviceMotion({2, 2});
        MorseWindow &w = form<MorseWindow>();
        QCoreApplication::processEvents();
        QCOMPARE(QCursor::pos(), QPoint(2, 2)); // created, not shown: the pointer stays

        shown();
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        QVERIFY(w.mausLR->rect().contains(w.mausLR->mapFromGlobal(QCursor::pos())));
        keep(w, "morse");

        // "Hilfe": the help window above, the help options in the window's lower left corner;
        // a second later the Morse window is back in front.
        w.hilfe2->press();
        env->clock.clock.advance(1000);
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        keep(w, "morse-help-options");

        w.hilfeoptionfensterzu->press();
        form<shell::hilfe1>().hide();
        w.framauf->press();
        keep(w, "morse-keypad");

        // The letter open, a letter written and the letterhead shown above it.
        w.zu1->press();
        w.brief->press();
        w.Text7->setText(QStringLiteral("Liebe Anna,\r\nmorgen komme ich um drei."));
        w.kopf->press(); // no letterhead stored yet: its message box is answered by the test
        w.briefkopf->setText(QStringLiteral("Max Muster, Gartenweg 5"));
        QCOMPARE(w.outerHeight(), 8235);
        keep(w, "morse-letter");
    }

    // The user's road with the real pointer: the window put it on the Morse key, the left
    // button keys a dot, the right button a dash, and the word is read out as "a".
    void realButtonsOnTheKeyKeyAWord()
    {
        MorseWindow &w = shown();
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        button(1);
        QTRY_VERIFY(w.Timer1->isEnabled() && w.Timer1->interval() == 10);
        env->clock.clock.advance(10);
        QCOMPARE(w.Text1->text(), QStringLiteral(" ."));
        button(3);
        QTRY_VERIFY(w.Timer1->isEnabled());
        env->clock.clock.advance(10);
        QCOMPARE(w.Text1->text(), QStringLiteral(" .-"));
        button(2); // the middle button takes the dash back
        QTRY_COMPARE(w.Text1->text(), QStringLiteral(" ."));
        button(3);
        QTRY_VERIFY(w.Timer1->isEnabled());
        env->clock.clock.advance(10);
        QCOMPARE(w.Text1->text(), QStringLiteral(" .-"));
        env->clock.clock.advance(1500 + 3000);
        QCOMPARE(env->speech.service.texts(), QStringList{QStringLiteral("a")});
        QCOMPARE(w.Text1->text(), QStringLiteral(" "));
    }

    // The address panel's marker step (the last step of "Adress" once the panel is at 530)
    // puts the real pointer on the marker's screen point, which lies on "Auswahl 4".
    void addressMarkerPutsTheRealPointerOnAuswahl4()
    {
        MorseWindow &w = shown();
        Place p = placeOf(w.Frame7);
        p.top = 530;
        forms::setPlace(w.Frame7, p);
        QVERIFY(w.mausFAdressen->press());
        const QPoint point = w.clientArea()->mapToGlobal(morse::markerPixel(morse::markerPlace(w, 6)));
        QTRY_COMPARE(QCursor::pos(), point);
        QVERIFY(QRect(w.auswahl4->mapToGlobal(QPoint(0, 0)), w.auswahl4->size()).contains(QCursor::pos()));
    }

    // With a window of another program active, a scan tick types one TAB into it, through
    // the X server as a keyboard would (xev prints the keys its window receives).
    void scanTickTypesIntoAnotherProgram()
    {
        SeamInstall<desktop::Keys> realKeys(&desktop::Keys::real());
        QProcess xev;
        xev.start(QStringLiteral("stdbuf"), {QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-name"),
                                             QStringLiteral("talvek-other-program"), QStringLiteral("-geometry"),
                                             QStringLiteral("200x150+600+500"), QStringLiteral("-event"),
                                             QStringLiteral("keyboard")});
        QVERIFY(xev.waitForStarted());
        MorseWindow &w = shown();
        QTest::mousePress(w.tabulatorForm, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseRelease(w.tabulatorForm, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QVERIFY(w.Timer20->isEnabled());

        const Window root = DefaultRootWindow(x.d);
        Window other = 0;
        QTRY_VERIFY((other = test::findWindow(x.d, root, "talvek-other-program")) != 0);
        QTRY_VERIFY(test::isViewable(x.d, other));
        XSetInputFocus(x.d, other, RevertToParent, CurrentTime);
        XSync(x.d, False);
        QTRY_COMPARE(QApplication::activeWindow(), nullptr);

        QByteArray seen;
        env->clock.clock.advance(w.Timer20->interval());
        QTRY_VERIFY((seen += xev.readAllStandardOutput()).contains("KeyRelease"));
        QCOMPARE(seen.count("KeyPress event"), 1);
        QVERIFY(seen.contains("Tab)"));
        w.TS->press();
        xev.kill();
        xev.waitForFinished();
    }

    void f11KeepsThePointerInTheKeyBoxF12FreesIt()
    {
        MorseWindow &w = shown();
        QTest::keyClick(&w, Qt::Key_F11);
        const QRect box = screenRectOf(w.PictureM);
        QTRY_COMPARE(QCursor::pos(), centreOf(w.Shape1));
        QVERIFY(box.contains(QCursor::pos()));
        const QRect screen = w.screen()->geometry();
        for (const QPoint to : {screen.topLeft(), screen.bottomRight(), QPoint(box.left() - 50, box.center().y()),
                                QPoint(box.center().x(), box.bottom() + 50)})
            QVERIFY2(box.contains(deviceMotion(to)), qPrintable(QStringLiteral("%1,%2").arg(to.x()).arg(to.y())));
        // Inside the box it moves freely.
        QCOMPARE(deviceMotion(box.topLeft() + QPoint(3, 3)), box.topLeft() + QPoint(3, 3));

        QTest::keyClick(&w, Qt::Key_F12);
        QCOMPARE(deviceMotion({4, 5}), QPoint(4, 5));

        // Escape closes the window and frees a pointer kept in its box.
        QTest::keyClick(&w, Qt::Key_F11);
        QVERIFY(box.contains(deviceMotion({4, 5})));
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(deviceMotion({4, 5}), QPoint(4, 5));
    }
};

QTEST_MAIN(TestMorseX11)
#include "test_morse_x11.moc"
