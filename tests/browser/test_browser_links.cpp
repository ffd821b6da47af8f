// The talking browser's links and the field under the pointer, with the scripted web view
// on the virtual clock: channel links from K1.txt / K2.txt (the list-input fields, the
// refused schemes, the missing file), the link under the pointer into Link.txt (spoken,
// opened two seconds later, opened from the file), and the form field under the pointer
// into Text2M/Text6M/Text4M/Text9M and Button.txt (a password's value never).
#include "tests/support/FileBytes.h"
#include "tests/support/ClickLog.h"
#include "tests/support/WindowTest.h"

#include "browser/Browser1B.h"
#include "browser/FakeWebView.h"
#include "pages/PageHost.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using browser::Browser1B;
using browser::FakeWebView;

namespace {

QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }

QByteArray readBytes(const QString &path) { return test::readBytes(path, "<missing>"); }

bool writeBytes(const QString &path, const QByteArray &bytes) { return test::writeRaw(path, bytes); }

QString here(const QString &name) { return QDir::current().filePath(name); }

} // namespace

class TestBrowserLinks : public test::WindowTest {
    Q_OBJECT
private slots:
    void init()
    {
        if (!startWindowTest())
            return;
        m_fake = std::make_unique<browser::FakeWebViewGuard>();
        Browser1B::setCommandLine(QString());
        m_clicks.clear();
    }
    void cleanup()
    {
        endWindowTest();
        m_fake.reset();
    }

    // The last field of the channel file is opened, by the list-input rules; a contact's
    // text opens only as an http or https address or one without a scheme; anything else
    // stays in the address field, unopened, with the reason as the help sentence.
    void channelLink_data()
    {
        QTest::addColumn<QByteArray>("k1");
        QTest::addColumn<QString>("text1"); // the address field afterwards (the page's once opened)
        QTest::addColumn<QUrl>("opened");   // empty: nothing opened
        QTest::addColumn<bool>("refused");  // the refusal's help sentence
        const auto url = [](const char *u) { return QUrl(QString::fromLatin1(u)); };
        QTest::newRow("address alone") << QByteArray("http://www.example.org/seite.htm\r\n")
                                       << "http://www.example.org/seite.htm" << url("http://www.example.org/seite.htm") << false;
        QTest::newRow("without scheme") << QByteArray("www.example.org/a\r\n") << "http://www.example.org/a"
                                        << url("http://www.example.org/a") << false;
        QTest::newRow("host and port") << QByteArray("localhost:8080/x\r\n") << "http://localhost:8080/x"
                                       << url("http://localhost:8080/x") << false;
        QTest::newRow("voice tag line first") << QByteArray("#voice=de#\r\nhttps://example.org/b\r\n")
                                              << "https://example.org/b" << url("https://example.org/b") << false;
        QTest::newRow("as received: LF, an empty line") << QByteArray("#voice=de#\nhttp://example.org/e\n\r\n")
                                                     << "http://example.org/e" << url("http://example.org/e") << false;
        QTest::newRow("commas: the last part") << QByteArray("Hallo, schau mal,   www.beispiel.de/c  \r\n")
                                               << "http://www.beispiel.de/c" << url("http://www.beispiel.de/c") << false;
        QTest::newRow("quoted with comma") << QByteArray("  \"http://example.org/a,b\"\r\n") << "http://example.org/a,b"
                                           << url("http://example.org/a,b") << false;
        QTest::newRow("ends in a comma") << QByteArray("http://example.org/d,\r\n") << "" << QUrl() << false;
        QTest::newRow("javascript") << QByteArray("javascript:alert(document.cookie)\r\n")
                                    << "javascript:alert(document.cookie)" << QUrl() << true;
        QTest::newRow("JavaScript quoted") << QByteArray("\" JavaScript:alert(1)\"\r\n") << " JavaScript:alert(1)" << QUrl()
                                           << true;
        QTest::newRow("file") << QByteArray("file:///etc/passwd\r\n") << "file:///etc/passwd" << QUrl() << true;
        QTest::newRow("data") << QByteArray("\"data:text/html,<b>x</b>\"\r\n") << "data:text/html,<b>x</b>" << QUrl()
                              << true;
        QTest::newRow("mailto") << QByteArray("mailto:a@example.org\r\n") << "mailto:a@example.org" << QUrl() << true;
        QTest::newRow("local path") << QByteArray("/etc/passwd\r\n") << "/etc/passwd" << QUrl() << true;
        QTest::newRow("empty file") << QByteArray() << "vorher" << QUrl() << false;
    }
    void channelLink()
    {
        QFETCH(QByteArray, k1);
        QFETCH(QString, text1);
        QFETCH(QUrl, opened);
        QFETCH(bool, refused);
        QVERIFY(writeBytes(here("K1.txt"), k1));
        Browser1B &b = form<Browser1B>();
        FakeWebView *v = view();
        MenuItem *item = b.menuItem(QStringLiteral("mnuEinlesen"));
        QVERIFY(item);
        QCOMPARE(item->caption(), QStringLiteral("Link einlesen Kanal &1"));
        b.Text1->setText(QStringLiteral("vorher"));
        v->loads.clear();
        form<shell::hilfe1>().HLabel1->setCaption(QString());

        QVERIFY(item->press());
        QCOMPARE(m_env->sound.player.cues(), QStringList{"Kanal1"});
        QCOMPARE(b.Text1->text(), text1);
        QCOMPARE(v->loads, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{opened});
        QCOMPARE(helpSentence() == Browser1B::kRefusedChannelAddress, refused);
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());
    }

    // gastlink1 (the send unit's) opens channel 1 without a cue; a missing K2.txt gives the
    // message and opens nothing; the hidden "Link" and "OFFNEK2" act on taking the focus.
    void channelButtons()
    {
        QVERIFY(writeBytes(here("K1.txt"), "http://eins.example.org/\r\n"));
        Browser1B &b = form<Browser1B>();
        FakeWebView *v = view();
        v->loads.clear();
        b.gastlink1->press();
        QCOMPARE(v->loads, QList<QUrl>{QUrl("http://eins.example.org/")});
        QVERIFY(m_env->sound.player.played.isEmpty());

        MenuItem *item2 = b.menuItem(QStringLiteral("CmdEinlesen2_Click"));
        QVERIFY(item2);
        QCOMPARE(item2->caption(), QStringLiteral("Link einlesen Kanal &2"));
        QVERIFY(!QFile::exists(here("K2.txt")));
        v->loads.clear();
        QVERIFY(item2->press());
        QCOMPARE(m_env->sound.player.cues(), QStringList{"Kanal2"});
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes[0].text, QStringLiteral("Achtung : Schreibschutz entfernen [K2.txt]!"));
        QVERIFY(v->loads.isEmpty());

        // Showing the window opens nothing by itself.
        showActive(b);
        QVERIFY(v->loads.isEmpty());
        QVERIFY(writeBytes(here("K2.txt"), "zwei.example.org\r\n"));
        b.OFFNEK2->setFocus(Qt::TabFocusReason);
        QCOMPARE(v->loads, QList<QUrl>{QUrl("http://zwei.example.org")});
        QCOMPARE(m_env->sound.player.cues().last(), QStringLiteral("Kanal2"));
        b.BrowserOE->setFocus(Qt::TabFocusReason);
        QCOMPARE(v->loads.last(), QUrl("http://eins.example.org/"));
        QCOMPARE(m_env->sound.player.cues().last(), QStringLiteral("Kanal1"));
    }

    // Alt+C writes the status text as one quoted field to Link.txt in the current folder
    // and has it spoken; Alt+N is the reading's "again", not a write; CmdEinlesen3 opens
    // the link file; a write-protected Link.txt gives the message and nothing is spoken.
    void linkUnderThePointer()
    {
        Browser1B &b = browser();
        showActive(b);
        FakeWebView *v = view();
        v->hoverLink(QStringLiteral("https://example.org/über?a=1,2"));
        altKey(b, Qt::Key_C);
        QCOMPARE(readBytes(here("Link.txt")), QByteArray("\"https://example.org/\xFC" "ber?a=1,2\"\r\n"));
        QCOMPARE(m_clicks, QStringList{"link"});
        QCOMPARE(m_env->speech.service.texts().last(), QStringLiteral("https://example.org/über?a=1,2"));

        // Off the link: the status text now.
        v->hoverLink(QString());
        QVERIFY(QFile::remove(here("Link.txt")));
        altKey(b, Qt::Key_N);
        QCOMPARE(m_clicks, (QStringList{"link", "Nochmal"}));
        QVERIFY(!QFile::exists(here("Link.txt")));
        b.neueseite->press();
        QCOMPARE(readBytes(here("Link.txt")), QByteArray("\"\"\r\n"));

        QVERIFY(writeBytes(here("Link.txt"), "\"http://example.org/x,y\"\r\n"));
        v->loads.clear();
        b.CmdEinlesen3->press();
        QCOMPARE(v->loads, QList<QUrl>{QUrl("http://example.org/x,y")});
        QVERIFY(writeBytes(here("Link.txt"), "\"javascript:alert(1)\"\r\n"));
        b.CmdEinlesen3->press();
        QCOMPARE(v->loads.size(), 1); // the address field's own refusal

        QVERIFY(QFile::setPermissions(here("Link.txt"), QFile::ReadOwner));
        altKey(b, Qt::Key_C);
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes[0].text, QStringLiteral("Achtung : Schreibschutz entfernen [Link.txt]!"));
        QCOMPARE(m_clicks.size(), 2);
    }

    // Alt+X, then another link within two seconds: the second is opened, once; Timer2 is
    // off afterwards. A failed first LinkAd arms nothing.
    void delayedOpening()
    {
        Browser1B &b = browser();
        showActive(b);
        FakeWebView *v = view();
        v->loads.clear();
        v->hoverLink(QStringLiteral("http://example.org/erster"));
        altKey(b, Qt::Key_X);
        QCOMPARE(readBytes(here("Link.txt")), QByteArray("\"http://example.org/erster\"\r\n"));
        advance(1500);
        v->hoverLink(QStringLiteral("http://example.org/zweiter"));
        QVERIFY(v->loads.isEmpty());
        advance(499);
        QVERIFY(v->loads.isEmpty());
        advance(1);
        QCOMPARE(v->loads, QList<QUrl>{QUrl("http://example.org/zweiter")});
        QCOMPARE(b.Text1->text(), QStringLiteral("http://example.org/zweiter"));
        QVERIFY(!b.Timer2->isEnabled());
        advance(10000);
        QCOMPARE(v->loads.size(), 1);

        // A new window whose Link.txt cannot be written: the message, and no tick.
        unload<Browser1B>();
        Browser1B &c = form<Browser1B>();
        QVERIFY(QFile::setPermissions(here("Link.txt"), QFile::ReadOwner));
        c.LinkAd->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes[0].text, QStringLiteral("Achtung : Schreibschutz entfernen [Link.txt]!"));
        advance(10000);
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QVERIFY(view()->loads.size() <= 1); // the start page only
    }

    // The element under the pointer: a text input named q holding Wetter, then Alt+V writes
    // Button.txt (value, type, tag name, name; CR LF; Windows-1252) and has it spoken; a
    // paragraph then empties all but the tag name.
    void fieldCapture()
    {
        Browser1B &b = browser();
        showActive(b);
        FakeWebView *v = view();
        v->hoverElement(QStringLiteral("INPUT"), QStringLiteral("q"), QStringLiteral("text"), QStringLiteral("Wetter"));
        QCOMPARE(b.Text2M->text(), QStringLiteral("INPUT"));
        QCOMPARE(b.Text6M->text(), QStringLiteral("q"));
        QCOMPARE(b.Text4M->text(), QStringLiteral("text"));
        QCOMPARE(b.Text9M->text(), QStringLiteral("Wetter"));
        QCOMPARE(helpSentence(), QStringLiteral("Wetter"));
        QVERIFY(b.Text9M->isReadOnly());

        altKey(b, Qt::Key_V);
        const QString button = files::programFile(QStringLiteral("Button.txt"));
        QCOMPARE(readBytes(button), QByteArray("Wetter\r\ntext\r\nINPUT\r\nq\r\n"));
        QCOMPARE(b.List1->listCount(), 0);
        QCOMPARE(m_clicks, QStringList{"Button"});
        QCOMPARE(m_env->speech.service.texts().last(), QStringLiteral("Wetter\ntext\nINPUT\nq"));

        v->hoverElement(QStringLiteral("P"));
        QCOMPARE(b.Text2M->text(), QStringLiteral("P"));
        QCOMPARE(b.Text6M->text() + b.Text4M->text() + b.Text9M->text(), QString());
        QCOMPARE(helpSentence(), QStringLiteral("Wetter")); // no new sentence
        b.HinzuMaus->press();
        QCOMPARE(readBytes(button), QByteArray("\r\n\r\nP\r\n\r\n"));

        // Any type's value; a selection list's chosen entry; Windows-1252 in the file.
        v->hoverElement(QStringLiteral("SELECT"), QStringLiteral("land"), QStringLiteral("select-one"),
                        QStringLiteral("Österreich"));
        QCOMPARE(helpSentence(), QStringLiteral("Österreich"));
        b.HinzuMaus->press();
        QCOMPARE(readBytes(button), QByteArray("\xD6sterreich\r\nselect-one\r\nSELECT\r\nland\r\n"));
        QCOMPARE(m_clicks.size(), 3);
    }

    // A password field's value never leaves the page: Text9M empty, nothing shown, spoken
    // or written, whatever the earlier field held.
    void passwordField()
    {
        Browser1B &b = browser();
        showActive(b);
        FakeWebView *v = view();
        v->hoverElement(QStringLiteral("INPUT"), QStringLiteral("user"), QStringLiteral("text"), QStringLiteral("anna"));
        for (const QString &type : {QStringLiteral("password"), QStringLiteral("PASSWORD")}) {
            v->hoverElement(QStringLiteral("INPUT"), QStringLiteral("pw"), type, QStringLiteral("geheim"));
            QCOMPARE(b.Text2M->text(), QStringLiteral("INPUT"));
            QCOMPARE(b.Text6M->text(), QStringLiteral("pw"));
            QCOMPARE(b.Text9M->text(), QString());
            QCOMPARE(helpSentence(), QStringLiteral("anna"));
            altKey(b, Qt::Key_V);
            const QByteArray file = readBytes(files::programFile(QStringLiteral("Button.txt")));
            QVERIFY2(!file.contains("geheim") && file.startsWith("\r\n" + type.toLatin1()), file.constData());
        }
        for (const QString &spoken : m_env->speech.service.texts())
            QVERIFY(!spoken.contains(QStringLiteral("geheim")));
    }

private:
    Browser1B &browser()
    {
        Browser1B &b = form<Browser1B>();
        test::logClicks(b.Sprecher, this, m_clicks);
        return b;
    }
    static FakeWebView *view() { return static_cast<FakeWebView *>(form<Browser1B>().BrowserW); }
    void advance(int ms) { clock().advance(ms); }
    static void showActive(QWidget &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    static void altKey(QWidget &w, Qt::Key key)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &w;
        QTest::keyClick(target, key, Qt::AltModifier);
    }

    std::unique_ptr<browser::FakeWebViewGuard> m_fake;
    QStringList m_clicks;
};

QTEST_MAIN(TestBrowserLinks)
#include "test_browser_links.moc"
