// The Morse window's letter on the virtual clock (offscreen): the letter area's buttons,
// words inserted from the collected text, reading the letter aloud, the letterhead file,
// and the printed page (the test printer prints to PDF, read back with pdftotext; one
// print goes through the real printer seam against a CUPS server of the test's own).
#include "tests/support/FileBytes.h"
#include "tests/support/CupsServer.h"
#include "tests/support/PdfText.h"
#include "tests/support/WindowTest.h"
#include "tests/morse/MorseTests.h"

#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "morse/Letterhead.h"
#include "morse/morse.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QPainter>
#include <QTextCursor>
#include <QtTest>

#include <sys/stat.h>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;

namespace {

// The full message text of the letterhead box. The tests compare it exactly, so a change of
// wording in the window has to be repeated here.
const QString kNoLetterhead = QStringLiteral("Sie müssen zuerst Ihren Briefkopf abspeichern!");

QByteArray fileBytes(const QString &path) { return test::readBytes(path, "<missing>"); }

bool writeFile(const QString &path, const QByteArray &bytes) { return test::writeRaw(path, bytes); }

// textCursor() hands out a copy, so the moved cursor has to be set back or the caret stays where
// it was. setPosition() without KeepAnchor also drops any selection, so the next insertion
// replaces nothing.
void setCaret(QPlainTextEdit *t, int pos)
{
    QTextCursor c = t->textCursor();
    c.setPosition(pos);
    t->setTextCursor(c);
}

// Reduces a colour to its "#rrggbb" name, so that alpha plays no part in a comparison and a
// failure prints readable values. The argument is already an ordinary QRgb; callers holding a form
// colour pass it through bgr() first.
QString bgrName(QRgb c) { return QColor(c).name(); }

} // namespace

// Each test presses the window's own controls and then checks the controls, the program folder and
// what the doubles in m_env recorded: printer, speech, sound, message boxes and pointer. Delays
// pass only through advance(), which lets a test look one millisecond before a deadline and again
// exactly on it.
class TestMorseLetter : public test::MorseTest<> {
    Q_OBJECT

    TestPrinter &printer() { return m_env->printer.printer; }
    QString letterheadFile() const { return files::programFile(QStringLiteral("briefkopf1.txt")); }

    // The window shown and active, nothing recorded yet.
    MorseWindow &ready()
    {
        MorseWindow &m = test::showActive<MorseWindow>();
        // The hub is created before the recordings are cleared, so nothing that the two windows
        // cause while opening counts in a test. Pointer places and print attempts are not cleared
        // here; a test that counts pointer places clears them itself.
        form<shell::Form3>(); // the hub with its speech page
        m_env->speech.service.records.clear();
        m_env->sound.player.played.clear();
        m_env->dialogs.d.boxes.clear();
        return m;
    }

private slots:
    // Qt Test calls init() and cleanup() around every test function and around every data row, so
    // rows do not share a started window test.
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    void openAndCloseTheLetter()
    {
        // Follows the two ways out of the letter. Option1[1] is the mode that opening the letter
        // selects: zutext leaves it on, while bzu goes back to Option1[0]. The two also end at
        // different heights, 4860 and 4845.
        MorseWindow &m = ready();
        QCOMPARE(m.Frame5Brief->y(), twips(5400));
        m.brief->press();
        QCOMPARE(m.outerHeight(), 8235);
        QVERIFY(m.Option1[1]->value());
        QVERIFY(m.Text7->hasFocus());
        m.Text7->setText(QStringLiteral("Lieber Hans"));

        // The letter area's own "zu": lower window, the opener has the focus, the mode stays.
        m_env->pointer.pointer.places.clear();
        m.zutext->press();
        QCOMPARE(m.outerHeight(), 4860);
        QVERIFY(m.brief->hasFocus());
        QVERIFY(m.Option1[1]->value());
        // The recorded places were emptied just before the press, so the single entry comes from
        // closing the letter area.
        QCOMPARE(m_env->pointer.pointer.places.size(), 1);

        // The main window's "zu": back to reading aloud; the letter text stays.
        m.brief->press();
        m.bzu->press();
        QCOMPARE(m.outerHeight(), 4845);
        QVERIFY(m.Option1[0]->value());
        QCOMPARE(m.Text7->text(), QStringLiteral("Lieber Hans"));

        // Timer22 (armed by the new-letter command words) empties the letter after 2500 ms.
        m.Timer22->setEnabled(true);
        m.Timer22->setInterval(2500);
        // 2499 and then 1 bracket the 2500 ms: the text must survive the first step and be gone
        // after the second. The timer must also switch itself off, or it would empty a later
        // letter again.
        advance(2499);
        QCOMPARE(m.Text7->text(), QStringLiteral("Lieber Hans"));
        advance(1);
        QCOMPARE(m.Text7->text(), QString());
        QVERIFY(!m.Timer22->isEnabled());
    }

    void editingButtons_data()
    {
        // Each row gives a button's name, the caret before the press, and the text and caret
        // expected after it. In the starting text position 2 is the end of the first line, 3 the
        // start of the second and 6 the end of the letter.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caretAfter");
        // The letter "ab" CR LF "cde"; caret positions count the line break as one.
        QTest::newRow("Zeile") << "briefenter" << 1 << "a\r\nb\r\ncde" << 2;
        // The two characters come from the clipboard, which the test fills with "XY". Pasted at 4,
        // between "c" and "d", they push the caret to 6.
        QTest::newRow("Einfügen") << "einfuegen" << 4 << "ab\r\ncXYde" << 6;
        QTest::newRow("Zeilenende") << "endetexBrie" << 3 << "ab\r\ncde" << 6;
        QTest::newRow("Rechts-Entfern") << "entfern" << 1 << "a\r\ncde" << 1;
        // At the end of a line the character to the right is the line break. It goes as a whole,
        // CR and LF together, and the two lines join to "abcde".
        QTest::newRow("Rechts-Entfern am Zeilenende") << "entfern" << 2 << "abcde" << 2;
        QTest::newRow("Links-Entfern") << "textrueck" << 1 << "b\r\ncde" << 0;
        QTest::newRow("Links-Entfern am Anfang") << "textrueck" << 0 << "ab\r\ncde" << 0;
        QTest::newRow("Leerzeichen") << "LEERBRIEF" << 4 << "ab\r\nc de" << 5;
        QTest::newRow("< links") << "links" << 4 << "ab\r\ncde" << 3;
        QTest::newRow("rechts >") << "rechts" << 4 << "ab\r\ncde" << 5;
        // Moving up or down keeps the column: 4 is column 1 of the second line and 1 is column 1
        // of the first, so this row and the next are each other's reverse.
        QTest::newRow("^ hoch") << "hochT" << 4 << "ab\r\ncde" << 1;
        QTest::newRow("v runter") << "runterT" << 1 << "ab\r\ncde" << 4;
        QTest::newRow("Clear") << "loeschText" << 4 << "" << 0;
    }
    void editingButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, caret);
        QFETCH(QString, text);
        QFETCH(int, caretAfter);
        MorseWindow &m = ready();
        m.brief->press();
        QApplication::clipboard()->setText(QStringLiteral("XY"));
        m.Text7->setText(QStringLiteral("ab\r\ncde"));
        // Focus is put on another control first. Otherwise the focus check at the end could pass
        // without the button having given the focus back to the letter.
        m.mausLR->setFocus();
        setCaret(m.Text7, caret);
        // The control is looked up by the name in the data row, so that name must match the
        // window's control name exactly.
        m.control<CommandButton>(button)->press();
        QCOMPARE(m.Text7->text(), text);
        QCOMPARE(m.Text7->textCursor().position(), caretAfter);
        // The clearing button is left out of the focus check only; its text and caret are compared
        // like the others.
        if (button != QLatin1String("loeschText"))
            QVERIFY(m.Text7->hasFocus());
    }

    void wordsReachTheLetterAtItsCaret()
    {
        MorseWindow &m = ready();
        m.brief->press();
        m.Text7->setText(QStringLiteral("AB"));
        setCaret(m.Text7, 1);
        // Line breaks and blank runs become one blank; markup characters are text.
        m.Label4->setCaption(QStringLiteral("w1\r\n  w2\r\n<b>&amp;\r\n"));
        // The press fills the clipboard at once, but the letter changes only 2000 ms later. The
        // line break at the end of the caption leaves no blank behind, and the separating blank
        // before the words appears in the letter, not on the clipboard.
        m.textuebertragen->press();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("w1 w2 <b>&amp;"));
        advance(1999);
        QCOMPARE(m.Text7->text(), QStringLiteral("AB"));
        advance(1);
        QCOMPARE(m.Text7->text(), QStringLiteral("A w1 w2 <b>&amp;B"));
        QVERIFY(!m.Timer18->isEnabled());
        // A second transfer pastes the same words again, after one blank: the collected
        // text is not used up.
        m.textuebertragen->press();
        advance(2000);
        // After the first paste the caret stands behind the inserted words, before the "B", so the
        // second copy lands there and not at the old position 1.
        QCOMPARE(m.Text7->text(), QStringLiteral("A w1 w2 <b>&amp; w1 w2 <b>&amp;B"));
        QCOMPARE(m.Label4->caption(), QStringLiteral("w1\r\n  w2\r\n<b>&amp;\r\n"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("w1 w2 <b>&amp;"));
        // A long further wait shows that the timer fires once per transfer and does not go on
        // pasting.
        advance(10000);
        QCOMPARE(m.Text7->text(), QStringLiteral("A w1 w2 <b>&amp; w1 w2 <b>&amp;B"));

        // Two insertions within the delay: the later text is pasted, once.
        m.Text7->setText(QString());
        m.insertIntoLetter(QStringLiteral("eins"));
        // The first insertion would be due at 2000 ms. The second comes at 1000 ms and starts the
        // wait anew, so the letter is still empty at 2999 ms and receives only the later text at
        // 3000 ms. The leading blank is added even to an empty letter.
        advance(1000);
        m.insertIntoLetter(QStringLiteral("zwei\r\ndrei"));
        advance(1999);
        QCOMPARE(m.Text7->text(), QString());
        advance(1);
        QCOMPARE(m.Text7->text(), QStringLiteral(" zwei drei"));
    }

    void aDruckInsertsThenPrints()
    {
        MorseWindow &m = ready();
        m.brief->press();
        m.briefkopf->setText(QStringLiteral("Anna Muster\r\nLindenweg 3\r\n"));
        m.Text7->setText(QStringLiteral("Hallo"));
        setCaret(m.Text7, 5);
        m.List1->addItem(QStringLiteral("w1"));
        m.List1->addItem(QStringLiteral("w2"));
        m.Label4->setCaption(QStringLiteral("w1\r\nw2\r\n"));

        // One press starts two waits: 2000 ms until the words are inserted and 5000 ms until the
        // page is printed. The insertion is the shorter one, so the printed letter already
        // contains the words.
        m.druckL1->press();
        advance(2000);
        QCOMPARE(m.Text7->text(), QStringLiteral("Hallo w1 w2"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("w1 w2"));
        // A second press within the wait starts it again: one print, 5000 ms later.
        m.druckL1->press();
        // Counted from the first press, the second comes at 2000 ms. Its words are inserted at
        // 4000 ms and the page prints at 7000 ms. Had the first wait gone on, a print attempt
        // would already show at 5000 ms.
        advance(4999);
        QCOMPARE(printer().attempts, 0);
        advance(1);
        QCOMPARE(printer().jobs.size(), 1);
        QCOMPARE(m.Text7->text(), QStringLiteral("Hallo w1 w2 w1 w2"));
        QCOMPARE(cues(), QStringList{"ausdrucken"});
        // Text8 holds what is printed: the letterhead directly followed by the letter. Here the
        // letterhead ends with a line break, so the letter starts on a line of its own.
        QCOMPARE(m.Text8->text(), QStringLiteral("Anna Muster\r\nLindenweg 3\r\nHallo w1 w2 w1 w2"));
        const QString pdf = test::pdfText(printer().jobs[0].pdf);
        QVERIFY2(!pdf.isNull(), "pdftotext");
        const qsizetype head = pdf.indexOf(QStringLiteral("Anna Muster"));
        const qsizetype street = pdf.indexOf(QStringLiteral("Lindenweg 3"));
        const qsizetype letter = pdf.indexOf(QStringLiteral("Hallo w1 w2 w1 w2"));
        // indexOf() gives -1 for a missing text, so a found head together with the rising order
        // also proves that the street and the letter are on the page.
        QVERIFY2(head >= 0 && head < street && street < letter, qPrintable(pdf));
        QVERIFY(boxes().isEmpty());
        advance(10000);
        QCOMPARE(printer().attempts, 1);
    }

    void printedPage()
    {
        MorseWindow &m = ready();
        // A letterhead without a line break at its end runs into the letter's first line.
        m.briefkopf->setText(QStringLiteral("Kopf"));
        m.Text7->setText(QStringLiteral("Brief mit Umlauten: äöü ß"));
        m.textausdruck->press();
        QCOMPARE(printer().jobs.size(), 1);
        QString pdf = test::pdfText(printer().jobs[0].pdf);
        QVERIFY2(pdf.contains(QStringLiteral("KopfBrief mit Umlauten: äöü ß")), qPrintable(pdf));
        // pdftotext ends each page with a form feed, so their number is the number of pages.
        QCOMPARE(pdf.count(u'\f'), 1);

        // An overlong letter: long lines wrap at the page's right edge, and what does not fit
        // on the one page is cut at its bottom.
        QStringList lines;
        for (int i = 1; i <= 300; ++i)
            lines << QStringLiteral("Zeile%1 ").arg(i, 3, 10, QLatin1Char('0')).repeated(i == 1 ? 40 : 1).trimmed();
        m.briefkopf->setText(QString());
        m.Text7->setText(lines.join(QStringLiteral("\r\n")));
        m.textausdruck->press();
        QCOMPARE(printer().jobs.size(), 2);
        pdf = test::pdfText(printer().jobs[1].pdf);
        QCOMPARE(pdf.count(u'\f'), 1);
        // The second line must still be there, so the wrapped first line pushes the following text
        // down instead of using up the page. The last line must be missing, since it lies below
        // the cut.
        QVERIFY(pdf.contains(QStringLiteral("Zeile002")));
        QVERIFY(!pdf.contains(QStringLiteral("Zeile300")));
        // The first, long line takes several printed lines.
        int firstLineRows = 0;
        // "Zeile001" occurs only in the letter's first line, so each output row that contains it
        // is one printed piece of that line.
        for (const QString &row : pdf.split(u'\n'))
            if (row.contains(QStringLiteral("Zeile001")))
                ++firstLineRows;
        QVERIFY2(firstLineRows >= 3, qPrintable(pdf.left(2000)));
        QCOMPARE(cues(), (QStringList{"ausdrucken", "ausdrucken"}));
    }

    void printOutcomes_data()
    {
        // The outcome travels as an int and is cast back in the test, so PrintOutcome needs no
        // registration as a Qt meta type.
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<QString>("cue");
        QTest::newRow("hidden window prints") << false << int(PrintOutcome::Printed) << 1 << "ausdrucken";
        QTest::newRow("no printer") << true << int(PrintOutcome::NoPrinter) << 0 << "Kein-Drucker-kontakt";
        QTest::newRow("printer fails") << true << int(PrintOutcome::Failed) << 0 << "Kein-Drucker-kontakt";
    }
    void printOutcomes()
    {
        QFETCH(bool, shown);
        QFETCH(int, outcome);
        QFETCH(int, jobs);
        QFETCH(QString, cue);
        // win() gives the window without showing it, which is what the first row needs. That path
        // skips the clearing done in ready(), so the played sounds are emptied separately below.
        MorseWindow &m = shown ? ready() : win();
        QVERIFY(m.isVisible() == shown);
        m_env->sound.player.played.clear();
        printer().outcome = PrintOutcome(outcome);
        m.Text7->setText(QStringLiteral("Brief"));
        m.textausdruck->press();
        // An attempt is counted whatever its outcome, while a job is kept only for a page that was
        // printed. Both failing rows therefore expect one attempt and no job.
        QCOMPARE(printer().attempts, 1);
        QCOMPARE(printer().jobs.size(), jobs);
        QCOMPARE(cues(), QStringList{cue});
        QVERIFY(boxes().isEmpty()); // the cue is the only report
    }

    void readingTheLetterAloud_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("spoken"); // an empty line gives the speech page nothing to say
        // The file always gets one line break after the letter, so an empty letter still writes
        // two bytes, although nothing is spoken.
        QTest::newRow("empty") << "" << QByteArray("\r\n") << 0;
        // Both lines reach the speech service as one text, not as one per line.
        QTest::newRow("two lines") << "Lieber Hans,\r\nwie geht's?" << QByteArray("Lieber Hans,\r\nwie geht's?\r\n")
                                   << 1;
    }
    void readingTheLetterAloud()
    {
        QFETCH(QString, letter);
        QFETCH(QByteArray, file);
        QFETCH(int, spoken);
        MorseWindow &m = ready();
        m.Text7->setText(letter);
        // Reading aloud goes through Hilfe.txt in the program folder. The checks cover the exact
        // bytes of that file and the number of spoken texts, and then that the letter itself is
        // unchanged.
        m.brieflesen->press();
        QCOMPARE(fileBytes(files::programFile(QStringLiteral("Hilfe.txt"))), file);
        QCOMPARE(m_env->speech.service.texts().size(), spoken);
        QCOMPARE(m.List3->listCount(), 0);
        QCOMPARE(m.Text7->text(), letter);
    }

    void letterheadRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The letterhead is stored as one quoted field that may span lines, followed by a line
        // break outside the quotes. That outer break is not part of the text and does not come
        // back on reading.
        QTest::newRow("three lines") << "Anna Muster\r\nLindenweg 3\r\n12345 Dorf"
                                     << QByteArray("\"Anna Muster\r\nLindenweg 3\r\n12345 Dorf\"\r\n");
        QTest::newRow("empty") << "" << QByteArray("\"\"\r\n");
        // A quote inside the text is doubled in the file, so the reader can tell it from the
        // closing quote. The comma needs no escape within the quotes.
        QTest::newRow("a quote") << "Firma \"Sonne\", Hof" << QByteArray("\"Firma \"\"Sonne\"\", Hof\"\r\n");
        // Text that fits Windows-1252 is stored with one byte per character, here FC, DF and 80.
        // In the literal a hex escape runs on over every hex digit that follows; it ends correctly
        // here because "r", a blank and a backslash are not hex digits.
        QTest::newRow("Windows-1252") << "Jürgen Weiß €" << QByteArray("\"J\xFCrgen Wei\xDF \x80\"\r\n");
        // Greek letters have no place in Windows-1252, so the whole file switches to UTF-8. The
        // three bytes EF BB BF in front, before the opening quote, mark that encoding for the
        // reader.
        QTest::newRow("beyond Windows-1252") << "Ωμέγα GmbH"
                                             << QByteArray("\xEF\xBB\xBF\"") + QString::fromUtf8("Ωμέγα GmbH").toUtf8()
                                                    + QByteArray("\"\r\n");
    }
    void letterheadRoundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        MorseWindow &m = ready();
        // The file lies in the program folder, whatever the current folder is.
        QDir::setCurrent(m_env->outside());
        m.briefkopf->setText(text);
        m.CmdSpeichern->press();
        QCOMPARE(fileBytes(letterheadFile()), bytes);
        QVERIFY(!QFile::exists(QDir(m_env->outside()).filePath(QStringLiteral("briefkopf1.txt"))));
        // The field is overwritten between saving and reading, so the final comparison can succeed
        // only if the text really came from the file.
        m.briefkopf->setText(QStringLiteral("vorher"));
        m.kopfeinlesen->press();
        QCOMPARE(m.briefkopf->text(), text);
        QVERIFY(boxes().isEmpty());
    }

    void letterheadFileFaults_data()
    {
        // "vorher" is the text in the field before reading, so a row that expects it says the
        // field must stay untouched. Something that is no regular file brings the message; an
        // empty file changes nothing and stays silent.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("message");
        QTest::newRow("missing") << "missing" << QByteArray() << "vorher" << true;
        QTest::newRow("a folder") << "folder" << QByteArray() << "vorher" << true;
        QTest::newRow("a pipe") << "fifo" << QByteArray() << "vorher" << true;
        QTest::newRow("a link to a pipe") << "fifoLink" << QByteArray() << "vorher" << true;
        QTest::newRow("empty file") << "file" << QByteArray() << "vorher" << false;
        // Each quoted field replaces the one before, so "eins" is dropped and the second field,
        // with its inner line break, remains.
        QTest::newRow("several fields: the last") << "file" << QByteArray("\"eins\"\r\n\"zwei\r\ndrei\"\r\n")
                                                 << "zwei\r\ndrei" << false;
        // Without quotes the blanks around the text are lost. A quoted field keeps them, as the
        // codec test below shows.
        QTest::newRow("unquoted") << "file" << QByteArray("  Anna Muster  \r\n") << "Anna Muster" << false;
        // A field that is never closed runs to the end of the file.
        QTest::newRow("no closing quote") << "file" << QByteArray("\"Anna\r\nMuster") << "Anna\r\nMuster" << false;
        // The bare quote before "Sonne" ends the field, so only "Firma " with its blank is shown
        // and the rest of the line is ignored.
        QTest::newRow("an older file with a bare quote") << "file" << QByteArray("\"Firma \"Sonne\" Hof\"\r\n")
                                                        << "Firma " << false;
    }
    void letterheadFileFaults()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(bool, message);
        MorseWindow &m = ready();
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(letterheadFile()));
        else if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(letterheadFile()).constData(), 0644), 0);
        else if (kind == QLatin1String("fifoLink")) {
            const QString pipe = letterheadFile() + QStringLiteral(".pipe");
            // Opening a pipe for reading normally blocks until a writer appears, and here none
            // ever does. A reader that simply opened the path would hang the test instead of
            // failing it, also when it reaches the pipe through the link.
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
            QVERIFY(QFile::link(pipe, letterheadFile()));
        }
        else if (kind == QLatin1String("file"))
            QVERIFY(writeFile(letterheadFile(), bytes));
        m.briefkopf->setText(QStringLiteral("vorher"));
        m.kopfeinlesen->press();
        QCOMPARE(m.briefkopf->text(), shown);
        // The list must match as a whole, so a second box would fail the row as well as a missing
        // one.
        QCOMPARE(boxes(), message ? QStringList{kNoLetterhead} : QStringList{});
    }

    void kopfzeileWithoutAFile()
    {
        MorseWindow &m = ready();
        m.brief->press();
        m.briefkopf->setText(QStringLiteral("vorher"));
        QCOMPARE(m.Frame6->y(), twips(8040));
        // Opening the letterhead area also tries to read the file. With no file there is one
        // message, yet the frame still moves into view, the field keeps its text and it gets the
        // focus.
        m.kopf->press();
        QVERIFY(m.Frame6->isVisible());
        QCOMPARE(m.Frame6->y(), twips(4320));
        QCOMPARE(boxes(), QStringList{kNoLetterhead});
        QCOMPARE(m.briefkopf->text(), QStringLiteral("vorher"));
        QVERIFY(m.briefkopf->hasFocus());
        QCOMPARE(m.briefkopf->palette().color(QPalette::Base), QColor(bgr(0x0080FFFF)));

        // "Aus Brief aufnehmen" takes the whole letter; "&zu" parks the frame again.
        m.Text7->setText(QStringLiteral("Zeile 1\r\nZeile 2"));
        m.AUSBRIF->press();
        QCOMPARE(m.briefkopf->text(), QStringLiteral("Zeile 1\r\nZeile 2"));
        m.kopfzu->press();
        // The parked position is 7920, not the 8040 the frame had at the start, so the two values
        // must not be merged into one constant.
        QCOMPARE(m.Frame6->y(), twips(7920));
        QVERIFY(m.Text7->hasFocus());
    }

    void letterheadSaveError()
    {
        MorseWindow &m = ready();
        // A folder in the place of the file makes the write fail without any change of
        // permissions. The last check makes sure that saving did not remove or replace it.
        QVERIFY(QDir().mkpath(letterheadFile()));
        m.briefkopf->setText(QStringLiteral("Anna"));
        m.CmdSpeichern->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        // QCOMPARE leaves the test function when it fails, so the first box is read only once
        // there is known to be exactly one.
        const auto &box = m_env->dialogs.d.boxes[0];
        QCOMPARE(box.text, QStringLiteral("Fehler beim Zugriff auf Pfad/Datei"));
        QCOMPARE(box.title, QStringLiteral("Fehler"));
        QCOMPARE(box.icon, MsgIcon::Critical);
        QVERIFY(QFileInfo(letterheadFile()).isDir());
    }

    void focusHelpAndColours()
    {
        MorseWindow &m = ready();
        m.brief->press();
        // Qt gives a hidden widget no focus until it is shown, so both the letter and the
        // letterhead area are opened before the loop goes through their buttons.
        m.kopf->press();
        // This has to be checked before the loop. The button starts with one grey and is left with
        // another, 0x00E0E0E0, once it has had the focus.
        QCOMPARE(bgrName(m.CmdSpeichern->palette().color(QPalette::Button).rgb()), bgrName(bgr(0x00C0C0C0)));
        // One button, its help sentence and the colour it takes when it loses the focus. The
        // sentence is UTF-8 and compared exactly, so the blanks at the end of some of them belong
        // to it.
        struct Row {
            QWidget *w;
            const char *sentence;
            quint32 leave;
        };
        const Row rows[] = {
            {m.textausdruck, "Brief-Textfeld mit Briefkopf ausdrucken", 0x00E0E0E0},
            {m.zutext, "Brief-Textfeld schließen", 0x000080FF},
            {m.CmdSpeichern, "Brief-Kopf Adresse speichern ", 0x00E0E0E0},
            {m.kopfzu, "Brief-Kopf schließen ", 0x000080FF},
            {m.textuebertragen, "Zuletzt gemorsten Text in der Liste von 2-Tastenmaus in Brief-Textfeld übernehmen.",
             0x00E0E0E0},
        };
        for (const Row &r : rows) {
            r.w->setFocus();
            QCOMPARE(form<shell::hilfe1>().HLabel1->caption(), QString::fromUtf8(r.sentence));
            QCOMPARE(bgrName(r.w->palette().color(QPalette::Button).rgb()), bgrName(bgr(0x0080FFFF)));
            // Moving the focus to the letter is what triggers the leave colour, which differs
            // between the buttons.
            m.Text7->setFocus();
            QCOMPARE(bgrName(r.w->palette().color(QPalette::Button).rgb()), bgrName(bgr(r.leave)));
        }
    }

    // The real printer seam against a CUPS server that has no printer: "no printer" is
    // reported as such, and the letter's cue says so when the job is over.
    void realSeamWithoutAPrinter()
    {
        test::CupsServer cups;
        const QString why = cups.start();
        // A machine on which the server cannot start skips the test and gives the reason, rather
        // than reporting a failure of the printing code.
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        // The CUPS client library takes its server from this variable, so it must be set before
        // the first print call. The server has to be running by then, since the value is its
        // socket path.
        qputenv("CUPS_SERVER", cups.socketPath().toUtf8());
        bool painted = false;
        const PrintOutcome out = Printer::real().printPage([&](QPainter &, const QRect &) { painted = true; },
                                                           QStringLiteral("Brief"));
        QCOMPARE(out, PrintOutcome::NoPrinter);
        // The paint callback must not run at all: the missing printer is noticed before any page
        // is drawn.
        QVERIFY(!painted);

        MorseWindow &m = ready();
        // From here to the end of the test the window prints through the real seam instead of the
        // recording test printer, so the result is visible only through the cue.
        SeamInstall<Printer> real(&Printer::real());
        m.Text7->setText(QStringLiteral("Brief"));
        m.textausdruck->press();
        // The real job does not follow the virtual clock. The check therefore repeats while events
        // are processed, for up to 20 seconds of real time.
        QTRY_COMPARE_WITH_TIMEOUT(cues(), QStringList{"Kein-Drucker-kontakt"}, 20000);
        QVERIFY(boxes().isEmpty());
    }

    // The letterhead codec on its own: encoding and reading agree for awkward texts.
    void codecRoundTrip()
    {
        // The texts aim at the format's own signs: nothing at all, lone and doubled quotes, a
        // comma, a bare line break, outer blanks, and a long text of 5000 characters.
        const QStringList texts = {
            QString(), QStringLiteral("\""), QStringLiteral("\"\""), QStringLiteral("a,b"),
            QStringLiteral("\r\n"), QStringLiteral(" führend und folgend "), QString(5000, u'x'),
            QStringLiteral("\"Zitat\"\r\nzweite, \"Zeile\""),
        };
        for (const QString &t : texts) {
            const std::optional<QString> back = morse::letterhead::decode(morse::letterhead::encode(t));
            // decode() can also return nothing, so the result is checked before it is read. The
            // empty text has to come back as an empty value, not as no value.
            QVERIFY(back.has_value());
            QCOMPARE(*back, t);
        }
    }
};

// The macro supplies main() with a QApplication, which the windows need. The class is declared in
// a source file, so its generated moc code has to be included after it.
QTEST_MAIN(TestMorseLetter)
#include "test_morse_letter.moc"
