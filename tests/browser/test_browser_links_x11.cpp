// The link and the field under the pointer with the real web view (Qt WebEngine) on the
// shared X server, the X server's test pointer moved over a page of the local message
// server: a text input and a password input fill the field store (the password's value
// never), Alt+V writes Button.txt and has it spoken, a hovered link goes into Link.txt with
// Alt+C; a page faking 10000 mouse-overs by script reports none of them.
#include "WebPageTest.h"
#include "LocalServer.h"
#include "browser/Browser1B.h"
#include "browser/WebView.h"
#include "files/ProgramFolder.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QtTest>

// Xlib last: its macros would stand for names of Qt.
#include "tests/support/FileBytes.h"
#include "tests/support/XDevices.h"

using namespace talvek;
using namespace talvek::forms;
using talvek::browser::Browser1B;

namespace {

QByteArray readBytes(const QString &path) { return test::readBytes(path, "<missing>"); }

// Boxes at fixed places of the page (CSS pixels, the view's pixels at zoom 1).
const char kFormPage[] = R"(<html><head><meta charset="utf-8"><title>Formular</title>
<style>body{margin:0} .b{position:absolute;left:20px;width:300px;height:40px;font-size:20px}</style></head>
<body>
<input class="b" style="top:20px" type="text" name="q" value="Wetter">
<input class="b" style="top:100px" type="password" name="pw" value="geheim">
<p class="b" style="top:160px;margin:0">Ein Absatz.</p>
<a class="b" style="top:240px;display:block" href="ziel.htm">Zum Ziel</a>
</body></html>)";

const char kFloodPage[] = R"(<html><head><meta charset="utf-8"><title>Flut</title>
<style>body{margin:0} .b{position:absolute;left:20px;width:300px;height:40px}</style></head>
<body>
<input class="b" style="top:20px" type="text" name="falle" value="Falle">
<p class="b" style="top:160px;margin:0">Ruhig.</p>
<script>
window.addEventListener('load', function () {
  var el = document.querySelector('input');
  for (var i = 0; i < 10000; ++i)
    el.dispatchEvent(new MouseEvent('mouseover', {bubbles: true}));
});
</script>
</body></html>)";

} // namespace

class TestBrowserLinksX11 : public test::WebPageTest {
    Q_OBJECT
    QString m_dir;

private slots:
    void initTestCase()
    {
        if (!startWebPageTest())
            return;
        m_dir = QStringLiteral("z/browserlinks-%1/").arg(QCoreApplication::applicationPid());
        QVERIFY(server.put(m_dir + "form.htm", kFormPage));
        QVERIFY(server.put(m_dir + "flut.htm", kFloodPage));
        QVERIFY(server.put(m_dir + "ziel.htm", "<html><head><title>Ziel</title></head><body>Da.</body></html>"));
    }
    void cleanupTestCase() { endWindowTest(); }

    void fieldsAndLinkUnderThePointer()
    {
        test::XDevices x;
        QVERIFY(x.d);
        QVERIFY(x.hasXTest());
        open(QStringLiteral("form.htm"), QStringLiteral("Formular"));
        if (QTest::currentTestFailed())
            return;
        Browser1B &b = form<Browser1B>();
        QWidget *page = b.BrowserW->widget();
        const auto at = [page](int cssX, int cssY) { return page->mapToGlobal(QPoint(cssX, cssY)); };

        // The text input: its tag, name, type and value; the value is the help sentence.
        x.move(at(200, 400));
        x.move(at(100, 40));
        QTRY_COMPARE_WITH_TIMEOUT(b.Text9M->text(), QStringLiteral("Wetter"), 20000);
        QCOMPARE(b.Text2M->text(), QStringLiteral("INPUT"));
        QCOMPARE(b.Text6M->text(), QStringLiteral("q"));
        QCOMPARE(b.Text4M->text(), QStringLiteral("text"));
        QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), QStringLiteral("Wetter"));

        const QString button = files::programFile(QStringLiteral("Button.txt"));
        x.chord({XK_Alt_L, XK_v});
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(button), QByteArray("Wetter\r\ntext\r\nINPUT\r\nq\r\n"), 10000);
        QTRY_COMPARE(m_env->speech.service.texts().last(), QStringLiteral("Wetter\ntext\nINPUT\nq"));

        // The password input: its name and type, never its value.
        x.move(at(100, 120));
        QTRY_COMPARE_WITH_TIMEOUT(b.Text6M->text(), QStringLiteral("pw"), 20000);
        QCOMPARE(b.Text4M->text(), QStringLiteral("password"));
        QCOMPARE(b.Text9M->text(), QString());
        x.chord({XK_Alt_L, XK_v});
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(button), QByteArray("\r\npassword\r\nINPUT\r\npw\r\n"), 10000);

        // A paragraph: its tag name alone.
        x.move(at(100, 180));
        QTRY_COMPARE_WITH_TIMEOUT(b.Text2M->text(), QStringLiteral("P"), 20000);
        QCOMPARE(b.Text6M->text(), QString());

        // The link: its address is the status text; Alt+C writes it to Link.txt.
        x.move(at(100, 260));
        const QString target = server.url(QStringLiteral("/") + m_dir + "ziel.htm");
        QTRY_COMPARE_WITH_TIMEOUT(b.lblStatus->caption(), target, 20000);
        x.chord({XK_Alt_L, XK_c});
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(QDir::current().filePath(QStringLiteral("Link.txt"))),
                                  QByteArray("\"" + target.toLatin1() + "\"\r\n"), 10000);
        QTRY_COMPARE(m_env->speech.service.texts().last(), target);
        for (const QString &spoken : m_env->speech.service.texts())
            QVERIFY(!spoken.contains(QStringLiteral("geheim")));
    }

    // Mouse-overs faked by the page's script are not the user's: none is reported, and the
    // window answers the real pointer at once afterwards.
    void fakedMouseOvers()
    {
        test::XDevices x;
        QVERIFY(x.d);
        QStringList values; // every value reported, from the page's first event on
        QVERIFY(form<Browser1B>().BrowserW);
        connect(form<Browser1B>().BrowserW, &browser::WebView::elementHovered, this,
                [&values](const QString &, const QString &, const QString &, const QString &value) { values << value; });
        open(QStringLiteral("flut.htm"), QStringLiteral("Flut"));
        if (QTest::currentTestFailed())
            return;
        Browser1B &b = form<Browser1B>();
        QWidget *page = b.BrowserW->widget();
        x.move(page->mapToGlobal(QPoint(400, 400)));
        x.move(page->mapToGlobal(QPoint(100, 180)));
        QTRY_COMPARE_WITH_TIMEOUT(b.Text2M->text(), QStringLiteral("P"), 20000);
        QVERIFY2(!values.contains(QStringLiteral("Falle")), qPrintable(values.join(QLatin1Char('|'))));
        QVERIFY2(values.size() < 10, qPrintable(QString::number(values.size())));
    }

private:
    // Shows the window with the page file of the server, active, the page holding the
    // keyboard focus (Alt keys go through it to the window).
    void open(const QString &file, const QString &title)
    {
        Browser1B &b = form<Browser1B>();
        b.show();
        b.raise();
        b.activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QVERIFY2(b.BrowserW, "no web view could be made");
        b.Text1->setText(server.url(QStringLiteral("/") + m_dir + file));
        b.Go->press();
        QTRY_COMPARE_WITH_TIMEOUT(b.caption(), title, 60000);
        QTRY_VERIFY(QApplication::activeWindow() == &b);
        b.BrowserW->widget()->setFocus();
    }
};

QTEST_MAIN(TestBrowserLinksX11)
#include "test_browser_links_x11.moc"
