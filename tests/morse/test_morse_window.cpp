// The Morse window "Morsen+sprechen" on the offscreen platform: its load step, where the
// pointer goes (only when the window is shown), the key table, the help window and its
// options, the focus help of every control, always on top, the layout switches, the
// pointer confinement's end, the contact labels and the ways other units open and close it.
#include "tests/support/FileBytes.h"
#include "tests/support/MouseMoves.h"
#include "tests/support/ScreenRect.h"
#include "tests/support/ClickLog.h"
#include "tests/support/WindowTest.h"

#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "morse/MorseCode.h"
#include "morse/morse.h"
#include "pages/PageHost.h"
#include "shell/Form3.h"
#include "shell/Units.h"
#include "shell/hilfe1.h"
#include "shell/zeichen.h"

#include <QApplication>
#include <QFile>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;

namespace {

// The trailing blank belongs to the text: QCOMPARE against the help caption is exact, so trimming
// it here would fail the F4 and option checks.
const QString kAutoHelp = QStringLiteral("Hilfe-Text automatisch bei Fokus eines Klickbutton vorlesen ");

// Reads the caption the user would see. form<>() loads the help form when it is not loaded yet,
// without showing it, so a test that asks whether the help window is open must check isVisible(),
// not just isLoaded().
QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }

// Where the pointer goes for a marker: the centre of the marker on the screen.
QPoint centreOf(QWidget *w) { return w->mapToGlobal(w->rect().center()); }

// A place in twips as the window can hold it (whole pixels).
int rounded(int tw) { return toTwips(twips(tw)); }

bool writeFile(const QString &path, const QByteArray &bytes) { return test::writeRaw(path, bytes); }

} // namespace

// The slots check recorders instead of a real desktop: the test pointer holds places and clip,
// hubClicks the speech, windowOps the activations and topmost calls. Recorders add up, so a test
// clears the one it measures right before the step in question. Timers run on the virtual clock
// and fire when a test advances it.
class TestMorseWindow : public test::WindowTest {
    Q_OBJECT
    QTemporaryDir config;
    // Filled by test::logClicks with names such as "Hilfe" (speak) and "stop". Tests clear it
    // before a step, so the counts that follow start from zero.
    QStringList hubClicks; // elements clicked on the program's speech page

    // Looked up through m_env at each call instead of being kept, so it belongs to the environment
    // of the running test.
    desktop::TestPointer &pointer() { return m_env->pointer.pointer; }

    // Hooks the log to the browser of the hub that is loaded at this moment. It has to run again
    // for each test, after the environment is up, or the clicks of a new hub would go unseen.
    void watchSpeechPage()
    {
        shell::Form3 &hub = form<shell::Form3>();
        test::logClicks(hub.Browser, this, hubClicks);
    }

    // The window shown, active and painted.
    MorseWindow &shown()
    {
        // Handling the pending events lets the first paint happen. Work that follows the showing
        // may still be outstanding, which is why callers wait for the pointer with QTRY_COMPARE.
        MorseWindow &w = test::showActive<MorseWindow>();
        QCoreApplication::processEvents();
        return w;
    }

    // Counts the sentences spoken since hubClicks was last cleared; a "stop" is not counted. The
    // cast is there because count() gives a qsizetype, while QCOMPARE wants the same type on both
    // sides as the int literals.
    int spoken() const { return int(hubClicks.count(QStringLiteral("Hilfe"))); }

private slots:
    // Runs before the first init(), which saves settings: the configuration directory must already
    // be the temporary one by then. config is a member, so the directory lasts as long as the test
    // object and is removed with it.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }

    void init()
    {
        // A failed QVERIFY inside a helper leaves just the helper, not its caller. The returned
        // bool stops init() here, before it works on an environment that did not start.
        if (!startWindowTest())
            return;
        // Writes default settings for each test, since the contact label tests save their own
        // values to the same path. It comes before watchSpeechPage(), so that the hub is loaded
        // with the defaults in place.
        QVERIFY(files::ProgramSettings().save(files::settingsFilePath()));
        hubClicks.clear();
        watchSpeechPage();
    }
    void cleanup() { endWindowTest(); }

    // ---- load and the pointer

    void loadFillsTheAddressBoxAndHidesItsHelpers_data()
    {
        // An empty byte array stands for "no file", so a favo.txt that exists but is empty is not
        // covered by these rows.
        QTest::addColumn<QByteArray>("favourites"); // favo.txt, or nothing for no file
        QTest::addColumn<QStringList>("list");
        QTest::newRow("favourites") << QByteArray("soz/suche/arbeit\r\nmeine/adresse\r\n")
                                    << QStringList{"soz/suche/arbeit", "meine/adresse"};
        QTest::newRow("no favourites file") << QByteArray() << QStringList{};
    }
    void loadFillsTheAddressBoxAndHidesItsHelpers()
    {
        QFETCH(QByteArray, favourites);
        QFETCH(QStringList, list);
        const QString favo = m_env->folder() + QStringLiteral("/favo.txt");
        // Removed first, so that the row without favourites does not depend on what the program
        // folder was set up with.
        QFile::remove(favo);
        if (!favourites.isEmpty())
            QVERIFY(writeFile(favo, favourites));

        // Touching a member creates the window hidden and runs its load.
        MorseWindow &w = form<MorseWindow>();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.List2->items(), list);
        // The favourites come first, in file order, and the three fixed addresses follow: two
        // favourites make five entries, a missing file leaves three. List2 holds the favourites
        // alone.
        QCOMPARE(w.Combo1->items(), list + QStringList({"soz/morsen/tor1", "soz/morsen/tor2", "soz/morsen/tor3"}));
        QCOMPARE(w.Combo1->listIndex(), -1);
        QCOMPARE(w.Combo1->text(), QString()); // "Laden" empties the box; its "Ab" finds the window hidden
        // The window is hidden here, so isVisible() would be false for all its children and prove
        // nothing. The control's own flag is asked instead.
        QVERIFY(!w.Picture1->visibleFlag() && !w.zu1->visibleFlag());
        QVERIFY(!w.Timer8->isEnabled() && !w.Timer9->isEnabled());
        // Option 0, "Hilfe nicht lesen !", is the starting choice. Other tests build on it: F1
        // chooses it again and so changes nothing, and focus help stays silent until option 1 is
        // set.
        QCOMPARE(common::SelectedOptionIndex(w.Option5), 0);
        QVERIFY(w.Check4->value() == 1);
    }

    // Creating the window leaves the pointer alone; showing it puts the pointer on the
    // Morse key, once per loading; a new loading puts it there again at its showing.
    void onlyShowingPutsThePointerOnTheMorseKey()
    {
        // Follows one window through created, shown, hidden and shown again, then through a second
        // loading. The count of recorded places goes 0, 1, 1, and after the new loading 1 while
        // hidden and 2 once shown.
        MorseWindow &w = form<MorseWindow>();
        w.Label2->setCaption(QStringLiteral("berührt"));
        QVERIFY(pointer().places.isEmpty());

        shown();
        // The pointer is placed from the event loop after the showing, so the count is waited for
        // instead of read at once.
        QTRY_COMPARE(pointer().places.size(), 1);
        QCOMPARE(pointer().places.last(), centreOf(w.Shape1));
        // Shape1 lies on the Morse key.
        QVERIFY(w.mausLR->rect().contains(w.mausLR->mapFromGlobal(pointer().places.last())));

        // Hiding and showing again, followed by a forced repaint, must not count as a first
        // showing: a user who has moved the pointer away would have it pulled back.
        w.hide();
        shown();
        w.update();
        QCoreApplication::processEvents();
        QCOMPARE(pointer().places.size(), 1);

        // After this w must not be used. Qt holds deferred deletes back until control returns to
        // an event loop, which does not happen inside a test slot, so they are sent by hand. The
        // old window is then gone before form<>() creates the next.
        w.unload();
        clock().yieldEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The new window is created hidden, and the count has to stay at 1: loading alone places
        // nothing on the second round either.
        form<MorseWindow>();
        QCOMPARE(pointer().places.size(), 1);
        MorseWindow &again = shown();
        QTRY_COMPARE(pointer().places.size(), 2);
        QCOMPARE(pointer().places.last(), centreOf(again.Shape1));
    }

    // The hub's launchers and the tray's "Morsen+sprechen:" show the window; the hub's end
    // closes it without ever moving the pointer when it was not open.
    void otherUnitsOpenAndCloseTheWindow_data()
    {
        // Except for "tray", each value is the name of a hub control that the test looks up and
        // clicks.
        QTest::addColumn<QString>("way");
        QTest::newRow("hub Label34") << "Label34";
        QTest::newRow("hub Label33") << "Label33";
        QTest::newRow("hub Mo&rsen") << "morsenundsprechen";
        QTest::newRow("tray") << "tray";
    }
    void otherUnitsOpenAndCloseTheWindow()
    {
        QFETCH(QString, way);
        shell::Form3 &hub = show<shell::Form3>();
        // The hub is made active and waited for before the click, so the launcher is used in the
        // state a user would find it in.
        QApplication::setActiveWindow(&hub);
        QVERIFY(QTest::qWaitForWindowActive(&hub));
        if (way == QLatin1String("tray")) {
            form<shell::zeichen>().morsemorsen->trigger();
        } else {
            QWidget *c = hub.control(way);
            QVERIFY(c);
            QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        }
        // Asked before form<>() is called: form<>() would create the window itself, and the check
        // would pass even if the launcher had done nothing.
        QVERIFY(isLoaded<MorseWindow>());
        MorseWindow &w = form<MorseWindow>();
        QVERIFY(w.isVisible());
        QTRY_COMPARE(pointer().places.size(), 1);
        QCOMPARE(pointer().places.last(), centreOf(w.Shape1));
    }

    void hubEndLeavesThePointerAlone()
    {
        // Never opened: nothing is created.
        shell::closeMorseUnit();
        // isLoaded() does not create the window, so it can show that closing an unopened unit
        // loaded nothing.
        QVERIFY(!isLoaded<MorseWindow>());
        // Only touched (created hidden): "E N D E" closes it, the pointer stays.
        form<MorseWindow>();
        shell::Form3 &hub = show<shell::Form3>();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        QWidget *ende = hub.control(QStringLiteral("Label7"));
        QVERIFY(ende);
        QTest::mouseClick(ende, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QVERIFY(!isLoaded<MorseWindow>());
        QVERIFY(pointer().places.isEmpty());
        // The test environment counts the request to end the program instead of ending the
        // process, so the test can go on and check that it came exactly once.
        QCOMPARE(m_env->end.ends, 1);
    }

    // ---- keys

    void keyTable_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Esc") << int(Qt::Key_Escape);
        QTest::newRow("F1") << int(Qt::Key_F1);
        QTest::newRow("F2") << int(Qt::Key_F2);
        QTest::newRow("F3") << int(Qt::Key_F3);
        QTest::newRow("F4") << int(Qt::Key_F4);
        QTest::newRow("F7") << int(Qt::Key_F7);
        QTest::newRow("F11") << int(Qt::Key_F11);
        QTest::newRow("F12") << int(Qt::Key_F12);
        QTest::newRow("other keys reach the field") << int(Qt::Key_A);
    }
    void keyTable()
    {
        QFETCH(int, key);
        MorseWindow &w = shown();
        // Showing the window places the pointer by itself. That placement is awaited and then
        // cleared; if it arrived late, it would be taken for the work of the key.
        QTRY_COMPARE(pointer().places.size(), 1);
        pointer().places.clear();
        // The focus sits in a text field on purpose: the function keys must work while the user is
        // typing, and a plain letter must still arrive in the field.
        w.Text1Be->setFocus();
        w.Text1Be->setText(QString());
        // A known sentence put in beforehand makes "nothing was written" visible, as with F1,
        // where it has to survive.
        common::ShowHelpText(QStringLiteral("Satz davor"));
        hubClicks.clear();
        // F12 ends a confinement, so there has to be one for it to end.
        if (key == Qt::Key_F12)
            common::ConfineCursor(w.PictureM);

        QTest::keyClick(w.Text1Be, Qt::Key(key));

        switch (key) {
        // Esc closes the window and w refers to an object that is no longer loaded, so this case
        // returns instead of going on to the common check.
        case Qt::Key_Escape:
            QVERIFY(!isLoaded<MorseWindow>());
            return;
        case Qt::Key_F1:
        // F1 stands for option 0 and F4 for option 1. Both open the help window and start Timer25,
        // which one second later brings the Morse window back in front of it.
        case Qt::Key_F4: {
            const int option = key == Qt::Key_F1 ? 0 : 1;
            QVERIFY(form<shell::hilfe1>().isVisible());
            QCOMPARE(common::SelectedOptionIndex(w.Option5), option);
            QVERIFY(w.Timer25->isEnabled());
            QCOMPARE(w.Timer25->interval(), 1000);
            // F4's choice speaks before and after writing its sentence; F1 chooses the
            // option that is chosen already: nothing happens.
            QCOMPARE(helpSentence(), option ? kAutoHelp : QStringLiteral("Satz davor"));
            // F4 switches from option 0 to 1, which speaks the sentence already there and then its
            // own: two. F1 picks the option that is already set, so no change is reported and
            // nothing is spoken.
            QCOMPARE(spoken(), option ? 2 : 0);
            break;
        }
        case Qt::Key_F2:
            QCOMPARE(hubClicks, QStringList{"Hilfe"});
            break;
        case Qt::Key_F3:
            QCOMPARE(hubClicks, QStringList{"stop"});
            break;
        case Qt::Key_F7:
            QCOMPARE(pointer().places, QList<QPoint>{centreOf(w.Shape1)});
            // F7 and F11 go to the same marker. The difference is the clip: F7 leaves the pointer
            // free, F11 keeps it inside PictureM.
            QVERIFY(pointer().clip.isNull());
            break;
        case Qt::Key_F11:
            QCOMPARE(pointer().places, QList<QPoint>{centreOf(w.Shape1)});
            QCOMPARE(pointer().clip, test::screenRectOf(w.PictureM));
            // The marker has to lie inside the box the pointer is kept in, or the confinement
            // would push it off the Morse key.
            QVERIFY(pointer().clip.contains(pointer().places.last()));
            break;
        case Qt::Key_F12:
            QVERIFY(pointer().clip.isNull());
            QVERIFY(pointer().places.isEmpty());
            break;
        default:
            // Qt::Key_A without Shift types a small "a". The letter must arrive unchanged and
            // cause neither speech nor a pointer move.
            QCOMPARE(w.Text1Be->text(), QStringLiteral("a"));
            QVERIFY(hubClicks.isEmpty() && pointer().places.isEmpty());
            break;
        }
        // Only F1 and F4 may open the help window. isLoaded() is asked first because form<>()
        // would load the form just to look at it.
        if (key != Qt::Key_F1 && key != Qt::Key_F4)
            QVERIFY(!isLoaded<shell::hilfe1>() || !form<shell::hilfe1>().isVisible());
    }

    // ---- the help window and its options

    void helpButtonPlacesTheHelpWindowAboveAndTheOptionsInView()
    {
        MorseWindow &w = shown();
        // A value other than 8000, so that the 8000 found further down can come only from the
        // button.
        w.HScroll3->setValue(1000);
        w.hilfe2->press();

        shell::hilfe1 &h = form<shell::hilfe1>();
        QVERIFY(h.isVisible());
        QCOMPARE(h.place().left, 0);
        // The 9915 twips are an outer width, while place() gives the inner one, so the border is
        // taken off. It is measured on the Morse window, whose border is the same.
        QCOMPARE(h.place().top, 0);
        // The help window's outer width, with the same border as this window's.
        QCOMPARE(h.place().width, rounded(9915 - (w.outerWidth() - w.place().width)));
        // 9515 twips are not whole pixels: at 15 twips to the pixel they make 634.33, which the
        // label can hold only as 634 pixels or 9510 twips. rounded() takes the expected value the
        // same way.
        QCOMPARE(placeOf(h.HLabel1).width, rounded(9515));
        QCOMPARE(w.place().left, 0);
        QCOMPARE(w.place().top, 1800);
        QCOMPARE(w.HScroll3->value(), 8000);
        QCOMPARE(placeOf(w.FrameH).top, 3240);
        QCOMPARE(placeOf(w.FrameH).left, 0);
        QVERIFY(w.FrameH->isVisible());

        // A second later this window comes back in front of the help window.
        QVERIFY(w.Timer25->isEnabled());
        // Showing the windows may have logged activations of its own. Clearing them lets the steps
        // of 999 and 1 ms prove that the timer fires at 1000 and not before.
        m_env->windowOps.ops.activations.clear();
        clock().advance(999);
        QVERIFY(m_env->windowOps.ops.activations.isEmpty());
        clock().advance(1);
        QCOMPARE(m_env->windowOps.ops.activations.size(), 1);
        QCOMPARE(m_env->windowOps.ops.activations.first(), &w);
        // The timer has to stop after one shot. If it kept running, it would take the front from
        // whatever the user turned to, once a second; the further 5000 ms show that it does not.
        QVERIFY(!w.Timer25->isEnabled());
        clock().advance(5000);
        QCOMPARE(m_env->windowOps.ops.activations.size(), 1);

        // Closing the options frame is checked as a move: its top goes from 3240 back to 8880.
        w.hilfeoptionfensterzu->press();
        QCOMPARE(placeOf(w.FrameH).top, 8880);
    }

    // spoken() is a running total in this test: 0 while reading is off, 2 after option 1 is
    // chosen, 3 after the next focus, still 3 with reading off again, and 5 after the click on
    // "[F4]". Clearing hubClicks in between would break the later numbers.
    void helpOptionsAndSpeakingOnFocus()
    {
        MorseWindow &w = shown();
        w.hilfe2->press();
        hubClicks.clear();

        // "Hilfe nicht lesen !": focus writes the sentence, nothing is spoken.
        w.punkt1->setFocus(Qt::TabFocusReason);
        QCOMPARE(helpSentence(), QStringLiteral("Morsezeichen Punkt"));
        QCOMPARE(spoken(), 0);

        // Choosing automatic reading speaks the sentence there, then its own.
        QTest::mouseClick(w.Option5[1], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(common::SelectedOptionIndex(w.Option5), 1);
        QCOMPARE(helpSentence(), kAutoHelp);
        QCOMPARE(spoken(), 2);
        w.strich->setFocus(Qt::TabFocusReason);
        QCOMPARE(helpSentence(), QStringLiteral("Morsezeichen Strich"));
        QCOMPARE(spoken(), 3);

        // Back to "Hilfe nicht lesen !": its own sentence is written but not spoken.
        w.Option5[0]->setValue(true);
        QCOMPARE(helpSentence(), kAutoHelp);
        QCOMPARE(spoken(), 3);
        w.punkt1->setFocus(Qt::TabFocusReason);
        QCOMPARE(spoken(), 3);

        // A right press on either option slows the scanning down.
        for (OptionButton *o : w.Option5) {
            // Set back to 500 on each round, so that each option has to raise the value to 8000
            // itself and the second cannot pass on the work of the first.
            w.HScroll3->setValue(500);
            QTest::mousePress(o, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
            QTest::mouseRelease(o, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
            QCOMPARE(w.HScroll3->value(), 8000);
        }

        // "[F4]": moving over it writes the sentence only; a click does what F4 does.
        common::ShowHelpText(QStringLiteral("vorher"));
        QTest::mouseMove(w.Label9, QPoint(2, 2));
        test::moveOver(w.Label9, QPoint(2, 2));
        QCOMPARE(helpSentence(), kAutoHelp);
        // Still 3 also shows that the right presses above did not choose option 1, which would
        // have spoken twice. The click below depends on that: it is expected to bring a real
        // change and add 2.
        QCOMPARE(spoken(), 3);
        // Both are left over from the hilfe2 press at the start. They are put back so that the
        // click on Label9 has to open the window and start the timer itself.
        form<shell::hilfe1>().hide();
        w.Timer25->setEnabled(false);
        QTest::mouseClick(w.Label9, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        QVERIFY(form<shell::hilfe1>().isVisible());
        QCOMPARE(common::SelectedOptionIndex(w.Option5), 1);
        QCOMPARE(spoken(), 5);
        QVERIFY(w.Timer25->isEnabled());
    }

    // ---- focus help: every control of the table

    void focusHelpOfEveryControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("sentence"); // "" : none (the sentence before stays)
        QTest::addColumn<bool>("yellow");      // light yellow while focused
        QTest::addColumn<QString>("leave");    // "face", "#rrggbb", "" (unchanged)
        QTest::addColumn<QString>("coloured"); // the control that shows the colours
        // Each control name serves as row name, as the control to look up and, unless col is
        // given, as the one whose colour is read. l may point into a temporary byte array; that
        // holds because it is copied into a QString before the call ends.
        const auto row = [](const char *c, const QString &s, bool y, const char *l, const char *col = nullptr) {
            QTest::newRow(c) << QString::fromUtf8(c) << s << y << QString::fromUtf8(l)
                             << QString::fromUtf8(col ? col : c);
        };
        // The colour constants have blue in the high byte and red in the low one, while QColor
        // names run red, green, blue: 0x000000FF becomes "#ff0000" and 0x0080C0FF becomes
        // "#ffc080".
        const auto hex = [](quint32 v) { return QColor(bgr(v)).name().toUtf8(); };
        const QByteArray white = hex(0x00FFFFFF);
        row("hilfe2", "Kleines Hilfe-Fenster öffnen !", true, hex(0x0080C0FF));
        row("fensterschlissen", "Morsen und sprechen Fenster schließen", true, hex(0x000000FF));
        // A row with false and "" expects the colour to stay as it was both on entering and on
        // leaving.
        row("hilfeoptionfensterzu", "Hilfe-Options-Menü schließen", false, "");
        row("framauf",
            "Eingabe über Numerische Tastatur: Strich = [Einfg], Punkt = [Entf],  Leerzeichen = [ 3 ] , "
            "Rückgängig =[ 1 ], Lesen = [ Enter ] !",
            false, "");
        // An empty sentence does not mean that the control ignores the focus: the colour is still
        // checked, and the sentence put in before must remain.
        row("Check4", "", true, "face");
        row("Alphabet", "Morsealphabet öffnen ", true, "face");
        row("befehlebutt", "Morse Befehle öffnen !", true, hex(0x0080C0FF));
        row("browserZu", "Webbrowser schließen, zu", true, "face");
        row("LOESCHEN", "Webbrowser markierter Text löschen", true, "face");
        row("fx", "Favoriten Fenster schließen !", true, "face");
        row("menuezu", "Webbrowser Menü schließen, zu", true, hex(0x00C0C0FF));
        row("play1", "Webbrowser Play vorlesen", true, "face");
        row("ausdrucken", "Webbrowser ausdrucken", true, "face");
        // Blanks at the end and doubled blanks are part of the sentences, which are compared
        // exactly. They must match what the window writes, so do not tidy them here alone.
        row("nachoben", "Webbrowser nach oben scrollen  ", true, "face");
        row("play2Alles", "Webbrowser play 2 vorlesen", true, "face");
        row("nachunten", "Webbrowser nach unten scrollen ", true, "face");
        row("play1Stop", "Webbrowser stoppt das sprechen", true, "face");
        row("Command12",
            "Morse-Button: Über die Linke-Maus-Taste kann ein Punkt gemacht werden, über die Rechte-Maus-Taste ein "
            "Strich ! Das Leerzeichen erfolgt automatisch.",
            true, white);
        row("enter1", "Webbrowser Enter-Taste", true, "face");
        row("rueggaengig", "Webbrowser Rückgängig", true, "face");
        row("anfang", "Webbrowser Home-Seite öffnen", true, "face");
        row("azu", "Maus auf Webbrowser Morsefeld setzen, Ende automatische Auswahl 3", true, "face");
        row("auswahl2zu", "Automatische Auswahl 2 anhalten", true, hex(0x00E0E0E0));
        row("auswahl4", "", true, "face");
        row("auswahlhoch", "Favoriten-Liste aufwärts", true, "face");
        row("auswahlrunter", "Favoriten-Liste abwärts", true, "face");
        row("mausLR",
            "Linke-Maus-Taste ein Punkt, Rechte-Maus-Taste ein Strich ! Das Leerzeichen erfolgt automatisch. Mit dem "
            "rechten Schieberegler kann die Geschwindigkeit eingestellt werden. ",
            true, white);
        row("punkt1", "Morsezeichen Punkt", true, white);
        row("strich", "Morsezeichen Strich", true, white);
        row("rueck", "Morsezeichen rückgängig machen", true, "face");
        row("leer", "Gelbes Morsezeichen Feld löschen !", true, "face");
        row("Command3", "Liste löschen !", true, "face");
        row("Check1", "Punkt Piepton Ein und Aus !", true, "face");
        row("Check2", "Strich Piepton Ein und Aus!", true, "face");
        row("Check3", "Leerzeichen Piepton Ein und Aus!", true, "face");
        // The three sliders show the focus on the label named in the last argument, so the colour
        // is read there and not on the slider itself.
        row("HScroll1", "Übersetzung-Geschwindigkeit:", true, "face", "SpeedLabel");
        row("HScroll2", "Leerzeichen Geschwindigkeit:", true, "face", "Label1");
        row("HScroll3", "Automatische-Auswahl:", true, "face", "Label5");
        row("Command5", "Manuelle Eingabe über die Tastatur oder über Drei Tasten Maus !", true, white);
        row("Command6", "Manuelle Eingabe Drei Tasten Maus schließen!", false, "");
        row("dreitastmaus",
            "Manuelle Eingabe über die Tastatur oder über eine Drei-Tasten-Maus ! Linke-Maustaste macht ein Punkt. "
            "Rechte-Maustaste ein Strich. Das Leerzeichen wird mit der Mittleren-Maustaste gemacht. Zwei Sekunden "
            "nach dem Leerzeichenklick wird der gemorst Text übersetzt oder Sie beenden den Übersetzungsstart mit der "
            "Linken oder Rechten-Maustaste. ",
            true, white);
        row("Text1", "Morse Code Feld ", false, "");
        row("Text1Be",
            "Befehlsfeld : [xzent] = Zentrale-Empfangs-Einheit öffnen, [xsend ] = Sende-Einheit öffnen, [empf]= "
            "Empfangs-Einheit Fenster öffnen, [wba] = In Browser Adresse schreiben, [wb7z] = Webbrowser öffnen, "
            "[wbx] = Webbrowser schließen, [tra] = Translator Menü Deutsch-Englisch aktivieren und öffnen!",
            false, "");
        row("Text6", "Morse Code Feld:Zeichen Rückgängig machen 3 Sekunden linke Maustaste gedrückt halten", false,
            "");
        row("Text9", "", true, white);
        row("eintaste",
            "Mit 1-Taste steuerbar [ Linke-Maus-Taste ] . Einmal Klick macht ein Punkt. Doppelklick  macht ein "
            "Strich! Leerzeichen folgt automatisch !",
            true, white);
        row("tonan", "Piepton Ein !", true, "face");
        row("Tonaus", "Piepton Aus !", true, "face");
        // The three-button loop's end hands the focus on to the text field, which says nothing.
        row("dreimauszu", "", true, white, "Text9");
    }
    // Each row moves the focus from Combo1 to the control, back to Combo1 and, where there is a
    // sentence, to the control once more with automatic reading on.
    void focusHelpOfEveryControl()
    {
        QFETCH(QString, control);
        QFETCH(QString, sentence);
        QFETCH(bool, yellow);
        QFETCH(QString, leave);
        QFETCH(QString, coloured);
        MorseWindow &w = shown();
        // The panels that are closed at start open, so that their controls can take the focus.
        for (QWidget *panel : std::initializer_list<QWidget *>{w.Frame3, w.Command6, w.tonan})
            panel->show();
        QWidget *c = w.control(control);
        QWidget *col = w.control(coloured);
        QVERIFY(c && col);
        // setFocus() does not ask for the focus policy, so a control closed to the keyboard could
        // pass the rest of the test. The policy is therefore checked separately.
        QVERIFY(c->focusPolicy() != Qt::NoFocus);
        // Combo1 is the neutral place, as it is not in the table. Starting there makes sure that
        // the control really gains the focus and did not hold it already, and that the colour read
        // next is the one at rest.
        w.Combo1->setFocus(Qt::TabFocusReason);
        const QRgb before = backColor(col);
        common::ShowHelpText(QStringLiteral("Satz davor"));
        hubClicks.clear();

        c->setFocus(Qt::TabFocusReason);
        // dreimauszu hands its focus on at once, so it does not hold it here; its row reads the
        // colour on Text9.
        QVERIFY(c->hasFocus() || control == QLatin1String("dreimauszu"));
        QCOMPARE(helpSentence(), sentence.isEmpty() ? QStringLiteral("Satz davor") : sentence);
        QCOMPARE(spoken(), 0); // "Hilfe nicht lesen !"
        QCOMPARE(backColor(col), yellow ? colors::LightYellow : before);
        // The same sentence has to be the accessible description too, which is where assistive
        // programs such as screen readers look for it.
        if (!sentence.isEmpty())
            QCOMPARE(c->accessibleDescription(), sentence);

        w.Combo1->setFocus(Qt::TabFocusReason);
        const QRgb expected = leave == QLatin1String("face") ? buttonFace()
                              : leave.isEmpty()            ? before
                                                           : QColor(leave).rgb();
        // Both sides are compared as "#rrggbb" names, which leave out the alpha part and are easy
        // to read in a failure message.
        QCOMPARE(QColor(backColor(col)).name(), QColor(expected).name());

        // With automatic reading the sentence is spoken once per focus.
        if (!sentence.isEmpty()) {
            // Choosing the option speaks too, so the log is cleared after the choice and not
            // before. The single entry expected then belongs to the focus.
            w.Option5[1]->setValue(true);
            hubClicks.clear();
            c->setFocus(Qt::TabFocusReason);
            QCOMPARE(spoken(), 1);
        }
    }

    void threeButtonFrameSpeaksOnClickWritesOnMove()
    {
        MorseWindow &w = shown();
        w.Command5->show();
        w.Frame3->show();
        const QString s = QStringLiteral("Manuelle Eingabe über die Tastatur oder über Drei Tasten Maus !");
        QCOMPARE(Control::of(w.Frame3)->help(), s);
        // A move with no button held, sent to the frame itself. Automatic reading is switched on
        // before it, so a count of 0 shows that moving over the frame stays silent even then.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 30), w.Frame3->mapToGlobal(QPointF(3, 30)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        w.Option5[1]->setValue(true);
        common::ShowHelpText(QStringLiteral("vorher"));
        hubClicks.clear();
        QApplication::sendEvent(w.Frame3, &move);
        QCOMPARE(helpSentence(), s);
        QCOMPARE(spoken(), 0);
        // The move has already written this sentence. Putting another in its place makes the click
        // write it again to pass.
        common::ShowHelpText(QStringLiteral("vorher"));
        QTest::mouseClick(w.Frame3, Qt::LeftButton, Qt::NoModifier, QPoint(3, 30));
        QCOMPARE(helpSentence(), s);
        QCOMPARE(spoken(), 1);
    }

    // ---- always on top

    void alwaysOnTopFollowsTheBoxAndKeepsThePlace()
    {
        MorseWindow &w = shown();
        // A reference to the recorder's own list, so it grows with each new call; the size before
        // a click is copied into n for that reason.
        const auto &calls = m_env->windowOps.ops.topmostCalls;
        QTRY_VERIFY(!calls.isEmpty());
        // In these records state -1 means on top and 0 means not on top. The first entry comes
        // from showing the window with the box ticked, as it is after loading.
        QCOMPARE(calls.last().state, -1);
        QCOMPARE(calls.last().window, &w);
        const Place before = w.place();

        // The box starts at 1, so the first click clears it and the second ticks it again. The
        // order of the rows follows from that.
        const struct {
            int value;
            int state;
            const char *sentence;
        } clicks[] = {{0, 0, "Fenster immer in Hintergrund"}, {1, -1, "Fenster immer in Vordergrund"}};
        for (const auto &c : clicks) {
            const qsizetype n = calls.size();
            QTest::mouseClick(w.Check4, Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
            QCOMPARE(w.Check4->value(), c.value);
            // The switch hides the window and shows it again, so it must be back by now. One
            // further call per click is expected, neither none nor two.
            QVERIFY(w.isVisible());
            QTRY_COMPARE(calls.size(), n + 1);
            QCOMPARE(calls.last().state, c.state);
            QCOMPARE(helpSentence(), QString::fromUtf8(c.sentence));
        }
        QCOMPARE(w.place().left, before.left);
        QCOMPARE(w.place().top, before.top);
        // Repaints apply nothing new.
        const qsizetype n = calls.size();
        w.repaint();
        QCOMPARE(calls.size(), n);

        // A window that was only created stays hidden when the box changes.
        w.unload();
        // A new window, created but not shown. If the switch showed the window without asking
        // whether it was visible before, changing the box would open it here.
        MorseWindow &hidden = form<MorseWindow>();
        hidden.Check4->setValue(0);
        QVERIFY(!hidden.isVisible());
    }

    // ---- layouts

    void layoutSwitches()
    {
        MorseWindow &w = shown();
        // The layout sizes below are outer sizes, while place() gives the inner ones. The border
        // is measured once and taken off each expected value.
        const int chromeHeight = w.outerHeight() - w.place().height;
        const int chromeWidth = w.outerWidth() - w.place().width;
        // A point near the lower edge of the frame, checked to have no child on it. With a child
        // there, a user's click at that spot would go to the child and not to the frame that
        // switches the layout.
        const QPoint rim(2, w.Frame4->height() - 3);
        QVERIFY(w.Frame4->childAt(rim) == nullptr);

        QTest::mouseClick(w.Frame4, Qt::LeftButton, Qt::NoModifier, rim);
        // One click gives the compact layout, 1900 by 3870 twips outside with Frame4 at the left
        // edge. The double click further down has to bring back the full width of 9930 and put the
        // frame at 2640, 2520.
        QCOMPARE(w.place().height, rounded(3870 - chromeHeight));
        QCOMPARE(w.place().width, rounded(1900 - chromeWidth));
        QCOMPARE(placeOf(w.Frame4).left, 0);
        QCOMPARE(placeOf(w.Frame4).top, 540);
        // The key's marker goes with the key: F7 finds it inside the narrowed window.
        QTest::keyClick(&w, Qt::Key_F7);
        QVERIFY(w.mausLR->rect().contains(w.mausLR->mapFromGlobal(pointer().places.last())));
        QVERIFY(w.rect().contains(w.mapFromGlobal(pointer().places.last())));

        QTest::mouseDClick(w.Frame4, Qt::LeftButton, Qt::NoModifier, rim);
        QCOMPARE(w.place().height, rounded(4680 - chromeHeight));
        QCOMPARE(w.place().width, rounded(9930 - chromeWidth));
        QCOMPARE(placeOf(w.Frame4).left, 2640);
        QCOMPARE(placeOf(w.Frame4).top, 2520);

        // "Manuell Num": the keypad panel with an empty keypad field waiting for the first key,
        // the key field holding the focus so that the first key is caught.
        w.Command5->press();
        w.framauf->press();
        QVERIFY(w.Frame2->isVisible());
        QVERIFY(w.TextM->hasFocus());
        // The keypad field is not quite empty: it holds one blank with the cursor behind it, at
        // position 1.
        QCOMPARE(w.TextMM->text(), QStringLiteral(" "));
        QCOMPARE(w.TextMM->cursorPosition(), 1);
        QCOMPARE(w.place().height, rounded(5910 - chromeHeight));
        // framauf and zu1 change places: zu1 is hidden after loading and appears when framauf
        // goes.
        QVERIFY(!w.framauf->visibleFlag());
        QVERIFY(w.zu1->visibleFlag());
        // isHidden() is true for a widget that was itself hidden, whereas isVisible() would also
        // be false because of a hidden parent. It shows that each of these controls was closed on
        // its own account.
        for (QWidget *gone : std::initializer_list<QWidget *>{w.Frame3, w.Command6, w.Command5, w.Frame6})
            QVERIFY2(gone->isHidden(), qPrintable(gone->objectName()));
    }

    // ---- pointer confinement

    void confinementEndsWithTheWindow_data()
    {
        QTest::addColumn<QString>("how"); // how the pointer is kept
        QTest::addColumn<QString>("end"); // how the window goes
        // Three ways in and three ways out are combined into nine rows, named for example "F11
        // Esc".
        for (const char *how : {"F11", "PictureM", "Picture1M"})
            for (const char *end : {"Esc", "X", "hide"})
                QTest::newRow(QByteArray(how) + " " + end) << QString::fromLatin1(how) << QString::fromLatin1(end);
    }
    void confinementEndsWithTheWindow()
    {
        QFETCH(QString, how);
        QFETCH(QString, end);
        MorseWindow &w = shown();
        w.Command5->press(); // the three-button panel shows Picture1M
        // F11 keeps the pointer in PictureM, the same box that its own row clicks, so just the
        // Picture1M rows look at the other one.
        QWidget *box = how == QLatin1String("Picture1M") ? static_cast<QWidget *>(w.Picture1M) : w.PictureM;
        if (how == QLatin1String("F11"))
            QTest::keyClick(&w, Qt::Key_F11);
        else
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QCOMPARE(pointer().clip, test::screenRectOf(box));

        // The box's double click frees it, a click keeps it again; the always-on-top blink
        // keeps it too.
        if (how != QLatin1String("F11")) {
            QTest::mouseDClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
            QVERIFY(pointer().clip.isNull());
            // Kept again after being freed, because the steps below need a confinement that is in
            // force.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
            QCOMPARE(pointer().clip, test::screenRectOf(box));
        }
        // Changing the box hides and shows the window in one step. Hiding normally frees the
        // pointer, as the "hide" rows show, so this short hiding has to be told apart from a real
        // one.
        w.Check4->setValue(0);
        QCOMPARE(pointer().clip, test::screenRectOf(box));

        if (end == QLatin1String("Esc"))
            QTest::keyClick(&w, Qt::Key_Escape);
        else if (end == QLatin1String("X"))
            QTest::mouseClick(w.fensterschlissen, Qt::LeftButton);
        else
            w.hide();
        QVERIFY(pointer().clip.isNull());
        // Esc and "X" unload the window, while hide() leaves it loaded. After the first two w must
        // no longer be used; isLoaded() does not need it.
        QCOMPARE(isLoaded<MorseWindow>(), end == QLatin1String("hide"));
    }

    // ---- contact labels

    void contactLabelsKeyTheAddresses()
    {
        // Saved before the window is loaded, as the labels get their captions at load. Settings
        // changed afterwards would not show in them here.
        files::ProgramSettings s;
        s.makerSite = QStringLiteral("https://www.example.org/");
        s.contactAddress = QStringLiteral("info@example.org");
        QVERIFY(s.save(files::settingsFilePath()));
        MorseWindow &w = shown();
        QCOMPARE(w.Label3->caption(), QStringLiteral("www.example.org"));
        QCOMPARE(w.mail->caption(), QStringLiteral("info@example.org"));

        QTest::mouseClick(w.Label3, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        const QString site = w.Text1->text();
        // The site's code begins with exactly one blank and ends with one, and has no double blank
        // inside.
        QVERIFY(site.startsWith(QLatin1Char(' ')) && !site.startsWith(QLatin1String("  ")));
        QVERIFY(site.endsWith(QLatin1Char(' ')) && !site.contains(QLatin1String("  ")));
        QCOMPARE(talvek::morse::decode(site), QStringLiteral("www.example.org"));

        QTest::mouseClick(w.mail, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        const QString mail = w.Text1->text();
        // The mail's code begins with exactly two blanks: the first two characters are blanks and
        // the third is not. mid(2) then steps over that pair, so that the search for double blanks
        // sees just the rest.
        QVERIFY(mail.startsWith(QLatin1String("  ")) && mail.at(2) != QLatin1Char(' '));
        QVERIFY(mail.endsWith(QLatin1Char(' ')));
        QCOMPARE(mail.mid(2).count(QLatin1String("  ")), 0);
        // Decoding gives the mail address alone, so the second click replaced the code of the
        // first and did not add to it. The leading blanks do not turn into characters.
        QCOMPARE(talvek::morse::decode(mail), QStringLiteral("info@example.org"));
    }

    // A label with no address must leave the code field as it was, instead of putting stray blanks
    // into it.
    void contactLabelsWithoutAddressesKeyNothing()
    {
        files::ProgramSettings s;
        s.makerSite.clear();
        QVERIFY(s.save(files::settingsFilePath()));
        MorseWindow &w = shown();
        QCOMPARE(w.mail->caption(), QString());
        const QString before = w.Text1->text();
        QTest::mouseClick(w.mail, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        // Emptied by hand, so that the click meets an empty caption whatever the load step put
        // there.
        w.Label3->setCaption(QString());
        QTest::mouseClick(w.Label3, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        QCOMPARE(w.Text1->text(), before);
    }
};

// Creates the application and runs the slots. The test class with its Q_OBJECT is defined in a
// .cpp, so the moc output has to be included after it, or its meta-object code would be missing at
// link time.
QTEST_MAIN(TestMorseWindow)
#include "test_morse_window.moc"
