// The Morse window's address panel: opening and closing it, the box's address into the
// central unit, the send unit and the photo view, the channel buttons, the three send
// roles, the favourites in favo.txt shared with the hub, and the panel's help and colours.
// The other units are their real windows, created hidden by the first touch. The last test
// sends a collected text through the real local message server.
#include "tests/support/FileBytes.h"
#include "tests/support/SendWindow.h"
#include "tests/support/WindowTest.h"
#include "LocalServer.h"
#include "common/HelpSink.h"
#include "files/Favourites.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "morse/MorseCode.h"
#include "morse/morse.h"
#include "receive/vergleich.h"
#include "send/FtpSession.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <vector>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;
using talvek::receive::vergleich;
using talvek::send::Gast1;
using talvek::send::SenderRole;
using talvek::shell::Form3;
using talvek::testing::LocalServer;

namespace {

// Addresses expected in the box without being in favo.txt. The box lists the file's entries first,
// then these three, then whatever is added while the window is loaded.
const QStringList kFixed{"soz/morsen/tor1", "soz/morsen/tor2", "soz/morsen/tor3"};

QString favoPath() { return files::programFile(QStringLiteral("favo.txt")); }

// Replaces the whole file. It is closed when f goes out of scope, so a window that loads after the
// call reads the new content.
bool writeFavo(const QByteArray &bytes)
{
    QFile f(favoPath());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Reads the sentence back from the help window's label, so a test sees what the last focus or
// mouse step put there.
QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }

// Gives the colour as #rrggbb text, so that a failed comparison prints both colours readably.
QString colourName(QWidget *w) { return QColor(backColor(w)).name(); }

} // namespace

// The message server and its folder are set up once for the whole class, while each test and each
// data row gets its own window environment from init and cleanup. A test can therefore rely only
// on the windows and favourites it sets up itself.
class TestMorseAddresses : public test::WindowTest {
    Q_OBJECT
    LocalServer server;
    QTemporaryDir config;
    // Kept instead of being checked in initTestCase: a failure there would skip the whole class,
    // though only the last test needs the server. That test checks it and prints serverError.
    bool serverUp = false;
    QString serverError;

    // For tests that depend on focus or visible windows. The events that showing the window has
    // posted are handled before the test goes on.
    MorseWindow &shown()
    {
        MorseWindow &m = test::showActive<MorseWindow>();
        QCoreApplication::processEvents();
        return m;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        serverUp = server.serveThePrograms(config.path(), &serverError);
    }
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    // ---- opening and closing

    void adressOpensThePanelOnItsOwnAddress()
    {
        // The closed panel is not hidden but parked at top 9000; opening and closing are read from
        // its top.
        MorseWindow &m = shown();
        QCOMPARE(placeOf(m.Frame7).top, 9000);
        QCOMPARE(placeOf(m.Frame7).left, 4920);
        // Some other text first, so that the check after opening proves the panel put its own
        // address in.
        m.Combo1->setText(QStringLiteral("etwas/anderes"));
        QSignalSpy marker(m.mausFAdressen, &CommandButton::Click);

        m.adressenfenster->press();
        // Accepts a top above 515 and below 545, since the place is rounded to whole pixels.
        QVERIFY(qAbs(placeOf(m.Frame7).top - 530) < 15); // on the pixel grid
        QCOMPARE(marker.size(), 1); // the pointer step onto "Auswahl 4"
        QCOMPARE(m.Combo1->text(), QStringLiteral("soz/morse/kontakt"));
        QVERIFY(m.auswahl4->hasFocus());

        // "zu": the panel below the window, the scan stopped, the pointer on the Morse key.
        m.Timer20->setInterval(1000);
        // The scan must be running before the press, or finding it stopped afterwards would prove
        // nothing.
        m.Timer20->setEnabled(true);
        // Counted after the opening, so that a pointer step recorded there is not taken for the
        // one that closing makes.
        const qsizetype places = m_env->pointer.pointer.places.size();
        m.adressenzu->press();
        QCOMPARE(placeOf(m.Frame7).top, 9000);
        QVERIFY(!m.Timer20->isEnabled());
        QCOMPARE(m_env->pointer.pointer.places.size(), places + 1);
        // The pointer's places are in screen coordinates, so the key's centre is mapped to them.
        // Up to two pixels, x and y distance added, are allowed for rounding.
        const QPoint key = m.Shape1->mapToGlobal(m.Shape1->rect().center());
        QVERIFY((m_env->pointer.pointer.places.last() - key).manhattanLength() <= 2);
    }

    // ---- the box's address into the other units, the channel and photo buttons

    void buttonsPutTheAddressIntoTheOtherUnits_data()
    {
        // The rows name controls by their object names, because the test looks each button up with
        // control(). The empty box is a row of its own: an empty address must be passed on too.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::newRow("Kanal1") << "kanal1" << "soz/suche/arbeit";
        QTest::newRow("Kanal1, empty box") << "kanal1" << "";
        QTest::newRow("Kanal2") << "kanal2" << "soz/suche/arbeit";
        QTest::newRow("Sende-Adresse") << "sendekanal" << "soz/morse/kontakt";
        QTest::newRow("Foto") << "foto1" << "soz/foto";
    }
    void buttonsPutTheAddressIntoTheOtherUnits()
    {
        QFETCH(QString, button);
        QFETCH(QString, address);
        MorseWindow &m = form<MorseWindow>();
        vergleich &z = form<vergleich>();
        // An older address in channel 1, so that the empty row shows it being overwritten:
        // "vorher/k1" must become "".
        z.Combo1->setText(QStringLiteral("vorher/k1"));
        m.Combo1->setText(address);
        // The photo button works by pressing this button of the central unit, so the press is
        // counted here.
        QSignalSpy photo(z.aktualB1, &CommandButton::Click);

        qobject_cast<CommandButton *>(m.control(button))->press();
        // Each button has its own target field: channel 1 in Combo1, channel 2 in ComboG, the send
        // address in the send unit's Combo2. The photo button is handled below.
        if (button == QLatin1String("kanal1"))
            QCOMPARE(z.Combo1->text(), address);
        else if (button == QLatin1String("kanal2"))
            QCOMPARE(z.ComboG->text(), address);
        else if (button == QLatin1String("sendekanal"))
            QCOMPARE(form<Gast1>().Combo2->text(), address);
        // Only the photo button also starts something and brings the central unit up; the others
        // just fill in a field.
        if (button == QLatin1String("foto1")) {
            QCOMPARE(z.Text9->text(), address);
            QCOMPARE(photo.size(), 1);
            QVERIFY(z.isVisible());
        } else {
            QCOMPARE(photo.size(), 0);
            QVERIFY(!z.isVisible()); // created hidden, not shown
        }
        // Holds for the send address as well: its text arrives in the send unit while that window
        // stays hidden.
        QVERIFY(!form<Gast1>().isVisible());
    }

    // Pairs each panel button with the one button of the central unit it must press.
    void channelButtonsPressTheCentralUnit_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("target");
        QTest::newRow("lese K1") << "leseK1" << "start1";
        QTest::newRow("Stop 1") << "leseK1Stop" << "Command5";
        QTest::newRow("lese K2") << "leseK2" << "startzeit2";
        QTest::newRow("Stop 2") << "leseK2Stop" << "Command8";
        QTest::newRow("x") << "fotozu" << "BildLoesch3";
    }
    void channelButtonsPressTheCentralUnit()
    {
        QFETCH(QString, button);
        QFETCH(QString, target);
        MorseWindow &m = form<MorseWindow>();
        vergleich &z = form<vergleich>();
        // A spy's connection is bound to its address. The vector moves its elements as it grows,
        // so each spy is held by pointer and stays where it is.
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> spies;
        // All five targets are watched in every row, so a press that reaches a wrong button is
        // noticed too.
        for (const char *b : {"start1", "Command5", "startzeit2", "Command8", "BildLoesch3"})
            spies.emplace_back(QString::fromLatin1(b),
                               std::make_unique<QSignalSpy>(qobject_cast<CommandButton *>(z.control(b)),
                                                            &CommandButton::Click));
        qobject_cast<CommandButton *>(m.control(button))->press();
        // For "leseK1" this means one click on start1 and none on the other four.
        for (const auto &[name, spy] : spies)
            QCOMPARE(spy->size(), name == target ? 1 : 0);
        QVERIFY(!z.isVisible());
    }

    // Bad box texts through every panel button, with the other units never opened before:
    // each unit refuses them its own way; nothing lands outside the program folder.
    void badAddressesThroughEveryButton_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("dots") << "../../etc";
        QTest::newRow("slash") << "/";
        QTest::newRow("line break") << "soz/a\r\nsoz/b";
        QTest::newRow("300 characters") << QString(300, QLatin1Char('x'));
    }
    void badAddressesThroughEveryButton()
    {
        QFETCH(QString, address);
        MorseWindow &m = form<MorseWindow>();
        m.Combo1->setText(address);
        // The order matters: kanal1 and kanal2 hand the bad text over before leseK1 and leseK2
        // start reading with it, and the save button comes last.
        for (CommandButton *b : {m.kanal1, m.kanal2, m.sendekanal, m.leseK1, m.leseK2, m.foto1, m.fotozu,
                                 m.leseK1Stop, m.leseK2Stop, m.adresspeicher})
            b->press();
        // Moves the test's clock on ten seconds, so that timed work begun by the presses can come
        // due before the folder is checked.
        clock().advance(10000);
        // The surrounding folder may hold only "prog"; a file written beside it through a path
        // with dots would show up as a second entry.
        QCOMPARE(QDir(m_env->outside()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"prog"});
        // The panel passes the text on unchanged, line break and length included; refusing it is
        // left to the unit that uses it.
        QCOMPARE(form<vergleich>().Combo1->text(), address);
    }

    // ---- the send roles

    void sendButtonsSendTheCollectedTextInTheirRole_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("role");
        QTest::newRow("Gast") << "alsg" << 0;
        QTest::newRow("User 1") << "alsu1" << 1;
        QTest::newRow("User 2") << "alsu2" << 2;
    }
    void sendButtonsSendTheCollectedTextInTheirRole()
    {
        QFETCH(QString, button);
        QFETCH(int, role);
        MorseWindow &m = form<MorseWindow>();
        Gast1 &g = form<Gast1>();
        // The row's role is the index into all of these lists and into Option4, so their order
        // must stay the same. Role 1 stands for alsu1s, alsu1, Option4[1] and SenderRole::User1.
        const QList<CommandButton *> sendButtons{g.Commandsend, g.alsu1s, g.alsu2s};
        const QList<CommandButton *> roleButtons{m.alsg, m.alsu1, m.alsu2};
        std::vector<std::unique_ptr<QSignalSpy>> sends;
        for (int i = 0; i < 3; ++i)
            sends.push_back(std::make_unique<QSignalSpy>(sendButtons[i], &CommandButton::Click));
        const SenderRole senderRoles[] = {SenderRole::Gast, SenderRole::User1, SenderRole::User2};
        const QString collected = QStringLiteral("hallo\r\nwelt\r\n");
        m.Label4->setCaption(collected);

        qobject_cast<CommandButton *>(m.control(button))->press();
        // Checks all three roles each time: the chosen one has sent once, is selected and is
        // marked, while the other two have not sent and show the plain button colour.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sends[i]->size(), i == role ? 1 : 0);
            QCOMPARE(m.Option4[i]->value(), i == role);
            QCOMPARE(colourName(roleButtons[i]),
                     QColor(i == role ? bgr(0x0080C0FF) : buttonFace()).name());
        }
        // The role's message file holds the whole text, after the voice pattern.
        const QByteArray message = test::readBytes(files::programFile(Gast1::roleFile(senderRoles[role])));
        // The line break in front of "hallo" belongs to the search: the collected text must start
        // on a line of its own, after the first line.
        QVERIFY2(message.contains("\r\nhallo\r\nwelt\r\n"), message.constData());
        QVERIFY(!g.isVisible());

        // The mark lasts until the button loses the focus.
        MorseWindow &w = shown();
        // The button must first have the focus in a shown, active window before it can lose it,
        // hence shown() above and two focus steps here.
        roleButtons[role]->setFocus(Qt::TabFocusReason);
        w.kanal1->setFocus(Qt::TabFocusReason);
        QCOMPARE(colourName(roleButtons[role]), QColor(buttonFace()).name());
    }

    // Typing "xse" sends in the role used last, and in the guest role when none has been used yet.
    void xseSendsInTheLastRole()
    {
        MorseWindow &m = form<MorseWindow>();
        Gast1 &g = form<Gast1>();
        QSignalSpy gast(g.Commandsend, &CommandButton::Click);
        QSignalSpy user1(g.alsu1s, &CommandButton::Click);
        QSignalSpy user2(g.alsu2s, &CommandButton::Click);
        m.Label4->setCaption(QStringLiteral("hallo\r\n"));

        m.Text1Be->setText(QStringLiteral("xse")); // right after the window opened: Gast
        QCOMPARE(gast.size(), 1);
        m.alsu2->press();
        QCOMPARE(user2.size(), 1);
        // Emptied in between so that the second "xse" is a change of the text again.
        m.Text1Be->setText(QString());
        m.Text1Be->setText(QStringLiteral("xse"));
        // One click comes from alsu2 itself and one from the second "xse"; the guest count stays
        // at the one from the start.
        QCOMPARE(user2.size(), 2);
        QCOMPARE(gast.size(), 1);
        QCOMPARE(user1.size(), 0);
    }

    // ---- the favourites

    void speichern_data()
    {
        QTest::addColumn<QByteArray>("file"); // favo.txt before the window loads
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QByteArray>("fileAfter");
        QTest::addColumn<QStringList>("boxAfter");
        // The new address goes to the end of the file and to the end of the box, after the fixed
        // ones.
        QTest::newRow("new address")
            << QByteArray("soz/suche/arbeit\r\n") << "meine/adresse" << false
            << QByteArray("soz/suche/arbeit\r\nmeine/adresse\r\n")
            << QStringList{"soz/suche/arbeit"} + kFixed + QStringList{"meine/adresse"};
        // Capitals do not count in the comparison, so the address is reported as known, and the
        // file and both lists stay as they were.
        QTest::newRow("known, other capitals")
            << QByteArray("soz/suche/arbeit\r\n") << "SOZ/Suche/ARBEIT" << true
            << QByteArray("soz/suche/arbeit\r\n") << QStringList{"soz/suche/arbeit"} + kFixed;
        // Only the file's addresses count as known, not the fixed ones. So tor1 is stored, and the
        // box then reads tor1, tor2, tor3, tor1.
        QTest::newRow("a fixed address is stored and listed twice")
            << QByteArray() << "soz/morsen/tor1" << false << QByteArray("soz/morsen/tor1\r\n")
            << kFixed + QStringList{"soz/morsen/tor1"};
        // An empty address is passed over silently: no message and no blank line in the file.
        QTest::newRow("empty box stores nothing")
            << QByteArray("a\r\n") << "" << false << QByteArray("a\r\n") << QStringList{"a"} + kFixed;
    }
    void speichern()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, address);
        QFETCH(bool, known);
        QFETCH(QByteArray, fileAfter);
        QFETCH(QStringList, boxAfter);
        // An empty row means no file at all. This has to happen before form<MorseWindow>() below,
        // which loads the window and with it the file.
        QFile::remove(favoPath());
        if (!file.isEmpty())
            QVERIFY(writeFavo(file));
        MorseWindow &m = form<MorseWindow>();
        m.Combo1->setText(address);

        m.adresspeicher->press();
        // Gathers the texts of the message boxes the test environment recorded, so that the
        // comparison covers their number and wording at once.
        const QStringList boxes = [&] {
            QStringList t;
            for (const auto &b : m_env->dialogs.d.boxes)
                t << b.text;
            return t;
        }();
        QCOMPARE(boxes, known ? QStringList{"Bereits da!"} : QStringList{});
        QCOMPARE(test::readBytes(favoPath()), fileAfter);
        QCOMPARE(m.Combo1->items(), boxAfter);
        // List2 mirrors the file alone, without the fixed addresses that the box also lists.
        QCOMPARE(m.List2->items(), files::Favourites::parse(QString::fromLatin1(fileAfter)));
    }

    void anAddressTheHubAddedSurvivesSpeichern()
    {
        QVERIFY(writeFavo("soz/suche/arbeit\r\n"));
        MorseWindow &m = form<MorseWindow>();
        Form3 &hub = form<Form3>();
        // The hub saves an address after both windows read the file.
        hub.Combo1->setText(QStringLiteral("hub/neu"));
        // The hub appends to the file while the Morse window still holds the list it read earlier.
        hub.spVavo->press();
        QCOMPARE(test::readBytes(favoPath()), QByteArray("soz/suche/arbeit\r\nhub/neu\r\n"));

        m.Combo1->setText(QStringLiteral("morse/neu"));
        m.adresspeicher->press();
        // Saving must build on the file as it is now. Written from the Morse window's older list,
        // the file would lose "hub/neu".
        QCOMPARE(test::readBytes(favoPath()), QByteArray("soz/suche/arbeit\r\nhub/neu\r\nmorse/neu\r\n"));
        QCOMPARE(m.List2->items(), (QStringList{"soz/suche/arbeit", "hub/neu", "morse/neu"}));
        // The hub's address enters the box along with the new one, both behind the fixed addresses
        // and in file order.
        QCOMPARE(m.Combo1->items(), (QStringList{"soz/suche/arbeit"} + kFixed + QStringList{"hub/neu", "morse/neu"}));
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());

        // The hub's address is known to the panel now.
        m.Combo1->setText(QStringLiteral("HUB/neu"));
        m.adresspeicher->press();
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.last().text, QStringLiteral("Bereits da!"));
    }

    void anUnwritableFileKeepsTheAddressForThisRun()
    {
        QVERIFY(writeFavo("a\r\n"));
        MorseWindow &m = form<MorseWindow>();
        QFile::setPermissions(favoPath(), QFile::ReadOwner);
        // A failed check returns from the test at once; the guard still gives the write permission
        // back, so the file can be replaced or removed afterwards.
        auto restore = qScopeGuard([] { QFile::setPermissions(favoPath(), QFile::ReadOwner | QFile::WriteOwner); });
        if (QFileInfo(favoPath()).isWritable())
            QSKIP("running as a user who writes read-only files");
        m.Combo1->setText(QStringLiteral("b"));
        m.adresspeicher->press();
        QVERIFY(m_env->dialogs.d.boxes.isEmpty()); // nothing reported
        QCOMPARE(test::readBytes(favoPath()), QByteArray("a\r\n"));
        // The address lives on in the list and the box although the file does not have it.
        QCOMPARE(m.List2->items(), (QStringList{"a", "b"}));
        QCOMPARE(m.Combo1->items().last(), QStringLiteral("b"));
    }

    void ladenReadsTheFileAndShowsItsFirstAddress_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("no favo.txt") << QByteArray() << QStringList{};
        QTest::newRow("two addresses") << QByteArray("soz/a\r\nsoz/b\r\n") << QStringList{"soz/a", "soz/b"};
        // Lines are taken whole: a comma or quotes are part of the address.
        QTest::newRow("comma and quotes") << QByteArray("a,b\r\n\"c\"\r\n") << QStringList{"a,b", "\"c\""};
    }
    void ladenReadsTheFileAndShowsItsFirstAddress()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, entries);
        // The window is loaded before the file is exchanged, so the new entries can only come from
        // the press on laden.
        MorseWindow &m = shown();
        QFile::remove(favoPath());
        if (!file.isEmpty())
            QVERIFY(writeFavo(file));

        m.laden->press();
        QCoreApplication::processEvents();
        // The fixed addresses are gone until the window loads again.
        QCOMPARE(m.Combo1->items(), entries);
        QCOMPARE(m.List2->items(), entries);
        // value(0) gives an empty string for an empty list, so the row without a file expects an
        // empty box.
        QCOMPARE(m.Combo1->text(), entries.value(0));
        QVERIFY(m.Combo1->hasFocus());
    }

    void aufAbStepThroughTheBox()
    {
        QVERIFY(writeFavo("soz/a\r\nsoz/b\r\n"));
        MorseWindow &m = shown();
        m.adressenfenster->press();
        // This address is not among the box's entries, so stepping starts with none chosen.
        QCOMPARE(m.Combo1->text(), QStringLiteral("soz/morse/kontakt"));
        // The box holds soz/a, soz/b, then tor1 to tor3. Three steps down reach the entries 0, 1
        // and 2, and two steps up go back to 1 and 0.
        const QList<CommandButton *> presses{m.auswahlrunter, m.auswahlrunter, m.auswahlrunter, m.auswahlhoch,
                                             m.auswahlhoch};
        QStringList seen;
        for (CommandButton *b : presses) {
            b->press();
            QCoreApplication::processEvents();
            seen << m.Combo1->text();
        }
        // From no chosen entry "Ab" gives the first; "Auf" above a chosen one the one before.
        QCOMPARE(seen, (QStringList{"soz/a", "soz/b", "soz/morsen/tor1", "soz/b", "soz/a"}));
    }

    void oeffneOpensTheFileInTheTextEditor()
    {
        // Starts without the file, so that its existence afterwards shows that the press created
        // it.
        QFile::remove(favoPath());
        MorseWindow &m = form<MorseWindow>();
        m.oeffneadress->press();
        // The environment records program starts, so the command can be checked here by its
        // arguments.
        const auto &starts = m_env->shellOpen.shell.starts;
        QCOMPARE(starts.size(), 1);
        QCOMPARE(starts.last().arguments, QStringList{favoPath()});
        QVERIFY(QFile::exists(favoPath())); // the editor opens an empty file, not a missing one
        QCOMPARE(test::readBytes(favoPath()), QByteArray());
    }

    // ---- help and colours

    void theBoxSpeaksItsAddressAndSendeAdresseTurnsRed()
    {
        MorseWindow &m = shown();
        m.adressenfenster->press();
        m.Combo1->setText(QStringLiteral("soz/x"));
        // Taking the focus makes the box show its own address as the help sentence and turn light
        // yellow.
        m.Combo1->setFocus(Qt::TabFocusReason);
        QCOMPARE(helpSentence(), QStringLiteral("soz/x"));
        QCOMPARE(colourName(m.Combo1), QColor(colors::LightYellow).name());

        // Press and release are sent separately, so that the colours and the sentence can be
        // checked while the button is still held.
        QTest::mousePress(m.sendekanal, Qt::LeftButton);
        QCOMPARE(colourName(m.Combo1), QColor(bgr(0x0080C0FF)).name());
        QCOMPARE(helpSentence(), QStringLiteral("In Sende-Einheit ins Adressenfeld Adresse Schicken !"));
        QCOMPARE(colourName(m.sendekanal), QColor(bgr(0x000000FF)).name());
        QTest::mouseRelease(m.sendekanal, Qt::LeftButton);
        // The red outlasts the release and goes only when the focus moves on to another control.
        QCOMPARE(colourName(m.sendekanal), QColor(bgr(0x000000FF)).name());
        m.kanal2->setFocus(Qt::TabFocusReason);
        QCOMPARE(colourName(m.sendekanal), QColor(buttonFace()).name());
        QCOMPARE(helpSentence(), QStringLiteral("In Adressenfeld von Kanal 2 schreiben !"));
        QCOMPARE(m.adressenzu->accessibleDescription(), QStringLiteral("Adressen Menü schließen, !"));
        QCOMPARE(m.Combo1->toolTip(), QStringLiteral("Mit Favorit Lese Kanal 1."));
    }

    // ---- against the real local message server

    void aCollectedTextWithTwoDotsGoesAsOneGuestMessage()
    {
        QVERIFY2(serverUp, qPrintable(serverError));
        // An address of its own for this run, so that files left by another test cannot pass for
        // this message.
        const QString address = server.freshAddress(QStringLiteral("test-morse"), QStringLiteral("alsg"));
        Gast1 &g = test::connectedSendWindow(address);
        // The connection is made while the event loop runs; the wait makes sure the session is
        // open before anything is sent.
        QTRY_VERIFY(g.session().isOpen());

        MorseWindow &m = test::showActive<MorseWindow>();
        m.leer_Click();
        m.Option1[1]->setValue(true); // "Nicht vorlesen: Sammeln für Brief:"
        // Each word is entered as Morse code. Moving the clock on by the pause set on HScroll1
        // ends it, so it joins the list without real waiting.
        for (const QString &w : {QStringLiteral("hallo"), QStringLiteral("welt..")}) {
            m.Text1->setText(morse::encode(w));
            clock().advance(m.HScroll1->value());
        }
        QCOMPARE(m.List1->items(), (QStringList{"hallo", "welt.."}));
        m.alsg->press();
        // Sending goes on after the press returns, so the test waits for the session to finish
        // before it looks for the file on the server.
        QTRY_VERIFY(!g.session().isBusy());
        const QString onServer = server.onServer(address, Gast1::roleFile(SenderRole::Gast));
        QTRY_VERIFY(QFile::exists(onServer));

        const QByteArray local = test::readBytes(files::programFile(Gast1::roleFile(SenderRole::Gast)));
        // The server's copy is compared with the local file as a text transfer stores it, not byte
        // for byte with the file itself.
        QCOMPARE(test::readBytes(onServer), LocalServer::storedAsText(local));
        QStringList lines = QString::fromLatin1(local).split(QStringLiteral("\r\n"));
        lines.removeFirst(); // the voice pattern
        // Only the first two lines after the voice pattern are compared; the split leaves further
        // pieces behind them, at least the empty one after the last line break.
        QCOMPARE(lines.mid(0, 2), (QStringList{"hallo", "welt.."}));
        // One role only: no user message went out.
        for (SenderRole other : {SenderRole::User1, SenderRole::User2})
            QVERIFY(!QFile::exists(server.onServer(address, Gast1::roleFile(other))));
        QVERIFY(m.Option4[0]->value());
    }
};

// Supplies main with the application object that the windows need. The .moc include below is
// needed because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestMorseAddresses)
#include "test_morse_addresses.moc"
