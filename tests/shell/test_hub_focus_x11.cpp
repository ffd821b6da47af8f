// The help window hands the keyboard back to the hub, on a real X server: after F1 (or the
// hub's help button) the help window is placed above the hub and the hub becomes the
// active window again, its address box holding the keyboard focus.
#include "tests/support/WindowTest.h"

#include "desktop/WindowOps.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QComboBox>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::shell;

class TestHubFocusX11 : public test::WindowTest {
    Q_OBJECT

private slots:
    void initTestCase() { onXServerOnly(); }
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void helpWindowGivesTheKeyboardBack_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F1") << true;
        QTest::newRow("hilfeL1") << false;
    }
    void helpWindowGivesTheKeyboardBack()
    {
        QFETCH(bool, byKey);
        // The window system's own activation, not the recording double.
        SeamInstall<desktop::WindowOps> real(&desktop::WindowOps::real());
        Form3 &hub = show<Form3>();
        hub.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&hub));
        if (byKey)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        else
            hub.control<CommandButton>(QStringLiteral("hilfeL1"))->press();
        hilfe1 &help = form<hilfe1>();
        QVERIFY(help.isVisible());
        // The new window takes the keyboard, as a window manager gives it to a window that opens.
        help.activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&help));

        clock().advance(500);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&hub));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(hub.Combo1));
        QVERIFY(help.isVisible());
        // Keys go to the hub now: Tab from the address box comes round to stop 0.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(hub.Hilfe));
    }
};

QTEST_MAIN(TestHubFocusX11)
#include "test_hub_focus_x11.moc"
