// The keyboard in the contact window on the shared X server with a window manager (openbox,
// started by the test where none runs), worked with a real pointer and keyboard at a
// user's pace: a click into the address box makes the hint window, whose placement 2000 ms
// later (on the program's clock) leaves the keyboard in the box, so the address typed
// afterwards is the box's and none of it lands in the send field. Enter on an empty box or
// on the box still showing its prompt, then Enter in the send field: the send is refused
// with "Sie haben keine Empfänger Adresse angegeben!" and the typed message stays. Run once
// for each variant (ContactTest.h).

#include "tests/support/ContactTestEnv.h"
#include "tests/contact/ContactTest.h"
#include "LocalServer.h"
#include "contact/ContactAddress.h"
#include "contact/ContactSender.h"
#include "contact/ContactServices.h"
#include "contact/Gast1.h"
#include "contact/Hilfe2.h"

#include <QApplication>
#include <QtTest>
#include <functional>

// X11 last: its macros would stand for names in the headers above.
#include "tests/support/DevicesServerWindowTest.h"
#include "tests/support/WindowManager.h"


using namespace talvek;
using namespace talvek::forms;
using talvek::contact::Gast1;
using talvek::contact::Hilfe2;

namespace {

QWidget *focused() { return QApplication::focusWidget(); }

} // namespace

class TestContactFocusX11 : public talvek::test::DevicesServerWindowTest<talvek::test::ContactWindowTestEnv> {
    Q_OBJECT
    test::WindowManager m_wm;

    Gast1 &shownActive()
    {
        Gast1 &w = form<Gast1>();
        w.show();
        w.raise();
        w.activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&w)); }();
        return w;
    }

    // Letters typed one key at a time into an emptied field, each seen there before the next
    // is pressed (the address box may complete a built-in address behind the typed part).
    void typeKeys(const QString &text, const std::function<QString()> &fieldText)
    {
        for (qsizetype i = 0; i < text.size(); ++i) {
            QVERIFY(x.type(text.mid(i, 1)));
            QTRY_VERIFY2(fieldText().startsWith(text.left(i + 1)), qPrintable(fieldText()));
        }
    }

private slots:
    void initTestCase()
    {
        if (!startOnXServerWithDevicesAndServer())
            return;
        switch (m_wm.ensure(x.d)) {
        case test::WindowManager::Outcome::Runs: break;
        case test::WindowManager::Outcome::NotInstalled: QSKIP("needs the window manager openbox (tools/debian-packages.txt)");
        case test::WindowManager::Outcome::Failed: QFAIL("the window manager openbox did not start");
        }
    }
    void cleanupTestCase()
    {
        m_wm.stop();
    }

    void init()
    {
        contact::setContactVariant(test::variantUnderTest());
        if (!startWindowTest())
            return;
    }
    void cleanup()
    {
        destroyAllForms();
        endWindowTest();
    }

    // The click into the address box makes the hint window; 2000 ms later it stands above
    // the contact window, and the keyboard is still in the box: "test", typed then, is the
    // box's text, the send field stays empty.
    void addressTypedAfterThePlacementStaysInTheBox()
    {
        Gast1 &w = shownActive();
        if (QTest::currentTestFailed())
            return;
        // The hint window made by the window's first focus: with the focus untouched, its
        // placement puts it into the send field. The click below makes the window afresh,
        // as on a first click into the box.
        QTRY_VERIFY(isLoaded<Hilfe2>());
        clock().advance(2000);
        QCOMPARE(focused(), static_cast<QWidget *>(w.TextS));
        form<Hilfe2>().beende->press();
        QTRY_VERIFY(!isLoaded<Hilfe2>());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        clickOn(w.Combo2);
        QTRY_COMPARE(focused(), static_cast<QWidget *>(w.Combo2));
        QTRY_VERIFY(isLoaded<Hilfe2>());
        QCOMPARE(form<Hilfe2>().sentence(), Control::of(w.Combo2)->help());

        clock().advance(2000);
        const Place home = placeOf(&w);
        QCOMPARE(form<Hilfe2>().pos(), QPoint(twips(home.left), twips(home.top - 2100)));
        QCOMPARE(focused(), static_cast<QWidget *>(w.Combo2));

        // The prompt selected with Home and Shift+End (Ctrl+A is the menu's "Abbrechen").
        x.chord({XK_Home});
        x.chord({XK_Shift_L, XK_End});
        typeKeys(QStringLiteral("test"), [&] { return w.Combo2->text(); });
        QCOMPARE(w.Combo2->text(), QStringLiteral("test"));
        QVERIFY(w.TextS->text().isEmpty());
        QCOMPARE(focused(), static_cast<QWidget *>(w.Combo2));
    }

    // A message typed first, then Enter on an address box left empty or still showing its
    // prompt (the word scan puts the keyboard back into the send field), then Enter there:
    // the send is refused in German, the program goes on and the message stays.
    void refusedSendKeepsTheMessage_data()
    {
        QTest::addColumn<bool>("emptyBox");
        QTest::newRow("empty box") << true;
        QTest::newRow("box showing its prompt") << false;
    }
    void refusedSendKeepsTheMessage()
    {
        QFETCH(bool, emptyBox);
        Gast1 &w = shownActive();
        if (QTest::currentTestFailed())
            return;
        const QString message = QStringLiteral("hallo anna");
        clickOn(w.TextS);
        QTRY_COMPARE(focused(), static_cast<QWidget *>(w.TextS));
        typeKeys(message, [&] { return w.TextS->text(); });
        QCOMPARE(w.TextS->text(), message);

        clickOn(w.Combo2);
        QTRY_COMPARE(focused(), static_cast<QWidget *>(w.Combo2));
        if (emptyBox) {
            x.chord({XK_Home});
            x.chord({XK_Shift_L, XK_End});
            x.chord({XK_BackSpace});
            QTRY_VERIFY(w.Combo2->text().isEmpty());
        } else {
            QCOMPARE(w.Combo2->text(), contact::addressPrompt());
        }
        x.chord({XK_Return});
        QTRY_COMPARE(focused(), static_cast<QWidget *>(w.TextS));
        QCOMPARE(w.TextS->text(), message);

        m_env->dialogs.d.boxes.clear();
        x.chord({XK_Return});
        QTRY_COMPARE(boxes(), QStringList{contact::kNoAddress});
        QCOMPARE(w.TextS->text(), message);
        QTRY_COMPARE(focused(), static_cast<QWidget *>(w.TextS));
        QVERIFY(w.isVisible());
        // The program's clock goes on: the hint window's placement and the poll of no
        // address change nothing of it.
        clock().advance(2000);
        QCOMPARE(w.TextS->text(), message);
        QCOMPARE(boxes(), QStringList{contact::kNoAddress});
    }
};

QTEST_MAIN(TestContactFocusX11)
#include "test_contact_focus_x11.moc"
