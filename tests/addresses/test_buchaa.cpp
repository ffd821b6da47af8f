// The address book window (offscreen, virtual clock): the prefix search of the address
// field, taking an entry of the own book into the field, adding the typed address and an
// entry of the loaded list, removing, saving and loading List1.txt (entries with commas,
// line breaks and other awkward text come back as they were), the count line, the
// hand-overs to the central unit and the send unit, Enter, the keys, help sentences, and a
// write protected or unreadable book.

#include "tests/support/FileBytes.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/WindowTest.h"
#include "addresses/BuchAA.h"
#include "files/ProgramFolder.h"
#include "net/ServerSettings.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Form3.h"

#include <QDirIterator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::addresses::BuchAA;

namespace {

const QString kLong = QString(300, QLatin1Char('x'));

QString book() { return files::programFile(QStringLiteral("List1.txt")); }

// The own book written as the window writes it, before the window is created.
void writeBook(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &l : lines)
        bytes += l.toLatin1() + "\r\n";
    QVERIFY(test::writeRaw(book(), bytes));
}

int count(const BuchAA &b)
{
    const QString line = b.lblTextInfo->caption();
    return line.startsWith(QStringLiteral("Im Adress-Buch befinden sich: ( ")) && line.endsWith(QStringLiteral(" Einträge )"))
        ? line.section(QLatin1Char(' '), 5, 5).toInt()
        : -1;
}

// A mouse event sent straight to a widget.
void mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Every file below dir, outside skip.
QStringList filesBelow(const QString &dir, const QString &skip)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.startsWith(skip + QLatin1Char('/')))
            out << path;
    }
    return out;
}

} // namespace

class TestBuchAA : public talvek::test::WindowTest {
    Q_OBJECT
    talvek::test::OwnConfigHome m_config;


    BuchAA &shown()
    {
        BuchAA &b = show<BuchAA>();
        QApplication::setActiveWindow(&b);
        [&] { QVERIFY(QTest::qWaitForWindowActive(&b)); }();
        return b;
    }

private slots:

    void init() { startWindowTest(); }

    void cleanup() { endWindowTest(); }

    // Creation: the notes, the list and the book come from their files; the search bar is
    // shown; the count line counts the book in plain digits.
    void creation()
    {
        writeBook({"soz/suche/arbeit", "soz/tausch/haus", "4711"});
        QVERIFY(test::writeRaw(files::programFile("Text1.txt"), "Zeile 1\r\nZeile 2"));
        QVERIFY(test::writeRaw(files::programFile("Combo1.txt"), "eins,zwei\r\ndrei\r\n"));
        BuchAA &b = form<BuchAA>();
        QVERIFY(!b.isVisible());
        QCOMPARE(b.List1->items(), QStringList({"soz/suche/arbeit", "soz/tausch/haus", "4711"}));
        QCOMPARE(b.lblTextInfo->caption(), QStringLiteral("Im Adress-Buch befinden sich: ( 3 Einträge )"));
        QCOMPARE(b.caption(), QStringLiteral("Adress-Buch"));
        QVERIFY(b.picFilter->visibleFlag());
        QCOMPARE(b.Text1->text(), QStringLiteral("Zeile 1\r\nZeile 2"));
        QCOMPARE(b.Combo1->items(), QStringList({"eins", "zwei", "drei"}));
        QCOMPARE(b.Combo1->text(), QStringLiteral("eins"));

        b.cmdFilterListeLoeschen->press();
        QCOMPARE(b.List1->listCount(), 0);
        QCOMPARE(b.lblTextInfo->caption(), QStringLiteral("Im Adress-Buch befinden sich: ( 0 Einträge )"));
        // the saved book is back after a load without a save in between
        b.ladeListe1->press();
        QCOMPARE(count(b), 3);
        QVERIFY(boxes().isEmpty());
    }

    // No files at all: an empty book, no message.
    void creationWithoutFiles()
    {
        BuchAA &b = form<BuchAA>();
        QCOMPARE(b.List1->listCount(), 0);
        QCOMPARE(count(b), 0);
        QCOMPARE(b.Combo1->listCount(), 0);
        QVERIFY(boxes().isEmpty());
        QVERIFY(!QFileInfo::exists(book()));
    }

    void prefixSearch_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("selected");
        QTest::newRow("first five in capitals") << "SOZ/T" << 1;
        QTest::newRow("shared prefix: the first") << "soz/" << 0;
        QTest::newRow("whole entry") << "soz/tausch/haus" << 1;
        QTest::newRow("longer than every entry") << "soz/tausch/haus/x" << -1;
        QTest::newRow("no entry begins so") << "tausch" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("umlaut, other case") << "GRÜ" << 2;
        QTest::newRow("four backslashes") << "\\\\\\\\" << 3;
        QTest::newRow("300 characters") << kLong << -1;
    }
    // Typing into the address field (or the mouse keyboard writing it) marks the first entry
    // that begins with it, ignoring case, and scrolls it to the top.
    void prefixSearch()
    {
        QFETCH(QString, typed);
        QFETCH(int, selected);
        QStringList lines{"soz/suche/arbeit", "soz/tausch/haus", QString::fromUtf8("grüße/öl"), "\\\\\\\\a"};
        QByteArray bytes;
        for (const QString &l : lines)
            bytes += l.toLatin1() + "\r\n";
        for (int i = 0; i < 60; ++i)
            bytes += "z/" + QByteArray::number(i) + "\r\n";
        QVERIFY(test::writeRaw(book(), bytes));
        BuchAA &b = form<BuchAA>();
        b.txtFilter->setText(QStringLiteral("-"));
        b.List1->setListIndex(50);
        b.txtFilter->setText(typed);
        QCOMPARE(b.List1->listIndex(), selected);
        if (selected >= 0)
            QCOMPARE(b.List1->verticalScrollBar()->value(), selected);
        QVERIFY(!b.isVisible());
    }

    // A left press on an entry puts it into the field; the search then marks the first
    // entry that begins with it, which may be an earlier, longer one. A typed character in
    // the list does the same with the marked entry, and a double click hands it on.
    void takingAnEntry()
    {
        writeBook({"soz/tausch/haus/alt", "soz/tausch/haus", "4711"});
        BuchAA &b = shown();
        QWidget *view = b.List1->viewport();
        mouse(view, QEvent::MouseButtonPress, b.List1->visualItemRect(b.List1->item(1)).center());
        mouse(view, QEvent::MouseButtonRelease, b.List1->visualItemRect(b.List1->item(1)).center());
        QCOMPARE(b.txtFilter->text(), QStringLiteral("soz/tausch/haus"));
        QCOMPARE(b.List1->listIndex(), 0);
        QVERIFY(b.List1->hasFocus());
        // the right button takes the marked entry and marks nothing else
        b.List1->setListIndex(2);
        mouse(view, QEvent::MouseButtonPress, b.List1->visualItemRect(b.List1->item(1)).center(), Qt::RightButton);
        QCOMPARE(b.txtFilter->text(), QStringLiteral("4711"));
        QCOMPARE(b.List1->listIndex(), 2);

        b.List1->setListIndex(0);
        QTest::keyClick(b.List1, Qt::Key_X);
        QCOMPARE(b.txtFilter->text(), QStringLiteral("soz/tausch/haus/alt"));

        const QPoint at = b.List1->visualItemRect(b.List1->item(2)).center();
        mouse(view, QEvent::MouseButtonPress, at);
        mouse(view, QEvent::MouseButtonRelease, at);
        mouse(view, QEvent::MouseButtonDblClick, at);
        mouse(view, QEvent::MouseButtonRelease, at);
        QCOMPARE(form<send::Gast1>().Combo2->text(), QStringLiteral("4711"));
        QCOMPARE(form<receive::vergleich>().Text9->text(), QStringLiteral("4711"));
        QVERIFY(form<receive::vergleich>().Text2->text().endsWith(QStringLiteral("/z/4711/Gast.txt")));
    }

    void addTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("new") << "soz/tausch/haus" << true << QStringList();
        QTest::newRow("there, other capitals") << "SOZ/Suche/ARBEIT" << false << QStringList({"Bereits da!"});
        QTest::newRow("empty") << "" << false << QStringList();
        QTest::newRow("blank") << " " << true << QStringList();
        QTest::newRow("dots") << "..\\x" << true << QStringList();
    }
    // "&HINZUFÜGEN in eigenes Adress-Buch": a duplicate (whole text, case ignored) is
    // refused and stays in the field; an empty field adds nothing; anything else is
    // appended and the field emptied.
    void addTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, added);
        QFETCH(QStringList, messages);
        writeBook({"soz/suche/arbeit"});
        BuchAA &b = form<BuchAA>();
        b.txtFilter->setText(typed);
        b.cmdFilterPlus->press();
        QCOMPARE(boxes(), messages);
        QCOMPARE(b.List1->items(), added ? QStringList({"soz/suche/arbeit", typed}) : QStringList({"soz/suche/arbeit"}));
        QCOMPARE(b.txtFilter->text(), added ? QString() : typed);
        QCOMPARE(count(b), added ? 2 : 1);
        if (!messages.isEmpty()) {
            QCOMPARE(m_env->dialogs.d.boxes.first().buttons, MsgButtons::OK);
            QCOMPARE(m_env->dialogs.d.boxes.first().title, QStringLiteral("Talvek"));
        }
    }

    // "< HI&NZUFÜGEN in eigenes Adresbuch" with nothing selected adds the empty entry;
    // pressed again, it is there already. A double click on the loaded list takes the
    // selected entry, once.
    void addFromLoadedList()
    {
        BuchAA &b = form<BuchAA>();
        b.aufne->press();
        QCOMPARE(b.List1->items(), QStringList({""}));
        QCOMPARE(count(b), 1);
        b.aufne->press();
        QCOMPARE(b.List1->items(), QStringList({""}));
        QCOMPARE(boxes(), QStringList({"Bereits da!"}));

        b.List2->addItem(QStringLiteral("soz/tausch/haus"));
        b.List2->setListIndex(0);
        emit b.List2->DblClick();
        emit b.List2->DblClick();
        QCOMPARE(b.List1->items(), QStringList({"", "soz/tausch/haus"}));
        QCOMPARE(boxes(), QStringList({"Bereits da!", "Bereits da!"}));
        QCOMPARE(count(b), 2);
    }

    // "Auswahl &löschen" removes the marked entry (nothing without a mark) and gives the
    // list the focus.
    void removing()
    {
        writeBook({"a", "b", "c"});
        BuchAA &b = shown();
        b.List1->setListIndex(-1);
        b.cmdFilterMinus->press();
        QCOMPARE(b.List1->items(), QStringList({"a", "b", "c"}));
        b.List1->setListIndex(1);
        b.cmdFilterMinus->press();
        QCOMPARE(b.List1->items(), QStringList({"a", "c"}));
        QCOMPARE(count(b), 2);
        QVERIFY(b.List1->hasFocus());
        // nothing is written until "s&peichern"
        QCOMPARE(test::readBytes(book()), QByteArray("a\r\nb\r\nc\r\n"));
    }

    // The book's awkward entries survive a save and a load, each as one entry: a comma
    // (written in quotes), a line break, umlauts, four backslashes, 300 characters, the
    // empty entry, a NUL and what would be a path outside the folder.
    void roundTrip()
    {
        const QStringList entries{"soz/suche/arbeit", "Müller, Hans", "a,b,c", "zwei\r\nZeilen", QString::fromUtf8("grüße/öl"),
                                  "\\\\\\\\", kLong, "", "..\\x", "a\\..\\b", QString("n") + QChar(0) + "ul", " blank "};
        BuchAA &b = form<BuchAA>();
        for (const QString &e : entries)
            b.List1->addItem(e);
        b.speicherList->press();
        QVERIFY(boxes().isEmpty());
        const QByteArray bytes = test::readBytes(book());
        QVERIFY(bytes.startsWith("soz/suche/arbeit\r\n\"M\xFCller, Hans\"\r\n\"a,b,c\"\r\n"));
        b.cmdFilterListeLoeschen->press();
        b.ladeListe1->press();
        QCOMPARE(b.List1->items(), entries);
        QCOMPARE(count(b), int(entries.size()));
        // nothing landed outside the program folder
        QCOMPARE(filesBelow(m_env->outside(), m_env->folder()), QStringList());
    }

    // The unload step writes the book, the notes and the list; the program's own end
    // (no unload) keeps only what was saved.
    void unloadAndEnd()
    {
        writeBook({"alt"});
        {
            BuchAA &b = form<BuchAA>();
            b.List1->addItem(QStringLiteral("neu, mit Komma"));
            b.Text1->setText(QStringLiteral("Notiz"));
            b.Combo1->addItem(QStringLiteral("x,y"));
        }
        destroyAllForms(); // the end procedure: nothing written
        QCOMPARE(form<BuchAA>().List1->items(), QStringList({"alt"}));

        form<BuchAA>().List1->addItem(QStringLiteral("neu, mit Komma"));
        form<BuchAA>().Text1->setText(QStringLiteral("Notiz"));
        QVERIFY(unload<BuchAA>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(test::readBytes(book()), QByteArray("alt\r\n\"neu, mit Komma\"\r\n"));
        QCOMPARE(test::readBytes(files::programFile("Text1.txt")), QByteArray("Notiz"));
        QCOMPARE(test::readBytes(files::programFile("Combo1.txt"), "missing"), QByteArray());
        QCOMPARE(form<BuchAA>().List1->items(), QStringList({"alt", "neu, mit Komma"}));
    }

    void handOver_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("roleFile");
        QTest::newRow("gast") << "gast" << "Gast.txt";
        QTest::newRow("user1") << "user1" << "user1.txt";
        QTest::newRow("user2") << "user2" << "user2.txt";
    }
    // gast, user1 and user2 give channel 1 the URL of the address's role file, spelt as the
    // send unit writes it; the central unit's own role and address box stay; the book's
    // mark follows the field.
    void handOver()
    {
        QFETCH(QString, button);
        QFETCH(QString, roleFile);
        writeBook({"soz/tausch/haus/alt", "soz/tausch/haus"});
        BuchAA &b = form<BuchAA>();
        receive::vergleich &z = form<receive::vergleich>();
        const QString role = z.guu->caption();
        const QString box = z.Combo1->text();
        b.txtFilter->setText(QStringLiteral("soz/tausch/haus"));
        b.List1->setListIndex(1);
        QVERIFY(b.control<CommandButton>(button)->press());
        const QString url = net::messageUrl(net::ServerSettings::load(), "/z/", "soz/tausch/haus", roleFile);
        QVERIFY(url.startsWith("http://"));
        QVERIFY(url.endsWith("/z/soz/tausch/haus/" + roleFile));
        QCOMPARE(z.Text2->text(), url);
        QCOMPARE(b.Text2->text(), url);
        QCOMPARE(b.Label1->caption(), url);
        QCOMPARE(z.guu->caption(), role);
        QCOMPARE(z.Combo1->text(), box);
        QCOMPARE(b.List1->listIndex(), 0);
    }

    // "Alle &3 >": send address, channel-1 address and photo address, and channel 1 reads
    // the Gast file whatever role the central unit had chosen.
    void allThree()
    {
        BuchAA &b = form<BuchAA>();
        receive::vergleich &z = form<receive::vergleich>();
        z.Combo1->setText(QStringLiteral("alt"));
        b.txtFilter->setText(QStringLiteral("soz/tausch/haus"));
        b.alle3->press();
        QCOMPARE(form<send::Gast1>().Combo2->text(), QStringLiteral("soz/tausch/haus"));
        QCOMPARE(z.Combo1->text(), QStringLiteral("soz/tausch/haus"));
        QCOMPARE(z.Text9->text(), QStringLiteral("soz/tausch/haus"));
        QVERIFY(z.Text2->text().endsWith(QStringLiteral("/z/soz/tausch/haus/Gast.txt")));
        QVERIFY(z.Text8->text().endsWith(QStringLiteral("/z/soz/tausch/haus/Foto.bmp")));
        QVERIFY(boxes().isEmpty());
    }

    void badAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("empty") << "";
        QTest::newRow("dots backslash") << "..\\x";
        QTest::newRow("dots between") << "a\\..\\b";
        QTest::newRow("dots") << "soz/../../etc";
        QTest::newRow("CR LF") << "soz\r\nx";
        QTest::newRow("NUL") << QString("soz") + QChar(0) + "x";
        QTest::newRow("four backslashes") << "\\\\\\\\";
        QTest::newRow("absolute") << "/etc";
    }
    // An address that names no folder below /z/ gives channel 1 no URL (never the one it
    // had before); no message, nothing written outside the program folder.
    void badAddress()
    {
        QFETCH(QString, address);
        BuchAA &b = form<BuchAA>();
        b.txtFilter->setText(QStringLiteral("soz/tausch/haus"));
        b.gast->press();
        QVERIFY(!form<receive::vergleich>().Text2->text().isEmpty());
        b.txtFilter->setText(address);
        b.alle3->press();
        b.user1->press();
        QCOMPARE(form<receive::vergleich>().Text2->text(), QString());
        QCOMPARE(b.Text2->text(), QString());
        QCOMPARE(form<send::Gast1>().Combo2->text(), address);
        QVERIFY(boxes().isEmpty());
        QCOMPARE(filesBelow(m_env->outside(), m_env->folder()), QStringList());
    }

    // Enter in the address field: the channel-1 URL for the Gast file, then the add; the key
    // goes no further.
    void enter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("there");
        QTest::newRow("new") << "soz/tausch/haus" << false;
        QTest::newRow("there") << "SOZ/SUCHE/ARBEIT" << true;
    }
    void enter()
    {
        QFETCH(QString, typed);
        QFETCH(bool, there);
        writeBook({"soz/suche/arbeit"});
        BuchAA &b = shown();
        b.txtFilter->setFocus();
        b.txtFilter->setText(typed);
        QTest::keyClick(b.txtFilter, Qt::Key_Return);
        QVERIFY(form<receive::vergleich>().Text2->text().endsWith("/z/" + typed + "/Gast.txt"));
        QCOMPARE(b.List1->listCount(), there ? 1 : 2);
        QCOMPARE(b.txtFilter->text(), there ? typed : QString());
        QCOMPARE(boxes(), there ? QStringList({"Bereits da!"}) : QStringList());
        QVERIFY(b.isVisible());
    }

    // Esc hides the window and keeps everything; F2 speaks the help sentence; F3 stops the
    // speech page; mouse-over writes the help sentences, the address field's with its text.
    void keysAndHelp()
    {
        test::RecordingHelp help;
        SeamInstall<common::HelpSink> helpGuard{&help};
        test::RecordingSpeechPage page({"stop"});
        SeamInstall<common::SpeechPage> pageGuard{&page};
        BuchAA &b = shown();
        b.List1->addItem(QStringLiteral("ungespeichert"));
        b.txtFilter->setText(QStringLiteral("soz/x"));

        mouse(b.txtFilter, QEvent::MouseMove, {2, 2});
        mouse(b.alle3, QEvent::MouseMove, {2, 2});
        mouse(b.Picture27, QEvent::MouseMove, {2, 2});
        mouse(&b, QEvent::MouseMove, {5000 / 15, 5600 / 15});
        QCOMPARE(help.shown, QStringList({"Textfeld: Adresse eingeben und mit Enter in Adreßbuch übernehme:soz/x",
                                          "Alle3. Übernehme. Die in der Adressenfeld eingegebene Adresse. In Kanal 1, so wie In der "
                                          "Foto-Adresse und  in der Sende-Einheit. ",
                                          "Das Fenster minimieren und  auf den Desktop links unten ablegen!", "a"}));
        QCOMPARE(form<shell::Form3>().Label1->caption(), QStringLiteral("Das Fenster minimieren und  auf den Desktop links unten ablegen!"));

        QTest::keyClick(b.List1, Qt::Key_D, Qt::AltModifier);
        QVERIFY(b.txtFilter->hasFocus());
        QTest::keyClick(&b, Qt::Key_F2);
        QCOMPARE(help.spoken, 1);
        QTest::keyClick(&b, Qt::Key_F3);
        QCOMPARE(page.clicked, QStringList({"stop"}));
        QTest::keyClick(b.txtFilter, Qt::Key_Escape);
        QVERIFY(!b.isVisible());
        QVERIFY(isLoaded<BuchAA>());
        QCOMPARE(b.List1->items().last(), QStringLiteral("ungespeichert"));
        QCOMPARE(b.txtFilter->text(), QStringLiteral("soz/x"));
    }

    // A write protected List1.txt: "s&peichern" says so and leaves the file as it was. A
    // List1.txt that cannot be read (a folder in its place) gives an empty book and a
    // message, and saving over it is refused the same way.
    void writeProtected()
    {
        writeBook({"alt"});
        QVERIFY(QFile::setPermissions(book(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        BuchAA &b = form<BuchAA>();
        b.List1->addItem(QStringLiteral("neu"));
        b.speicherList->press();
        QCOMPARE(boxes(), QStringList({"Achtung : Schreibschutz entfernen [List1.txt]!"}));
        QCOMPARE(test::readBytes(book()), QByteArray("alt\r\n"));
        QCOMPARE(b.List1->items(), QStringList({"alt", "neu"}));
    }
    void unreadable()
    {
        QVERIFY(QDir(m_env->folder()).mkdir(QStringLiteral("List1.txt")));
        BuchAA &b = form<BuchAA>();
        QCOMPARE(b.List1->listCount(), 0);
        QCOMPARE(count(b), 0);
        QCOMPARE(boxes(), QStringList({"Achtung : [List1.txt] kann nicht gelesen werden!"}));
        b.List1->addItem(QStringLiteral("neu"));
        b.speicherList->press();
        QCOMPARE(boxes().last(), QStringLiteral("Achtung : Schreibschutz entfernen [List1.txt]!"));
        QVERIFY(QFileInfo(book()).isDir());
    }

    // A file far larger than any list (2 GB, mostly holes) is not loaded; the window says
    // so for the lists, and its end leaves every such file as it was, instead of writing
    // its empty list over it.
    void tooLargeFilesAreLeftAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("List1.txt") << "List1.txt" << QStringList{"Achtung : [List1.txt] kann nicht gelesen werden!"};
        QTest::newRow("Combo1.txt") << "Combo1.txt" << QStringList{"Achtung : [Combo1.txt] kann nicht gelesen werden!"};
        QTest::newRow("Text1.txt") << "Text1.txt" << QStringList{};
    }
    void tooLargeFilesAreLeftAlone()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, messages);
        const QString path = files::programFile(name);
        const qint64 size = qint64(2) << 30;
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(size));
        }
        BuchAA &b = form<BuchAA>();
        QCOMPARE(boxes(), messages);
        b.List1->addItem(QStringLiteral("neu"));
        QVERIFY(unload<BuchAA>());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(boxes(), messages);
        QFile::remove(path);
    }
};

QTEST_MAIN(TestBuchAA)
#include "test_buchaa.moc"
