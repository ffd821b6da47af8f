// The doorbell and print codes of the contact window: the tests on received text, the
// code lists and their files, the print job (PDF), the automatic-printing option, the code
// panel, and the bell and the print code against the local message server. Talvek-OT has
// the doorbell code only: its panel opens lower, and nothing prints or writes a print file.
#include "tests/support/FileBytes.h"
#include "common/HelpSink.h"
#include "contact/ContactReceiver.h"
#include "contact/ContactSender.h"
#include "contact/ContactServices.h"
#include "contact/Gast1.h"
#include "contact/Klingel2.h"
#include "files/Ansi.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "forms/Captions.h"
#include "forms/Form.h"
#include "forms/Look.h"
#include "forms/Menus.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "tests/net/LocalServer.h"
#include "forms/Printer.h"
#include "tests/support/CupsServer.h"
#include "tests/support/PdfText.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/TmpfsMount.h"
#include "tests/support/ContactTestEnv.h"
#include "ContactTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>
#include <memory>

#include <cups/cups.h>

using namespace talvek;
using namespace talvek::forms;
using contact::Gast1;
using contact::Klingel2;

namespace {

QString programPath(const QString &name) { return QDir(files::programFolder()).filePath(name); }

QByteArray readAll(const QString &path) { return talvek::test::readBytes(path); }

bool writeFile(const QString &path, const QByteArray &bytes) { return talvek::test::writeRaw(path, bytes); }

void makeReadOnly(const QString &path) { QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup); }

// The code panel as each variant lays it out and answers.
struct Panel {
    QString caption;
    int startTop, openTop, closedTop;
    QString relayTarget;  // where the focus relay "foc" hands the focus on
    QString duplicate;    // the message for "#glocke#" saved twice
    bool namesChosenCode; // a choice in Combo3 puts "Der Klingel Code ist : " + code into the hint window
};
const Panel kNRPanel{QStringLiteral("Klingel-Signal + Ausdruck-Code:"), 3000, 720, 3880, QStringLiteral("ladeKC"),
                     QStringLiteral("#glocke# Bereits da!"), true};
const Panel kOTPanel{QStringLiteral("Klingel-Signal-Code:"), 2880, 1680, 2880, QStringLiteral("Combo3"),
                     QStringLiteral("Bereits da!"), false};
const Panel &panel() { return test::variantUnderTest().speakOnly ? kOTPanel : kNRPanel; }

// The pointer moved over w (the event as the window system gives it, whatever the test
// before left of the pointer).
void hover(QWidget *w, QPoint at = QPoint(3, 3))
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

// The printed text with the runs of blanks that pdftotext's layout makes taken as one.
QString collapsed(const QString &text) { return QString(text).replace(QRegularExpression(QStringLiteral("[ \t]+")), QStringLiteral(" ")); }

} // namespace

class TestContactCodes : public test::ContactTest {
    Q_OBJECT
    testing::LocalServer server;
    int m_rings = 0; // presses of the doorbell window's Command6

    Gast1 &shown()
    {
        Gast1 &w = form<Gast1>();
        w.show();
        QApplication::setActiveWindow(&w);
        return w;
    }
    // The doorbell window made beforehand (hidden), so its ring requests can be counted.
    void countRings()
    {
        Klingel2 &k = form<Klingel2>();
        connect(k.Command6, &CommandButton::Click, this, [this] { ++m_rings; });
    }
    bool doorbellShown() const { return isLoaded<Klingel2>() && form<Klingel2>().isVisible(); }
    TestPrinter &printer() { return m_env->printer.printer; }
    // One poll tick of the window's reading, its answer, and what it stored landed.
    void pollOnce(Gast1 &w)
    {
        clock().advance(2000);
        QTRY_VERIFY_WITH_TIMEOUT(!w.receiver().isFetching() && files::backgroundWrites() == 0, 20000);
    }
    // A connected window reading the number folder address (made on the server).
    void connectTo(Gast1 &w, const QString &address)
    {
        QVERIFY(QDir().mkpath(server.webRoot + contact::contactVariant().serverFolder + address));
        w.kontakt->press();
        QTRY_VERIFY_WITH_TIMEOUT(w.sender().isOpen(), 20000);
        w.Combo2->setText(address);
        QTest::keyClick(w.Combo2, Qt::Key_Return);
        QVERIFY(w.receiver().isRunning());
    }
    QString onServer(const QString &address) const
    {
        return server.webRoot + contact::contactVariant().serverFolder + address + "/Gast.txt";
    }

private slots:
    void initTestCase()
    {
        settingsOfTheTestsOwn();
        registerWindowFonts(); // the captions are measured in the windows' own fonts
    }
    void init()
    {
        QVERIFY2(startContactTest(), qPrintable(m_env->error()));
        m_rings = 0;
    }
    void cleanup()
    {
        endContactTest();
    }

    // ---- start

    void startState()
    {
        Gast1 &w = shown();
        QCOMPARE(w.Frame3->caption(), panel().caption);
        QCOMPARE(placeOf(w.Frame3).top, panel().startTop);
        QVERIFY(!w.clientArea()->rect().intersects(w.Frame3->geometry()));
        QCOMPARE(w.Text9->text(), QStringLiteral("#dingdong#"));
        QCOMPARE(w.Combo3->text(), QStringLiteral("#dingdong#"));
        QCOMPARE(w.Combo3->items(), QStringList{"#dingdong#"});
        QVERIFY(w.List6->items().isEmpty() && w.List3->items().isEmpty());
        QVERIFY(w.menuItem(QStringLiteral("KlingelSignal1")));
        if (contact::contactVariant().printCodes()) {
            QCOMPARE(w.Combo4->text(), QStringLiteral("#ausdrucken#"));
            QVERIFY(w.Combo4->items().isEmpty());
            QVERIFY(w.ListAD->items().isEmpty());
            QCOMPARE(w.chkTest[0]->objectName(), QStringLiteral("chkTest(0)"));
            QCOMPARE(w.chkTest[0]->value(), 0);
            QCOMPARE(w.Label19->caption(), QStringLiteral("Kopf "));
            QVERIFY(w.menuItem(QStringLiteral("druckcode")));
        }
        // Nothing written at start.
        for (const char *f : {"Kaco.txt", "AD.txt", "druckoption.txt"})
            QVERIFY(!QFile::exists(programPath(QString::fromLatin1(f))));
    }

    void panelCaptionsFit()
    {
        // The window's fit check sees the panel closed, below the client area.
        Gast1 &w = shown();
        w.KlingelCode->press();
        QStringList misfits;
        for (QWidget *c : w.Frame3->findChildren<QWidget *>()) {
            const std::optional<CaptionPlace> place = captionPlaceOf(c);
            if (place && c->isVisibleTo(&w) && c->y() < w.Frame3->height() && !captionFits(*place, layoutCaption(*place)))
                misfits << c->objectName();
        }
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(u' ')));
    }

    // ---- the doorbell test

    void doorbellRingsOnTheActiveCode_data()
    {
        QTest::addColumn<QString>("choose"); // a code chosen from Combo3's list ("" keeps the default)
        QTest::addColumn<QString>("type");   // text typed into Combo3 afterwards, not chosen
        QTest::addColumn<QString>("text");   // the new received text
        QTest::addColumn<bool>("rings");
        const QString big = QString(49990, u'a') + QStringLiteral("#dingdong#");
        QTest::newRow("the code alone") << "" << "" << "#dingdong#\r\n" << true;
        QTest::newRow("between words") << "" << "" << "Hallo #dingdong# wie geht es" << true;
        QTest::newRow("other capitals") << "" << "" << "#DINGDONG#" << false;
        QTest::newRow("across a line break") << "" << "" << "#ding\r\ndong#" << false;
        QTest::newRow("50000 bytes, code at the end") << "" << "" << big << true;
        QTest::newRow("typed, not chosen: old code rings") << "" << "#glocke#" << "#dingdong#" << true;
        QTest::newRow("typed, not chosen: typed code rings not") << "" << "#glocke#" << "x #glocke# x" << false;
        QTest::newRow("chosen code rings") << "#glocke#" << "" << "x #glocke# x" << true;
        QTest::newRow("chosen code replaces the default") << "#glocke#" << "" << "#dingdong#" << false;
        QTest::newRow("comma code") << "#ding,dong#" << "" << "A #ding,dong# B" << true;
        QTest::newRow("empty code chosen rings never") << "<empty>" << "" << "#dingdong#" << false;
    }
    void doorbellRingsOnTheActiveCode()
    {
        QFETCH(QString, choose);
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(bool, rings);
        Gast1 &w = shown();
        countRings();
        if (!choose.isEmpty()) {
            const QString code = choose == QLatin1String("<empty>") ? QString() : choose;
            w.Combo3->addItem(code);
            w.Combo3->setListIndex(w.Combo3->count() - 1); // as the user's choice
            QCOMPARE(w.Text9->text(), code);
            QCOMPARE(m_help->shown.contains(QStringLiteral("Der Klingel Code ist : ") + code),
                     panel().namesChosenCode);
        }
        if (!type.isEmpty())
            w.Combo3->setText(type);
        emit w.receiver().newText(text);
        QCOMPARE(m_rings, rings ? 1 : 0);
        QCOMPARE(doorbellShown(), rings);
    }

    // ---- the print test and the print job

    void printTestOnEachChangeOfTheShownText_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("jobs");
        QTest::newRow("ticked, default code") << true << "#ausdrucken#" << "Bitte #ausdrucken# danke" << 1;
        QTest::newRow("not ticked") << false << "#ausdrucken#" << "Bitte #ausdrucken#" << 0;
        QTest::newRow("other capitals") << true << "#ausdrucken#" << "#AUSDRUCKEN#" << 0;
        QTest::newRow("typed code counts") << true << "#druck mich#" << "a #druck mich# b" << 1;
        QTest::newRow("empty code matches nothing") << true << "" << "Hallo" << 0;
        QTest::newRow("code across a line break") << true << "#ausdrucken#" << "#aus\r\ndrucken#" << 0;
        QTest::newRow("50000 bytes, code at the end")
            << true << "#ausdrucken#" << QString(49988, u'b') + QStringLiteral("#ausdrucken#") << 1;
    }
    void printTestOnEachChangeOfTheShownText()
    {
        TALVEK_NR_ONLY();
        QFETCH(bool, ticked);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(int, jobs);
        Gast1 &w = shown();
        w.chkTest[0]->setValue(ticked ? 1 : 0);
        w.Combo4->setText(code);
        w.Text7->setText(text);
        QCOMPARE(printer().jobs.size(), jobs);
        // The same text shown again is no change: printed once.
        w.Text7->setText(text);
        QCOMPARE(printer().jobs.size(), jobs);
        // "ausdrucken" prints the shown text whatever it holds.
        w.Command27->press();
        QCOMPARE(printer().jobs.size(), jobs + 1);
        QVERIFY(boxes().isEmpty());
    }

    void printJobHeaderAndText()
    {
        TALVEK_NR_ONLY();
        clock().setLocalDateTime(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)));
        Gast1 &w = shown();
        w.Combo2->setText(QStringLiteral("4711"));
        const QString header = QStringLiteral("4711 #ausdrucken# 08:05:07  09.03.2026");
        QCOMPARE(w.printHeader(), header);
        // The preview: every 1000 ms and on a click.
        QCOMPARE(w.Label19->caption(), QStringLiteral("Kopf "));
        clock().advance(1000);
        QCOMPARE(w.Label19->caption(), QStringLiteral("4711 #ausdrucken# 08:05:08  09.03.2026"));
        w.Combo4->setText(QStringLiteral("#druck#"));
        emit w.Label19->Click();
        QCOMPARE(w.Label19->caption(), QStringLiteral("4711 #druck# 08:05:08  09.03.2026"));
        clock().setLocalDateTime(QDateTime(QDate(2026, 3, 9), QTime(8, 5, 7)));

        w.Combo4->setText(QStringLiteral("#ausdrucken#"));
        w.chkTest[0]->setValue(1);
        w.Text7->setText(QStringLiteral("Erste Zeile #ausdrucken#\r\nZweite Zeile"));
        QCOMPARE(printer().jobs.size(), 1);
        const QString pdf = test::pdfText(printer().jobs[0].pdf);
        QVERIFY2(!pdf.isNull(), "pdftotext");
        QStringList lines = pdf.split(u'\n');
        lines.removeAll(QString());
        QVERIFY(lines.size() >= 3);
        // The header (pdftotext does not keep the runs of blanks), then the text.
        QCOMPARE(collapsed(lines[0]).trimmed(), QStringLiteral("4711 #ausdrucken# 08:05:07 09.03.2026"));
        QCOMPARE(lines[1].trimmed(), QStringLiteral("Erste Zeile #ausdrucken#"));
        QCOMPARE(lines[2].trimmed(), QStringLiteral("Zweite Zeile"));
        QCOMPARE(pdf.count(u'\f'), 1); // one page
    }

    void longTextGoesOnOverPages()
    {
        TALVEK_NR_ONLY();
        Gast1 &w = shown();
        QStringList text;
        for (int i = 1; i <= 150; ++i)
            text << QStringLiteral("Zeile %1").arg(i, 3, 10, QLatin1Char('0'));
        QStringList words; // one line far wider than the page
        for (int i = 1; i <= 400; ++i)
            words << QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
        text << words.join(u' ') << QStringLiteral("Ende");
        w.Text7->setText(text.join(QStringLiteral("\r\n")));
        w.Command27->press();
        QCOMPARE(printer().jobs.size(), 1);
        const QString pdf = test::pdfText(printer().jobs[0].pdf);
        QVERIFY2(!pdf.isNull(), "pdftotext");
        QVERIFY(pdf.count(u'\f') >= 3);
        const QString flat = collapsed(pdf);
        for (int i = 1; i <= 150; ++i)
            QVERIFY2(flat.contains(text[i - 1]), qPrintable(text[i - 1]));
        for (const QString &word : words)
            QVERIFY2(flat.contains(word), qPrintable(word));
        QVERIFY(flat.contains(QStringLiteral("Ende")));
        // In order: the last line after the first.
        QVERIFY(flat.indexOf(QStringLiteral("Zeile 150")) < flat.indexOf(QStringLiteral("w400")));
    }

    void noPrinterPrintsNothingAndGoesOn()
    {
        TALVEK_NR_ONLY();
        Gast1 &w = shown();
        printer().outcome = PrintOutcome::NoPrinter;
        w.chkTest[0]->setValue(1);
        w.Text7->setText(QStringLiteral("#ausdrucken# eins"));
        clock().advance(60000); // one automatic job a minute
        w.Text7->setText(QStringLiteral("#ausdrucken# zwei"));
        w.Command27->press();
        QCOMPARE(printer().attempts, 3);
        QVERIFY(printer().jobs.isEmpty());
        QVERIFY(boxes().isEmpty());
        QCOMPARE(m_help->shown.last(), QStringLiteral("Kein Drucker gefunden. Die Nachricht ist gespeichert."));
        printer().outcome = PrintOutcome::Failed;
        clock().advance(60000);
        w.Text7->setText(QStringLiteral("#ausdrucken# drei"));
        QCOMPARE(printer().attempts, 4);
        QVERIFY(boxes().isEmpty());
        QCOMPARE(m_help->shown.last(), QStringLiteral("Der Druck ist fehlgeschlagen. Die Nachricht ist gespeichert."));
        QVERIFY(isLoaded<Gast1>());
    }

    // Automatic printing prints what anyone who knows the number sends: a job holds at
    // most three pages, a run of empty lines prints as one, and a job that was cut says so
    // on its last page and in the hint window. "ausdrucken" prints the same text whole.
    void automaticPrintIsCapped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pages");      // of the automatic job
        QTest::addColumn<QString>("last");   // the text's last line
        QTest::addColumn<int>("missing");    // lines the automatic job leaves out (-1: some)
        QTest::addColumn<int>("askedPages"); // at least, when "ausdrucken" prints it
        const QString code = QStringLiteral("#ausdrucken#");
        QStringList numbered{code};
        for (int i = 1; i <= 600; ++i)
            numbered << QStringLiteral("Zeile %1").arg(i, 4, 10, QLatin1Char('0'));
        QTest::newRow("print code and 49 988 line feeds")
            << code + QString(49988, u'\n') + QStringLiteral("Ende") << 1 << "Ende" << 0 << 900;
        QTest::newRow("the same in CR LF")
            << code + QStringLiteral("\r\n").repeated(24994) + QStringLiteral("Ende") << 1 << "Ende" << 0 << 450;
        QTest::newRow("lines of blanks and tabs")
            << code + QStringLiteral("\r\n") + QStringLiteral(" \t \r\n").repeated(10000) + QStringLiteral("Ende") << 1
            << "Ende" << 0 << 150;
        QTest::newRow("600 lines of text") << numbered.join(QStringLiteral("\r\n")) << 3 << "Zeile 0600" << -1 << 10;
        QTest::newRow("one line of 50 000 characters")
            << code + QStringLiteral(" wort").repeated(9990) + QStringLiteral(" Ende") << 3 << "Ende" << 1 << 10;
    }
    void automaticPrintIsCapped()
    {
        TALVEK_NR_ONLY();
        QFETCH(QString, text);
        QFETCH(int, pages);
        QFETCH(QString, last);
        QFETCH(int, missing);
        QFETCH(int, askedPages);
        Gast1 &w = shown();
        w.chkTest[0]->setValue(1);
        w.Text7->setText(text);
        QCOMPARE(printer().jobs.size(), 1);
        const QString automatic = collapsed(test::pdfText(printer().jobs[0].pdf));
        QVERIFY2(!automatic.isEmpty(), "pdftotext");
        QCOMPARE(automatic.count(u'\f'), pages);
        QVERIFY(automatic.contains(QStringLiteral("#ausdrucken#")));
        const QRegularExpressionMatch cut =
            QRegularExpression(QStringLiteral("gekürzt: (\\d+) weitere Zeilen? nicht gedruckt")).match(automatic);
        QVERIFY2(cut.hasMatch() == (missing != 0), qPrintable(automatic.right(400)));
        QCOMPARE(automatic.contains(last), missing == 0);
        if (missing > 0)
            QCOMPARE(cut.captured(1).toInt(), missing);
        if (missing < 0) {
            // The note counts what is missing: every numbered line after the last printed.
            int printed = 0;
            for (auto it = QRegularExpression(QStringLiteral("Zeile (\\d{4})")).globalMatch(automatic); it.hasNext();)
                printed = std::max(printed, it.next().captured(1).toInt());
            QVERIFY(printed > 100);
            QCOMPARE(cut.captured(1).toInt(), 600 - printed);
            QVERIFY(automatic.contains(QStringLiteral("Zeile 0001")));
        }
        const bool hinted = std::any_of(m_help->shown.cbegin(), m_help->shown.cend(), [](const QString &s) {
            return s.startsWith(QStringLiteral("Automatischer Ausdruck nach 3 Seiten gekürzt"));
        });
        QCOMPARE(hinted, missing != 0);

        w.Command27->press();
        QCOMPARE(printer().jobs.size(), 2);
        const QString asked = collapsed(test::pdfText(printer().jobs[1].pdf));
        QVERIFY(asked.count(u'\f') >= askedPages);
        QVERIFY(asked.contains(last));
        QVERIFY(!asked.contains(QStringLiteral("gekürzt")));
        QVERIFY(boxes().isEmpty());
    }

    // At most one automatic job a minute, on the program's clock, counted from the last
    // one; "ausdrucken" is no automatic job and prints at any time.
    void automaticPrintAtMostOnceAMinute()
    {
        TALVEK_NR_ONLY();
        Gast1 &w = shown();
        w.chkTest[0]->setValue(1);
        const auto printed = [&](int job) { return test::pdfText(printer().jobs[job].pdf); };
        w.Text7->setText(QStringLiteral("#ausdrucken# eins"));
        QCOMPARE(printer().jobs.size(), 1);
        clock().advance(59999);
        w.Text7->setText(QStringLiteral("#ausdrucken# zwei"));
        QCOMPARE(printer().attempts, 1);
        QVERIFY(m_help->shown.last().startsWith(QStringLiteral("Automatischer Ausdruck ausgelassen")));
        w.Command27->press();
        QCOMPARE(printer().jobs.size(), 2);
        QVERIFY(printed(1).contains(QStringLiteral("zwei")));
        clock().advance(1);
        w.Text7->setText(QStringLiteral("#ausdrucken# drei"));
        QCOMPARE(printer().jobs.size(), 3);
        QVERIFY(printed(2).contains(QStringLiteral("drei")));
        w.Text7->setText(QStringLiteral("#ausdrucken# vier"));
        QCOMPARE(printer().jobs.size(), 3);
        QVERIFY(boxes().isEmpty());
    }

    // ---- automatic-printing option

    void printOptionIsReadAtLoad_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<missing>", "<folder>" or the bytes
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("value");
        QTest::newRow("missing") << QByteArray("<missing>") << false << 0;
        QTest::newRow("1") << QByteArray("1\r\n") << false << 1;
        QTest::newRow("blanks around, only the first line") << QByteArray(" 1 \r\n0\r\n") << false << 1;
        QTest::newRow("0") << QByteArray("0\r\n") << false << 0;
        QTest::newRow("2") << QByteArray("2") << false << 0;
        QTest::newRow("abc") << QByteArray("abc") << false << 0;
        QTest::newRow("empty") << QByteArray() << false << 0;
        QTest::newRow("read-only 1") << QByteArray("1\r\n") << true << 1;
        QTest::newRow("a folder") << QByteArray("<folder>") << false << 0;
    }
    void printOptionIsReadAtLoad()
    {
        TALVEK_NR_ONLY();
        QFETCH(QByteArray, content);
        QFETCH(bool, readOnly);
        QFETCH(int, value);
        const QString path = programPath(QStringLiteral("druckoption.txt"));
        if (content == "<folder>")
            QVERIFY(QDir().mkpath(path));
        else if (content != "<missing>")
            QVERIFY(writeFile(path, content));
        if (readOnly)
            makeReadOnly(path);
        Gast1 &w = shown();
        QCOMPARE(w.chkTest[0]->value(), value);
        QCOMPARE(foreColor(w.chkTest[0]) == colors::Red, value == 1);
        QVERIFY(boxes().isEmpty());
        // A click writes the new value; a file that cannot be written stays as it was.
        const QByteArray before = readAll(path);
        w.chkTest[0]->setValue(value ? 0 : 1);
        if (readOnly || content == "<folder>")
            QCOMPARE(readAll(path), before);
        else
            QCOMPARE(readAll(path), value ? QByteArray("0\r\n") : QByteArray("1\r\n"));
        QCOMPARE(foreColor(w.chkTest[0]) == colors::Red, value == 0);
        QVERIFY(boxes().isEmpty());
    }

    // ---- the code lists

    void codeFilesAreReadLineByLine_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // "<missing>", "<folder>" or the bytes
        QTest::addColumn<QStringList>("codes");
        QStringList files{"Kaco.txt"};
        if (!test::variantUnderTest().speakOnly)
            files << "AD.txt";
        for (const QString &file : files) {
            const auto row = [&](const char *name) -> QTestData & { return QTest::newRow(qPrintable(file + u' ' + QLatin1String(name))); };
            row("missing") << file << QByteArray("<missing>") << QStringList();
            row("empty") << file << QByteArray() << QStringList();
            row("2") << file << QByteArray("2") << QStringList{"2"};
            row("abc") << file << QByteArray("abc") << QStringList{"abc"};
            row("a folder") << file << QByteArray("<folder>") << QStringList();
            row("commas, quotes, blanks, empty lines")
                << file << QByteArray("#ding,dong#\r\n\"#mit quote#\"\r\n  #blank#\r\n\r\n\"\"x\"\"\n#lf#\r#cr#")
                << QStringList{"#ding,dong#", "#mit quote#", "  #blank#", "\"x\"", "#lf#", "#cr#"};
            row("Windows-1252") << file << files::toAnsi(QStringLiteral("#grüße#\r\n")) << QStringList{"#grüße#"};
            row("UTF-8 from a text editor") << file << QStringLiteral("#grüße#\n").toUtf8() << QStringList{"#grüße#"};
        }
    }
    void codeFilesAreReadLineByLine()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, codes);
        const QString path = programPath(file);
        if (content == "<folder>")
            QVERIFY(QDir().mkpath(path));
        else if (content != "<missing>")
            QVERIFY(writeFile(path, content));
        Gast1 &w = shown();
        const bool bell = file == QLatin1String("Kaco.txt");
        ComboBox *box = bell ? w.Combo3 : w.Combo4;
        ListBox *mirror = bell ? w.List6 : w.ListAD;
        box->setText(QStringLiteral("#getippt#"));
        (bell ? w.ladeKC : w.Command25)->press();
        QCOMPARE(box->items(), codes);
        QCOMPARE(mirror->items(), codes);
        QCOMPARE(box->text(), bell ? QStringLiteral("#dingdong#") : QStringLiteral("#ausdrucken#"));
        QCOMPARE(w.Text9->text(), QStringLiteral("#dingdong#")); // loading chooses nothing
        QVERIFY(boxes().isEmpty());
    }

    void codesComeBackAsSaved_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("line"); // as the file holds it
        QTest::newRow("comma") << "#ding,dong#" << QByteArray("#ding,dong#\r\n");
        QTest::newRow("quotes inside") << "#sag \"ja\"#" << QByteArray("#sag \"ja\"#\r\n");
        QTest::newRow("enclosed in quotes") << "\"#q#\"" << QByteArray("\"\"#q#\"\"\r\n");
        QTest::newRow("500 characters") << "#" + QString(498, u'x') + "#" << "#" + QByteArray(498, 'x') + "#\r\n";
        QTest::newRow("umlaut") << "#tür#" << QByteArray("#t\xFCr#\r\n");
        QTest::newRow("Greek") << "#γεια#" << QByteArray("\xEF\xBB\xBF#γεια#\r\n");
    }
    void codesComeBackAsSaved()
    {
        // The comma code round trip, and codes of every kind: saved, read back by a new
        // window, chosen, and then the code that rings.
        QFETCH(QString, code);
        QFETCH(QByteArray, line);
        {
            Gast1 &w = shown();
            w.Combo3->setText(code);
            w.klinelcodspeichern->press();
            QCOMPARE(readAll(programPath(QStringLiteral("Kaco.txt"))), line);
            w.unload();
        }
        Gast1 &w = shown();
        countRings();
        w.ladeKC->press();
        QCOMPARE(w.Combo3->items(), QStringList{code});
        w.Combo3->setListIndex(0);
        QCOMPARE(w.Text9->text(), code);
        emit w.receiver().newText(QStringLiteral("vorher ") + code + QStringLiteral(" nachher"));
        QCOMPARE(m_rings, 1);
        emit w.receiver().newText(code.left(code.size() / 2));
        QCOMPARE(m_rings, 1);
    }

    void saveTakesInTheFileAsItIs()
    {
        // Saved before the list was loaded: the file keeps its codes.
        QVERIFY(writeFile(programPath(QStringLiteral("Kaco.txt")), "#a#\r\n#b#\r\n"));
        Gast1 &w = shown();
        w.Combo3->setText(QStringLiteral("#c#"));
        w.klinelcodspeichern->press();
        QCOMPARE(readAll(programPath(QStringLiteral("Kaco.txt"))), QByteArray("#a#\r\n#b#\r\n#c#\r\n"));
        QCOMPARE(w.List6->items(), (QStringList{"#a#", "#b#", "#c#"}));
        QCOMPARE(w.Combo3->items(), (QStringList{"#dingdong#", "#c#"}));
        // Edited in the text editor since: kept too.
        QVERIFY(writeFile(programPath(QStringLiteral("Kaco.txt")), "#a#\r\n#c#\r\n#d#\r\n"));
        w.Combo3->setText(QStringLiteral("#e#"));
        w.klinelcodspeichern->press();
        QCOMPARE(readAll(programPath(QStringLiteral("Kaco.txt"))), QByteArray("#a#\r\n#c#\r\n#d#\r\n#e#\r\n"));
        if (!contact::contactVariant().printCodes())
            return;
        // Each list has its own mirror and file.
        QVERIFY(writeFile(programPath(QStringLiteral("AD.txt")), "#druck1#\r\n"));
        w.Command25->press();
        w.Combo3->setText(QStringLiteral("#f#"));
        w.klinelcodspeichern->press();
        QCOMPARE(readAll(programPath(QStringLiteral("Kaco.txt"))), QByteArray("#a#\r\n#c#\r\n#d#\r\n#e#\r\n#f#\r\n"));
        w.Combo4->setText(QStringLiteral("#druck2#"));
        w.Command24->press();
        QCOMPARE(readAll(programPath(QStringLiteral("AD.txt"))), QByteArray("#druck1#\r\n#druck2#\r\n"));
        QVERIFY(boxes().isEmpty());
    }

    void duplicateCheckIgnoresCase()
    {
        Gast1 &w = shown();
        w.Combo3->setText(QStringLiteral("#Glocke#"));
        w.klinelcodspeichern->press();
        w.Combo3->setText(QStringLiteral("#glocke#"));
        w.klinelcodspeichern->press();
        QCOMPARE(boxes(), QStringList{panel().duplicate});
        QCOMPARE(w.List6->items(), QStringList{"#Glocke#"});
        QCOMPARE(readAll(programPath(QStringLiteral("Kaco.txt"))), QByteArray("#Glocke#\r\n"));
        // An empty code is not saved at all.
        const QStringList items = w.Combo3->items();
        w.Combo3->setText(QString());
        w.klinelcodspeichern->press();
        QCOMPARE(readAll(programPath(QStringLiteral("Kaco.txt"))), QByteArray("#Glocke#\r\n"));
        QCOMPARE(w.Combo3->items(), items);
        QCOMPARE(boxes().size(), 1);
    }

    void unwritableFilesStayAsTheyAre_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("read-only") << "read-only";
        QTest::newRow("a folder") << "folder";
    }
    void unwritableFilesStayAsTheyAre()
    {
        TALVEK_NR_ONLY();
        QFETCH(QString, kind);
        const QString path = programPath(QStringLiteral("AD.txt"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(writeFile(path, "#alt#\r\n"));
            makeReadOnly(path);
        }
        Gast1 &w = shown();
        w.Combo4->setText(QStringLiteral("#neu#"));
        w.Command24->press();
        QVERIFY(boxes().isEmpty());
        QVERIFY(w.Combo4->items().contains(QStringLiteral("#neu#")));
        QVERIFY(w.ListAD->items().contains(QStringLiteral("#neu#")));
        if (kind != QLatin1String("folder")) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(readAll(path), QByteArray("#alt#\r\n"));
        }
        // The code still acts in this run.
        w.chkTest[0]->setValue(1);
        w.Text7->setText(QStringLiteral("#neu#"));
        QCOMPARE(printer().jobs.size(), 1);
    }

    void openUsesTheTextEditor()
    {
        Gast1 &w = shown();
        emit w.Label17->Click();
        const auto &starts = m_env->shellOpen.shell.starts;
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts[0].arguments, QStringList{programPath(QStringLiteral("Kaco.txt"))});
        QVERIFY(QFile::exists(programPath(QStringLiteral("Kaco.txt"))));
    }

    // ---- the panel

    void panelOpensAndClosesByItsTicks()
    {
        TALVEK_NR_ONLY();
        Gast1 &w = shown();
        MenuItem *bell = w.menuItem(QStringLiteral("KlingelSignal1"));
        MenuItem *print = w.menuItem(QStringLiteral("druckcode"));
        QTest::keyClick(w.TextS, Qt::Key_F9);
        QCOMPARE(w.Frame3->y(), twips(720));
        QVERIFY(bell->isChecked());
        QVERIFY(w.Combo3->hasFocus());
        QVERIFY(w.Command21->isVisible());
        QTest::keyClick(w.Combo3, Qt::Key_F9);
        QCOMPARE(w.Frame3->y(), twips(3880));
        QVERIFY(!bell->isChecked());
        QVERIFY(w.TextS->hasFocus());
        // Ctrl+F9: the print code; "zu" hidden, "ZU" there.
        QTest::keyClick(w.TextS, Qt::Key_F9, Qt::ControlModifier);
        QCOMPARE(w.Frame3->y(), twips(720));
        QVERIFY(print->isChecked());
        QVERIFY(w.Combo4->hasFocus());
        QVERIFY(w.Command21->isHidden());
        QVERIFY(w.Command30->isVisible());
        // The other entry opens the open panel: both ticked; "ZU" closes and clears both.
        bell->press();
        QVERIFY(bell->isChecked() && print->isChecked());
        QCOMPARE(w.Frame3->y(), twips(720));
        w.Command30->press();
        QCOMPARE(w.Frame3->y(), twips(3880));
        QVERIFY(!bell->isChecked() && !print->isChecked());
        QVERIFY(w.TextS->hasFocus());
    }

    void takingCodesOver()
    {
        Gast1 &w = shown();
        // Enter in Combo3: the code into the send field, the panel closes.
        w.KlingelCode->press();
        QCOMPARE(w.Frame3->y(), twips(panel().openTop));
        w.Combo3->setText(QStringLiteral("#glocke#"));
        QTest::keyClick(w.Combo3, Qt::Key_Return);
        QCOMPARE(w.TextS->text(), QStringLiteral("#glocke#"));
        QCOMPARE(w.TextS->cursorPosition(), 8);
        QCOMPARE(w.Frame3->y(), twips(panel().closedTop));
        QVERIFY(w.TextS->hasFocus());
        QCOMPARE(w.Text9->text(), QStringLiteral("#dingdong#")); // taken over, not chosen
        // "^&übernehme^" does the same by "zu".
        w.KlingelCode->press();
        w.Combo3->setText(QStringLiteral("#bim#"));
        w.Command22->press();
        QCOMPARE(w.TextS->text(), QStringLiteral("#bim#"));
        QCOMPARE(w.Frame3->y(), twips(panel().closedTop));
        QVERIFY(!w.KlingelCode->isChecked());
        QVERIFY(w.TextS->hasFocus());
        if (contact::contactVariant().printCodes()) {
            // The print code: the panel stays open.
            w.Ausdruckcode->press();
            w.Command26->press();
            QCOMPARE(w.TextS->text(), QStringLiteral("#ausdrucken#"));
            QCOMPARE(w.Frame3->y(), twips(panel().openTop));
        } else {
            w.KlingelCode->press();
        }
        // The focus relay hands on to "< laden..." (Talvek-OT: back to the code box).
        w.Command23->setFocus();
        QWidget *target = w.Frame3->findChild<QWidget *>(panel().relayTarget);
        QVERIFY(target && target->hasFocus());
        QCOMPARE(backColor(target), bgr(0x0080FFFF));
        QVERIFY(m_help->shown.contains(Control::of(target)->help()));
    }

    void bellWithoutSessionOrWritableFile()
    {
        Gast1 &w = shown();
        // No session, no address: the message file is written all the same, the upload says
        // what is missing.
        w.Klingelton->press();
        QCOMPARE(readAll(programPath(QStringLiteral("Gast.txt"))), QByteArray("#dingdong#\r\n"));
        QCOMPARE(boxes(), QStringList{contact::kNoAddress});
        // A message file that cannot be written: the old message does not go out as the ring.
        m_env->dialogs.d.boxes.clear();
        QVERIFY(QFile::remove(programPath(QStringLiteral("Gast.txt"))));
        QVERIFY(QDir().mkpath(programPath(QStringLiteral("Gast.txt"))));
        int uploads = 0;
        connect(&w.sender(), &contact::ContactSender::uploadFinished, this, [&uploads] { ++uploads; });
        QTest::mouseClick(w.KL1, Qt::LeftButton);
        QCOMPARE(boxes(), QStringList{contact::kWriteProtected});
        QCOMPARE(uploads, 0);
        QCOMPARE(w.List3->items(), QStringList{"#dingdong#"}); // the mouse began a new message
        QVERIFY(m_help->shown.contains(QStringLiteral(" Klingelsignal abschicken an ausgewählte Adresse!")));
    }

    void doorbellWindowByHand()
    {
        Gast1 &w = shown();
        QVERIFY(!isLoaded<Klingel2>());
        w.Command20->press();
        QVERIFY(doorbellShown());
        form<Klingel2>().unload();
        QTest::keyClick(w.TextS, Qt::Key_F12);
        QVERIFY(doorbellShown());
    }

    // ---- against the local message server

    void ringsByMouseAndByMenu_data()
    {
        QTest::addColumn<bool>("mouse");
        QTest::addColumn<QByteArray>("second"); // the server's file after the second ring
        QTest::addColumn<int>("rings");         // rings at the reader of that number
        QTest::newRow("two mouse rings") << true << QByteArray("#dingdong#\r\n") << 1;
        QTest::newRow("two menu rings") << false << QByteArray("#dingdong#\r\n#dingdong#\r\n") << 2;
    }
    void ringsByMouseAndByMenu()
    {
        QFETCH(bool, mouse);
        QFETCH(QByteArray, second);
        QFETCH(int, rings);
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(server.settings.save(net::settingsFilePath()));
        Gast1 &w = shown();
        countRings();
        const QString address = QStringLiteral("ring-%1-%2").arg(QCoreApplication::applicationPid()).arg(mouse);
        connectTo(w, address);
        if (QTest::currentTestFailed())
            return;
        int uploads = 0;
        connect(&w.sender(), &contact::ContactSender::uploadFinished, this, [&uploads] { ++uploads; });
        const auto ringOnce = [&] {
            if (mouse)
                QTest::mouseClick(w.KL1, Qt::LeftButton);
            else
                QTest::keyClick(w.TextS, Qt::Key_K, Qt::ControlModifier);
        };
        ringOnce();
        QTRY_COMPARE_WITH_TIMEOUT(uploads, 1, 20000);
        QCOMPARE(readAll(onServer(address)), testing::LocalServer::storedAsText("#dingdong#\r\n"));
        pollOnce(w);
        QCOMPARE(m_rings, 1);
        ringOnce();
        QTRY_COMPARE_WITH_TIMEOUT(uploads, 2, 20000);
        QCOMPARE(readAll(onServer(address)), testing::LocalServer::storedAsText(second));
        pollOnce(w);
        pollOnce(w);
        QCOMPARE(m_rings, rings);
        QVERIFY(doorbellShown());
        QCOMPARE(readAll(programPath(QStringLiteral("Gast.txt"))), second);
    }

    // The print code in a received text: Talvek-NR prints it once while automatic printing
    // is on; Talvek-OT never prints, reads no option and writes no print file, and the text
    // is spoken as any other.
    void printCodeFromTheServer_data()
    {
        QTest::addColumn<bool>("optionOn"); // druckoption.txt holds 1 before the start
        QTest::addColumn<int>("jobs");
        const bool nr = !test::variantUnderTest().speakOnly;
        QTest::newRow("automatic printing on") << true << (nr ? 1 : 0);
        QTest::newRow("no option file") << false << 0;
    }
    void printCodeFromTheServer()
    {
        QFETCH(bool, optionOn);
        QFETCH(int, jobs);
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(server.settings.save(net::settingsFilePath()));
        const QString option = programPath(QStringLiteral("druckoption.txt"));
        if (optionOn)
            QVERIFY(writeFile(option, "1\r\n"));
        Gast1 &w = shown();
        int spoken = 0;
        connect(w.WebBrowser1, &pages::PageHost::elementClicked, this, [&spoken](const QString &e) {
            spoken += e.compare(QStringLiteral("user1"), Qt::CaseInsensitive) == 0;
        });
        if (contact::contactVariant().printCodes())
            QCOMPARE(w.chkTest[0]->value(), optionOn ? 1 : 0);
        const QString address = QStringLiteral("druck-%1-%2").arg(QCoreApplication::applicationPid()).arg(optionOn);
        connectTo(w, address);
        if (QTest::currentTestFailed())
            return;
        w.TextS->setText(QStringLiteral("Bitte #ausdrucken# Danke"));
        QTest::keyClick(w.TextS, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(readAll(onServer(address)),
                                  testing::LocalServer::storedAsText("Bitte #ausdrucken# Danke\r\n"), 20000);
        for (int i = 0; i < 4; ++i)
            pollOnce(w);
        QCOMPARE(w.Text7->text().trimmed(), QStringLiteral("Bitte #ausdrucken# Danke"));
        QCOMPARE(printer().jobs.size(), jobs);
        if (jobs)
            QVERIFY(collapsed(test::pdfText(printer().jobs[0].pdf)).contains(QStringLiteral("Bitte #ausdrucken# Danke")));
        else
            QCOMPARE(printer().attempts, 0);
        QCOMPARE(spoken, w.Check3 ? int(w.Check3->value() == 1) : 1);
        QCOMPARE(readAll(option), optionOn ? QByteArray("1\r\n") : QByteArray());
        QCOMPARE(QFile::exists(option), optionOn);
        QVERIFY(!QFile::exists(programPath(QStringLiteral("AD.txt"))));
        QVERIFY(!doorbellShown());
        QVERIFY(w.receiver().isRunning());
        QVERIFY(boxes().isEmpty());
    }

    // A printer that fails in the middle of the job (its pages cannot be written: a
    // read-only folder, or one that fills up) or is not there, while a message with the
    // print code comes in: the message is stored and shown all the same, the hint window
    // says the job failed (spoken only for "ausdrucken", which the user asked for), the
    // reading goes on, no message box holds the window and no half job is left behind.
    void failingPrinterLosesNoMessage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("hint");
        const QString failed = QStringLiteral("Der Druck ist fehlgeschlagen. Die Nachricht ist gespeichert.");
        QTest::newRow("read-only folder") << "read-only" << failed;
        QTest::newRow("folder fills up") << "full" << failed;
        QTest::newRow("no printer") << "none" << "Kein Drucker gefunden. Die Nachricht ist gespeichert.";
    }
    void failingPrinterLosesNoMessage()
    {
        TALVEK_NR_ONLY();
        QFETCH(QString, fault);
        QFETCH(QString, hint);
        std::unique_ptr<test::TmpfsMount> folder;
        if (fault == QLatin1String("none")) {
            printer().outcome = PrintOutcome::NoPrinter;
        } else {
            folder = std::make_unique<test::TmpfsMount>(
                QStringLiteral("size=8k"), fault == QLatin1String("full") ? test::TmpfsMount::Writable
                                                                          : test::TmpfsMount::ReadOnly);
            if (!folder->mounted())
                QSKIP("cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN)");
            printer().into = folder->path();
        }
        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(server.settings.save(net::settingsFilePath()));
        QVERIFY(writeFile(programPath(QStringLiteral("druckoption.txt")), "1\r\n"));
        Gast1 &w = shown();
        QCOMPARE(w.chkTest[0]->value(), 1);
        const QString address = QStringLiteral("drucker-%1-%2").arg(QCoreApplication::applicationPid()).arg(fault);
        connectTo(w, address);
        if (QTest::currentTestFailed())
            return;
        QStringList lines{QStringLiteral("Bitte #ausdrucken# Danke")};
        for (int i = 1; i <= 120; ++i)
            lines << QStringLiteral("Zeile %1 der Nachricht").arg(i);
        QVERIFY(writeFile(onServer(address), lines.join(QStringLiteral("\r\n")).toLatin1()));
        const int spokenHints = m_help->spoken;
        for (int i = 0; i < 3; ++i)
            pollOnce(w);
        QVERIFY(w.Text7->text().startsWith(QStringLiteral("Bitte #ausdrucken# Danke")));
        QVERIFY(readAll(programPath(contact::kStoreFileName)).contains("Zeile 120 der Nachricht"));
        QCOMPARE(printer().attempts, 1); // once: the same text again is no new message
        QVERIFY(printer().jobs.isEmpty());
        QVERIFY(m_help->shown.contains(hint));
        QCOMPARE(m_help->spoken, spokenHints);
        QVERIFY(w.receiver().isRunning());
        if (folder)
            QCOMPARE(QDir(folder->path()).entryList(QDir::Files), QStringList());

        m_help->shown.clear();
        w.Command27->press();
        QCOMPARE(printer().attempts, 2);
        QCOMPARE(m_help->shown, QStringList{hint});
        QCOMPARE(m_help->spoken, spokenHints + 1);
        QVERIFY(boxes().isEmpty());
        QVERIFY(isLoaded<Gast1>());
    }

    // The real printer on a print server of the test's own, one raw queue: a queue that
    // takes the job prints it; a stopped queue holds it until it is started again (nothing
    // lost, nothing to say); a queue that takes no jobs refuses it, and a job that cannot
    // be written whole (the temporary folder fills up) never goes to the server: both are
    // failed jobs the hint window names, not printed ones. Jobs go in the order given.
    void realPrinterQueues_data()
    {
        QTest::addColumn<int>("queue");
        QTest::addColumn<bool>("fullTemp");
        QTest::addColumn<bool>("taken");
        QTest::newRow("idle") << int(test::CupsServer::Idle) << false << true;
        QTest::newRow("stopped") << int(test::CupsServer::Stopped) << false << true;
        QTest::newRow("refusing jobs") << int(test::CupsServer::Refusing) << false << false;
        QTest::newRow("temporary folder fills up") << int(test::CupsServer::Idle) << true << false;
    }
    void realPrinterQueues()
    {
        TALVEK_NR_ONLY();
        QFETCH(int, queue);
        QFETCH(bool, fullTemp);
        QFETCH(bool, taken);
        std::unique_ptr<test::TmpfsMount> temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        const auto restoreTemp = qScopeGuard([&] { qputenv("TMPDIR", oldTemp); });
        test::CupsServer cups;
        cups.addRawPrinter(QStringLiteral("Drucker"), test::CupsServer::Queue(queue));
        const QString why = cups.start();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        // The print client keeps the server it asked first: each row names its own.
        qputenv("CUPS_SERVER", cups.socketPath().toUtf8());
        cupsSetServer(cups.socketPath().toUtf8().constData());
        if (fullTemp) {
            temp = std::make_unique<test::TmpfsMount>(QStringLiteral("size=8k"));
            if (!temp->mounted())
                QSKIP("cannot mount a tmpfs here (needs root with CAP_SYS_ADMIN)");
            qputenv("TMPDIR", temp->path().toUtf8());
        }
        SeamInstall<Printer> real(&Printer::real());
        Gast1 &w = shown();
        const int spokenHints = m_help->spoken;
        // Two jobs one right after the other: they go in the order given.
        w.Text7->setText(QStringLiteral("Erste Zeile\r\nZweite Zeile"));
        w.Command27->press();
        w.Text7->setText(QStringLiteral("Dritte Zeile"));
        w.Command27->press();
        const QString failed = QStringLiteral("Der Druck ist fehlgeschlagen. Die Nachricht ist gespeichert.");
        QTRY_COMPARE_WITH_TIMEOUT(runningPrints(), 0, 20000);
        if (taken) {
            QTRY_COMPARE(cups.spooledDocuments().size(), 2);
            QVERIFY(collapsed(test::pdfText(cups.spooledDocuments()[0])).contains(QStringLiteral("Zweite Zeile")));
            QVERIFY(collapsed(test::pdfText(cups.spooledDocuments()[1])).contains(QStringLiteral("Dritte Zeile")));
            QVERIFY(!m_help->shown.contains(failed));
            QCOMPARE(m_help->spoken, spokenHints);
        } else {
            QCOMPARE(cups.spooledDocuments(), QStringList());
            QCOMPARE(m_help->shown.count(failed), 2);
            QCOMPARE(m_help->spoken, spokenHints + 2);
        }
        if (temp)
            QCOMPARE(QDir(temp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(boxes().isEmpty());
    }

    // A print server that takes the connection and never answers, one that is not there
    // (a stopped print server: nobody listens at its port) and one that hangs up in the
    // middle of a request: while the job is out the window goes on at its usual pace and a
    // second message is stored, shown and spoken; the job then ends as a failed print
    // does, in the hint window (spoken for "ausdrucken"), and the messages stay stored.
    // The window's largest stand-still during a job is measured in
    // bench/print/bench_print_pace.cpp, not asserted here.
    void printServerFaultsLeaveTheWindowFree_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("hint");
        const QString failed = QStringLiteral("Der Druck ist fehlgeschlagen. Die Nachricht ist gespeichert.");
        QTest::newRow("silent") << "silent" << failed;
        QTest::newRow("stopped") << "stopped"
                                 << "Kein Drucker gefunden. Die Nachricht ist gespeichert.";
        QTest::newRow("hangs up") << "hangs up" << failed;
    }
    void printServerFaultsLeaveTheWindowFree()
    {
        TALVEK_NR_ONLY();
        QFETCH(QString, kind);
        QFETCH(QString, hint);
        std::unique_ptr<test::BrokenPrintServer> broken;
        int port = 0;
        if (kind == QLatin1String("stopped")) {
            port = test::freeLoopbackPort();
            QVERIFY(port != 0);
        } else {
            broken = std::make_unique<test::BrokenPrintServer>(
                kind == QLatin1String("silent") ? test::BrokenPrintServer::Silent : test::BrokenPrintServer::HangsUp);
            port = broken->port();
        }
        const QByteArray oldServer = qgetenv("CUPS_SERVER");
        const int oldLimit = printTimeLimit();
        const auto restore = qScopeGuard([&] {
            qputenv("CUPS_SERVER", oldServer);
            setPrintTimeLimit(oldLimit);
        });
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(port));
        setPrintTimeLimit(3000);
        SeamInstall<Printer> real(&Printer::real());

        QString error;
        QVERIFY2(server.ensure(&error), qPrintable(error));
        QVERIFY(server.settings.save(net::settingsFilePath()));
        QVERIFY(writeFile(programPath(QStringLiteral("druckoption.txt")), "1\r\n"));
        Gast1 &w = shown();
        int spoken = 0;
        connect(w.WebBrowser1, &pages::PageHost::elementClicked, this, [&spoken](const QString &e) {
            spoken += e.compare(QStringLiteral("user1"), Qt::CaseInsensitive) == 0;
        });
        const QString address =
            QStringLiteral("druckserver-%1-%2").arg(QCoreApplication::applicationPid()).arg(QString(kind).remove(u' '));
        connectTo(w, address);
        if (QTest::currentTestFailed())
            return;

        // The window thread's loop: its turns while a job is out. A silent server holds
        // each job for its whole time limit, in which a window that waited on the server
        // would get a turn or two after the wait, at most.
        int turnsWhileOut = 0;
        QTimer pace;
        pace.setInterval(5);
        connect(&pace, &QTimer::timeout, this, [&turnsWhileOut] { turnsWhileOut += runningPrints() > 0; });
        pace.start();

        const int spokenHints = m_help->spoken;
        QVERIFY(writeFile(onServer(address), "Erste #ausdrucken# Nachricht"));
        pollOnce(w);
        QCOMPARE(w.Text7->text(), QStringLiteral("Erste #ausdrucken# Nachricht"));
        const bool stillOut = runningPrints() == 1; // a server that is gone or hangs up fails at once
        QVERIFY(writeFile(onServer(address), "Zweite Nachricht"));
        pollOnce(w);
        QCOMPARE(w.Text7->text(), QStringLiteral("Zweite Nachricht"));
        QVERIFY(readAll(programPath(contact::kStoreFileName)).contains("Zweite Nachricht"));
        QCOMPARE(spoken, 2); // each message spoken when it came
        QCOMPARE(m_env->speech.service.texts().value(1), QStringLiteral("Zweite Nachricht"));
        if (kind == QLatin1String("silent"))
            QVERIFY2(stillOut, "the job was over before the second message came");
        QTRY_COMPARE_WITH_TIMEOUT(runningPrints(), 0, 20000);
        QVERIFY(m_help->shown.contains(hint));
        QCOMPARE(m_help->spoken, spokenHints); // an automatic job does not speak over the reading

        m_help->shown.clear();
        w.Command27->press(); // "ausdrucken"
        QTRY_COMPARE_WITH_TIMEOUT(runningPrints(), 0, 20000);
        QCOMPARE(m_help->shown, QStringList{hint});
        QCOMPARE(m_help->spoken, spokenHints + 1);
        pace.stop();
        if (kind == QLatin1String("silent"))
            QVERIFY2(turnsWhileOut > 20, qPrintable(QStringLiteral("%1 turns while the jobs were out").arg(turnsWhileOut)));
        if (broken)
            QVERIFY(broken->connections() > 0);
        QVERIFY(readAll(programPath(contact::kStoreFileName)).contains("Zweite Nachricht"));
        QVERIFY(boxes().isEmpty());
        QVERIFY(w.receiver().isRunning());
    }

    // The program's end in the middle of a job at a silent print server: the job is broken
    // off and the worker ends in a moment (a worker that does not end says so), no outcome
    // comes afterwards, and a later job starts the worker afresh.
    void printCutAtTheEnd()
    {
        TALVEK_NR_ONLY();
        test::BrokenPrintServer silent(test::BrokenPrintServer::Silent);
        const QByteArray oldServer = qgetenv("CUPS_SERVER");
        const auto restore = qScopeGuard([&] { qputenv("CUPS_SERVER", oldServer); });
        qputenv("CUPS_SERVER", QByteArray("127.0.0.1:") + QByteArray::number(silent.port()));
        SeamInstall<Printer> real(&Printer::real());
        QTest::failOnWarning(QRegularExpression(QStringLiteral("print worker did not end")));
        Gast1 &w = shown();
        w.Text7->setText(QStringLiteral("Ein Brief"));
        w.Command27->press();
        QCOMPARE(runningPrints(), 1);
        QTRY_VERIFY(silent.connections() > 0);
        shutDownPrinting();
        QCOMPARE(runningPrints(), 0);
        m_help->shown.clear();
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(m_help->shown, QStringList());

        bool over = false;
        startPrintPage({}, QStringLiteral("danach"), nullptr, [&](PrintOutcome) { over = true; });
        QCOMPARE(runningPrints(), 1);
        shutDownPrinting();
        QVERIFY(!over);
    }

    // Talvek-OT's panel, opened and closed by its menu entry (F9), by a double click on it
    // and by its "zu", which is always there.
    void speakOnlyPanelToggles_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("F9") << "F9";
        QTest::newRow("menu entry") << "menu";
        QTest::newRow("double click") << "double click";
        QTest::newRow("zu") << "zu";
    }
    void speakOnlyPanelToggles()
    {
        TALVEK_OT_ONLY();
        QFETCH(QString, way);
        Gast1 &w = shown();
        const auto toggle = [&] {
            if (way == QLatin1String("F9"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
            else if (way == QLatin1String("menu"))
                w.KlingelCode->press();
            else if (way == QLatin1String("double click"))
                QTest::mouseDClick(w.Frame3, Qt::LeftButton, {}, QPoint(w.Frame3->width() - 3, 3));
            else
                w.Command21->press();
        };
        const auto closed = [&] {
            QCOMPARE(w.Frame3->y(), twips(2880));
            QVERIFY(!w.KlingelCode->isChecked());
            QVERIFY(w.TextS->hasFocus());
            QVERIFY(!w.clientArea()->rect().intersects(w.Frame3->geometry()));
        };
        if (way == QLatin1String("zu"))
            w.KlingelCode->press(); // "zu" lies in the panel
        else {
            w.TextS->setFocus();
            toggle();
        }
        QCOMPARE(w.Frame3->y(), twips(1680));
        QVERIFY(w.KlingelCode->isChecked());
        QVERIFY(w.Combo3->hasFocus());
        QVERIFY(w.Command21->isVisible());
        QVERIFY(w.clientArea()->rect().contains(w.Frame3->geometry())); // whole, over the photo row
        toggle();
        closed();
        QVERIFY(!w.Command21->isHidden());
        // "zu" losing the focus leads into the send field.
        w.KlingelCode->press();
        w.Command21->setFocus();
        QCOMPARE(backColor(w.Command21), bgr(0x0080FFFF));
        w.ladeKC->setFocus();
        QVERIFY(w.TextS->hasFocus());
        QCOMPARE(backColor(w.Command21), colors::White);
    }

    // The pointer over Talvek-OT's panel and over "&Menü öffnen" puts their sentences into
    // the hint window; the code box has its own on focus.
    void speakOnlyHelpSentences()
    {
        TALVEK_OT_ONLY();
        Gast1 &w = shown();
        w.menuezu->press();
        m_help->shown.clear();
        hover(w.Menuee);
        QCOMPARE(m_help->shown, QStringList{" Menü öffnen! [Alt+M]"});
        w.KlingelCode->press();
        QCOMPARE(m_help->shown.last(),
                 QStringLiteral(" Standardmäßig wird der Code #dingdong# benutzt. Ein Wort oder ein Text, mit einem "
                                "Rautezeichen [#] am Anfang und Ende wird nicht vorgelesen."));
        hover(w.Frame3, QPoint(w.Frame3->width() - 3, 3));
        QCOMPARE(m_help->shown.last(),
                 QStringLiteral("Ein Wort oder ein Text, mit einem Rautezeichen [#] am Anfang und Ende wird nicht "
                                "vorgelesen.Ihr Klingel-Signal-Code sollte sich innerhalb ihres verschicktem Textes "
                                "befinden."));
        QCOMPARE(backColor(w.Combo3), colors::White);
    }
};

QTEST_MAIN(TestContactCodes)
#include "test_contact_codes.moc"
