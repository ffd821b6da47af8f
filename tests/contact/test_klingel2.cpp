// The contact programs' doorbell window Klingel2 and its book, on the virtual clock with a
// fixed date: how it rings by the options of `Kling` (shared with talvek's Klingel1), the
// book line of a ring, and the book file aufnahme.txt.

#include "tests/support/FileBytes.h"
#include "contact/ContactServices.h"
#include "contact/Gast1.h"
#include "contact/Klingel2.h"
#include "desktop/Sound.h"
#include "desktop/WindowOps.h"
#include "files/ProgramFolder.h"
#include "forms/Form.h"
#include "forms/Look.h"
#include "forms/TestDialogs.h"
#include "forms/Twips.h"
#include "receive/Klingel1.h"
#include "tests/support/RecordingServices.h"
#include "tests/support/ContactTestEnv.h"
#include "ContactTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using contact::Klingel2;
using receive::Klingel1;

namespace {

const QString kAlert = QStringLiteral("Achtung ein Gast hat geklingelt !");
const QByteArray kMode0 = "True\r\nFalse\r\nFalse\r\n";
const QByteArray kMode1 = "False\r\nTrue\r\nFalse\r\n";
const QByteArray kMode2 = "False\r\nFalse\r\nTrue\r\n";
// The moment of every ring in these tests: 5 March 2007, 14:09.
const QDateTime kRang(QDate(2007, 3, 5), QTime(14, 9, 0));
const QString kLine = QStringLiteral("05.03.07..14:09.");

QByteArray fileBytes(const QString &path) { return talvek::test::readBytes(path, "<missing>"); }

} // namespace

Q_DECLARE_METATYPE(talvek::forms::Place)

class TestKlingel2 : public test::ContactTest {
    Q_OBJECT

    TestClock &vclock() { return m_env->clock.clock; }
    QList<MsgBoxRequest> &boxes() { return m_env->dialogs.d.boxes; }
    QString path(const QString &name) const { return QDir(m_env->folder()).filePath(name); }
    void setKling(const QByteArray &bytes) { QVERIFY(talvek::test::writeRaw(path("Kling"), bytes)); }
    // The times Klingel2 was brought to the front.
    int raises() const
    {
        int n = 0;
        for (const auto &c : m_env->windowOps.ops.topmostCalls)
            n += c.state == 1 && qobject_cast<Klingel2 *>(c.window.data()) != nullptr;
        return n;
    }
    // A guest rang: the contact window's ring request.
    Klingel2 &ringRequest()
    {
        Klingel2 &k = forms::show<Klingel2>();
        k.Command6->press();
        return k;
    }
    void receive(const QString &text) { form<contact::Gast1>().Text7->setText(text); }

private slots:
    void initTestCase() { settingsOfTheTestsOwn(); }

    void init()
    {
        QVERIFY2(startContactTest(), qPrintable(m_env->error()));
        vclock().setLocalDateTime(kRang);
        QVERIFY(QFileInfo::exists(path("Sounds/Piep.wav"))); // the beep is built with the data
    }

    void cleanup()
    {
        QFile(path(Klingel2::kBookFile)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        endContactTest();
    }

    // ---- ringing

    // The beeps by the option in `Kling`, counted at moments after the ring request; "&OK"
    // at 10000 ms ends every sound.
    void ringsByOption_data()
    {
        QTest::addColumn<QByteArray>("kling"); // "-": no file
        QTest::addColumn<QList<int>>("at");    // ms after the request
        QTest::addColumn<QList<int>>("beeps"); // beeps played by then
        QTest::addColumn<QList<int>>("raised"); // times brought to the front by then
        QTest::addColumn<int>("messageBoxes");
        // three beeps, the window to the front, six beeps: every 3000 ms
        const QList<int> repeatAt{2999, 3000, 3400, 3600, 4600, 5999, 6000, 7600, 9600};
        const QList<int> repeatBeeps{0, 1, 3, 4, 9, 9, 10, 18, 22};
        const QList<int> repeatRaised{0, 0, 0, 1, 1, 1, 1, 2, 3};
        QTest::newRow("no Kling: repeated") << QByteArray("-") << repeatAt << repeatBeeps << repeatRaised << 0;
        QTest::newRow("Klingel Intervall Ein") << kMode1 << repeatAt << repeatBeeps << repeatRaised << 0;
        QTest::newRow("Klingel Intervall Aus: two beeps once")
            << kMode2 << QList<int>{999, 1000, 1200, 9999} << QList<int>{0, 1, 2, 2} << QList<int>{0, 0, 0, 0} << 0;
        QTest::newRow("Klingel Ton Aus: message box") << kMode0 << QList<int>{9999} << QList<int>{0} << QList<int>{0} << 1;
        QTest::newRow("none set: message box") << QByteArray("False\r\nFalse\r\nFalse\r\n") << QList<int>{9999}
                                               << QList<int>{0} << QList<int>{0} << 1;
    }
    void ringsByOption()
    {
        QFETCH(QByteArray, kling);
        QFETCH(QList<int>, at);
        QFETCH(QList<int>, beeps);
        QFETCH(QList<int>, raised);
        QFETCH(int, messageBoxes);
        if (kling != "-")
            setKling(kling);
        Klingel2 &k = ringRequest();
        QCOMPARE(boxes().size(), messageBoxes);
        if (messageBoxes)
            QCOMPARE(boxes()[0].text, kAlert);
        for (int i = 0; i < at.size(); ++i) {
            vclock().advance(at[i] - vclock().now());
            QVERIFY2(cues().size() == beeps[i], qPrintable(QStringLiteral("at %1 ms: %2 beeps").arg(at[i]).arg(cues().size())));
            QCOMPARE(raises(), raised[i]);
        }
        QVERIFY(cues().count(QStringLiteral("Piep")) == cues().size()); // the tone cue only
        vclock().advance(10000 - vclock().now());
        const int before = int(cues().size());
        QVERIFY(k.Command2->press());
        QVERIFY(!isLoaded<Klingel2>());
        vclock().advance(30000);
        QCOMPARE(int(cues().size()), before);
        QCOMPARE(boxes().size(), messageBoxes);
        QCOMPARE(vclock().armedCount(), 0);
    }

    // What else stops the repeated ring: a click on a book entry, " lese", F2, an option.
    void repeatedRingStops_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"entry", "lese", "F2", "option"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void repeatedRingStops()
    {
        QFETCH(QString, how);
        QVERIFY(talvek::test::writeRaw(path(Klingel2::kBookFile), "eins\r\n"));
        Klingel2 &k = ringRequest();
        vclock().advance(5000); // the first ring is over
        QCOMPARE(cues().size(), 9);
        if (how == "entry")
            k.List1->setListIndex(0);
        else if (how == "lese")
            k.lese1->press();
        else if (how == "F2") {
            QApplication::setActiveWindow(&k);
            QVERIFY(QTest::qWaitForWindowActive(&k));
            QTest::keyClick(&k, Qt::Key_F2);
        }
        else
            k.Option1[2]->setValue(true);
        vclock().advance(20000);
        QCOMPARE(cues().size(), 9);
        QVERIFY(k.isVisible());
    }

    // The beeps that are still to come stop with the ring.
    void okDuringTheBeeps()
    {
        Klingel2 &k = ringRequest();
        vclock().advance(3400);
        QCOMPARE(cues().size(), 3);
        k.Command2->press();
        vclock().advance(10000);
        QCOMPARE(cues().size(), 3);
    }

    // A ring while the window is open adds a book line 500 ms later and rings no more.
    void ringWhileOpen_data()
    {
        QTest::addColumn<QByteArray>("kling");
        QTest::addColumn<int>("beeps"); // of the first ring, by 2500 ms (nothing after)
        QTest::newRow("message box") << kMode0 << 0;
        QTest::newRow("single") << kMode2 << 2;
    }
    void ringWhileOpen()
    {
        QFETCH(QByteArray, kling);
        QFETCH(int, beeps);
        setKling(kling);
        receive(QStringLiteral("#dingdong#"));
        Klingel2 &k = ringRequest();
        vclock().advance(2500);
        QCOMPARE(k.List1->listCount(), 1);
        QCOMPARE(int(cues().size()), beeps);
        const int boxesBefore = int(boxes().size());

        QCOMPARE(&ringRequest(), &k);
        vclock().advance(499);
        QCOMPARE(k.List1->listCount(), 1);
        vclock().advance(1);
        QCOMPARE(k.List1->items(), (QStringList{kLine + "#dingdong#", kLine + "#dingdong#"}));
        vclock().advance(20000);
        QCOMPARE(int(cues().size()), beeps);
        QCOMPARE(int(boxes().size()), boxesBefore);

        // closed within 500 ms of a request: no line, nothing left running
        k.Command6->press();
        vclock().advance(300);
        k.Command2->press();
        vclock().advance(1000);
        QVERIFY(!isLoaded<Klingel2>());
    }

    // Opened by hand, the window rings as a ring request does and adds its line at once.
    void openedByHand()
    {
        setKling(kMode2);
        receive(QStringLiteral("Hallo"));
        Klingel2 &k = forms::show<Klingel2>();
        k.Command3->press();
        QCOMPARE(k.List1->items(), QStringList{kLine + "Hallo"});
        QCOMPARE(k.datum1->caption(), QStringLiteral("05.03.07.."));
        QCOMPARE(k.uhr1->caption(), QStringLiteral("14:09."));
        vclock().advance(1200);
        QCOMPARE(cues().size(), 2);
    }

    // ---- the book

    // "#dingdong#" CR LF rung on 5 March 2007 at 14:09: the line keeps the line break; saved
    // it is that line and an empty one; "lade" twice brings both back twice, as written.
    void bookLineSaveAndLoad()
    {
        setKling(kMode0);
        receive(QStringLiteral("#dingdong#\r\n"));
        Klingel2 &k = ringRequest();
        vclock().advance(500);
        const QString entry = kLine + "#dingdong#\r\n";
        QCOMPARE(k.List1->items(), QStringList{entry});

        QVERIFY(k.speichermList1->press());
        QCOMPARE(fileBytes(path(Klingel2::kBookFile)), QByteArray("05.03.07..14:09.#dingdong#\r\n\r\n"));

        k.loesche1->press();
        QCOMPARE(k.List1->listCount(), 0);
        QCOMPARE(fileBytes(path(Klingel2::kBookFile)), QByteArray("05.03.07..14:09.#dingdong#\r\n\r\n"));
        k.laden->press();
        k.laden->press();
        const QString line = kLine + "#dingdong#";
        QCOMPARE(k.List1->items(), (QStringList{line, "", line, ""}));
        QVERIFY(boxes().size() == 1); // the ring's box only
    }

    // Lines come back as they were written: commas and blanks stay, enclosing quotes go,
    // Windows-1252 is read back; the window's load reads the book too.
    void bookReadLineByLine()
    {
        QVERIFY(talvek::test::writeRaw(path(Klingel2::kBookFile),
                          "05.03.07..14:09.Hallo, wie geht es\r\n\"a, \"\"b\"\"\"\r\n  einger\xFC" "ckt\r\n\r\nGr\xFC\xDF" "e"));
        setKling(kMode2);
        Klingel2 &k = forms::show<Klingel2>();
        const QStringList expected{kLine + "Hallo, wie geht es", "a, \"\"b\"\"", "  eingerückt", "",
                                   QStringLiteral("Grüße")};
        QCOMPARE(k.List1->items(), expected);

        // saving writes them as they stand, reading again gives the same
        QVERIFY(k.speichermList1->press());
        k.loesche1->press();
        k.laden->press();
        QCOMPARE(k.List1->items(), expected);
    }

    void saveEdgeCases()
    {
        setKling(kMode2);
        Klingel2 &k = forms::show<Klingel2>();
        // an empty list leaves an empty file
        QVERIFY(talvek::test::writeRaw(path(Klingel2::kBookFile), "alt\r\n"));
        k.loesche1->press();
        k.speichermList1->press();
        QCOMPARE(fileBytes(path(Klingel2::kBookFile)), QByteArray());
        // write protected: the message, the file and the list stay
        k.List1->addItem("neu");
        QVERIFY(QFile(path(Klingel2::kBookFile)).setPermissions(QFile::ReadOwner));
        k.speichermList1->press();
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, QStringLiteral("Achtung : Schreibschutz entfernen [aufnahme.txt]!"));
        QCOMPARE(fileBytes(path(Klingel2::kBookFile)), QByteArray());
        QCOMPARE(k.List1->items(), QStringList{"neu"});
        // a missing file: "lade" changes nothing
        QFile(path(Klingel2::kBookFile)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(QFile::remove(path(Klingel2::kBookFile)));
        k.laden->press();
        QCOMPARE(k.List1->items(), QStringList{"neu"});
    }

    // "öffne": the user's text editor with the book's path as its one argument.
    void openInTextEditor()
    {
        setKling(kMode2);
        Klingel2 &k = forms::show<Klingel2>();
        k.Command4->press();
        const auto &starts = m_env->shellOpen.shell.starts;
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts[0].arguments, QStringList{Klingel2::bookPath()});
    }

    // Choosing an entry shows it; " lese" (and a double click) hands it to the hint window,
    // has it spoken and writes it quoted into the program folder's Hilfe.txt, also when the
    // current folder lies elsewhere; a write that fails says so under "Fehler".
    void readEntryAloud()
    {
        setKling(kMode2);
        QVERIFY(talvek::test::writeRaw(path(Klingel2::kBookFile), "eins\r\nzwei, drei\r\n"));
        Klingel2 &k = forms::show<Klingel2>();
        k.List1->setListIndex(1);
        QCOMPARE(k.Text1->text(), QStringLiteral("zwei, drei"));
        QVERIFY(QDir::setCurrent(m_env->outside()));
        k.lese1->press();
        QCOMPARE(m_help->shown.last(), QStringLiteral("zwei, drei"));
        QCOMPARE(m_help->spoken, 1);
        QCOMPARE(fileBytes(path("Hilfe.txt")), QByteArray("\"zwei, drei\"\r\n"));
        QVERIFY(!QFileInfo::exists(QDir(m_env->outside()).filePath("Hilfe.txt")));
        emit k.List1->DblClick();
        QCOMPARE(m_help->spoken, 2);
        QVERIFY(boxes().isEmpty());

        QVERIFY(QFile::remove(path("Hilfe.txt")));
        QVERIFY(QDir(m_env->folder()).mkdir("Hilfe.txt")); // a folder in the file's place
        k.lese1->press();
        QCOMPARE(m_help->spoken, 3);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].title, QStringLiteral("Fehler"));
        QCOMPARE(boxes()[0].icon, MsgIcon::Critical);
        QVERIFY(k.isVisible());
    }

    // Every way of reading the chosen entry aloud reads it, also where the entry box lies
    // below the window (Talvek-OT): the sentence, its speaking and the quoted Hilfe.txt.
    void eachWayReadsTheChosenEntry_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"lese", "F2", "double click", "Enter"})
            QTest::newRow(how) << QString::fromLatin1(how);
    }
    void eachWayReadsTheChosenEntry()
    {
        QFETCH(QString, how);
        setKling(kMode2);
        QVERIFY(talvek::test::writeRaw(path(Klingel2::kBookFile), "eins\r\nzwei\r\n"));
        Klingel2 &k = test::showActive<Klingel2>();
        k.List1->setListIndex(1);
        QCOMPARE(k.Text1->text(), QStringLiteral("zwei"));
        QCOMPARE(m_help->spoken, 0);
        if (how == "lese")
            QVERIFY(k.lese1->press());
        else if (how == "F2")
            QTest::keyClick(&k, Qt::Key_F2);
        else if (how == "double click")
            emit k.List1->DblClick();
        else
            QTest::keyClick(k.List1, Qt::Key_Return);
        QCOMPARE(m_help->spoken, 1);
        QCOMPARE(m_help->shown.last(), QStringLiteral("zwei"));
        QCOMPARE(fileBytes(path("Hilfe.txt")), QByteArray("\"zwei\"\r\n"));
        QCOMPARE(k.List1->items(), (QStringList{"eins", "zwei"})); // Enter adds no line, moves nothing
        QCOMPARE(k.List1->listIndex(), 1);
    }

    // ---- the two layouts

    // The places of each program's window (twips): Talvek-OT's is smaller, its book
    // narrower and its entry box lies below the client area.
    void placesOfTheProgram_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Place>("nr");
        QTest::addColumn<Place>("ot");
        const auto row = [](const char *name, Place nr, Place ot) {
            QTest::newRow(name) << QString::fromLatin1(name) << nr << ot;
        };
        row("Label2", {240, 120, 1335, 255}, {120, 120, 1335, 255});
        row("Label1", {240, 1200, 4935, 375}, {120, 1200, 4935, 375});
        row("Label3", {1560, 360, 975, 255}, {1200, 360, 975, 255});
        row("Picture1", {480, 480, 495, 615}, {480, 480, 495, 615});
        row("Command2", {1440, 600, 1095, 495}, {1080, 600, 1095, 495});
        row("Option1(0)", {3360, 120, 2535, 255}, {2400, 120, 2535, 255});
        row("Option1(1)", {3360, 360, 2535, 375}, {2400, 360, 2535, 375});
        row("Option1(2)", {3360, 720, 2415, 375}, {2400, 720, 2415, 375});
        row("List1", {120, 1680, 4695, 1230}, {120, 1680, 3375, 1230});
        const char *buttons[] = {"laden", "loesche1", "speichermList1", "Command4", "lese1"};
        for (int i = 0; i < 5; ++i)
            row(buttons[i], {4800, 1680 + 240 * i, 1095, 255}, {3600, 1680 + 240 * i, 1095, 255});
        row("Text1", {120, 3000, 5775, 2055}, {120, 3360, 5775, 1335});
    }
    void placesOfTheProgram()
    {
        QFETCH(QString, control);
        QFETCH(Place, nr);
        QFETCH(Place, ot);
        const bool speakOnly = contact::contactVariant().speakOnly;
        setKling(kMode2);
        Klingel2 &k = forms::show<Klingel2>();
        QWidget *w = control.startsWith("Option1(") ? k.Option1[control.mid(8, 1).toInt()]
                                                    : k.findChild<QWidget *>(control);
        QVERIFY(w);
        const Place expected = speakOnly ? ot : nr;
        const Place got = placeOf(w);
        QVERIFY2(got == expected, qPrintable(QStringLiteral("%1: %2,%3 %4x%5").arg(control).arg(got.left).arg(got.top)
                                                 .arg(got.width).arg(got.height)));
        const QSize client = k.clientArea()->size();
        QCOMPARE(client, speakOnly ? QSize(twips(4860), twips(3000)) : QSize(twips(6000), twips(5160)));
        // In sight (the heading and the options run on past Talvek-OT's right edge, their
        // captions do not), except the entry box of Talvek-OT: below the client area.
        const bool hidden = speakOnly && control == "Text1";
        QCOMPARE(QRect(QPoint(0, 0), client).intersects(w->geometry()), !hidden);
        if (hidden)
            QVERIFY(w->geometry().top() >= client.height());
    }

    // "&OK" starts white in both programs, lights up under the mouse and is white again when
    // the mouse is on the window's background.
    void okButtonColours()
    {
        setKling(kMode2);
        Klingel2 &k = forms::show<Klingel2>();
        QCOMPARE(backColor(k.Command2), colors::White);
        emit k.Command2->MouseMove(Qt::NoButton, Qt::NoModifier, QPoint());
        QCOMPARE(backColor(k.Command2), colors::LightYellow);
        QCOMPARE(m_help->shown.last(), QStringLiteral(" OK Fenster zu!"));
        emit k.Label4->Click();
        QCOMPARE(backColor(k.Command2), colors::White);
    }

    // Esc closes the window; the next ring creates it afresh with an empty list.
    void escCloses()
    {
        setKling(kMode2);
        Klingel2 &k = test::showActive<Klingel2>();
        k.List1->addItem("x");
        QTest::keyClick(&k, Qt::Key_Escape);
        QVERIFY(!isLoaded<Klingel2>());
        vclock().advance(5000);
        QCOMPARE(cues().size(), 0);
        QCOMPARE(forms::show<Klingel2>().List1->listCount(), 0);
    }

    // ---- shared with talvek's Klingel1

    // One options file: a choice in either window is the other's next way of ringing.
    void klingSharedWithKlingel1()
    {
        Klingel1 &one = receive::showKlingel1();
        one.Option1[2]->setValue(true);
        QCOMPARE(fileBytes(path("Kling")), kMode2);
        one.Command2->press();

        Klingel2 &two = ringRequest();
        QCOMPARE(two.mode(), 2);
        vclock().advance(1200);
        QCOMPARE(cues(), (QStringList{"Piep", "Piep"}));
        two.Option1[0]->setValue(true);
        QCOMPARE(fileBytes(path("Kling")), kMode0);
        two.Command2->press();

        receive::showKlingel1();
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(boxes()[0].text, kAlert);
        QCOMPARE(forms::form<Klingel1>().mode(), 0);
    }
};

QTEST_MAIN(TestKlingel2)
#include "test_klingel2.moc"
