// Where a key goes while a box is open over a field the user typed into (TypingThrough): a
// key typed on goes to the field; a key that answers a box goes to the box when the field
// is empty; a field that has closed takes none. The box is a message box as the real
// dialogs make it, shown without its own loop so that the test sends its keys.
#include "clock/TestClock.h"
#include "forms/Form.h"
#include "forms/TypingThrough.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace talvek;
using namespace talvek::forms;

namespace {

class Page : public Form {
public:
    Page()
    {
        setCaption("Senden");
        setPlace({0, 0, 4500, 1500});
        Text1 = addTextBox("Text1", "", {120, 120, 3000, 300}, {.tab = 0});
        on(Text1, &TextBox::KeyDown, [this](KeyArgs &k) { keys << k.key; });
    }
    TextBox *Text1;
    QList<int> keys;                  // every key that reached the field
    std::function<void()> whileUnloading; // runs in the unload step

protected:
    void unloadStep() override
    {
        if (whileUnloading)
            whileUnloading();
    }
};

// Counts the key presses that reach the box.
class BoxKeys : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        presses += e->type() == QEvent::KeyPress;
        return false;
    }
};

// A failure box with its OK, as the real message box is made.
struct Box {
    Box()
    {
        box.setText(QStringLiteral("Übertragungsfehler!"));
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.show();
        ok->installEventFilter(&seen);
    }
    bool answered() const { return box.clickedButton() == ok; }

    QMessageBox box;
    QPushButton *ok;
    BoxKeys seen;
};

} // namespace

class TestTypingThrough : public QObject {
    Q_OBJECT

    TestClockGuard clock;
    Page *page = nullptr;

    // The user types text into the field (an empty text: a letter, then Backspace), and
    // after ms more the box opens.
    void typeThenWait(const QString &text, int ms)
    {
        if (text.isEmpty()) {
            QTest::keyClick(page->Text1, Qt::Key_X);
            QTest::keyClick(page->Text1, Qt::Key_Backspace);
        } else {
            QTest::keyClicks(page->Text1, text);
        }
        page->keys.clear();
        clock.clock.advance(ms);
    }

private slots:
    void init()
    {
        page = &show<Page>();
        QApplication::setActiveWindow(page);
        page->Text1->setFocus();
    }
    void cleanup()
    {
        destroyAllForms();
        page = nullptr;
    }

    // Keys typed on within the pause go to the field, also Enter, Space and Escape once the
    // field holds text; typed into an empty field, those three answer the box. A key after
    // a pause is the box's. Space answers on its release: its press and release go alike.
    void keysGoToTheFieldOrAnswerTheBox_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("pause");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("field"); // the field's text afterwards
        QTest::addColumn<bool>("toField");  // the key reached the field (else the box)
        QTest::addColumn<bool>("answered"); // the box was answered
        const int soon = 200, late = TypingThrough::kPauseMs + 200;
        QTest::newRow("letter, empty field") << "" << soon << int(Qt::Key_V) << "v" << true << false;
        QTest::newRow("letter after text") << "abc" << soon << int(Qt::Key_V) << "abcv" << true << false;
        QTest::newRow("letter after a pause") << "abc" << late << int(Qt::Key_V) << "abc" << false << false;
        QTest::newRow("Enter, empty field") << "" << soon << int(Qt::Key_Return) << "" << false << true;
        QTest::newRow("keypad Enter, empty field") << "" << soon << int(Qt::Key_Enter) << "" << false << true;
        QTest::newRow("Space, empty field") << "" << soon << int(Qt::Key_Space) << "" << false << true;
        QTest::newRow("Escape, empty field") << "" << soon << int(Qt::Key_Escape) << "" << false << true;
        QTest::newRow("Enter after text") << "abc" << soon << int(Qt::Key_Return) << "abc" << true << false;
        QTest::newRow("Space after text") << "abc" << soon << int(Qt::Key_Space) << "abc " << true << false;
        QTest::newRow("Escape after text") << "abc" << soon << int(Qt::Key_Escape) << "abc" << true << false;
        QTest::newRow("Enter after a pause") << "abc" << late << int(Qt::Key_Return) << "abc" << false << true;
    }
    void keysGoToTheFieldOrAnswerTheBox()
    {
        QFETCH(QString, typed);
        QFETCH(int, pause);
        QFETCH(int, key);
        QFETCH(QString, field);
        QFETCH(bool, toField);
        QFETCH(bool, answered);
        typeThenWait(typed, pause);
        Box b;
        const TypingThrough through(&b.box);
        QTest::keyClick(b.ok, Qt::Key(key));
        QCOMPARE(page->Text1->text(), field);
        QCOMPARE(page->keys.contains(key), toField);
        QCOMPARE(b.seen.presses > 0, !toField);
        QCOMPARE(b.answered(), answered);
    }

    // A field whose window has been unloaded or hidden, or that is disabled, takes no keys,
    // whether it closed before the box opened or while it was open: the box gets them.
    void aClosedFieldTakesNoKeys_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("whileOpen");
        for (const bool whileOpen : {false, true}) {
            const char *when = whileOpen ? "while the box is open" : "before the box";
            for (const char *how : {"unloaded", "hidden", "field disabled", "field hidden"})
                QTest::addRow("%s %s", how, when) << QString::fromLatin1(how) << whileOpen;
        }
    }
    void aClosedFieldTakesNoKeys()
    {
        QFETCH(QString, how);
        QFETCH(bool, whileOpen);
        const QPointer<TextBox> field = page->Text1;
        const auto close = [&] {
            if (how == "unloaded")
                page->unload();
            else if (how == "hidden")
                page->hide();
            else if (how == "field disabled")
                field->setEnabled(false);
            else
                field->hide();
        };
        typeThenWait(QStringLiteral("abc"), 100);
        if (!whileOpen)
            close();
        Box b;
        const TypingThrough through(&b.box);
        QCOMPARE(through.passing(), whileOpen);
        if (whileOpen) {
            QTest::keyClick(b.ok, Qt::Key_D);
            QCOMPARE(field->text(), QStringLiteral("abcd"));
            close();
        }
        QTest::keyClick(b.ok, Qt::Key_E);
        QTest::keyClick(b.ok, Qt::Key_Return);
        QVERIFY(field);
        QCOMPARE(field->text(), whileOpen ? QStringLiteral("abcd") : QStringLiteral("abc"));
        QCOMPARE(b.seen.presses, 2);
        QVERIFY(b.answered());
    }

    // While the real box takes the keyboard, the user's keys are held unread: that time is
    // no pause, the keys held still go on with the typing.
    void keysHeldWhileTheBoxTookTheKeyboardAreNoPause()
    {
        typeThenWait(QStringLiteral("abc"), 700);
        Box b;
        TypingThrough through(&b.box);
        clock.clock.advance(600); // the box shown, the keys held
        through.heldFor(600);
        QTest::keyClick(b.ok, Qt::Key_V);
        QCOMPARE(page->Text1->text(), QStringLiteral("abcv"));
        QCOMPARE(b.seen.presses, 0);
    }

    // A box that opens from the window's own unload step: the window is going (still shown
    // while the step runs), its field takes no keys.
    void aFieldOfAWindowBeingUnloadedTakesNoKeys()
    {
        typeThenWait(QStringLiteral("abc"), 100);
        bool passing = true;
        int boxPresses = 0;
        page->whileUnloading = [&] {
            QVERIFY(page->Text1->isVisible());
            Box b;
            const TypingThrough through(&b.box);
            passing = through.passing();
            QTest::keyClick(b.ok, Qt::Key_E);
            boxPresses = b.seen.presses;
        };
        page->unload();
        QVERIFY(!passing);
        QCOMPARE(boxPresses, 1);
        QCOMPARE(page->Text1->text(), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestTypingThrough)
#include "test_typing_through.moc"
