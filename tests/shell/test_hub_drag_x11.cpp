// The hub's address dragged out with the real pointer on the shared X server: the X
// server's fake devices press on the selected part of the address and move at a person's
// pace into a text box of another window, where the text arrives; let go over the address
// box itself, the drag changes nothing there.
#include "tests/support/WindowTest.h"

#include "desktop/WindowOps.h"
#include "forms/DragOut.h"
#include "receive/vergleich.h"
#include "shell/Form3.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "tests/support/XDevices.h"

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::shell;

namespace {

using Clock = std::chrono::steady_clock;

// Qt's own drag, watched: whether it began and ended, and how.
class WatchedDrag : public DragStarter {
public:
    Qt::DropAction start(QWidget *source, QMimeData *data, Qt::DropActions actions) override
    {
        started = true;
        const Qt::DropAction a = DragStarter::real().start(source, data, actions);
        action = int(a);
        finished = true;
        return a;
    }
    void reset()
    {
        started = finished = false;
        action = -1;
    }
    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::atomic<int> action{-1};
};

// Sets a flag when the watched widget gets an event of the given kind.
class Seen : public QObject {
public:
    Seen(QWidget *w, QEvent::Type type) : QObject(w), m_type(type) { w->installEventFilter(this); }
    std::atomic<bool> flag{false};

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == m_type)
            flag = true;
        return false;
    }

private:
    QEvent::Type m_type;
};

// Whether the line edit's selection is "test" while the pointer is over it.
class Selected : public QObject {
public:
    explicit Selected(QLineEdit *e) : QObject(e), m_edit(e) { e->installEventFilter(this); }
    std::atomic<bool> flag{false};

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::MouseMove)
            flag = m_edit->selectedText() == QLatin1String("test");
        return false;
    }

private:
    QLineEdit *m_edit;
};

// The user's hand, on a thread of its own: Qt's drag keeps the main thread until the
// button goes up, so the presses and moves come from elsewhere, as a real mouse's do.
// Each step waits for the window to have taken the one before it.
class Hand {
public:
    struct Step {
        enum Kind { MoveTo, Glide, Press, Release, WaitFor } kind;
        QPoint at;
        const std::atomic<bool> *until = nullptr;
        const char *what = "";
    };

    void run(QList<Step> steps)
    {
        m_thread = std::thread([this, steps] {
            test::XDevices x;
            QPoint pos;
            bool down = false;
            for (const Step &s : steps) {
                switch (s.kind) {
                case Step::MoveTo:
                    pos = s.at;
                    x.move(pos);
                    break;
                case Step::Glide:
                    // a few pixels at a time, as a hand moves a mouse
                    while (pos != s.at) {
                        const QPoint d = s.at - pos;
                        pos += QPoint(std::clamp(d.x(), -4, 4), std::clamp(d.y(), -4, 4));
                        x.move(pos);
                        std::this_thread::sleep_for(std::chrono::milliseconds(15));
                    }
                    break;
                case Step::Press:
                case Step::Release:
                    down = s.kind == Step::Press;
                    XTestFakeButtonEvent(x.d, 1, down, CurrentTime);
                    XFlush(x.d);
                    break;
                case Step::WaitFor:
                    if (!waitFor(*s.until)) {
                        error = QStringLiteral("the window never saw: ") + QLatin1String(s.what);
                        if (down) { // never leave the button down on the shared server
                            XTestFakeButtonEvent(x.d, 1, false, CurrentTime);
                            XFlush(x.d);
                        }
                        done = true;
                        return;
                    }
                    break;
                }
            }
            done = true;
        });
    }
    ~Hand()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    std::atomic<bool> done{false};
    QString error; // read once done

private:
    static bool waitFor(const std::atomic<bool> &flag)
    {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!flag) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    std::thread m_thread;
};

} // namespace

class TestHubDragX11 : public test::WindowTest {
    Q_OBJECT
    WatchedDrag m_drag;
    std::unique_ptr<SeamInstall<DragStarter>> m_watched;
    std::unique_ptr<SeamInstall<desktop::WindowOps>> m_windows;

private slots:
    void initTestCase()
    {
        if (!onXServerOnly())
            return;
        test::XDevices x;
        if (!x.d || !x.hasXTest())
            QSKIP("the X server has no fake devices (XTest)");
    }
    void init()
    {
        if (!startWindowTest())
            return;
        m_drag.reset();
        m_watched = std::make_unique<SeamInstall<DragStarter>>(&m_drag);
        // the window system's own activation, not the recording double
        m_windows = std::make_unique<SeamInstall<desktop::WindowOps>>(&desktop::WindowOps::real());
    }
    void cleanup()
    {
        m_windows.reset();
        m_watched.reset();
        endWindowTest();
    }

    // Press on the selected "test" of "talvek/test", move away and on into another window's
    // text box, let go: the box receives "test"; the address stays whole.
    void selectionIntoAnotherWindow()
    {
        Form3 &hub = show<Form3>();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        QCOMPARE(hub.Combo1->text(), QStringLiteral("talvek/test"));
        const QString central = form<receive::vergleich>().Combo1->text();
        QLineEdit target;
        target.setWindowTitle(QStringLiteral("Ziel"));
        target.setGeometry(hub.frameGeometry().left(), hub.frameGeometry().bottom() + 60, 300, 30);
        target.show();
        QVERIFY(QTest::qWaitForWindowExposed(&target));

        const QString error = dragTest(hub.Combo1->lineEdit(), &target, QEvent::DragMove,
                                       target.mapToGlobal(target.rect().center()));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QTRY_COMPARE(target.text(), QStringLiteral("test"));
        QCOMPARE(m_drag.action.load(), int(Qt::CopyAction));
        QCOMPARE(hub.Combo1->text(), QStringLiteral("talvek/test"));
        QCOMPARE(form<receive::vergleich>().Combo1->text(), central);
    }

    // Dragged away and back onto the address box it came from, the selection is let go
    // there: nothing is inserted, the address stays as it was.
    void backOntoItselfChangesNothing()
    {
        Form3 &hub = show<Form3>();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        const QString central = form<receive::vergleich>().Combo1->text();
        QLineEdit *edit = hub.Combo1->lineEdit();

        // back over the start of the address, where an insert would show
        const QString error = dragTest(edit, edit, QEvent::DragEnter, edit->mapToGlobal(QPoint(4, edit->height() / 2)));
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(m_drag.action.load(), int(Qt::IgnoreAction));
        QCoreApplication::processEvents(); // anything the release still brought
        QCOMPARE(hub.Combo1->text(), QStringLiteral("talvek/test"));
        QCOMPARE(form<receive::vergleich>().Combo1->text(), central);
    }

private:
    // Selects "test" of the address, the hub active and the box holding the keyboard focus
    // (where a user has selected it); the global point in its middle.
    static QPoint selectTest(QLineEdit *edit)
    {
        QWidget *hub = edit->window();
        hub->activateWindow();
        if (!QTest::qWaitForWindowActive(hub))
            qWarning("the hub is not the active window");
        edit->setFocus(Qt::MouseFocusReason);
        if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }))
            qWarning("the address box has no focus");
        edit->setCursorPosition(8);
        const int left = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        edit->setCursorPosition(10);
        const int right = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        edit->setSelection(7, 4);
        return edit->mapToGlobal(QPoint((left + right) / 2, edit->height() / 2));
    }

    // With the real pointer: selects "test" of the address, presses on it, moves down past
    // the drag distance and on to `to` at a hand's pace, waits there until `over` has seen
    // `overEvent`, and lets go. Returns what the windows never saw ("" when all went).
    QString dragTest(QLineEdit *edit, QWidget *over, QEvent::Type overEvent, QPoint to)
    {
        const QPoint press = selectTest(edit);
        Seen hovered(edit, QEvent::MouseMove);
        Selected selected(edit);
        Seen pressed(edit, QEvent::MouseButtonPress);
        Seen arrived(over, overEvent);
        Hand hand;
        using S = Hand::Step;
        hand.run({{S::MoveTo, press},
                  {S::WaitFor, {}, &hovered.flag, "the pointer over the address"},
                  {S::WaitFor, {}, &selected.flag, "the selection still there"},
                  {S::Press, press},
                  {S::WaitFor, {}, &pressed.flag, "the press"},
                  {S::Glide, press + QPoint(0, 24)},
                  {S::WaitFor, {}, &m_drag.started, "a drag"},
                  {S::Glide, to},
                  {S::WaitFor, {}, &arrived.flag, "the drag over its target"},
                  {S::Release, to},
                  {S::WaitFor, {}, &m_drag.finished, "the end of the drag"}});
        if (!QTest::qWaitFor([&] { return hand.done.load(); }, 120000))
            return QStringLiteral("the hand never finished");
        return hand.error;
    }
};

QTEST_MAIN(TestHubDragX11)
#include "test_hub_drag_x11.moc"
