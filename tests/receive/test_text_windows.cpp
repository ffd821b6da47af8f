// The text windows F3 ("Textfenster 1") and F4 ("Textfenster 2"): their shape, the text
// shown as plain text whatever it holds, the resize rule, printing and closing.

#include "tests/support/PdfText.h"
#include "tests/support/WindowTest.h"
#include "RawServer.h"
#include "files/Settings.h"
#include "forms/Printer.h"
#include "receive/TextWindows.h"

#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::receive::F3;
using talvek::receive::F4;
using talvek::receive::TextWindow;

namespace {

using MakeWindow = std::function<TextWindow &()>;

void addWindowRows()
{
    QTest::addColumn<MakeWindow>("make");
    QTest::newRow("F3") << MakeWindow([]() -> TextWindow & { return form<F3>(); });
    QTest::newRow("F4") << MakeWindow([]() -> TextWindow & { return form<F4>(); });
}

QPlainTextEdit *viewOf(TextWindow &w) { return qobject_cast<QPlainTextEdit *>(w.webbrowser); }

} // namespace

Q_DECLARE_METATYPE(MakeWindow)

class TestTextWindows : public talvek::test::WindowTest {
    Q_OBJECT
    talvek::test::OwnConfigHome config;

    void setMakerAddress(const QString &address)
    {
        files::ProgramSettings s;
        s.makerWebAddress = address;
        QVERIFY(s.save(files::settingsFilePath()));
    }

private slots:
    void init()
    {
        if (!startWindowTest())
            return;
        setMakerAddress({});
    }

    void cleanup() { endWindowTest(); }

    // Caption, place, border, menu and the hidden "Beende" as designed; the maker's web
    // address comes from the settings file.
    void windowsAsDesigned_data()
    {
        QTest::addColumn<int>("channel");
        QTest::newRow("F3") << 1;
        QTest::newRow("F4") << 2;
    }
    void windowsAsDesigned()
    {
        QFETCH(int, channel);
        const auto make = [channel]() -> TextWindow & {
            if (channel == 1)
                return form<F3>();
            return form<F4>();
        };
        const QString blanks(channel == 1 ? 4 : 8, u' ');
        const QString title = QStringLiteral("Textfenster %1").arg(channel);
        QCOMPARE(make().caption(), title + blanks);
        unload<F3>();
        unload<F4>();
        setMakerAddress(QStringLiteral("www.talvek.example"));
        TextWindow &w = make();
        QCOMPARE(w.caption(), title + blanks + QStringLiteral("www.talvek.example"));

        // At its first size only the title bar and the menu bar show.
        const Place p = w.place();
        QCOMPARE(p, (Place{1575, channel == 1 ? 6660 : 8085, channel == 1 ? 9255 : 9240, 0}));
        QVERIFY(w.menuBar());
        QCOMPARE(w.height(), w.menuBar()->height());
        QCOMPARE(w.ausdrucken->caption(), QStringLiteral("Aus&drucken"));
        QCOMPARE(w.menuBar()->actions(), (QList<QAction *>{w.ausdrucken}));
        // sizable, in the task bar, not on top
        QVERIFY(w.showInTaskbar() && !w.isTopmost() && !w.isBorderless());
        QCOMPARE(w.windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QVERIFY(!(w.windowFlags() & (Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint)));
        QVERIFY(w.minimumSize() != w.maximumSize());
        // "Beende" is below the visible area, also of a large window, and beneath the view
        QCOMPARE(w.Command2->caption(), QStringLiteral("Beende"));
        QVERIFY(w.Command2->mapTo(&w, QPoint(0, 0)).y() > 1500);
        QVERIFY(w.clientArea()->children().indexOf(w.Command2) < w.clientArea()->children().indexOf(w.webbrowser));
        // the view reads only
        QVERIFY(viewOf(w) && viewOf(w)->isReadOnly());
    }

    // Whatever a message holds shows as the text it is: tags as written, no script, no
    // picture fetched from anywhere, long texts whole, control characters as symbols.
    void showsMessagesAsPlainText_data()
    {
        addWindowRows();
    }
    void showsMessagesAsPlainText()
    {
        QFETCH(MakeWindow, make);
        test::RawServer web("HTTP/1.0 200 OK\r\nContent-Type: image/png\r\n\r\n");
        const QString host = QStringLiteral("http://127.0.0.1:%1").arg(web.port());
        QString longText;
        for (int i = 0; longText.size() < 50000; ++i)
            longText += QStringLiteral("Wort%1 ").arg(i);
        longText.truncate(50000);
        const struct {
            const char *name;
            QString text;
            QString shown;
        } cases[] = {
            {"bold tag", "Hallo <b>fett</b> und <i>schräg</i>", "Hallo <b>fett</b> und <i>schräg</i>"},
            {"script", "<script>document.body.innerHTML='weg'</script>Text", "<script>document.body.innerHTML='weg'</script>Text"},
            {"remote picture", "Bild: <img src=\"" + host + "/x.png\"> <a href=\"" + host + "/\">Link</a>",
             "Bild: <img src=\"" + host + "/x.png\"> <a href=\"" + host + "/\">Link</a>"},
            {"style and entity", "<style>body{background:url(" + host + "/b.png)}</style>&lt;&amp;",
             "<style>body{background:url(" + host + "/b.png)}</style>&lt;&amp;"},
            {"line ends", "Zeile 1\r\nZeile 2\rZeile 3\nZeile 4", "Zeile 1\nZeile 2\nZeile 3\nZeile 4"},
            {"control characters", QString("a") + QChar(0) + "b" + QChar(7) + "c" + QChar(0x1b) + "[2J" + QChar(0x7f) + "\td",
             QString("a") + QChar(0x2400) + "b" + QChar(0x2407) + "c" + QChar(0x241b) + "[2J" + QChar(0x2421) + "\td"},
            {"50000 characters", longText, longText},
            {"empty", "", ""},
        };
        TextWindow &w = make();
        w.setPlace({0, 0, 6000, 4000});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        for (const auto &c : cases) {
            w.setPageBody(c.text);
            QCOMPARE(w.pageBody(), c.text);
            QVERIFY2(viewOf(w)->toPlainText() == c.shown, c.name);
            QVERIFY2(!viewOf(w)->document()->toHtml().contains("<img", Qt::CaseInsensitive), c.name);
            w.grab(); // painted as the user sees it
        }
        QCoreApplication::processEvents();
        QCOMPARE(web.request(), QByteArray()); // nothing asked the network
        // a new text replaces the old one as a whole
        w.setPageBody("neu");
        QCOMPARE(viewOf(w)->toPlainText(), QStringLiteral("neu"));
    }

    // The view is 45 twips narrower and 50 twips lower than the client area; a side that
    // would get negative keeps its size.
    void viewFollowsTheWindow()
    {
        F3 &w = form<F3>();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QWidget *view = w.webbrowser;
        const QSize designed = view->size();
        // first shown without a client height: the width follows, the height keeps
        QCOMPARE(view->size(), QSize(twips(9255 - 45), designed.height()));
        const struct {
            int width, height;
            QSize view;
        } cases[] = {
            {6000, 4500, QSize(twips(5955), twips(4450))},
            {9000, 3000, QSize(twips(8955), twips(2950))},
            {30, 3000, QSize(twips(8955), twips(2950))},  // too narrow: the width keeps
            {4500, 30, QSize(twips(4455), twips(2950))},   // too low: the height keeps
            {15, 15, QSize(twips(4455), twips(2950))},     // both
            {45, 60, QSize(0, 1)},                         // a side of 0 is a size
        };
        for (const auto &c : cases) {
            w.setPlace({1575, 6660, c.width, c.height});
            QTRY_COMPARE(view->size(), c.view);
        }
    }

    // "Aus&drucken" plays its cue and prints the text shown; no printer is told to the user.
    void printsTheTextShown_data()
    {
        addWindowRows();
    }
    void printsTheTextShown()
    {
        QFETCH(MakeWindow, make);
        TextWindow &w = make();
        w.setPageBody("Hallo <b>Welt</b>\r\nZweite Zeile: Grüße");
        w.ausdrucken->press();
        QCOMPARE(QFileInfo(m_env->sound.player.played.value(0)).fileName().toLower(), QStringLiteral("ausdrucken.wav"));
        QCOMPARE(m_env->printer.printer.jobs.size(), 1);
        QCOMPARE(m_env->printer.printer.jobs[0].title, w.caption());
        const QString printed = test::pdfText(m_env->printer.printer.jobs[0].pdf);
        QVERIFY2(!printed.isNull(), "pdftotext is missing (poppler-utils, tools/debian-packages.txt)");
        const QStringList lines = printed.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 2, qPrintable(printed));
        QCOMPARE(lines[0].trimmed(), QStringLiteral("Hallo <b>Welt</b>"));
        QCOMPARE(lines[1].trimmed(), QStringLiteral("Zweite Zeile: Grüße"));
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());

        m_env->printer.printer.outcome = PrintOutcome::NoPrinter;
        w.ausdrucken->press();
        QCOMPARE(m_env->sound.player.played.size(), 2);
        QCOMPARE(m_env->printer.printer.jobs.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes[0].text, QStringLiteral("Kein Drucker gefunden."));
    }

    // "Beende" and the close box close the window; "Beende" pressed while the window is
    // not open makes it (its load step runs) and closes it again. The other window stays.
    void beendeCloses()
    {
        form<F4>().show();
        F3 &w = show<F3>();
        QSignalSpy unloaded(&w, &Form::unloaded);
        QVERIFY(w.Command2->press());
        QCOMPARE(unloaded.size(), 1);
        QVERIFY(!isLoaded<F3>());
        QVERIFY(isLoaded<F4>());

        F3 &again = form<F3>();
        QSignalSpy again_unloaded(&again, &Form::unloaded);
        QVERIFY(again.Command2->press());
        QCOMPARE(again_unloaded.size(), 1);
        QVERIFY(!isLoaded<F3>());

        F4 &f4 = form<F4>();
        QSignalSpy f4_unloaded(&f4, &Form::unloaded);
        QVERIFY(f4.close());
        QCOMPARE(f4_unloaded.size(), 1);
        QVERIFY(!isLoaded<F4>());
    }
};

QTEST_MAIN(TestTextWindows)
#include "test_text_windows.moc"
