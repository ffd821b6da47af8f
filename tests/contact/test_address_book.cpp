// The address-number book frmAdressen: its entries through the window (new, moves, ends,
// search, delete, end), the photo, print and copy, the help sentences, the book's place in
// the program folder, and its ways into the contact window (menu, take-over, F-keys, end).
#include "tests/support/FileBytes.h"
#include "tests/support/RecordingServices.h"
#include "common/HelpSink.h"
#include "contact/ContactServices.h"
#include "contact/ContactVariant.h"
#include "contact/Gast1.h"
#include "contact/Hilfe2.h"
#include "contact/frmAdressen.h"
#include "files/AddressRecords.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "forms/Menus.h"
#include "pages/PageHost.h"
#include "tests/support/PdfText.h"
#include "tests/support/ContactTestEnv.h"
#include "ContactTest.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

using namespace talvek;
using namespace talvek::forms;
using contact::frmAdressen;
using contact::Gast1;
using R = files::AddressRecord;

namespace {

// The running program's book: Adress1.PRE (Talvek-NR) or Adress.PRE (Talvek-OT).
QString bookPath() { return files::programFile(contact::contactVariant().recordFile); }
// The other program's book, in the same program folder.
QString otherBookPath()
{
    // speakOnly marks Talvek-OT, so a run for Talvek-OT gets Talvek-NR's record file here, and a
    // run for Talvek-NR gets Talvek-OT's.
    const auto &v = contact::contactVariant();
    return files::programFile((v.speakOnly ? contact::talvekNR() : contact::talvekOT()).recordFile);
}

QByteArray readAll(const QString &path) { return talvek::test::readBytes(path); }

// Cuts the file into steps of kSize and takes the number field of each record, in file order. A
// rest shorter than a record would add one more element, so comparing whole lists also checks the
// record count.
QStringList numbersIn(const QString &path)
{
    const QByteArray file = readAll(path);
    QStringList out;
    for (qsizetype at = 0; at < file.size(); at += R::kSize)
        out << R::fromBytes(file.mid(at, R::kSize)).text(R::Number);
    return out;
}

// Reads from disk, so it shows what the window has stored, not an edit that still stands in its
// fields.
QStringList numbersInBook() { return numbersIn(bookPath()); }

// Writes records with number and comment set and the other fields as a new record has them. A
// missing comment becomes an empty string, because value(i) past the list's end returns one.
// QVERIFY returns from this helper only: after a failed open the calling test runs on, already
// marked as failed.
void writeBookAt(const QString &path, const QStringList &numbers, const QStringList &comments = {})
{
    QByteArray out;
    for (int i = 0; i < numbers.size(); ++i) {
        R r;
        r.setText(R::Number, numbers[i]);
        r.setText(R::Comment, comments.value(i));
        out += r.bytes();
    }
    // The bytes reach the disk at the latest when f is destroyed at the end of the function, so
    // the file is complete before a test opens the window on it.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(out);
}

// Goes before the first book() of a test, since the window counts the records when it opens.
void writeBook(const QStringList &numbers, const QStringList &comments = {})
{
    writeBookAt(bookPath(), numbers, comments);
}

// Size and colour are both checked later: 40 x 30 tells this picture from an empty one, and a red
// pixel shows that the content survived a save.
QImage redPicture()
{
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::red);
    return img;
}

} // namespace

// Each test drives the book through its controls and then compares the window with the file.
// form<frmAdressen>() opens the window when it is not loaded, so after cmdExit or close() a new
// book() call is a fresh opening, and a reference from before must not be used again.
class TestAddressBook : public test::ContactTest {
    Q_OBJECT

    frmAdressen &book() { return form<frmAdressen>(); }
    // For tests that send keys or ask for the focus: QApplication::focusWidget() and the window's
    // shortcuts need an active window, which show() alone does not ensure.
    frmAdressen &shownBook()
    {
        frmAdressen &b = book();
        b.show();
        QApplication::setActiveWindow(&b);
        return b;
    }
    // Tests reach the contact window through this, because its clicks are recorded only if
    // watchedContactWindow() is what loads it; a window already loaded by other means would stay
    // unconnected.
    Gast1 &contactWindow() { return watchedContactWindow(); }
    // Needs at least one box in the current test, as last() on an empty list is not allowed. It
    // may still return an older box, so compare boxCount() where it matters that a new one
    // appeared.
    const MsgBoxRequest &lastBox() const { return m_env->dialogs.d.boxes.last(); }
    int boxCount() const { return int(m_env->dialogs.d.boxes.size()); }

private slots:
    // Runs once before the first init(), so the settings folder is already redirected when the
    // first environment is made.
    void initTestCase() { settingsOfTheTestsOwn(); }
    void init()
    {
        QVERIFY2(startContactTest(), qPrintable(m_env->error()));
    }
    void cleanup()
    {
        // The places are static and outlive the window. They are reset here and not just in the
        // test that sets them, because a failed comparison leaves that test early and the next one
        // would open the wrong book.
        contact::frmAdressen::clearHome();
        contact::frmAdressen::setPlaces({});
        endContactTest();
    }

    // An empty file still shows as "1/ 1": the one entry exists on screen only, while the file has
    // 0 bytes. "New" stores that blank entry as record 1 and adds record 2, hence two empty
    // numbers on disk.
    void anEmptyBookShowsOneEntryAndNewGivesTwo()
    {
        frmAdressen &b = book();
        QCOMPARE(b.caption(), QStringLiteral("Einträge 1/ 1"));
        QCOMPARE(b.txtVorname->text(), QString());
        QVERIFY(QFile::exists(bookPath()));
        QCOMPARE(QFileInfo(bookPath()).size(), 0);
        b.cmdNew->press();
        QCOMPARE(b.caption(), QStringLiteral("Einträge 2/ 2"));
        QCOMPARE(numbersInBook(), (QStringList{QString(), QString()}));
        // The edit belongs to entry 2 and is written by "Ende", so record 1 stays empty.
        b.txtVorname->setText(QStringLiteral("4711"));
        b.cmdExit->press();
        QVERIFY(!isLoaded<frmAdressen>());
        QCOMPARE(numbersInBook(), (QStringList{QString(), QStringLiteral("4711")}));
        // Opened afresh, the book counts its records again.
        QCOMPARE(book().caption(), QStringLiteral("Einträge 1/ 2"));
    }

    void movesStoreAndTheEndsSayTheirMessage()
    {
        // writeBook sets no picture path. Moving to entry 2 therefore has to end with an empty
        // txtBild, although filling in the number 222 derives a path from it.
        writeBook({"111", "222"}, {"eins", "zwei"});
        frmAdressen &b = shownBook();
        QCOMPARE(b.txtNachname->text(), QStringLiteral("eins"));
        // Moving on stores the entry being left: 111 becomes 111a on disk before entry 2 is shown.
        b.txtVorname->setText(QStringLiteral("111a"));
        b.cmdNext->press();
        QCOMPARE(b.caption(), QStringLiteral("Einträge 2/ 2"));
        QCOMPARE(b.txtVorname->text(), QStringLiteral("222"));
        QCOMPARE(numbersInBook(), (QStringList{"111a", "222"}));
        QCOMPARE(b.txtBild->text(), QString()); // the stored path replaces the derived one

        // Next at the last entry: its message, nothing stored, the edit stays.
        b.txtVorname->setText(QStringLiteral("222b"));
        b.cmdNext->press();
        QCOMPARE(lastBox().text, QStringLiteral("Einträge-Ende"));
        QCOMPARE(lastBox().title, QStringLiteral("Einträge-Ende"));
        QCOMPARE(lastBox().icon, MsgIcon::Exclamation);
        QVERIFY(m_help->shown.contains(QStringLiteral(" Einträge-Ende!")));
        QCOMPARE(b.txtVorname->text(), QStringLiteral("222b"));
        QCOMPARE(numbersInBook(), (QStringList{"111a", "222"}));

        // Page Up takes the same way as the "previous" button. This move succeeds, so the edit
        // 222b that the refused move left unstored is written now.
        QTest::keyClick(b.txtVorname, Qt::Key_PageUp);
        QCOMPARE(b.caption(), QStringLiteral("Einträge 1/ 2"));
        QCOMPARE(numbersInBook(), (QStringList{"111a", "222b"}));
        // Already on entry 1, so the menu item gives the message for the beginning and the entry
        // stays; Page Down then still finds entry 2.
        b.mnuVorheriger->press();
        QCOMPARE(lastBox().text, QStringLiteral("Einträge-Anfang"));
        QCOMPARE(lastBox().title, QStringLiteral("Einträge-Anfang"));
        QTest::keyClick(b.txtVorname, Qt::Key_PageDown);
        QCOMPARE(b.caption(), QStringLiteral("Einträge 2/ 2"));
    }

    void longAndGreekFieldsComeBackAsStored()
    {
        frmAdressen &b = book();
        // Number and comment hold 60 characters: the 60 sevens just fit, the 300 letters come back
        // as 60. The Greek letters have no place in the stored character set and become one
        // question mark each.
        b.txtVorname->setText(QString(60, u'7'));
        b.txtNachname->setText(QString(300, u'k'));
        b.txtWebadresse->setText(QStringLiteral("www.αβγ.gr"));
        // "New" writes the entry and "previous" reads it back, so the comparisons below see the
        // stored record and not the text typed in. The derived path has 7 + 60 + 4 = 71
        // characters, one more than its field, which costs the last letter of ".bmp".
        b.cmdNew->press();
        b.cmdPrevious->press();
        QCOMPARE(b.txtVorname->text(), QString(60, u'7'));
        QCOMPARE(b.txtNachname->text(), QString(60, u'k'));
        QCOMPARE(b.txtWebadresse->text(), QStringLiteral("www.???.gr"));
        // The derived picture path of a 60-character number is stored cut to 70.
        QCOMPARE(b.txtBild->text(), QStringLiteral("bilder/") + QString(60, u'7') + QStringLiteral(".bm"));
    }

    void search()
    {
        writeBook({"ABC", "123"}, {"erster", "  Zweiter  "});
        frmAdressen &b = shownBook();
        auto &d = m_env->dialogs.d;

        // Answers are queued before the button is pressed, because the input box is answered while
        // press() is still running.
        d.inputAnswers.enqueue(QStringLiteral("abc"));
        b.cmdNext->press(); // on the second entry, an edit that the hit stores
        b.txtNachname->setText(QStringLiteral("geändert"));
        b.suchNr->press();
        QCOMPARE(d.inputs.last().prompt, QStringLiteral("Suche nach T-Nr:"));
        QCOMPARE(d.inputs.last().title, QStringLiteral("Suchen...Einträge"));
        QCOMPARE(d.inputs.last().text, QString());
        // The search started on entry 2 and hit entry 1, so it also covers entries before the
        // current one. "abc" matches "ABC" because case does not count.
        QCOMPARE(b.caption(), QStringLiteral("Einträge 1/ 2"));
        QCOMPARE(b.txtVorname->text(), QStringLiteral("ABC"));
        // A number search ends with the focus in the number field, a comment search in the comment
        // field.
        QCOMPARE(QApplication::focusWidget(), b.txtVorname);

        // Nothing found: the upper-cased text, no blanks between the parts.
        const int before = boxCount();
        // The blank typed after "abc" is kept: it stops the match with "ABC" and is also the one
        // seen before "nicht" in the message.
        d.inputAnswers.enqueue(QStringLiteral("abc "));
        b.suchNr->press();
        QCOMPARE(boxCount(), before + 1);
        QCOMPARE(lastBox().text, QStringLiteral("EinträgeABC nicht gefunden! "));
        // "12" does not find the entry "123", since the whole field has to match. The text has no
        // trailing blank, so the message runs together as "12nicht".
        d.inputAnswers.enqueue(QStringLiteral("12"));
        b.suchNr->press();
        QCOMPARE(lastBox().text, QStringLiteral("Einträge12nicht gefunden! "));
        d.inputAnswers.enqueue(QStringLiteral("abc")); // no comment is "abc"
        b.cmdSearch->press();
        QCOMPARE(d.inputs.last().prompt, QStringLiteral("Suche nach Komentar:"));
        QCOMPARE(lastBox().text, QStringLiteral("EinträgeABCnicht gefunden! "));
        QCOMPARE(lastBox().title, QStringLiteral("Einträge..."));
        QCOMPARE(lastBox().icon, MsgIcon::Information);

        // Ctrl+F searches the comments, as Ctrl+K does; the stored comment, not the edit.
        d.inputAnswers.enqueue(QStringLiteral("GEÄNDERT"));
        QTest::keyClick(b.txtVorname, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(d.inputs.last().prompt, QStringLiteral("Suche nach Komentar:"));
        QCOMPARE(b.caption(), QStringLiteral("Einträge 2/ 2"));
        QCOMPARE(QApplication::focusWidget(), b.txtNachname);
        // The comment "  Zweiter  " is gone: the first hit in this test stored "geändert" over it,
        // so this search must fail.
        d.inputAnswers.enqueue(QStringLiteral("zweiter"));
        QTest::keyClick(b.txtVorname, Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(lastBox().text, QStringLiteral("EinträgeZWEITERnicht gefunden! "));

        // Cancel: nothing but the focus.
        const int boxes = boxCount();
        // No answer is queued here, which the input box treats as cancelled.
        b.cmdSearch->press();
        QCOMPARE(boxCount(), boxes);
        QCOMPARE(b.caption(), QStringLiteral("Einträge 2/ 2"));
    }

    void deleteAsksFirst()
    {
        writeBook({"a", "b", "c"});
        frmAdressen &b = book();
        b.cmdNext->press();
        // The queued No is used up by this one question; the file must keep its three records.
        m_env->dialogs.d.answers.enqueue(MsgResult::No);
        b.cmdDelete->press();
        QCOMPARE(lastBox().text, QStringLiteral("Sind Sie sicher das Sie den Eintrag löschen möchten ?"));
        QCOMPARE(lastBox().title, QStringLiteral("Einträge löschen..."));
        QCOMPARE(lastBox().buttons, MsgButtons::YesNo);
        QCOMPARE(numbersInBook(), (QStringList{"a", "b", "c"}));

        // With nothing queued the question is answered Yes. Entry 2, "b", goes and "c" moves up
        // into its place, so the position stays 2 while the count falls from 3 to 2.
        b.mnuLoeschen->press(); // Yes
        QCOMPARE(numbersInBook(), (QStringList{"a", "c"}));
        QCOMPARE(b.caption(), QStringLiteral("Einträge 2/ 2"));
        QCOMPARE(b.txtVorname->text(), QStringLiteral("c"));
        b.cmdDelete->press(); // the last entry: the new last one shows
        QCOMPARE(b.caption(), QStringLiteral("Einträge 1/ 1"));
        QCOMPARE(b.txtVorname->text(), QStringLiteral("a"));
        b.cmdDelete->press(); // the only entry: an empty file, one empty entry
        QCOMPARE(b.caption(), QStringLiteral("Einträge 1/ 1"));
        QCOMPARE(b.txtVorname->text(), QString());
        QCOMPARE(QFileInfo(bookPath()).size(), 0);
        QVERIFY(!QFile::exists(files::programFile(QStringLiteral("Daten.TMP"))));
    }

    // A delete goes through the temporary file Daten.TMP. A folder of that name keeps the file
    // from being created, which makes the delete fail before the book is touched.
    void aFailedDeleteKeepsBookCountAndEntry()
    {
        writeBook({"a", "b"});
        QVERIFY(QDir().mkpath(files::programFile(QStringLiteral("Daten.TMP"))));
        frmAdressen &b = book();
        // The edit is on screen only. That it is still there after the failed delete shows that
        // the entry was not loaded again from the file.
        b.txtNachname->setText(QStringLiteral("ungespeichert"));
        b.cmdDelete->press();
        QCOMPARE(numbersInBook(), (QStringList{"a", "b"}));
        QCOMPARE(b.caption(), QStringLiteral("Einträge 1/ 2"));
        QCOMPARE(b.txtNachname->text(), QStringLiteral("ungespeichert"));
        // "New" must append as record 3. Had the count dropped to 1 with the failed delete, the
        // new record would have landed on "b".
        b.cmdNew->press(); // the count still names the stored records
        QCOMPARE(numbersInBook(), (QStringList{"a", "b", QString()}));
    }

    // A book whose name holds no ordinary file is refused with a message; the window shows
    // one empty entry, and nothing is written under the name or through it.
    void aBookThatIsNoFileIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The messages name the file without its folder, so the bare name is enough to build them.
        const QString name = QFileInfo(bookPath()).fileName();
        QTest::newRow("folder") << "folder"
                                << name + QStringLiteral(" ist keine Datei. Das Adressbuch wird nicht geöffnet, "
                                                         "Einträge werden nicht gespeichert.");
        QTest::newRow("pipe") << "fifo"
                              << name + QStringLiteral(" ist keine Datei. Das Adressbuch wird nicht geöffnet, "
                                                       "Einträge werden nicht gespeichert.");
        QTest::newRow("link out of the folder")
            << "link"
            << QStringLiteral("Das Adressbuch %1 ist eine Verknüpfung und wird nicht geöffnet. "
                              "Einträge werden nicht gespeichert.").arg(name);
    }
    void aBookThatIsNoFileIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        // Stands for a place outside the program folder; the link row points the book's name at a
        // file in here.
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("fremd.PRE"));
        if (kind == u"folder") {
            QVERIFY(QDir().mkpath(bookPath()));
        } else if (kind == u"fifo") {
            // A pipe also tests that the book looks before it opens: a plain open for reading
            // would wait for a writer and the test would hang.
            QCOMPARE(::mkfifo(QFile::encodeName(bookPath()).constData(), 0644), 0);
        } else {
            writeBookAt(target, {"fremd"});
            QVERIFY(QFile::link(target, bookPath()));
        }
        // Tells something in the link row only, where the target holds one record; in the other
        // rows no such file is made.
        const QStringList outsideBefore = numbersIn(target);
        frmAdressen &b = book();
        QCOMPARE(lastBox().text, message);
        QCOMPARE(b.caption(), QStringLiteral("Einträge 1/ 1"));
        QCOMPARE(b.txtVorname->text(), QString());
        // Edit, "New", delete and "Ende" are the ways that would normally write. The caption stays
        // at "1/ 1" because nothing is stored, and no Daten.TMP may be left either.
        b.txtVorname->setText(QStringLiteral("1"));
        b.cmdNew->press();
        QCOMPARE(b.caption(), QStringLiteral("Einträge 1/ 1"));
        b.cmdDelete->press();
        b.cmdExit->press();
        QVERIFY(!QFile::exists(files::programFile(QStringLiteral("Daten.TMP"))));
        // isDir() and isFile() follow a link to its target, while isSymLink() asks about the name
        // itself. Together they show that the object under the book's name is still of the kind
        // the row put there.
        const QFileInfo info(bookPath());
        QCOMPARE(info.isDir(), kind == u"folder");
        QCOMPARE(info.isSymLink(), kind == u"link");
        if (kind == u"fifo")
            QVERIFY(info.exists() && !info.isFile());
        QCOMPARE(numbersIn(target), outsideBefore);
        // The first call removes a link or a pipe and fails on a folder, the second removes the
        // folder. In this order a link is gone before the recursive removal runs.
        QFile::remove(bookPath());
        QDir(bookPath()).removeRecursively();
    }

    // A picture name that is a symbolic link gets the picture itself; the link's target
    // outside the program folder stays as it was.
    void photoSaveReplacesALink()
    {
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("fremd.bmp"));
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("fremd");
        t.close();
        const QString picture = files::programFile(QStringLiteral("bilder/4711.bmp"));
        // The link can only be made once its folder exists, and the test sets it up before any
        // photo has been saved.
        QVERIFY(QDir().mkpath(QFileInfo(picture).absolutePath()));
        QVERIFY(QFile::link(target, picture));
        frmAdressen &b = book();
        b.Image1->setPicture(redPicture());
        b.txtVorname->setText(QStringLiteral("4711"));
        b.fotspeich->press();
        // Writing through the link would leave it in place and change the target. Here the name
        // has to hold a real picture, and the file outside still reads "fremd".
        QVERIFY(!QFileInfo(picture).isSymLink());
        QCOMPARE(QImage(picture).pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), QByteArray("fremd"));
    }

    void theBookLiesInTheProgramFolder()
    {
        // After another window moved the current folder, the book is the same.
        writeBook({"im Programmordner"});
        QTemporaryDir elsewhere;
        // A path relative to the current folder would now lead to the empty folder, where the last
        // check would find the stray file.
        QVERIFY(QDir::setCurrent(elsewhere.path()));
        frmAdressen &b = book();
        QCOMPARE(b.txtVorname->text(), QStringLiteral("im Programmordner"));
        b.cmdNew->press();
        b.cmdExit->press();
        QCOMPARE(numbersInBook().size(), 2);
        QVERIFY(QDir(elsewhere.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }

    // The number becomes part of a file name. "../../x" would lead from bilder/ to x.bmp beside
    // the program folder, and slashes of either kind are refused too. A blank is allowed inside
    // the number but not at its end.
    void photoSaveOnlyForAValidNumber_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("saved");
        QTest::newRow("number") << "d-bw-001" << true;
        QTest::newRow("blank inside") << "Hans Maier" << true;
        QTest::newRow("dots up") << "../../x" << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank at the end") << "12 " << false;
    }
    void photoSaveOnlyForAValidNumber()
    {
        QFETCH(QString, number);
        QFETCH(bool, saved);
        const QString prog = files::programFolder();
        // The listing of the parent folder is taken before the save and compared at the end, to
        // catch a picture that landed outside the program folder.
        const QStringList outsideBefore = QDir(prog + QStringLiteral("/..")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
        frmAdressen &b = book();
        b.Image1->setPicture(redPicture());
        b.txtVorname->setText(number);
        b.fotspeich->press();
        const QString file = prog + QStringLiteral("/bilder/") + number + QStringLiteral(".bmp");
        if (saved) {
            // The window shows the path relative to the program folder, while the file is looked
            // up by its full path.
            QCOMPARE(b.Text1->text(), QStringLiteral("bilder/") + number + QStringLiteral(".bmp"));
            QCOMPARE(QImageReader(file).format(), QByteArray("bmp"));
            QCOMPARE(QImage(file).pixelColor(0, 0), QColor(Qt::red));
            QCOMPARE(m_env->dialogs.d.boxes.size(), 0);
            // cmdBild loads the stored picture again.
            b.Image1->setPicture(QImage());
            b.txtVorname->setText(number); // derives the path
            b.cmdBild->press();
            QCOMPARE(b.Image1->picture().size(), QSize(40, 30));
        } else {
            QCOMPARE(lastBox().text, QStringLiteral("Adresse ist nicht gültig!"));
            // Holds whether the folder bilder is empty or was never made: entryList() returns an
            // empty list in both cases.
            QCOMPARE(QDir(prog + QStringLiteral("/bilder")).entryList(QDir::Files), QStringList());
        }
        QCOMPARE(QDir(prog + QStringLiteral("/..")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), outsideBefore);
    }

    void photoSaveWithoutAPicture()
    {
        frmAdressen &b = book();
        // Cleared explicitly, so that the test does not depend on what the window shows when it
        // opens. The number 12 is valid, which leaves the missing picture as the only reason to
        // refuse.
        b.Image1->setPicture(QImage());
        b.txtVorname->setText(QStringLiteral("12"));
        b.mnuFotoSpeichern->press();
        QCOMPARE(lastBox().text, frmAdressen::kNoPictureMessage);
        QCOMPARE(lastBox().title, programTitle());
        QVERIFY(!QFile::exists(files::programFolder() + QStringLiteral("/bilder/12.bmp")));
    }

    void printTakesTheScreen()
    {
        frmAdressen &b = book();
        b.txtVorname->setText(QStringLiteral("4711"));
        b.txtNachname->setText(QStringLiteral("Oma Erna\r\nzweite Zeile"));
        b.txtWebadresse->setText(QStringLiteral("www.example.org"));
        // No ends the matter before the printer is asked, hence 0 attempts. The menu item further
        // down finds no queued answer, gets Yes and prints one job.
        m_env->dialogs.d.answers.enqueue(MsgResult::No);
        b.cmdDrucken->press();
        QCOMPARE(lastBox().text, QStringLiteral("Drucken den gesamten Eintrag."));
        QCOMPARE(lastBox().title, QStringLiteral("Meldung..."));
        QCOMPARE(m_env->printer.printer.attempts, 0);
        b.mnuDrucken->press();
        QCOMPARE(m_env->printer.printer.jobs.size(), 1);
        // The text is read out of the recorded PDF. The comment's second line must be in it as
        // well, and the comment must come before the web address.
        const QString text = test::pdfText(m_env->printer.printer.jobs[0].pdf);
        QVERIFY2(text.contains(QStringLiteral("T-Nr: 4711")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("zweite Zeile")));
        QVERIFY(text.contains(QStringLiteral("www.example.org")));
        QVERIFY(text.indexOf(QStringLiteral("Oma Erna")) < text.indexOf(QStringLiteral("www.example.org")));

        // From here on the printer reports that there is none; the print ends with that message in
        // the last box.
        m_env->printer.printer.outcome = PrintOutcome::NoPrinter;
        b.cmdDrucken->press();
        QCOMPARE(lastBox().text, QString::fromUtf8(kNoPrinterMessage));
        QVERIFY(numbersInBook().isEmpty()); // printing stores nothing
    }

    void copyTakesTheScreenAlsoFromATextField()
    {
        frmAdressen &b = shownBook();
        b.txtVorname->setText(QStringLiteral("4711"));
        b.txtNachname->setText(QStringLiteral("Oma Erna"));
        // A text field handles Ctrl+C itself and would copy its own selection. With the focus in
        // the field, the test shows that the window's copy wins: number, one blank, comment.
        b.txtNachname->setFocus();
        QTest::keyClick(b.txtNachname, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(lastBox().text, QStringLiteral("Kopieren der Adresse in die Zwischenablage"));
        QCOMPARE(lastBox().title, QStringLiteral("Kopieren"));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("4711 Oma Erna"));
    }

    void helpSentences()
    {
        frmAdressen &b = book();
        // Pairs each button with the sentence it sends to the help sink when the mouse moves over
        // it. The signal is emitted directly, so no real pointer is needed.
        const std::pair<CommandButton *, const char *> buttons[] = {
            {b.cmdPrevious, " Vorheriger-Eintrag"}, {b.cmdNext, " Nächster-Eintrag"},
            {b.suchNr, " Suche-Eintrag nach T Nummer:"}, {b.cmdExit, " Adressbuch schließen!"},
            {b.uebernehmen, " Von Adressenfeld übernehmen T Nummer:"}, {b.fotspeich, " Foto Speichern:"}};
        for (const auto &[button, sentence] : buttons) {
            emit button->MouseMove(Qt::NoButton, Qt::NoModifier, QPoint());
            QCOMPARE(m_help->shown.last(), QString::fromUtf8(sentence));
        }
        // Changing the number has two effects at once: the help sink gets the bare text, and
        // txtBild gets the path derived from it. Moving the mouse over the field gives the same
        // text behind a fixed lead.
        b.txtVorname->setText(QStringLiteral("12"));
        QCOMPARE(m_help->shown.last(), QStringLiteral("12"));
        QCOMPARE(b.txtBild->text(), QStringLiteral("bilder/12.bmp"));
        emit b.txtVorname->MouseMove(Qt::NoButton, Qt::NoModifier, QPoint());
        QCOMPARE(m_help->shown.last(), QStringLiteral("Kontakt Adressen Nummernfeld:....   12"));
        b.txtNachname->setText(QStringLiteral("k"));
        QCOMPARE(m_help->shown.last(), QStringLiteral("....   k"));
        // The field is empty, so just the lead is left, with its trailing blanks.
        emit b.txtWebadresse->MouseMove(Qt::NoButton, Qt::NoModifier, QPoint());
        QCOMPARE(m_help->shown.last(), QStringLiteral("Webadressen Feld....   "));
        emit b.Image1->MouseMove(Qt::NoButton, Qt::NoModifier, QPoint());
        QCOMPARE(m_help->shown.last(), QStringLiteral(" Foto Ansicht"));
    }

    void handOverWithTheContactWindow()
    {
        writeBook({"d-bw-001"});
        // Loaded before anything else, so the clicks of the F-keys further down are recorded.
        Gast1 &w = contactWindow();
        w.show();
        w.Adressbuch1->press();
        QVERIFY(isLoaded<frmAdressen>());
        frmAdressen &b = book();
        QVERIFY(b.isVisible());

        // Button and menu item do the same: they bring the text of Combo2 into the book's number
        // field. Two different texts show that the second call works too.
        w.Combo2->setText(QStringLiteral("test"));
        b.uebernehmen->press();
        QCOMPARE(b.txtVorname->text(), QStringLiteral("test"));
        w.Combo2->setText(QStringLiteral("info"));
        b.mnuVon->press();
        QCOMPARE(b.txtVorname->text(), QStringLiteral("info"));

        // The way back: the number goes into Combo2, and the contact window's address in Text6
        // follows it, ending in the variant's server folder, the number and Gast.txt.
        b.txtVorname->setText(QStringLiteral("hilfe"));
        b.mnuIn->press();
        QCOMPARE(w.Combo2->text(), QStringLiteral("hilfe"));
        QVERIFY2(w.Text6->text().endsWith(contact::contactVariant().serverFolder + QStringLiteral("hilfe/Gast.txt")),
                 qPrintable(w.Text6->text()));

        w.Picture1->setPicture(redPicture());
        b.Command3->press();
        QCOMPARE(b.Image1->picture().size(), QSize(40, 30));
        // Emptied first, so that the photo seen after "New" can only be a newly fetched one. The
        // same press stores "hilfe" over "d-bw-001" in record 1.
        b.Image1->setPicture(QImage());
        b.cmdNew->press(); // a new entry gets the contact window's photo
        QCOMPARE(b.Image1->picture().size(), QSize(40, 30));

        // F3, F4 and F5 act on the contact window's speech.
        b.show();
        // The keys go to the book, which therefore has to be the active window and not the contact
        // window shown earlier.
        QApplication::setActiveWindow(&b);
        QTest::keyClick(b.txtVorname, Qt::Key_F3);
        QTest::keyClick(b.txtVorname, Qt::Key_F4);
        QTest::keyClick(b.txtVorname, Qt::Key_F5);
        // The list has not been cleared since the window was made, so it also shows that the
        // hand-overs above caused no click of their own.
        QCOMPARE(m_clicked, (QStringList{"stop", "nochmal", "weiter"}));

        // The contact window's end closes the book through its "Ende": the entry is stored.
        b.txtVorname->setText(QStringLiteral("zuletzt"));
        // Closing runs from the contact window to the book. The edit "zuletzt" has not been stored
        // by any move, so it reaches record 2 only if the book ends in its regular way.
        w.beende3->press();
        QVERIFY(!isLoaded<frmAdressen>());
        QCOMPARE(numbersInBook(), (QStringList{"hilfe", "zuletzt"}));
    }

    // F2 speaks the hint window's sentence: Talvek-NR has the page read it twice (the hint
    // window's "Play", then "Hilfe" once more), Talvek-OT once.
    void f2SpeaksTheSentence()
    {
        Gast1 &w = contactWindow();
        w.show();
        w.Adressbuch1->press();
        frmAdressen &b = shownBook();
        form<contact::Hilfe2>().showSentence(QStringLiteral(" Nächster-Eintrag"));
        // Drops what opening the windows and showing the sentence may have clicked, so that just
        // the clicks of F2 are counted.
        m_clicked.clear();
        QTest::keyClick(b.txtVorname, Qt::Key_F2);
        const int times = contact::contactVariant().speakOnly ? 1 : 2;
        QCOMPARE(m_clicked, QStringList(times, QStringLiteral("hilfe")));
        // the page reads the sentence from the hand-off file
        QVERIFY(readAll(files::programFile(QStringLiteral("Hilfe.txt"))).contains("N\xE4" "chster-Eintrag"));
    }

    // The captions that name the program's book and its number.
    void captionsOfTheProgram_data()
    {
        // Each row carries the captions of both programs, and the test picks one by the running
        // variant. Label5 has the same text in both.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("nr");
        QTest::addColumn<QString>("ot");
        QTest::newRow("Frame1") << "Frame1" << "Adressen-Nummern-Buch:" << "Adress-Nummern-Buch:";
        QTest::newRow("Label4") << "Label4" << "Adresse Nummer :T-Nr:" << "Adresse Nummer :T-OT-Nr:";
        QTest::newRow("Label5, the printout's") << "Label5" << "T-Nr:" << "T-Nr:";
    }
    void captionsOfTheProgram()
    {
        QFETCH(QString, control);
        QFETCH(QString, nr);
        QFETCH(QString, ot);
        frmAdressen &b = book();
        QWidget *w = b.findChild<QWidget *>(control);
        QVERIFY(w);
        // The caption is read through the control's real type. Any name but "Frame1" is cast to
        // Label, so a row for another kind of control needs a case of its own.
        const QString caption =
            control == "Frame1" ? static_cast<Frame *>(w)->caption() : static_cast<Label *>(w)->caption();
        QCOMPARE(caption, contact::contactVariant().speakOnly ? ot : nr);
    }

    // Each program keeps its own book in the one program folder and leaves the other's
    // alone: not read, not written, not made.
    void eachProgramHasItsOwnBook()
    {
        QVERIFY(bookPath() != otherBookPath());
        frmAdressen &b = book();
        QCOMPARE(b.txtVorname->text(), QString());
        b.txtVorname->setText(QStringLiteral("eigen"));
        b.cmdExit->press();
        QCOMPARE(numbersInBook(), QStringList{"eigen"});
        QVERIFY(!QFile::exists(otherBookPath()));

        // The other book gets two records and the own one has one, so the caption "1/ 1" shows
        // which file was counted.
        writeBookAt(otherBookPath(), {"fremd1", "fremd2"});
        const QByteArray other = readAll(otherBookPath());
        frmAdressen &again = book();
        QCOMPARE(again.caption(), QStringLiteral("Einträge 1/ 1"));
        QCOMPARE(again.txtVorname->text(), QStringLiteral("eigen"));
        // The own book goes from "eigen" to "eigen", "neu"; moving back stores "neu" and shows
        // entry 1, and the delete then removes "eigen". One record, "neu", is left.
        again.cmdNew->press();
        again.txtVorname->setText(QStringLiteral("neu"));
        m_env->dialogs.d.answers.enqueue(MsgResult::Yes);
        again.cmdPrevious->press();
        again.cmdDelete->press(); // the delete rewrites through Daten.TMP, the own book only
        again.cmdExit->press();
        QCOMPARE(numbersInBook(), QStringList{"neu"});
        // Compared byte by byte, not just by number, so a rewrite that changed other fields would
        // show as well.
        QCOMPARE(readAll(otherBookPath()), other);
    }

    // A book named by setPlaces is used from the next opening; empty places go back to the
    // program's book.
    void placesNameAnotherBook()
    {
        QCOMPARE(frmAdressen::places().recordFile, contact::contactVariant().recordFile);
        frmAdressen::setPlaces({.recordFile = QStringLiteral("Probe.PRE")});
        QCOMPARE(frmAdressen::places().recordFile, QStringLiteral("Probe.PRE"));
        // The first book() opens the window on Probe.PRE, the second returns the same window, as
        // it is still loaded.
        book().txtVorname->setText(QStringLiteral("probe"));
        book().cmdExit->press();
        QCOMPARE(numbersIn(files::programFile(QStringLiteral("Probe.PRE"))), QStringList{"probe"});
        QVERIFY(!QFile::exists(bookPath()));
        // Takes effect because the window was closed before. The own book is empty, so the number
        // field must not show "probe", and the file that was absent until now is made.
        frmAdressen::setPlaces({});
        QCOMPARE(book().txtVorname->text(), QString());
        book().cmdExit->press();
        QVERIFY(QFile::exists(bookPath()));
    }

    void closingTheWindowStoresOnce()
    {
        frmAdressen &b = shownBook();
        b.txtVorname->setText(QStringLiteral("99"));
        // Closes by the window itself and not by "Ende". One record is expected: an entry stored a
        // second time as a new record would make the list longer.
        b.close();
        QVERIFY(!isLoaded<frmAdressen>());
        QCOMPARE(numbersInBook(), QStringList{"99"});
    }

    void theContactWindowsEndLeavesAClosedBookAlone()
    {
        Gast1 &w = contactWindow();
        // The book was never opened here. Ending the contact window must not load it just to close
        // it, because opening alone already creates the book's file.
        w.beende3->press();
        QVERIFY(!isLoaded<frmAdressen>());
        QVERIFY(!QFile::exists(bookPath()));
    }
};

// The main function creates a QApplication, which the windows, the focus and the clipboard need.
// The class with Q_OBJECT stands in this source file, so its moc file has to be included after it.
QTEST_MAIN(TestAddressBook)
#include "test_address_book.moc"
