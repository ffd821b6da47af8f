// The translator frames with the real web view (Qt WebEngine) on the shared X server: a
// sentence marked on a page of the local message server ends in the whole-text
// translator's German field 500 ms after "Deutsch-Englisch"; the web translator opens the
// suite's own translation page, which answers "Haus" from the fixture word lists.
#include "WebPageTest.h"
#include "tests/translate/SmallWordLists.h"
#include "LocalServer.h"
#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "translate/TextUeberA.h"

#include <QClipboard>
#include <QtTest>

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;

namespace {

// The page's text as the view gives it (asked again until the answer comes).
QString pageText(browser::WebView *view)
{
    static QString last;
    view->toPlainText([](const QString &text) { last = text; });
    QCoreApplication::processEvents();
    return last;
}

} // namespace

class TestTranslatorX11 : public test::WebPageTest {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!startWebPageTest())
            return;
        QVERIFY(test::writeSmallWordLists());
    }
    void cleanupTestCase() { endWindowTest(); }

    void markedSentenceIntoTheTranslator()
    {
        const QString dir = QStringLiteral("z/translator-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(dir + "satz.htm", "<html><head><title>Satz</title></head>"
                                             "<body><p>Das Haus ist rot.</p></body></html>"));
        Browser1B &b = form<Browser1B>();
        QVERIFY(test::shownWithWebView(b));
        b.Text1->setText(server.url(QStringLiteral("/") + dir + "satz.htm"));
        b.Go->press();
        QTRY_COMPARE_WITH_TIMEOUT(b.caption(), QStringLiteral("Satz"), 60000);
        b.BrowserW->selectAll();
        QTRY_COMPARE_WITH_TIMEOUT(b.BrowserW->selectedText().trimmed(), QStringLiteral("Das Haus ist rot."), 10000);

        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        b.transDE->press();
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text().trimmed(), QStringLiteral("Das Haus ist rot."),
                                  10000);
        clock().advance(499);
        QCOMPARE(b.TextDE->toPlainText(), QString());
        clock().advance(1);
        translate::TextUeberA &t = form<translate::TextUeberA>();
        QCOMPARE(t.Text->text().trimmed(), QStringLiteral("Das Haus ist rot."));
        QCOMPARE(b.TextDE->text().trimmed(), QStringLiteral("Das Haus ist rot."));
    }

    void translationPageAnswersHaus()
    {
        Browser1B &b = form<Browser1B>();
        QVERIFY2(b.BrowserW, "no web view could be made");
        QVERIFY(b.WebTranslator->press());
        QTRY_COMPARE_WITH_TIMEOUT(b.caption(), QStringLiteral("Übersetzer"), 60000);
        QCOMPARE(b.BrowserW->url(), Browser1B::webTranslatorAddress());
        QTRY_VERIFY_WITH_TIMEOUT(pageText(b.BrowserW).contains(QStringLiteral("keine ganzen Sätze")), 10000);

        // What the page's form sends (GET): the text and the pair in the query.
        QUrl sent = Browser1B::webTranslatorAddress();
        sent.setQuery(QStringLiteral("text=Das%20Haus&sl=de-en"));
        b.BrowserW->load(sent);
        QTRY_VERIFY_WITH_TIMEOUT(pageText(b.BrowserW).contains(QStringLiteral("Das house")), 30000);
    }
};

QTEST_MAIN(TestTranslatorX11)
#include "test_translator_x11.moc"
