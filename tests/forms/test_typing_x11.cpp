// No key typed on is lost while a failure box appears, on the X server, with real keys
// (XTest) at the paces a person types, the box opening at varying moments after the
// Enter that sent the first message, sometimes after a step that keeps the window busy
// while keys come in. Each try types "dritte c", Enter, "vierte d", Enter into the send
// field; the box opens once after the first Enter; both messages must have gone whole, and
// the Enter the user then answers the box with (the field emptied) closes it and sends
// nothing. The keys come from a thread of the test's own, as from a keyboard, whatever the
// window is doing.
#include "forms/Dialogs.h"
#include "forms/Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "tests/support/XKeys.h"
#undef None
#undef KeyPress
#undef KeyRelease

using namespace talvek;
using namespace talvek::forms;

namespace {

class SendPage : public Form {
public:
    SendPage()
    {
        setCaption("Senden");
        setPlace({600, 600, 6000, 1200});
        TextS = addTextBox("TextS", "", {120, 120, 5000, 300}, {.tab = 0});
        on(TextS, &TextBox::KeyDown, [this](KeyArgs &k) {
            if (k.key != Qt::Key_Return)
                return;
            k.swallow = true;
            send();
        });
    }
    TextBox *TextS;
    QStringList sent;
    int emptySends = 0;
    std::function<void()> afterSend; // runs once, after the next message sent

private:
    void send()
    {
        const QString text = TextS->text();
        if (text.isEmpty()) {
            ++emptySends;
            return;
        }
        sent << text;
        TextS->setText(QString());
        if (const auto once = std::exchange(afterSend, nullptr))
            once();
    }
};

// Types text (Enter for '\n') through the X server's fake keyboard, one key every paceMs,
// on a connection of its own.
void typeAtPace(const std::string &text, int paceMs, std::atomic<bool> *done)
{
    Display *d = XOpenDisplay(nullptr);
    for (char c : text) {
        if (c == '\n')
            test::xkeys::chord(d, {XK_Return});
        else
            test::xkeys::typeChar(d, c);
        std::this_thread::sleep_for(std::chrono::milliseconds(paceMs));
    }
    XCloseDisplay(d);
    *done = true;
}

struct Try {
    int paceMs;  // from key to key
    int delayMs; // from the first Enter to the box
    int busyMs;  // the window's own step just before the box
};

} // namespace

class TestTypingX11 : public QObject {
    Q_OBJECT

    // One try: the keys typed, the box shown and closed once the keys are in. The messages
    // sent, or a failure.
    void runTry(const Try &t, bool &ok)
    {
        ok = false;
        SendPage &page = show<SendPage>();
        page.sent.clear();
        page.emptySends = 0;
        page.raise();
        page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        page.TextS->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(page.TextS));
        // The keyboard is the field's: a key typed comes there.
        {
            Display *d = XOpenDisplay(nullptr);
            test::xkeys::typeChar(d, 'x');
            XCloseDisplay(d);
        }
        QTRY_COMPARE(page.TextS->text(), QStringLiteral("x"));
        page.TextS->setText(QString());

        bool boxDone = false, boxOpened = false;
        page.afterSend = [&] {
            QTimer::singleShot(t.delayMs, &page, [&] {
                QElapsedTimer busy;
                busy.start();
                while (busy.elapsed() < t.busyMs) {
                }
                boxOpened = true;
                msgBox(QStringLiteral("Übertragungsfehler!"));
                boxDone = true;
            });
        };

        std::atomic<bool> typed{false};
        std::thread keyboard(typeAtPace, std::string("dritte c\nvierte d\n"), t.paceMs, &typed);
        // Once the keys are in and both messages have gone, the user answers the box with
        // Enter: the field is empty, so the key is the box's and sends nothing. (Should keys
        // have been lost, the program closes the box after a while, so that the try ends.)
        bool answered = false, closedByProgram = false;
        QElapsedTimer sinceTyped;
        QTimer user;
        user.setInterval(20);
        connect(&user, &QTimer::timeout, this, [&] {
            if (!typed)
                return;
            if (!sinceTyped.isValid())
                sinceTyped.start();
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (!answered && box->isActiveWindow() && page.sent.size() == 2 && page.TextS->text().isEmpty()) {
                answered = true;
                Display *d = XOpenDisplay(nullptr);
                test::xkeys::chord(d, {XK_Return});
                XCloseDisplay(d);
            } else if (sinceTyped.elapsed() > 5000) {
                closedByProgram = true;
                box->done(0);
            }
        });
        user.start();
        const bool finished = QTest::qWaitFor([&] { return typed && boxDone; }, 60000);
        user.stop();
        keyboard.join();
        QVERIFY2(finished, boxOpened ? "the box did not close" : "the box did not open");
        // The messages sent, and what the field still holds after a bar.
        QCOMPARE(page.sent.join(u'|') + u'|' + page.TextS->text(), QStringLiteral("dritte c|vierte d|"));
        QCOMPARE(page.emptySends, 0);
        QVERIFY2(!closedByProgram, "the box did not take the Enter");
        ok = true;
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs the X server");
        Display *d = XOpenDisplay(nullptr);
        const bool fake = test::xkeys::hasXTest(d) && test::xkeys::typeable(d, "dritte c vierte d");
        if (d)
            XCloseDisplay(d);
        if (!fake)
            QSKIP("the X server has no fake keyboard (XTest) with these keys");
    }
    void cleanup() { destroyAllForms(); }

    void noKeyIsLostWhileTheBoxAppears()
    {
        // Seeded: the same moments on every run.
        QRandomGenerator random(20261216);
        QList<Try> tries;
        for (const auto &[pace, count] : {std::pair{10, 8}, {40, 6}, {120, 4}, {300, 3}})
            for (int i = 0; i < count; ++i)
                tries << Try{pace, int(random.bounded(2 * pace + 60)), i % 3 == 2 ? 0 : int(random.bounded(90))};
        for (const Try &t : tries) {
            bool ok = false;
            runTry(t, ok);
            if (!ok) {
                qWarning("the try that failed: a key every %d ms, the box %d ms after Enter, %d ms busy before",
                         t.paceMs, t.delayMs, t.busyMs);
                return;
            }
        }
    }
};

QTEST_MAIN(TestTypingX11)
#include "test_typing_x11.moc"
