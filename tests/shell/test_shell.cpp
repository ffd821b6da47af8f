// The hub window, the tray window and the help window on the offscreen platform.
#include "tests/support/MouseMoves.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WindowTest.h"
#include "addresses/Adressen.h"
#include "browser/Browser1B.h"
#include "browser/Lupe.h"
#include "browser/Zwischablage.h"
#include "clock/TestClock.h"
#include "desktop/DesktopIcons.h"
#include "desktop/Pointer.h"
#include "desktop/Sound.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/TestDialogs.h"
#include "morse/morse.h"
#include "pages/PageHost.h"
#include "receive/TextWindows.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/Program.h"
#include "shell/Services.h"
#include "shell/StartPictures.h"
#include "shell/TrayIcon.h"
#include "shell/hilfe1.h"
#include "shell/homeoeffnen.h"
#include "shell/zeichen.h"
#include "speech/TestSpeech.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::shell;

using talvek::test::readBytes;
using talvek::test::writeRaw;

namespace {

// Names of the windows whose unload the tests follow.
QString nameOf(Form *f)
{
    // The first cast that fits names the window. The names are the strings that endPaths_data
    // lists, so a new window to follow needs a line here as well as its place in the expected
    // orders.
    if (dynamic_cast<receive::F3 *>(f)) return QStringLiteral("F3");
    if (dynamic_cast<receive::F4 *>(f)) return QStringLiteral("F4");
    if (dynamic_cast<browser::Zwischablage *>(f)) return QStringLiteral("Zwischablage");
    if (dynamic_cast<homeoeffnen *>(f)) return QStringLiteral("homeoeffnen");
    if (dynamic_cast<translate::uebersetzer *>(f)) return QStringLiteral("uebersetzer");
    if (dynamic_cast<translate::TextUeberA *>(f)) return QStringLiteral("TextUeberA");
    if (dynamic_cast<morse::morse *>(f)) return QStringLiteral("morse");
    if (dynamic_cast<zeichen *>(f)) return QStringLiteral("zeichen");
    if (dynamic_cast<Form3 *>(f)) return QStringLiteral("Form3");
    // A window outside the list gives a null string, and openUnits then connects nothing to it.
    // The central and send units are loaded in these tests too, yet their unload leaves no entry
    // in the recorded order.
    return QString();
}

// A close as the user or the window system makes it (a spontaneous close event).
void closeAsUser(QWidget *w)
{
    // QWidget::close() sends a close event that is not spontaneous, so it cannot stand for the
    // user here; setSpontaneous puts the flag on by hand.
    QCloseEvent e;
    QSpontaneKeyEvent::setSpontaneous(&e);
    // The event goes through notify() because QCoreApplication::sendEvent() would clear the
    // spontaneous flag again. Only the widget's own close handling runs: the hiding that
    // QWidget::close() does after an accepted event does not follow.
    QApplication::instance()->notify(w, &e);
}

} // namespace

class TestShell : public test::WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadStepShapesAndLoadsTheSpeechPage();
    void startOption_data();
    void startOption();
    void optionClickRewritesTheFileOnly();
    void withoutTrayTheHubStaysReachable();
    void keys_data();
    void keys();
    void endPaths_data();
    void endPaths();
    void trayIconAndMouseCodes_data();
    void trayIconAndMouseCodes();
    void trayMenuShowsUnits_data();
    void trayMenuShowsUnits();
    void helpSentences_data();
    void helpSentences();
    void captions_data();
    void captions();
    void helpSentenceIsTheAccessibleDescription_data();
    void helpSentenceIsTheAccessibleDescription();
    void sendUnitHelpSentences_data();
    void sendUnitHelpSentences();
    void sendUnitFieldAndAddressSentences();
    void f2SpeaksInTheUnits();
    void autoReadingSpeaksAChangedSentenceOnce();
    void f2SpeaksEveryTime();
    void escInHelpWindowUnloadsIt();
    void helpWindowKeys();
    void views();
    void placementAboveTheHub_data();
    void placementAboveTheHub();
    void middleTextKeepsItsLineBreaks();
    void desktopIconSwitch();
    void hidingAndChannelStop();
    void missingPageLeavesTheHubWorking();
    void firstStartAndLaterStarts();
    void splashFillsEachBoxOnce();
    void startPicturesServeTheStart();

private:
    // Creates the hub when it is not loaded, load step included. A test that may have unloaded it
    // has to ask isLoaded<Form3>() first, as the end of endPaths() does.
    Form3 &hub() { return form<Form3>(); }
    void openUnits();
    // The file of the start option: its first line belongs to Option1(0), its second to
    // Option1(1), each "True" or "False".
    QString reg2() const { return files::programFile(QStringLiteral("reg2.txt")); }

    // Names of the followed windows in the order of their unloading, filled by the connections
    // openUnits() makes and compared as a whole by endPaths().
    QStringList m_unloads;
};

// The same test object serves every row, so the record of unloads has to be emptied here;
// otherwise the second row of endPaths would still hold the names of the first.
void TestShell::init()
{
    // Without a started environment nothing further is prepared.
    if (!startWindowTest())
        return;
    m_unloads.clear();
}

void TestShell::cleanup()
{
    endWindowTest();
}

// Opens seven windows and then follows the unloading of every named window that is loaded at that
// moment. The tray window and the hub are not opened here: a test that expects "zeichen" or
// "Form3" in the order has to create them before the call.
void TestShell::openUnits()
{
    show<receive::F3>();
    show<receive::F4>();
    show<browser::Zwischablage>();
    show<homeoeffnen>();
    show<translate::uebersetzer>();
    show<translate::TextUeberA>();
    show<morse::morse>();
    // This runs once over the windows loaded now, hidden ones included. A window loaded later is
    // not followed, and a second call would connect the same windows again and record each unload
    // twice.
    for (Form *f : loadedForms()) {
        const QString name = nameOf(f);
        if (!name.isEmpty())
            connect(f, &Form::unloaded, this, [this, name] { m_unloads << name; });
    }
}

// Everything here is read from a hub that was only created, not shown: captions, shape, speech
// page and hidden units are all the work of its load step.
void TestShell::loadStepShapesAndLoadsTheSpeechPage()
{
    Form3 &h = hub();
    QCOMPARE(h.Label1->caption(), Form3::kTabInstruction);
    QCOMPARE(h.caption(), QStringLiteral("   Talvek:"));
    // Places are in twips, while the points of the mask and the sizes of widgets further down are
    // in pixels.
    QCOMPARE(h.place().width, 8385);
    QCOMPARE(h.place().height, 4995);
    // The address splash's load step created the three units, hidden.
    QVERIFY(isLoaded<send::Gast1>());
    // These questions come before the form<>() call below, which would itself create a unit that
    // was not there and so hide the failure.
    QVERIFY(isLoaded<receive::vergleich>());
    QVERIFY(isLoaded<receive::vergleich2>());
    QVERIFY(!form<send::Gast1>().isVisible());
    // The shape: the picture's white corners are holes, the panel is not.
    QVERIFY(h.isShaped());
    // A pixel in the mask belongs to the window and one outside it is a hole. The points are
    // chosen in pairs, a hole and a filled one for the panel and again for the translator's area,
    // so neither a full rectangle nor an empty mask can pass.
    QVERIFY(!h.mask().contains(QPoint(0, 0)));
    QVERIFY(!h.mask().contains(QPoint(2, 200)));      // left of the panel (columns 0..3 are white)
    QVERIFY(h.mask().contains(QPoint(280, 160)));
    QVERIFY(!h.mask().contains(QPoint(700, 20)));     // above the translator's area
    QVERIFY(h.mask().contains(QPoint(700, 160)));     // the translator's area
    // Only the letters of the page's name count here, not their case.
    QCOMPARE(h.Browser->pageName().toLower(), QStringLiteral("sp"));
    QVERIFY(h.Browser->hasForm());
    QVERIFY(!h.Label18->visibleFlag());
    QVERIFY(!h.Label32->visibleFlag());
    QVERIFY(!h.HScroll3->isVisibleTo(&h));
    // The dictionary's browser starts without a document, unlike the speech page's browser above,
    // which has its document and form from the load step.
    QVERIFY(!h.WebBrowser1->hasDocument());
    QCOMPARE(h.Timer3->interval(), 100);
    // The second option is the one set when no file says otherwise; several rows of
    // startOption_data rest on this preset.
    QVERIFY(h.Option1[1]->value());
    QVERIFY(!h.Timer2->isEnabled());
    // Resizing gives the dictionary browser its size.
    h.resize(700, 333);
    // Of the window's 700 by 333 pixels the browser takes 600 in width and the full 333 in height.
    QCOMPARE(h.WebBrowser1->size(), QSize(600, 333));
}

// The rows follow one reading of the file. Option1(1) is preset. A first line "True" sets
// Option1(0), which clears the other; then a second line "True" sets Option1(1) again and "False"
// clears it; a word that is neither changes nothing. The browser starts exactly in the rows where
// Option1(1) ends up off. Example: "Wahr", "False" leaves Option1(0) off, clears Option1(1), and
// the browser starts.
void TestShell::startOption_data()
{
    QTest::addColumn<QString>("file"); // "missing", "file" (with content), "folder"
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("option0");
    QTest::addColumn<bool>("option1");
    QTest::addColumn<bool>("browserStart");

    QTest::newRow("missing") << "missing" << QByteArray() << false << true << false;
    // A folder under the file's name exists but cannot be read as a file; the result has to be
    // that of a file that is not there.
    QTest::newRow("unreadable (a folder)") << "folder" << QByteArray() << false << true << false;
    QTest::newRow("True False") << "file" << QByteArray("True\r\nFalse\r\n") << true << false << true;
    QTest::newRow("False True") << "file" << QByteArray("False\r\nTrue\r\n") << false << true << false;
    // Both options may end up off: the second line clears the preset and nothing sets the first.
    // The browser starts although Option1(0), the one named after it, is not set.
    QTest::newRow("False False") << "file" << QByteArray("False\r\nFalse\r\n") << false << false << true;
    // The two options exclude each other, so the line read last wins.
    QTest::newRow("True True") << "file" << QByteArray("True\r\nTrue\r\n") << false << true << false;
    QTest::newRow("LF line ends") << "file" << QByteArray("True\nFalse\n") << true << false << true;
    // A lone CR ends a line as CR LF and LF do, and the case of the words does not count.
    QTest::newRow("CR line ends, lower case") << "file" << QByteArray("true\rfalse") << true << false << true;
    QTest::newRow("no line end") << "file" << QByteArray("False\r\nTrue") << false << true << false;
    QTest::newRow("one line True") << "file" << QByteArray("True\r\n") << true << false << true;
    // The first line's "False" is already the state of Option1(0), and with no second line the
    // preset of Option1(1) stays: no browser, unlike "False", "False".
    QTest::newRow("one line False") << "file" << QByteArray("False\r\n") << false << true << false;
    // An empty line still counts as the first line. Were it skipped, "False" would be taken for
    // Option1(0) and the preset would stay.
    QTest::newRow("empty first line, then False") << "file" << QByteArray("\r\nFalse\r\n") << false << false << true;
    QTest::newRow("empty") << "file" << QByteArray() << false << true << false;
    QTest::newRow("other words") << "file" << QByteArray("Ja\r\nNein\r\n") << false << true << false;
    // Numbers are not read as truth values: "-1" and "0" are words like any other and leave the
    // preset alone.
    QTest::newRow("numbers") << "file" << QByteArray("-1\r\n0\r\n") << false << true << false;
    QTest::newRow("other word, then False") << "file" << QByteArray("Wahr\r\nFalse\r\n") << false << false << true;
    QTest::newRow("blanks around") << "file" << QByteArray("  True \r\n False\r\n") << true << false << true;
    // If the third line were read, "True" there could not be told from the second by the options
    // alone; the row pins the result of a file that is longer than two lines.
    QTest::newRow("a third line is not read") << "file" << QByteArray("False\r\nTrue\r\nTrue\r\n") << false << true
                                               << false;
}

// Puts the file in place, shows the hub and steps the test clock to both sides of the moment when
// the stored choice takes effect.
void TestShell::startOption()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, option0);
    QFETCH(bool, option1);
    QFETCH(bool, browserStart);
    // The file has to be there before the hub is shown, since the options are read on the way. For
    // "missing" nothing is written.
    if (file == "file")
        QVERIFY(writeRaw(reg2(), content));
    else if (file == "folder")
        QVERIFY(QDir().mkpath(reg2()));

    Form3 &h = show<Form3>();
    QCOMPARE(h.Option1[0]->value(), option0);
    QCOMPARE(h.Option1[1]->value(), option1);
    // The clock is the test's own, so no real time passes. After 699 ms nothing may have happened
    // in any row; the next single millisecond makes the 700 at which the browser opens.
    clock().advance(699);
    QVERIFY(!isLoaded<browser::Browser1B>());
    QVERIFY(h.isVisible());
    clock().advance(1);
    // isLoaded stands first so that form<>() is not reached, and no browser created, in the rows
    // where none may exist.
    QCOMPARE(isLoaded<browser::Browser1B>() && form<browser::Browser1B>().isVisible(), browserStart);
    // Exactly one of the two windows is visible afterwards: the hub gives way to the browser,
    // which it may do only while the tray can bring it back (see withoutTrayTheHubStaysReachable).
    QCOMPARE(h.isVisible(), !browserStart);
    QVERIFY(!h.Timer2->isEnabled());
    // Reading the option never writes the file.
    QCOMPARE(QFileInfo(reg2()).isFile(), file == "file");
    // Compared byte by byte, so blanks, odd line ends and unknown words must not have been tidied
    // up by the reading.
    if (file == "file")
        QCOMPARE(readBytes(reg2()), content);
}

// Choosing an option stores it for the next start and does nothing else now.
void TestShell::optionClickRewritesTheFileOnly()
{
    Form3 &h = show<Form3>();
    QTest::mouseClick(h.Option1[0], Qt::LeftButton);
    // One click writes both lines, since setting the first option clears the second. No file
    // existed before the click; it creates one.
    QCOMPARE(readBytes(reg2()), QByteArray("True\r\nFalse\r\n"));
    QVERIFY(!h.Timer2->isEnabled());
    // 1000 ms is well past the 700 ms at which a stored choice would open the browser, so the
    // hub's staying shows that the click started no countdown.
    clock().advance(1000);
    QVERIFY(h.isVisible());
    QVERIFY(!isLoaded<browser::Browser1B>());
    // Setting the value from code writes the file just as the click does.
    h.Option1[1]->setValue(true);
    QCOMPARE(readBytes(reg2()), QByteArray("False\r\nTrue\r\n"));
}

// The hub may hide only while a notification area exists, because the icon there is the user's way
// back. The test goes through both states in one run.
void TestShell::withoutTrayTheHubStaysReachable()
{
    // Switched off before the tray window is created, so that the icon is put up with no area to
    // show it.
    m_env->tray.tray.available = false;
    QVERIFY(writeRaw(reg2(), "True\r\nFalse\r\n"));
    form<zeichen>();
    // The icon is put up all the same: it shows once a notification area appears.
    QCOMPARE(m_env->tray.tray.log, QStringList{"add"});
    Form3 &h = show<Form3>();
    clock().advance(700);
    QVERIFY(form<browser::Browser1B>().isVisible());
    // The stored "True", "False" opens the browser after 700 ms as usual, but here the hub stays
    // visible beside it; in startOption it hides.
    QVERIFY(h.isVisible());
    h.verstecken->press();
    QVERIFY(h.isVisible());
    // The cue alone does not tell whether the hub hid: the same one is heard in
    // hidingAndChannelStop, where it does.
    QCOMPARE(cues().last(), QStringLiteral("verstecken1"));
    // Once the desktop has a notification area, the hub may hide: the icon brings it back.
    m_env->tray.tray.available = true;
    h.verstecken->press();
    QVERIFY(!h.isVisible());
    // 515 is the code of the left double click; trayIconAndMouseCodes_data lists the others.
    m_env->tray.tray.sendMouse(515);
    QVERIFY(h.isVisible());
}

// Keys and modifiers travel as plain integers and are cast back in keys().
void TestShell::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << 0;
    QTest::newRow("F1") << int(Qt::Key_F1) << 0;
    QTest::newRow("F2") << int(Qt::Key_F2) << 0;
    QTest::newRow("F3") << int(Qt::Key_F3) << 0;
    // keys() chooses its checks by the key alone, so this row expects the same as F3, and Ctrl+F9
    // below the same as F9.
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << int(Qt::ShiftModifier);
    QTest::newRow("F4") << int(Qt::Key_F4) << 0;
    QTest::newRow("F5") << int(Qt::Key_F5) << 0;
    QTest::newRow("F6") << int(Qt::Key_F6) << 0;
    QTest::newRow("F7") << int(Qt::Key_F7) << 0;
    QTest::newRow("F8") << int(Qt::Key_F8) << 0;
    QTest::newRow("F9") << int(Qt::Key_F9) << 0;
    QTest::newRow("F10") << int(Qt::Key_F10) << 0;
    QTest::newRow("F11") << int(Qt::Key_F11) << 0;
    QTest::newRow("F12") << int(Qt::Key_F12) << 0;
    QTest::newRow("Ctrl+F9") << int(Qt::Key_F9) << int(Qt::ControlModifier);
}

// Brings the hub into a state in which each key has something to change, presses the key once and
// compares with counts taken just before.
void TestShell::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Form3 &h = show<Form3>();
    // Something is speaking on the hub's page, the help window exists with reading ticked.
    h.Label1->setCaption(QStringLiteral("Mittlerer Text"));
    // One running voice gives F3 something to stop, and lets F6 show that it leaves speech alone.
    h.speakMiddleText();
    form<hilfe1>().Check1->setValue(1);
    // The counts are taken after the setup, because speaking the middle text, and possibly the
    // ticking, has already added to them.
    const int spokenBefore = spoken().size();
    const int formsBefore = loadedForms().size();
    const int cuesBefore = m_env->sound.player.played.size();
    QCOMPARE(m_env->speech.service.speakingCount(), 1);
    QGuiApplication::clipboard()->setText(QStringLiteral("Aus der Zwischenablage"));

    // The key goes to a control inside the hub, not to the hub itself: the hub has to see it
    // whichever of its controls has the focus.
    QTest::keyClick(h.Hilfe, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    const bool ended = m_env->end.ends == 1;
    // Checked for every row: Esc ends the program once, and no other key of the table ends it.
    QCOMPARE(ended, key == Qt::Key_Escape);
    switch (key) {
    case Qt::Key_Escape:
        QVERIFY(!m_env->tray.tray.added);
        break;
    case Qt::Key_F1: {
        hilfe1 &w = form<hilfe1>();
        QVERIFY(w.isVisible());
        // F1 only starts the timer here; what happens when its 500 ms are over is the matter of
        // placementAboveTheHub.
        QVERIFY(w.Timer1->isEnabled());
        QCOMPARE(w.Timer1->interval(), 500);
        break;
    }
    case Qt::Key_F2:
        // F2 speaks the help sentence, not the hub's middle text. Setting Label1 directly did not
        // touch that sentence, so the help window's start text is heard and not "Mittlerer Text".
        QCOMPARE(spoken().mid(spokenBefore), QStringList{hilfe1::kStartText});
        break;
    case Qt::Key_F3:
        QCOMPARE(m_env->speech.service.speakingCount(), 0);
        QCOMPARE(m_env->speech.service.log.last(), QStringLiteral("stop"));
        break;
    case Qt::Key_F4:
        QVERIFY(form<browser::Lupe>().isVisible());
        break;
    case Qt::Key_F5:
        QVERIFY(form<homeoeffnen>().isVisible());
        break;
    case Qt::Key_F6:
        // On the hub F6 has no effect at all: no speech, window or cue, and the running voice goes
        // on. In the help window the same key speaks the last text again.
        QCOMPARE(spoken().size(), spokenBefore);
        QCOMPARE(loadedForms().size(), formsBefore);
        QCOMPARE(m_env->sound.player.played.size(), cuesBefore);
        QCOMPARE(m_env->speech.service.speakingCount(), 1);
        break;
    case Qt::Key_F7:
        QCOMPARE(spoken().mid(spokenBefore), QStringList{QStringLiteral("Aus der Zwischenablage")});
        // The clipboard's text is written in quotation marks, while a help sentence or the middle
        // text goes into the same file without them.
        QCOMPARE(readBytes(files::programFile(QStringLiteral("hilfe.txt"))),
                 QByteArray("\"Aus der Zwischenablage\"\r\n"));
        break;
    case Qt::Key_F8:
        // The setup ticked the box, so a value of 0 can only come from the key.
        QCOMPARE(form<hilfe1>().Check1->value(), 0);
        break;
    case Qt::Key_F9:
        QVERIFY(form<browser::Zwischablage>().isVisible());
        break;
    case Qt::Key_F10:
        QCOMPARE(m_env->pointer.pointer.releases, 1);
        break;
    case Qt::Key_F11:
        QCOMPARE(form<hilfe1>().Check1->value(), 1); // was ticked already: no second speaking
        QCOMPARE(spoken().size(), spokenBefore);
        break;
    case Qt::Key_F12:
        QCOMPARE(m_env->pointer.pointer.confines.size(), 1);
        // The pointer is held inside the picture's contents, that is without its frame;
        // contentsRect() leaves the frame out.
        QCOMPARE(m_env->pointer.pointer.clip.size(), h.Picture1M->contentsRect().size());
        break;
    }
}

// Each way of ending unloads its own set of windows in its own order. All of them unload F3 and
// then F4; followed windows that a row does not name, such as the hub after Esc, stay loaded.
void TestShell::endPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("order");
    const QStringList textWindows{"F3", "F4"};
    QTest::newRow("Esc") << "Esc" << textWindows;
    QTest::newRow("Enter on schließen") << "Enter" << textWindows;
    QTest::newRow("Space on schließen") << "Space" << textWindows;
    // The clipboard window and the program chooser go before the text windows here, and the tray
    // window is not among those unloaded.
    QTest::newRow("E N D E") << "Label7"
                             << QStringList{"Zwischablage", "homeoeffnen", "F3", "F4", "uebersetzer", "TextUeberA", "morse"};
    QTest::newRow("tray menu Ende") << "mnExit"
                                    << QStringList{"F3", "F4", "Zwischablage", "uebersetzer", "TextUeberA", "zeichen"};
    // Closing the tray window from code, or with its button, ends the program and unloads the
    // window itself as the last of the three.
    QTest::newRow("tray window closed by code") << "trayClose" << QStringList{"F3", "F4", "zeichen"};
    QTest::newRow("tray ende button") << "ende" << QStringList{"F3", "F4", "zeichen"};
    // The user closing the tray window is refused, and the program ends all the same.
    QTest::newRow("tray window closed by the user") << "trayUser" << QStringList{"F3", "F4"};
    // In these two rows the hub goes as well, after the text windows. endPaths() must therefore
    // not reach for it afterwards without asking.
    QTest::newRow("hub closed by code") << "hubClose" << QStringList{"F3", "F4", "Form3"};
    QTest::newRow("hub closed by the system") << "hubUser" << QStringList{"F3", "F4", "Form3"};
}

// Opens everything, ends the program in the row's way, checks the traces of the end, and then
// tries the remaining ways in to show that the end runs only once.
void TestShell::endPaths()
{
    QFETCH(QString, path);
    QFETCH(QStringList, order);
    // The tray window and the hub are created before openUnits(), which follows only windows that
    // are already loaded.
    form<zeichen>();
    QVERIFY(m_env->tray.tray.added);
    Form3 &h = show<Form3>();
    openUnits();
    // Opening the windows can play cues of its own; emptied here, the list holds only what the end
    // plays.
    m_env->sound.player.played.clear();

    if (path == "Esc") {
        QTest::keyClick(h.Check1, Qt::Key_Escape);
    } else if (path == "Enter" || path == "Space") {
        // openUnits() showed other windows after the hub, so the hub is made active again before
        // its button gets the focus and the key.
        h.activateWindow();
        h.schliessen->setFocus();
        QTest::keyClick(h.schliessen, path == "Enter" ? Qt::Key_Return : Qt::Key_Space);
    } else if (path == "Label7") {
        QTest::mouseClick(h.Label7, Qt::LeftButton);
    } else if (path == "mnExit") {
        form<zeichen>().mnExit->trigger();
    } else if (path == "trayClose") {
        form<zeichen>().close();
    } else if (path == "ende") {
        form<zeichen>().ende->press();
    } else if (path == "trayUser") {
        closeAsUser(&form<zeichen>());
        // The refused close leaves the window loaded, which is why "zeichen" is not in this row's
        // order.
        QVERIFY(isLoaded<zeichen>());
    } else if (path == "hubClose") {
        h.close();
    } else if (path == "hubUser") {
        closeAsUser(&h);
    }

    // The whole list is compared, so a window unloaded twice, too early or in excess fails as well
    // as one left out.
    QCOMPARE(m_unloads, order);
    QCOMPARE(m_env->end.ends, 1);
    QVERIFY(!m_env->tray.tray.added);
    QCOMPARE(m_env->tray.tray.log.first(), QStringLiteral("add"));
    QCOMPARE(m_env->tray.tray.log.last(), QStringLiteral("remove"));
    QCOMPARE(cues().count(QStringLiteral("Desktop2")), 1);
    // The icons were not hidden in this test, and the end shows them all the same, once.
    QCOMPARE(m_env->icons.icons.log, QStringList{"show"});
    // Every other way in runs nothing a second time.
    if (isLoaded<Form3>()) {
        QCOMPARE(hub().Label1->caption(), QStringLiteral("Desktop aktiv!"));
        // With the end already done, another press on the hub's closing button and another close
        // of the tray window must change none of the three counts below.
        hub().schliessen->press();
    }
    if (isLoaded<zeichen>())
        form<zeichen>().close();
    QCOMPARE(m_env->end.ends, 1);
    QCOMPARE(cues().count(QStringLiteral("Desktop2")), 1);
    QCOMPARE(m_env->icons.icons.log, QStringList{"show"});
}

// The code arrives as a double, as the tray window's mouse handler gets it, and is rounded to the
// nearest whole number: 514.6 counts as 515, 517.4 as 517. Of the codes listed, 515 and 518 bring
// the hub, 517 opens the menu and the rest do nothing.
void TestShell::trayIconAndMouseCodes_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("result");
    QTest::newRow("515 left double click") << 515.0 << "hub";
    QTest::newRow("518 right double click") << 518.0 << "hub";
    QTest::newRow("517 right button released") << 517.0 << "menu";
    QTest::newRow("514 single click") << 514.0 << "";
    QTest::newRow("513 left button pressed") << 513.0 << "";
    QTest::newRow("512 move") << 512.0 << "";
    QTest::newRow("516 right button pressed") << 516.0 << "";
    QTest::newRow("514.6 rounds to 515") << 514.6 << "hub";
    QTest::newRow("517.4 rounds to 517") << 517.4 << "menu";
}

// One code per row against a hidden hub, so that both its coming back and its staying away can be
// seen.
void TestShell::trayIconAndMouseCodes()
{
    QFETCH(double, x);
    QFETCH(QString, result);
    zeichen &z = form<zeichen>();
    QVERIFY(!z.isVisible());
    QCOMPARE(m_env->tray.tray.tip, QStringLiteral("Talvek !"));
    // Creating the tray window puts up the icon at once, although the window itself stays hidden.
    QCOMPARE(m_env->tray.tray.log, QStringList{"add"});
    Form3 &h = show<Form3>();
    // Without this the hub would be visible already, and the rows that expect nothing would fail
    // while the "hub" rows proved nothing.
    h.verstecken->press();
    QVERIFY(!h.isVisible());

    m_env->tray.tray.sendMouse(x);

    QCOMPARE(h.isVisible(), result == "hub");
    // Every row checks both results, so a code that opened the menu and brought the hub as well
    // would fail.
    QCOMPARE(m_env->tray.tray.popups.size(), result == "menu" ? 1 : 0);
    if (result == "menu")
        QCOMPARE(m_env->tray.tray.popups.first(),
                 (QStringList{"Hilfe-Fenster:", "Zentrale-Einheit:", "Empfangs-Einheit:", "Sende-Einheit:",
                              "Morsen+sprechen:", "Aufnahme-Einheit:", "Zwischenablage überwachen:",
                              "Zwischenablage lesen [...]", "-", "Ende"}));
    QCOMPARE(m_env->end.ends, 0);
}

// "item" is the object name of the menu's action, by which the test finds it; the row's title is
// the caption the user reads. "spoken" is no window: that row expects speech.
void TestShell::trayMenuShowsUnits_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("Hilfe-Fenster:") << "HilfeFenster" << "hilfe1";
    QTest::newRow("Zentrale-Einheit:") << "privat" << "vergleich";
    QTest::newRow("Empfangs-Einheit:") << "mnNix" << "Form3";
    QTest::newRow("Sende-Einheit:") << "gast" << "Gast1";
    QTest::newRow("Morsen+sprechen:") << "morsemorsen" << "morse";
    QTest::newRow("Aufnahme-Einheit:") << "Aufnahme" << "vergleich2";
    QTest::newRow("Zwischenablage überwachen:") << "Zwischenablage" << "Zwischablage";
    QTest::newRow("Zwischenablage lesen [...]") << "zwischenab1" << "spoken";
}

// Triggers the action itself rather than opening the menu, then looks for the window it is meant
// to show.
void TestShell::trayMenuShowsUnits()
{
    QFETCH(QString, item);
    QFETCH(QString, window);
    zeichen &z = form<zeichen>();
    Form3 &h = show<Form3>();
    // The hub is hidden first; otherwise the row for "Empfangs-Einheit:" would find it visible
    // without the menu's doing.
    h.verstecken->press();
    QGuiApplication::clipboard()->setText(QStringLiteral("Gelesen"));
    QAction *a = z.mnBar->findChild<QAction *>(item);
    QVERIFY(a);
    a->trigger();
    // The table holds functions, not windows, so only the window of the current row is asked for.
    // form<>() would create it hidden if the action had not opened it, and the check for
    // visibility then fails.
    const QHash<QString, std::function<Form *()>> windows{
        {"hilfe1", [] { return &form<hilfe1>(); }},
        {"vergleich", [] { return &form<receive::vergleich>(); }},
        {"Form3", [] { return &form<Form3>(); }},
        {"Gast1", [] { return &form<send::Gast1>(); }},
        {"morse", [] { return &form<morse::morse>(); }},
        {"vergleich2", [] { return &form<receive::vergleich2>(); }},
        {"Zwischablage", [] { return &form<browser::Zwischablage>(); }},
    };
    if (window == "spoken")
        QCOMPARE(spoken(), QStringList{"Gelesen"});
    else
        QVERIFY(windows[window]()->isVisible());
}

// Each row gives one event on one control and the three places it may write to: the hub's middle
// text, the help sentence and the cue.
void TestShell::helpSentences_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("label1");   // the hub's middle text afterwards (null: unchanged)
    QTest::addColumn<QString>("sentence"); // the help sentence afterwards (null: unchanged)
    QTest::addColumn<QString>("cue");

    // A null string means that the place must stay as it was. It differs from an empty string,
    // which would demand an empty caption; helpSentences() tells them apart with isNull().
    const QString none;
    QTest::newRow("schließen focus") << "hub" << "schließen" << "focus" << "Schließe Fenster." << none << "SchliesseP";
    QTest::newRow("Label7 move") << "hub" << "Label7" << "move" << "Alle Fenster schließen. Programm Ende."
                                 << "Alle Fenster schließen. Programm Ende." << none;
    QTest::newRow("STK focus") << "hub" << "STK" << "focus" << "Stop das lesen von Kanal 1."
                               << "Stop das lesen von Kanal 1." << none;
    QTest::newRow("verstecken focus")
        << "hub" << "verstecken" << "focus"
        << "Fenster verstecken ! Wieder öffnen :  Siehe Symbol am rechten, unteren Bildschirmrand ! " << none
        << "verstecken";
    // The same box behaves differently by event: the focus brings the longer text with the hint on
    // the key and a cue, and leaves the help sentence alone; the mouse brings the short text, also
    // as help sentence, without a cue.
    QTest::newRow("Check1 focus") << "hub" << "Check1" << "focus"
                                  << "Desktopbilder verstecken. Bestätigen Sie hierzu die [Leerzeichen ] Taste! "
                                  << none << "Desktop";
    // The middle text ends in a blank here and the help sentence does not; the comparison is exact
    // in both.
    QTest::newRow("Check1 move") << "hub" << "Check1" << "move" << "Desktopbilder verstecken. "
                                 << "Desktopbilder verstecken." << none;
    QTest::newRow("schlOpti focus") << "hub" << "schlOpti" << "focus" << "Option Fenster schließen!"
                                    << "Option Fenster schließen!" << none;
    QTest::newRow("zwi move") << "hub" << "zwi" << "move" << none
                              << "Zwischenablage überwachen:[F9]!...Liest automatisch den Inhalt der Zwischenablage!" << none;
    QTest::newRow("Frame1 move") << "hub" << "Frame1" << "move" << none << "o" << none;
    QTest::newRow("PicturePlay move") << "hub" << "PicturePlay" << "move" << none
                                      << "[Play:] Lese das Mittlere Textfenster !" << none;
    QTest::newRow("PicturePause move") << "hub" << "PicturePause" << "move" << none << "Pause" << none;
    QTest::newRow("PictureStop move") << "hub" << "PictureStop" << "move" << none << "Stop" << none;
    QTest::newRow("PictureWeiter move") << "hub" << "PictureWeiter" << "move" << none << "Weiter" << none;
    QTest::newRow("lblDrag move") << "hub" << "lblDrag" << "move" << none
                                  << "Mit gedrückter linkem-Maus kann das Fenster verschoben werden !" << none;
    QTest::newRow("Option1(0) move")
        << "hub" << "Option1(0)" << "move" << none
        << "Programmstart automatisch mit Browser oder mit der jetzt  hier geöffneten Empfang-Seite ?" << none;
    QTest::newRow("help beende3") << "help" << "beende3" << "move" << none << "Hilfe Fenster schließen!!" << none;
    QTest::newRow("help Image7") << "help" << "Image7(0)" << "move" << none << "F7: Zwischenablage vorlesen:" << none;
    QTest::newRow("help Label3") << "help" << "Label3" << "move" << none << "Schrift größer machen!" << none;
    QTest::newRow("help Label4") << "help" << "Label4" << "move" << none << "Schrift kleiner machen!" << none;
    QTest::newRow("help Label5") << "help" << "Label5" << "move" << none << "Bildschirmlupe öffnen." << none;
    QTest::newRow("help Label6") << "help" << "Label6" << "move" << none << "Programm Beschreibung:" << none;
    QTest::newRow("help Label8") << "help" << "Label8" << "move" << none << "Zwischenablage überwachen: [F9]" << none;
}

// Sends the row's event and compares all three places each time, so that an unexpected write fails
// as much as one that does not come.
void TestShell::helpSentences()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, event);
    QFETCH(QString, label1);
    QFETCH(QString, sentence);
    QFETCH(QString, cue);
    Form3 &h = show<Form3>();
    Form &w = window == "hub" ? static_cast<Form &>(h) : static_cast<Form &>(show<hilfe1>());
    QWidget *c = w.control(control);
    QVERIFY2(c, qPrintable(control));
    // A marker that no row uses as its text: still finding it afterwards proves that the event did
    // not write the middle text.
    h.Label1->setCaption(QStringLiteral("vorher"));
    const QString before = form<hilfe1>().HLabel1->caption();
    // Showing the windows can play cues, and only those of the event count.
    m_env->sound.player.played.clear();

    if (event == "move") {
        test::moveOver(c);
    } else {
        // The focus event is sent directly, so the control's focus handling runs whether or not it
        // could really take the focus.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(c, &in);
    }

    QCOMPARE(h.Label1->caption(), label1.isNull() ? QStringLiteral("vorher") : label1);
    QCOMPARE(form<hilfe1>().HLabel1->caption(), sentence.isNull() ? before : sentence);
    QCOMPARE(cues(), cue.isNull() ? QStringList() : QStringList{cue});
    // The help sentence is also what a screen reader finds.
    if (!sentence.isNull() && control != "Option1(0)")
        QCOMPARE(c->accessibleDescription(), sentence);
}

// Captions stand as the controls hold them: an "&" marks the letter after it as the access key,
// and blanks count, as in the row of key names for Label1.
void TestShell::captions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tip");
    QTest::newRow("schließen") << "hub" << "schließen" << "&ENDE" << "Alle Fenster schließen.";
    QTest::newRow("Label7") << "hub" << "Label7" << "E N D E" << "";
    QTest::newRow("STK") << "hub" << "STK" << "StopK &X" << "";
    QTest::newRow("verstecken") << "hub" << "verstecken" << "&verstecken" << "Fenster verstecken";
    QTest::newRow("Check1") << "hub" << "Check1" << "&Desktopicons verstecken" << "";
    QTest::newRow("Option1(0)") << "hub" << "Option1(0)" << "Start &automatisch mit Browser !"
                                << "Start automatisch mit Browser !";
    QTest::newRow("Option1(1)") << "hub" << "Option1(1)" << "Start automatisch mit &Empfang !"
                                << "Start mit Programm Auswahl !";
    QTest::newRow("zwi") << "hub" << "zwi" << "Zwischenablage überwachen: [F9]" << "Zwischenablage überwachen:[F9]";
    QTest::newRow("zwischenab") << "hub" << "zwischenab" << "zwischenab" << "";
    QTest::newRow("schlOpti") << "hub" << "schlOpti" << "schlOption&ß" << "";
    QTest::newRow("focusletzte") << "hub" << "focusletzte" << "focusletzte" << "";
    QTest::newRow("sprech") << "hub" << "sprech" << "SPR" << "";
    QTest::newRow("speicherZ") << "hub" << "speicherZ" << "s" << "";
    QTest::newRow("cmdAuslesen") << "hub" << "cmdAuslesen" << "Auslesen" << "";
    QTest::newRow("cmdSpeichern") << "hub" << "cmdSpeichern" << "Speichern" << "";
    QTest::newRow("Command1A") << "hub" << "Command1A" << "Welcher OptionButton ist gewählt?" << "";
    QTest::newRow("Command6") << "hub" << "Command6" << "start" << "";
    QTest::newRow("PicturePlay") << "hub" << "PicturePlay" << "" << "Play";
    QTest::newRow("PictureStop") << "hub" << "PictureStop" << "" << "Stopt das Sprechen";
    QTest::newRow("PicturePause") << "hub" << "PicturePause" << "" << "Play Pause:";
    QTest::newRow("PictureWeiter") << "hub" << "PictureWeiter" << "" << "Lese weiter:";
    QTest::newRow("help HLabel1") << "help" << "HLabel1" << " Hilfe Talvek" << "";
    QTest::newRow("help Label1") << "help" << "Label1" << "F2       F3           F4          F5              F6 " << "";
    QTest::newRow("help Image1") << "help" << "Image1" << "" << "Stop Sprache";
    QTest::newRow("help Image3") << "help" << "Image3" << "" << "Pause Sprache";
    QTest::newRow("help Image4") << "help" << "Image4" << "" << "Weiter sprechen";
    QTest::newRow("help Image5") << "help" << "Image5" << "" << "Nochmal sprechen";
    QTest::newRow("help Image7") << "help" << "Image7(0)" << "" << "Zwischenablage vorsprechen !";
    QTest::newRow("help Label7") << "help" << "Label7" << "F7" << "";
    QTest::newRow("help Check1") << "help" << "Check1" << "Automatisch Maus lesen" << "";
    QTest::newRow("help Label8") << "help" << "Label8" << "Zwischenablage überwachen: [F9]" << "";
    QTest::newRow("help Label6") << "help" << "Label6" << "&Beschreibung:" << "";
    QTest::newRow("help Label5") << "help" << "Label5" << "&Lupe:" << "";
    QTest::newRow("help Label3") << "help" << "Label3" << "[+]" << "";
    QTest::newRow("help Label4") << "help" << "Label4" << "[-]" << "";
    QTest::newRow("help beende3") << "help" << "beende3" << "&X" << "Beende";
}

// Reads the texts from windows that are created but not shown. An index in brackets, as in
// "Image7(0)", names one member of a control array.
void TestShell::captions()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, caption);
    QFETCH(QString, tip);
    Form &w = window == "hub" ? static_cast<Form &>(hub()) : static_cast<Form &>(form<hilfe1>());
    QWidget *c = w.control(control);
    QVERIFY2(c, qPrintable(control));
    // Stays null for a control that is neither a button nor a label, such as a picture. It then
    // compares equal to the row's empty caption, so such a row really tests only the tip.
    QString text;
    if (auto *b = qobject_cast<QAbstractButton *>(c))
        text = b->text();
    else if (auto *l = qobject_cast<QLabel *>(c))
        text = l->text();
    QCOMPARE(text, caption);
    QCOMPARE(c->toolTip(), tip);
    if (window == "help") {
        QCOMPARE(w.caption(), QStringLiteral("Hilfe:"));
        // Left, top, width and height in twips, as the window is designed and before anything has
        // moved it.
        QCOMPARE(w.place(), (Place{105, 435, 8490, 2295}));
    }
}

// The number is a lower limit. Without it a window whose controls had lost their sentences would
// pass with nothing checked at all.
void TestShell::helpSentenceIsTheAccessibleDescription_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("atLeast"); // controls with a sentence of their own
    QTest::newRow("Form3") << "Form3" << 14;
    QTest::newRow("hilfe1") << "hilfe1" << 7;
    QTest::newRow("vergleich") << "vergleich" << 16;
    QTest::newRow("Gast1") << "Gast1" << 15;
}

// Goes through the window's controls itself instead of a list, so a control added later is covered
// without a new row.
void TestShell::helpSentenceIsTheAccessibleDescription()
{
    // Every control that carries a help sentence as its accessible description writes
    // exactly that sentence on mouse-over or, for the ones that speak on focus, on focus.
    QFETCH(QString, window);
    QFETCH(int, atLeast);
    show<Form3>();
    const QHash<QString, std::function<Form *()>> windows{
        {"Form3", [] { return &form<Form3>(); }},
        {"hilfe1", [] { return &form<hilfe1>(); }},
        {"vergleich", [] { return &form<receive::vergleich>(); }},
        {"Gast1", [] { return &form<send::Gast1>(); }},
    };
    Form *w = windows[window]();
    const QString before = QStringLiteral("vorher");
    int checked = 0;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        // Plain Qt widgets inside a control have no Control of their own and are passed over, as
        // are controls without a sentence.
        Control *control = Control::of(c);
        if (!control || control->help().isEmpty())
            continue;
        // The marker is set anew for every control; otherwise a sentence left by the one before
        // could pass for the answer of a control that wrote nothing.
        ShowHelpText(before);
        test::moveOver(c);
        // Still the marker after the mouse: the control is one that writes its sentence on focus,
        // so it gets a focus event as its second chance.
        if (form<hilfe1>().HLabel1->caption() == before) {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(c, &in);
        }
        // The sentence may come by either event but must be the description word for word; a
        // failure names the control.
        QVERIFY2(form<hilfe1>().HLabel1->caption() == control->help(), qPrintable(c->objectName()));
        ++checked;
    }
    QVERIFY2(checked >= atLeast, qPrintable(QString::number(checked)));
}

// The sentences are compared as they stand, the leading and trailing blanks of Label16 and the
// spelling for Text7 included.
void TestShell::sendUnitHelpSentences_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("Check2") << "Check2" << "Fenster in Vordergrund.";
    QTest::newRow("FrameGA") << "FrameGA" << "Gast sende Textfeld.";
    QTest::newRow("GastM") << "GastM" << "Als Gast senden.";
    QTest::newRow("Image1") << "Image1" << "Zwischenablage in Textfeld User 1 einfügen.";
    QTest::newRow("Image2") << "Image2" << "Zwischenablage in Textfeld User 2 einfügen.";
    QTest::newRow("ImageG") << "ImageG" << "Zwischenablage in Textfeld einfügen.";
    QTest::newRow("KL1") << "KL1" << "Klingeln als Gast.";
    QTest::newRow("Label16") << "Label16"
                             << " Schreiben Sie nun in das [Textfeld] ihre Mitteilung mit Enter kann sie verschickt "
                                "werden. Wollen Sie ihre Textmitteilung zuvor in eine andere Sprache übersetzen ? "
                                "Dann ist dies möglich mit Klick auf [Übersetzer] hier im Beispiel Deutsch-Englisch! ";
    QTest::newRow("Label19") << "Label19" << "Empfänger Adresse.";
    QTest::newRow("Text6") << "Text6" << "User 1 sende Textfeld.";
    QTest::newRow("Text7") << "Text7" << "User 2 sendeTextfeld.";
    QTest::newRow("user1") << "user1" << "Als User 1. senden.";
    QTest::newRow("user2") << "user2" << "Als User 2. senden.";
    QTest::newRow("kontakt") << "kontakt" << "Kontakt herstellen.";
    QTest::newRow("abbr") << "abbr" << "Kontakt abbrechen.";
}

// The send unit is only created, not shown; the mouse movement is delivered to the control all the
// same, and the sentence arrives in the help window, which is hidden too.
void TestShell::sendUnitHelpSentences()
{
    QFETCH(QString, control);
    QFETCH(QString, sentence);
    QWidget *c = form<send::Gast1>().control(control);
    QVERIFY2(c, qPrintable(control));
    test::moveOver(c);
    QCOMPARE(form<hilfe1>().HLabel1->caption(), sentence);
}

// Covers the two sentences that are not fixed texts but come from what the user has typed or
// chosen.
void TestShell::sendUnitFieldAndAddressSentences()
{
    show<Form3>(); // fills the send unit's address box
    send::Gast1 &g = show<send::Gast1>();
    QApplication::setActiveWindow(&g);
    // The guest field: on every key, its text as it stands before the key.
    ShowHelpText(QStringLiteral("vorher"));
    QTest::keyClick(g.TextS, Qt::Key_H);
    // Key by key: before "h" the field is empty, so the marker gives way to an empty sentence;
    // before "i" it holds "h". Only the mouse movement afterwards brings the full "hi".
    QCOMPARE(form<hilfe1>().HLabel1->caption(), QString());
    QTest::keyClick(g.TextS, Qt::Key_I);
    QCOMPARE(form<hilfe1>().HLabel1->caption(), QStringLiteral("h"));
    test::moveOver(g.TextS);
    QCOMPARE(form<hilfe1>().HLabel1->caption(), QStringLiteral("hi"));
    // Choosing an address from the list.
    g.Combo2->setListIndex(1);
    // List positions start at 0, so this is the second address.
    QCOMPARE(form<hilfe1>().HLabel1->caption(), g.Combo2->itemText(1));
}

// The help sentence is shared by all windows: set once, it is spoken by F2 in the central unit and
// in the send unit alike. The second press in the send unit shows that a repeated sentence is not
// held back.
void TestShell::f2SpeaksInTheUnits()
{
    show<Form3>();
    ShowHelpText(QStringLiteral("Der Satz"));
    receive::vergleich &z = show<receive::vergleich>();
    QTest::keyClick(z.start1, Qt::Key_F2);
    send::Gast1 &g = show<send::Gast1>();
    QTest::keyClick(g.GastM, Qt::Key_F2);
    QTest::keyClick(g.GastM, Qt::Key_F2);
    QCOMPARE(spoken(), (QStringList{"Der Satz", "Der Satz", "Der Satz"}));
}

// With reading ticked, a sentence is spoken when it differs from the one before, not each time it
// is written. The counts build on one another, so the order of the steps matters.
void TestShell::autoReadingSpeaksAChangedSentenceOnce()
{
    show<Form3>();
    hilfe1 &w = form<hilfe1>();
    QVERIFY(!w.isVisible()); // created hidden by the first sentence's writer
    ShowHelpText(QStringLiteral("Erster Satz"));
    QVERIFY(spoken().isEmpty()); // reading is off
    QTest::mouseClick(w.Check1, Qt::LeftButton);
    QCOMPARE(spoken(), QStringList{"Erster Satz"}); // ticking speaks the current sentence
    // Three writes of the same sentence add a single entry to what was spoken.
    for (int i = 0; i < 3; ++i)
        ShowHelpText(QStringLiteral("Zweiter Satz"));
    QCOMPARE(spoken(), (QStringList{"Erster Satz", "Zweiter Satz"}));
    // Moving about in one control speaks it once.
    QWidget *label7 = hub().Label7;
    // Each movement over the label writes its sentence again; only the first differs from "Zweiter
    // Satz" and is heard. mid(2) skips the two sentences already checked.
    for (int i = 0; i < 4; ++i)
        test::moveOver(label7);
    QCOMPARE(spoken().mid(2), QStringList{"Alle Fenster schließen. Programm Ende."});
    // The sentence reaches the disk from the background writer.
    QVERIFY(files::waitForBackgroundWrites(10000));
    // The file is in a one-byte encoding, where "ß" is the byte DF. The literal is split after it
    // because the "e" that follows is a hex digit too and would be taken into the escape.
    QCOMPARE(readBytes(files::programFile(QStringLiteral("hilfe.txt"))),
             QByteArray("Alle Fenster schlie\xdf" "en. Programm Ende.\r\n"));
    QCOMPARE(w.List1->listCount(), 0);
    // The label of the big view gets the sentence as well, although the small view is the one in
    // use.
    QCOMPARE(w.Label2->caption(), QStringLiteral("Alle Fenster schließen. Programm Ende."));
    // Unticking speaks nothing.
    w.Check1->setValue(0);
    ShowHelpText(QStringLiteral("Dritter Satz"));
    // Three sentences were spoken while reading was on; neither unticking nor "Dritter Satz" adds
    // a fourth.
    QCOMPARE(spoken().size(), 3);
}

// F2 is a request by the user and so repeats an unchanged sentence, where automatic reading would
// stay silent.
void TestShell::f2SpeaksEveryTime()
{
    Form3 &h = show<Form3>();
    QTest::keyClick(h.Hilfe, Qt::Key_F2);
    // No sentence has been shown yet, so the help window's start caption is spoken, its leading
    // blank included.
    QCOMPARE(spoken(), QStringList{" Hilfe Talvek"});
    ShowHelpText(QStringLiteral("Satz"));
    QTest::keyClick(h.Hilfe, Qt::Key_F2);
    QTest::keyClick(h.Hilfe, Qt::Key_F2);
    // The direct call does the same as the key and brings the third "Satz".
    SpeakHelpText();
    QCOMPARE(spoken(), (QStringList{" Hilfe Talvek", "Satz", "Satz", "Satz"}));
}

// Compares the two ways out of the help window: Esc throws its state away, the "&X" button keeps
// it.
void TestShell::escInHelpWindowUnloadsIt()
{
    show<Form3>();
    hilfe1 *w = &show<hilfe1>();
    w->Check1->setValue(1);
    // Reading, view and place are all changed first, so that the checks on the new window show a
    // return to the designed state and not one that was never left.
    w->bigView();
    w->move(0, 0);
    QTest::keyClick(w->HLabel1, Qt::Key_Escape);
    QVERIFY(!isLoaded<hilfe1>());
    // Esc on the hub ends the program; in the help window it closes only that window.
    QCOMPARE(m_env->end.ends, 0);
    const int before = spoken().size();
    ShowHelpText(QStringLiteral("Neu"));
    // The old pointer belongs to the unloaded window and must not be used again; it is set to the
    // one that now holds the sentence.
    w = &form<hilfe1>();
    QCOMPARE(w->Check1->value(), 0);
    // The new window starts with reading off, so the sentence "Neu" was shown without being
    // spoken.
    QCOMPARE(spoken().size(), before);
    QCOMPARE(w->place(), (Place{105, 435, 8490, 2295}));
    QVERIFY(w->HLabel1->visibleFlag());
    QVERIFY(!w->Label2->visibleFlag());
    // "&X" only hides: reading and view stay.
    w->Check1->setValue(1);
    show<hilfe1>();
    w->beende3->press();
    QVERIFY(isLoaded<hilfe1>());
    // isLoaded is asked before this line for a reason: w stays valid only because the button hides
    // the window and does not unload it.
    QVERIFY(!w->isVisible());
    QCOMPARE(w->Check1->value(), 1);
}

// Several keys mean something else here than on the hub: F4 pauses and F5 resumes the speech, F6
// repeats it. The steps share one list of spoken texts, so their order counts.
void TestShell::helpWindowKeys()
{
    Form3 &h = show<Form3>();
    hilfe1 &w = show<hilfe1>();
    h.Label1->setCaption(QStringLiteral("Etwas"));
    h.speakMiddleText();
    QCOMPARE(m_env->speech.service.speakingCount(), 1);
    QTest::keyClick(w.HLabel1, Qt::Key_F4);
    // The pause acts on the player of the hub's speech page, although the key was pressed in the
    // help window.
    QVERIFY(h.Browser->player()->isPaused());
    QTest::keyClick(w.HLabel1, Qt::Key_F5);
    QVERIFY(!h.Browser->player()->isPaused());
    QTest::keyClick(w.HLabel1, Qt::Key_F3);
    QCOMPARE(m_env->speech.service.speakingCount(), 0);
    QTest::keyClick(w.HLabel1, Qt::Key_F6);
    // F3 has stopped the voice, yet the last text is kept and F6 speaks it from the start.
    QCOMPARE(spoken(), (QStringList{"Etwas", "Etwas"}));
    QTest::keyClick(w.HLabel1, Qt::Key_F2);
    QCOMPARE(spoken().last(), QStringLiteral(" Hilfe Talvek"));
    QTest::keyClick(w.HLabel1, Qt::Key_F11);
    QCOMPARE(w.Check1->value(), 1);
    // "Etwas" twice, the help sentence by F2, and the same sentence once more because F11 ticks
    // the box.
    QCOMPARE(spoken().size(), 4);
    QTest::keyClick(w.HLabel1, Qt::Key_F8);
    QCOMPARE(w.Check1->value(), 0);
    // F7 reads the clipboard through the talking browser, which stays hidden.
    QGuiApplication::clipboard()->setText(QStringLiteral("Kopiert"));
    QTest::keyClick(w.HLabel1, Qt::Key_F7);
    QVERIFY(isLoaded<browser::Browser1B>());
    // The question whether the browser is loaded comes first, as form<>() here would create it and
    // answer for F7.
    QVERIFY(!form<browser::Browser1B>().isVisible());
    QCOMPARE(spoken().last(), QStringLiteral("Kopiert"));
    QTest::keyClick(w.HLabel1, Qt::Key_F9);
    QVERIFY(form<browser::Zwischablage>().isVisible());
    // F1, F10 and F12 are not the help window's.
    QTest::keyClick(w.HLabel1, Qt::Key_F10);
    QTest::keyClick(w.HLabel1, Qt::Key_F12);
    // The keys were pressed with the hub loaded too, so this also shows that the help window does
    // not pass them on to it.
    QCOMPARE(m_env->pointer.pointer.releases, 0);
    QCOMPARE(m_env->pointer.pointer.confines.size(), 0);
}

// Walks through the small and the big view by each way of switching: [+], a click on the big text,
// a click on the small text, and [-]. In each view one text label and the button to the other view
// are visible.
void TestShell::views()
{
    hilfe1 &w = show<hilfe1>();
    QCOMPARE(w.place().width, 8490);
    QTest::mouseClick(w.Label3, Qt::LeftButton);
    QCOMPARE(w.place().width, 10500);
    QVERIFY(!w.HLabel1->visibleFlag());
    QVERIFY(w.Label2->visibleFlag());
    QVERIFY(w.Label4->visibleFlag());
    QVERIFY(!w.Label3->visibleFlag());
    ShowHelpText(QStringLiteral("Groß gezeigt"));
    QCOMPARE(w.Label2->caption(), QStringLiteral("Groß gezeigt"));
    QTest::mouseClick(w.Label2, Qt::LeftButton);
    // Going back does not restore the designed 8490 but sets 8595, the small view's own width;
    // only a newly created window has 8490.
    QCOMPARE(w.place().width, 8595);
    QVERIFY(w.HLabel1->visibleFlag());
    QVERIFY(!w.Label2->visibleFlag());
    QVERIFY(w.Label3->visibleFlag());
    QVERIFY(!w.Label4->visibleFlag());
    QTest::mouseClick(w.HLabel1, Qt::LeftButton);
    QCOMPARE(w.place().width, 10500);
    QTest::mouseClick(w.Label4, Qt::LeftButton);
    QCOMPARE(w.place().width, 8595);
}

// Positions of the hub in twips. The help window goes 2600 above the hub's top: 4500 gives 1900,
// while 1500 gives -1100, which is kept and not raised to the screen's edge.
void TestShell::placementAboveTheHub_data()
{
    QTest::addColumn<int>("hubTop");
    QTest::addColumn<int>("hubLeft");
    QTest::newRow("room above") << 4500 << 1500;
    QTest::newRow("negative") << 1500 << 300;
}

// After F1 the help window first appears at its designed place and moves above the hub only when
// its timer has run for 500 ms.
void TestShell::placementAboveTheHub()
{
    QFETCH(int, hubTop);
    QFETCH(int, hubLeft);
    Form3 &h = show<Form3>();
    // move() takes pixels, so the row's twips are converted.
    h.move(twips(hubLeft), twips(hubTop));
    QApplication::setActiveWindow(&h);
    QTest::keyClick(h.Hilfe, Qt::Key_F1);
    hilfe1 &w = form<hilfe1>();
    QVERIFY(w.isVisible());
    clock().advance(499);
    // At 499 ms the designed top still holds; the next millisecond brings the move and stops the
    // timer.
    QCOMPARE(w.place().top, 435);
    clock().advance(1);
    QVERIFY(!w.Timer1->isEnabled());
    // Within the pixel the twips round to.
    QVERIFY2(qAbs(w.place().top - (hubTop - 2600)) < TwipsPerPixel, qPrintable(QString::number(w.place().top)));
    QCOMPARE(w.place().left, hubLeft);
    // The move also hands the focus on the hub to Combo1, although F1 was pressed on another
    // control.
    QCOMPARE(h.focusWidget(), static_cast<QWidget *>(h.Combo1));
    const int placed = w.place().top;
    // The timer acts once: another five seconds, ten times its interval, move nothing.
    clock().advance(5000);
    QCOMPARE(w.place().top, placed);
}

// A text of several lines goes through a file on its way to the voice; both the file and the
// speech have to keep the lines.
void TestShell::middleTextKeepsItsLineBreaks()
{
    Form3 &h = show<Form3>();
    h.Label1->setCaption(QStringLiteral("Zeile eins\r\nZeile zwei"));
    QTest::mouseClick(h.Label1, Qt::LeftButton);
    // Each line is closed with CR LF, the last one too, although the caption has no line end
    // there.
    QCOMPARE(readBytes(files::programFile(QStringLiteral("hilfe.txt"))), QByteArray("Zeile eins\r\nZeile zwei\r\n"));
    QCOMPARE(spoken().size(), 1);
    QVERIFY(spoken().first().contains(QStringLiteral("Zeile zwei")));
    // The list that carries the lines is left empty, so the next text does not start with the old
    // one.
    QCOMPARE(h.List1->listCount(), 0);
    // The translator's lists speak through "erkennung.txt".
    h.List3->addItem(QStringLiteral("house"));
    h.List3->addItem(QStringLiteral("Haus"));
    h.speichD->press();
    QCOMPARE(readBytes(files::programFile(QStringLiteral("erkennung.txt"))), QByteArray("house\r\nHaus\r\n"));
    QCOMPARE(h.List3->listCount(), 0);
    // The entries are joined by a plain LF for the voice, where the file has CR LF.
    QCOMPARE(spoken().last(), QStringLiteral("house\nHaus"));
}

// The switch hides and shows the desktop's icons, and the end of the program shows them whatever
// the switch says. The log at the end counts every call.
void TestShell::desktopIconSwitch()
{
    Form3 &h = show<Form3>();
    QVERIFY(m_env->icons.icons.log.isEmpty());
    QTest::mouseClick(h.Check1, Qt::LeftButton);
    QCOMPARE(h.Label1->caption(), QStringLiteral("Der Desktop ist nun  versteckt!"));
    QCOMPARE(cues().last(), QStringLiteral("Desktop1"));
    QVERIFY(m_env->icons.icons.hidden);
    QTest::mouseClick(h.Check1, Qt::LeftButton);
    QCOMPARE(h.Label1->caption(), QStringLiteral("Desktop aktiv!"));
    QCOMPARE(cues().last(), QStringLiteral("Desktop2"));
    QVERIFY(!m_env->icons.icons.hidden);
    // Showing the icons by the switch uses the same text and cue as the end of the program, so it
    // has to be checked that it did not end.
    QCOMPARE(m_env->end.ends, 0);
    // Hidden at the end: the end shows the icons again. Unticking gives the focus back to
    // the switch.
    h.Check1->setValue(1);
    QVERIFY(m_env->icons.icons.hidden);
    // The focus is put elsewhere, so that the return to the switch in the last line can be
    // noticed.
    h.Hilfe->setFocus();
    QTest::keyClick(h.Hilfe, Qt::Key_Escape);
    QCOMPARE(m_env->end.ends, 1);
    QVERIFY(!m_env->icons.icons.hidden);
    // Two clicks gave the first hide and show, setValue(1) the second hide, and Esc the last show.
    QCOMPARE(m_env->icons.icons.log, (QStringList{"hide", "show", "hide", "show"}));
    QCOMPARE(h.Check1->value(), 1); // the end shows the icons without touching the switch
    h.Check1->setValue(0);
    QCOMPARE(h.focusWidget(), static_cast<QWidget *>(h.Check1));
}

// Follows the hub into the tray and back, then tries the channel stop, the closing of the options
// and the button for the clipboard window.
void TestShell::hidingAndChannelStop()
{
    // Creates the icon that receives the double click further down.
    form<zeichen>();
    Form3 &h = show<Form3>();
    h.verstecken->press();
    QVERIFY(!h.isVisible());
    // Hiding keeps the hub loaded with all its state; unloading it would end the program, as the
    // "hub closed" rows of endPaths show.
    QVERIFY(isLoaded<Form3>());
    QCOMPARE(cues().last(), QStringLiteral("verstecken1"));
    m_env->tray.tray.sendMouse(515);
    QVERIFY(h.isVisible());
    // Label18 is hidden from the load step on, so it is shown first; otherwise its being hidden
    // after STK would prove nothing.
    h.Label18->show();
    bool stopped = false;
    // The hub's stop button works by way of the central unit's Command5; its Click signal shows
    // that the press arrived there.
    connect(form<receive::vergleich>().Command5, &CommandButton::Click, this, [&] { stopped = true; });
    h.STK->press();
    QVERIFY(stopped);
    QVERIFY(!h.Label18->visibleFlag());
    h.schlOpti->press();
    // Closing the options moves the frame down and leaves it visible as far as its flag goes, so
    // only its position tells open from closed.
    QCOMPARE(h.Frame1->y(), 565);
    QVERIFY(h.Frame1->visibleFlag());
    h.zwi->press();
    QVERIFY(form<browser::Zwischablage>().isVisible());
}

void TestShell::missingPageLeavesTheHubWorking()
{
    // Both go before the hub is created, because its load step reads the page.
    QVERIFY(QFile::remove(files::programFile(QStringLiteral("sp"))));
    QVERIFY(QDir(files::programFile(QStringLiteral("Sounds"))).removeRecursively());
    Form3 &h = show<Form3>();
    QVERIFY(!h.Browser->hasDocument());
    QTest::keyClick(h.Hilfe, Qt::Key_F2);
    QTest::mouseClick(h.Label1, Qt::LeftButton);
    // Neither F2 nor the click on the middle text finds a page to speak through: the result is
    // silence, and the steps after it still work.
    QVERIFY(spoken().isEmpty());
    // This button has a cue for the focus, so it would be heard here if its file were there.
    h.schliessen->setFocus();
    QTest::mouseClick(h.Check1, Qt::LeftButton);
    QVERIFY(m_env->sound.player.played.isEmpty()); // no cue file: silence
    QCOMPARE(h.Label1->caption(), QStringLiteral("Der Desktop ist nun  versteckt!"));
    QTest::keyClick(h.Hilfe, Qt::Key_Escape);
    QCOMPARE(m_env->end.ends, 1);
}

// Starts the program twice on one installation. The first start creates the role files, the photo
// and the favourites and opens the help window; the second must keep what is there and leave the
// help window closed.
void TestShell::firstStartAndLaterStarts()
{
    QVERIFY(isFirstStart());
    // Written beforehand, so that the first start finds one of the three role files in place and
    // has to leave its contents alone.
    QVERIFY(writeRaw(files::programFile(QStringLiteral("user1.txt")), "schon da\r\n"));
    startProgram();
    QVERIFY(isLoaded<zeichen>());
    QVERIFY(m_env->tray.tray.added);
    QVERIFY(hub().isVisible());
    QCOMPARE(readBytes(files::programFile(QStringLiteral("Gast.txt"))), QByteArray());
    QCOMPARE(readBytes(files::programFile(QStringLiteral("user2.txt"))), QByteArray());
    QCOMPARE(readBytes(files::programFile(QStringLiteral("user1.txt"))), QByteArray("schon da\r\n"));
    // The role files were there when the send unit was created and listed them.
    const QStringList listed = form<send::Gast1>().File1->items();
    for (const char *role : {"Gast.txt", "user1.txt", "user2.txt"})
        QVERIFY2(listed.contains(QString::fromLatin1(role), Qt::CaseInsensitive), qPrintable(listed.join(' ')));
    QVERIFY(QFileInfo::exists(files::programFile(QStringLiteral("favo.txt"))));
    // The photo is written to the current folder, not looked up through programFile() like the
    // other files.
    QCOMPARE(QImage(QDir::current().filePath(QStringLiteral("Foto.bmp"))).size(), QSize(121, 153));
    QVERIFY(form<hilfe1>().isVisible());
    QVERIFY(!isFirstStart());

    destroyAllForms();
    // Windows marked for deleteLater() go only when that event is delivered, and no event loop
    // runs here to do it. The second start is to meet none of the old ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(writeRaw(files::programFile(QStringLiteral("Gast.txt")), "Text\r\n"));
    startProgram();
    QVERIFY(hub().isVisible());
    // The help window may exist hidden, since the first help sentence creates it; only a visible
    // one would be wrong. isLoaded keeps the check from creating it.
    QVERIFY(!isLoaded<hilfe1>() || !form<hilfe1>().isVisible());
    QCOMPARE(readBytes(files::programFile(QStringLiteral("Gast.txt"))), QByteArray("Text\r\n"));
}

// Five address boxes in three units are filled by the address splash, and it can be loaded more
// than once. Each box must hold the list once.
void TestShell::splashFillsEachBoxOnce()
{
    // Asking for the counts creates a unit that is not loaded, so the checks for an unloaded unit
    // stand before the call.
    const auto counts = [] {
        return QList<int>{form<send::Gast1>().Combo2->count(), form<receive::vergleich>().ComboG->count(),
                          form<receive::vergleich>().Combo1->count(), form<receive::vergleich2>().Combo3->count(),
                          form<receive::vergleich2>().Combo4->count()};
    };
    // A text of the user's own in the box, set before the splash is shown: filling the list must
    // not replace it.
    form<receive::vergleich>().Combo1->setText(QStringLiteral("eigene/adresse"));
    show<addresses::Adressen>();
    // 92 addresses in each box; a second filling would give 184.
    QCOMPARE(counts(), QList<int>({92, 92, 92, 92, 92}));
    QCOMPARE(form<send::Gast1>().Combo2->itemText(0), QStringLiteral("soz/suche/arbeit"));
    QCOMPARE(form<receive::vergleich>().Combo1->text(), QStringLiteral("eigene/adresse"));

    // A closed central unit created again shows the splash from its load step: only its
    // own boxes are filled.
    unload<receive::vergleich>();
    unload<addresses::Adressen>();
    // The unloaded windows are really removed here, so that the next form<>() builds the central
    // unit from its load step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!isLoaded<receive::vergleich>());
    QCOMPARE(form<receive::vergleich>().Combo1->count(), 92);
    // The boxes of the other units were full already and have to stay at 92 while the new unit's
    // own are filled.
    QCOMPARE(counts(), QList<int>({92, 92, 92, 92, 92}));
}


// The start's pictures unpacked on a thread: until the start ends each is handed over as
// often as it is asked for, equal to what reading its file gives; a file that was missing
// when the thread looked, a name not listed and every call after the start are read from
// the file as always.
void TestShell::startPicturesServeTheStart()
{
    closeWindows(); // the installation stays; no window is needed
    // Read straight from the files, these two are the measure for everything the thread hands
    // over.
    const QImage hub(files::programFile(QStringLiteral("pictures/hub.png")));
    const QImage icon(files::programFile(QStringLiteral("pictures/talvek.png")));
    QVERIFY(!hub.isNull() && !icon.isNull());
    {
        // "neu.png" comes only after the thread looked, as at a first start
        const QString later = files::programFile(QStringLiteral("pictures/neu.png"));
        // The order of the names matters: "neu.png" stands last, so an answer for it means that
        // the thread is past the other two as well.
        StartPictures pictures({QStringLiteral("talvek.png"), QStringLiteral("hub.png"), QStringLiteral("neu.png")});
        QVERIFY(!StartPictures::take(QStringLiteral("neu.png")).has_value()); // the last: all are looked at now
        QVERIFY(QFile::copy(files::programFile(QStringLiteral("pictures/hub.png")), later));
        // The thread noted the file as not there, and it exists only since the copy: the picture
        // can come from the file alone, as a fallback for a name that the thread could not serve.
        QCOMPARE(programPicture(QStringLiteral("neu.png")), hub);
        // Asked twice, because handing a picture over must not use it up.
        for (int call = 0; call < 2; ++call) {
            const std::optional<QImage> taken = StartPictures::take(QStringLiteral("hub.png"));
            QVERIFY(taken.has_value());
            QCOMPARE(*taken, hub);
        }
        QCOMPARE(programPicture(QStringLiteral("talvek.png")), icon);
        QVERIFY(!StartPictures::take(QStringLiteral("clipboard.png")).has_value());
        // From here on take() has nothing to give, even for a name it served a moment ago, and
        // programPicture() reads the file.
        pictures.startEnded();
        QVERIFY(!StartPictures::take(QStringLiteral("hub.png")).has_value());
        QCOMPARE(programPicture(QStringLiteral("hub.png")), hub);
    }
    // The block above has ended the first object before this one is built. take() is static and
    // names no object, so the two are kept from overlapping.
    StartPictures unused({QStringLiteral("hub-panel.png")}); // ends without being asked: waited for
    // the program's list names pictures of the installation
    for (const QString &name : startPictureNames())
        QVERIFY2(QFileInfo::exists(files::programFile(QStringLiteral("pictures/") + name)), qPrintable(name));
}

// QTEST_MAIN supplies main() with the application object and runs the slots in the order of their
// declaration. The generated file is included after the class because Q_OBJECT is used in a source
// file and not in a header.
QTEST_MAIN(TestShell)
#include "test_shell.moc"
