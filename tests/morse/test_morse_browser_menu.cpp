// The Morse window's browser menu on the virtual clock (offscreen), with the talking
// browser's fake web view: each menu button's key reaches the page, the history and page
// buttons act on the view, the red strip when no browser is open (5000 ms, restarted by a
// second failure, Enter on a pointer move), the 200 ms wait of "Kopieren" and "Einfügen",
// the menu's places, the translator direction looking every word up in the hub's
// dictionary, and the "Maus" key.
#include "tests/support/MouseMoves.h"
#include "tests/support/KeyLog.h"
#include "tests/browser/BrowserTest.h"
#include "tests/morse/MorseTests.h"

#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "morse/MorseCode.h"
#include "morse/morse.h"
#include "pages/PageHost.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;
using talvek::browser::Browser1B;
using talvek::shell::Form3;

namespace {

int top(QWidget *w) { return placeOf(w).top; }
int left(QWidget *w) { return placeOf(w).left; }
bool near(int twips, int expected) { return qAbs(twips - expected) < 15; }


} // namespace

class TestMorseBrowserMenu : public test::MorseTest<test::BrowserTest> {
    Q_OBJECT

    MorseWindow &ready()
    {
        return test::readyMorseWindow();
    }
    // The browser open and shown with its page.
    Browser1B &openBrowser()
    {
        Browser1B &b = forms::show<Browser1B>();
        b.BrowserW->widget()->show();
        return b;
    }
    void keyWord(MorseWindow &m, const QString &word)
    {
        m.Text1->setText(morse::encode(word));
        advance(m.HScroll1->value());
    }

private slots:
    void init() { startBrowserTest(WithSharedConfig); }
    void cleanup() { endBrowserTest(); }

    // Each button (and each command word) that sends a key sends exactly that key into the
    // page of the open browser, after its delay.
    void keysReachThePage_data()
    {
        QTest::addColumn<QString>("button"); // a menu button, or a command word
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("key");
        QTest::newRow("LÖSCHEN") << "LOESCHEN" << 0 << int(Qt::Key_Delete);
        QTest::newRow("WB-nachoben") << "nachoben" << 0 << int(Qt::Key_Up);
        QTest::newRow("WB-nachunten") << "nachunten" << 0 << int(Qt::Key_Down);
        QTest::newRow("Rückgängig") << "rueggaengig" << 0 << int(Qt::Key_Backspace);
        QTest::newRow("Enter") << "enter1" << 0 << int(Qt::Key_Return);
        QTest::newRow("wbt") << "wbt" << 500 << int(Qt::Key_Tab);
        QTest::newRow("wbo") << "wbo" << 500 << int(Qt::Key_Up);
        QTest::newRow("wbu") << "wbu" << 500 << int(Qt::Key_Down);
        QTest::newRow("wbe") << "wbe" << 800 << int(Qt::Key_Return);
        QTest::newRow("wbl") << "wbl" << 500 << int(Qt::Key_Delete);
        QTest::newRow("wbr") << "wbr" << 500 << int(Qt::Key_Backspace);
    }
    void keysReachThePage()
    {
        QFETCH(QString, button);
        QFETCH(int, delay);
        QFETCH(int, key);
        MorseWindow &m = ready();
        Browser1B &b = openBrowser();
        test::KeyLog page(b.BrowserW->widget());
        if (auto *c = m.control<CommandButton>(button))
            c->press();
        else
            m.Text1Be->setText(button);
        if (delay) {
            advance(delay - 1);
            QCoreApplication::sendPostedEvents();
            QVERIFY(page.keys.isEmpty());
            advance(1);
        }
        QCoreApplication::sendPostedEvents();
        QCOMPARE(page.keys, QList<QKeyCombination>{QKeyCombination(Qt::Key(key))});
        QVERIFY(m.Picture1->isHidden()); // the page took it: no warning
    }

    // The buttons that move in the history, open pages or close the browser.
    void pageButtonsActOnTheView()
    {
        MorseWindow &m = ready();
        Browser1B &b = openBrowser();
        m.VOR->press();
        QCOMPARE(view()->forwardCount, 1);
        m.zurck1->press();
        QCOMPARE(view()->backCount, 1);
        m.anfang->press();
        QCOMPARE(view()->loads.last(), QUrl::fromUserInput(files::ProgramSettings::load().homePage));
        m.Alphabet->press();
        QCOMPARE(QFileInfo(view()->loads.last().toLocalFile()).fileName(), QStringLiteral("Morsealphabet.htm"));
        // "Adresse": the collected text into the address field (a single line: it keeps no
        // line break), opened and shown.
        m.Label4->setCaption(QStringLiteral("http://example.org/a\r\n"));
        b.hide();
        m.wbadress->press();
        QCOMPARE(b.Text1->text(), QStringLiteral("http://example.org/a"));
        QCOMPARE(view()->loads.last(), QUrl(QStringLiteral("http://example.org/a")));
        QVERIFY(b.isVisible());
        m.browserZu->press();
        QVERIFY(!isLoaded<Browser1B>());
        // A key button with the browser never created: it is created hidden, and the key
        // goes to the control that has the focus (here the Morse window's).
        m.Text1Be->setFocus();
        test::KeyLog field(m.Text1Be);
        m.nachunten->press();
        QVERIFY(isLoaded<Browser1B>());
        QVERIFY(!form<Browser1B>().isVisible());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(field.keys, QList<QKeyCombination>{QKeyCombination(Qt::Key_Down)});
    }

    // "Enter" with no browser open shows the red strip for 5000 ms; a second failure
    // restarts the 5000 ms; a pointer move over the strip is one Enter to the focused control.
    void failedEnterShowsTheStrip()
    {
        MorseWindow &m = ready();
        QVERIFY(m.Picture1->isHidden());
        m.enter1->press();
        QVERIFY(isLoaded<Browser1B>() && !form<Browser1B>().isVisible());
        QVERIFY(!m.Picture1->isHidden());
        QCOMPARE(m.Label12->caption(), QStringLiteral("Achtung es ist kein Webbrowser geöffnet!"));
        QCOMPARE(m.Timerwbachtung->interval(), 5000);
        advance(3000);
        m.Text1Be->setText(QStringLiteral("wbe")); // the command word fails the same way
        advance(800);
        advance(4999);
        QVERIFY(!m.Picture1->isHidden());
        advance(1);
        QVERIFY(m.Picture1->isHidden());
        QVERIFY(!m.Timerwbachtung->isEnabled());

        m.enter1->press();
        m.Text1Be->setFocus();
        QCoreApplication::sendPostedEvents();
        test::KeyLog field(m.Text1Be);
        test::moveOver(m.Picture1, QPoint(5, 5));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(field.keys, QList<QKeyCombination>{QKeyCombination(Qt::Key_Return)});
    }

    // "Kopieren" and "Einfügen" act 200 ms after the click; a second click restarts the wait.
    void copyAndPasteWaitTheirTime()
    {
        MorseWindow &m = ready();
        Browser1B &b = form<Browser1B>();
        view()->setSelection(QStringLiteral("markiert"));
        m.wbkopie->press();
        advance(150);
        m.wbkopie->press();
        advance(199);
        QCOMPARE(view()->copyCount, 0);
        advance(1);
        QCOMPARE(view()->copyCount, 1);
        QVERIFY(b.isVisible());
        QTRY_COMPARE(QApplication::clipboard()->text(), QStringLiteral("markiert"));
        advance(1000);
        QCOMPARE(view()->copyCount, 1);

        // The paste goes where the browser has the focus: its address field.
        b.Text1->setText(QString());
        b.Text1->setFocus();
        m.wbeinfuegen->press();
        advance(100);
        m.wbeinfuegen->press();
        advance(199);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(b.Text1->text(), QString());
        advance(1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(b.Text1->text(), QStringLiteral("markiert"));
        advance(1000);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(b.Text1->text(), QStringLiteral("markiert"));
    }

    // The menu's places: "WB" puts it at the left edge, "WBM" lowers it and keeps its left
    // edge, a click on its background brings it to 480 and the command field beside it, a
    // double click to 7800, "zu" (pressed with the right button: once) parks it at 8640.
    void menuPlaces()
    {
        MorseWindow &m = ready();
        QVERIFY(near(top(m.Frame5B), 9120));
        setPlace(m.Frame5B, {600, 9120, 4935, 1215});
        m.wbmenue1->press();
        QVERIFY(near(top(m.Frame5B), 888));
        QVERIFY(near(left(m.Frame5B), 600));
        m.wb1->press();
        QCOMPARE(left(m.Frame5B), 0);
        QVERIFY(near(top(m.Frame5B), 480));
        QVERIFY(near(left(m.Text1Be), 2400) && near(top(m.Text1Be), 120));
        QVERIFY(near(m.outerHeight(), 2100) && near(m.outerWidth(), 5070));
        QVERIFY(form<Browser1B>().isVisible());
        emit m.Frame5B->DblClick();
        QVERIFY(near(top(m.Frame5B), 7800));
        QVERIFY(near(top(m.Text1Be), 2520));
        emit m.Frame5B->Click();
        QVERIFY(near(top(m.Frame5B), 480));
        QVERIFY(near(left(m.Text1Be), 2400));
        m_env->pointer.pointer.places.clear();
        QTest::mousePress(m.menuezu, Qt::RightButton);
        QTest::mouseRelease(m.menuezu, Qt::RightButton);
        QVERIFY(near(top(m.Frame5B), 8640));
        QVERIFY(near(top(m.Text1Be), 2520) && left(m.Text1Be) == 0);
        QVERIFY(near(m.outerHeight(), 4845) && near(m.outerWidth(), 9855));
        QCOMPARE(m_env->pointer.pointer.places.size(), 1); // the Morse key, once
        // "Befehle:" opens the command page and lowers the menu.
        m.befehlebutt->press();
        QCOMPARE(QFileInfo(view()->loads.last().toLocalFile()).fileName(), QStringLiteral("morsebefehle.html"));
        QVERIFY(near(top(m.Frame5B), 888));
    }

    // With "Deutsch-Englisch" chosen every new word of the command field is looked up in
    // the hub's dictionary, and the collected list and text are emptied each time.
    void germanEnglishLooksUpEveryWord()
    {
        const QString list = files::programFile(QStringLiteral("TranslateDeGb/DeEn.txt"));
        QDir().mkpath(QFileInfo(list).path());
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("hallo\thello\nhaus\thouse\n");
        f.close();
        Form3 &h = forms::show<Form3>();
        h.TRANS->press();
        // The hub's dictionary page is opened, and its list indexed, on workers.
        QTRY_VERIFY_WITH_TIMEOUT(!h.WebBrowser1->dictionaryPreparing(), 20000);
        MorseWindow &m = ready();
        m.Option1[1]->setValue(true);
        m.Option2[0]->setValue(true);
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), QStringLiteral("Translator Menü Deutsch-Englisch aktivieren !"));
        for (const auto &[word, english] : {std::pair{"hallo", "hello"}, std::pair{"haus", "house"}}) {
            keyWord(m, QString::fromLatin1(word));
            QCOMPARE(h.TextD->text(), QString::fromLatin1(word));
            QCOMPARE(m.List1->listCount(), 0);
            QCOMPARE(m.Label4->caption(), QString());
            advance(500);
            QCOMPARE(h.Label21G->caption(), QString::fromLatin1(word));
            QCOMPARE(h.lblText->caption(), QString::fromLatin1(english));
        }
        // "Nicht lesen": the words are collected again and not looked up.
        m.Option2[2]->setValue(true);
        keyWord(m, QStringLiteral("baum"));
        QCOMPARE(h.TextD->text(), QStringLiteral("haus"));
        QCOMPARE(m.Label4->caption(), QStringLiteral("baum\r\n"));
    }

    // "Maus": a left or middle press is a dot, a right press a dash.
    void mouseKeyGivesDotOrDash_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("symbol");
        QTest::newRow("left") << int(Qt::LeftButton) << ".";
        QTest::newRow("middle") << int(Qt::MiddleButton) << ".";
        QTest::newRow("right") << int(Qt::RightButton) << "-";
    }
    void mouseKeyGivesDotOrDash()
    {
        QFETCH(int, button);
        QFETCH(QString, symbol);
        MorseWindow &m = ready();
        const QString before = m.Text1->text();
        QTest::mousePress(m.Command12, Qt::MouseButton(button));
        QTest::mouseRelease(m.Command12, Qt::MouseButton(button));
        advance(10);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m.Text1->text().remove(QLatin1Char(' ')), before.trimmed() + symbol);
    }

    // The letter's line buttons act on the letter's caret line.
    void letterLineButtons()
    {
        MorseWindow &m = ready();
        m.Text7->setPlainText(QStringLiteral("erste Zeile\nzweite"));
        QTextCursor c = m.Text7->textCursor();
        c.setPosition(6);
        m.Text7->setTextCursor(c);
        m.zeilemarkiren->press();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m.Text7->textCursor().selectedText(), QStringLiteral("Zeile"));
        m.zeilenanfang->press();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m.Text7->textCursor().position(), 0);
    }
};

QTEST_MAIN(TestMorseBrowserMenu)
#include "test_morse_browser_menu.moc"
