// The talking browser's hidden key buttons with the fake web view (offscreen, virtual
// clock): each key goes into the page of the shown browser, and to the focused control of
// the program while the browser is hidden; Enter without a page to take it raises the
// Morse window's red strip; the history, start-page, print, full-screen and close buttons.
#include "tests/support/KeyLog.h"
#include "tests/browser/BrowserTest.h"

#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "files/Settings.h"
#include "morse/morse.h"
#include "shell/Form3.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;

class TestBrowserKeys : public test::BrowserTest {
    Q_OBJECT


private slots:
    void init() { startBrowserTest(WithSharedConfig); }
    void cleanup() { endBrowserTest(); }

    void keyButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("tabulator") << "tabulator" << int(Qt::Key_Tab);
        QTest::newRow("nachoben") << "nachoben" << int(Qt::Key_Up);
        QTest::newRow("nachunten") << "nachunten" << int(Qt::Key_Down);
        QTest::newRow("LOESCHEN") << "LOESCHEN" << int(Qt::Key_Delete);
        QTest::newRow("rueggaengig") << "rueggaengig" << int(Qt::Key_Backspace);
        QTest::newRow("enter1") << "enter1" << int(Qt::Key_Return);
    }
    // Shown: the key goes into the page. Hidden: to the focused control of the program
    // (here a field of another window); only Enter reports that the page did not get it.
    void keyButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        Browser1B &b = test::showActive<Browser1B>();
        test::KeyLog page(b.BrowserW->widget());
        CommandButton *c = b.control<CommandButton>(button);
        QVERIFY(c);
        QVERIFY(c->isHidden());
        c->press();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(page.keys, QList<QKeyCombination>{QKeyCombination(Qt::Key(key))});
        QVERIFY(!isLoaded<morse::morse>());

        b.hide();
        QWidget other;
        auto *field = new QLineEdit(&other);
        other.show();
        QApplication::setActiveWindow(&other);
        field->setFocus();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        test::KeyLog focused(field);
        page.keys.clear();
        c->press();
        QCoreApplication::sendPostedEvents();
        QVERIFY(page.keys.isEmpty());
        QCOMPARE(focused.keys, QList<QKeyCombination>{QKeyCombination(Qt::Key(key))});
        const bool enter = key == Qt::Key_Return;
        QCOMPARE(isLoaded<morse::morse>(), enter);
        if (enter) {
            morse::morse &m = form<morse::morse>();
            QVERIFY(!m.Picture1->isHidden());
            QVERIFY(m.Timerwbachtung->isEnabled());
            QCOMPARE(m.Timerwbachtung->interval(), 5000);
            QVERIFY(!m.isVisible()); // created for the strip, not shown
        }
    }

    // The other buttons: history with their cues, the start page without one, printing
    // through the printer, full screen on and off, closing without the farewell.
    void pageButtons()
    {
        Browser1B &b = test::showActive<Browser1B>();
        m_env->sound.player.played.clear();
        b.VOR->press();
        QCOMPARE(view()->forwardCount, 1);
        b.zurck1->press();
        QCOMPARE(view()->backCount, 1);
        b.anfang->press();
        QCOMPARE(view()->loads.last(), QUrl::fromUserInput(files::ProgramSettings::load().homePage));
        QCOMPARE(cues(), (QStringList{"vor", "zurueck"}));
        view()->setPageHtml(QStringLiteral("<p>Druck mich</p>"));
        b.ausdrucken->press();
        QTRY_COMPARE(m_env->printer.printer.jobs.size(), 1);
        QCOMPARE(cues().last(), QStringLiteral("ausdrucken"));
        b.VOLBIL->press();
        QVERIFY(b.mnuVollbild->isChecked());
        QTRY_VERIFY(b.isMaximized());
        b.VOLBIL->press();
        QVERIFY(!b.mnuVollbild->isChecked());
        QTRY_VERIFY(!b.isMaximized());
        QVERIFY(view()->loading());
        QPointer<browser::FakeWebView> v = view();
        const int stops = v->stopCount;
        m_env->sound.player.played.clear();
        b.PopZu->press();
        QVERIFY(!isLoaded<Browser1B>());
        QVERIFY(!v || v->stopCount == stops + 1);
        QVERIFY(cues().isEmpty());
        QVERIFY(!isLoaded<shell::Form3>() || !form<shell::Form3>().isVisible());
    }
};

QTEST_MAIN(TestBrowserKeys)
#include "test_browser_keys.moc"
