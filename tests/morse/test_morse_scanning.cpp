// The pointer markers, the scanning groups and the translator menu of the Morse window
// (offscreen, virtual clock, test pointer): the marker step's rounding, each marker on its
// control in its layout, each group's order and wrap, the slider read at a start only, a
// right press activating the lit control, "Auswahl &2" handing on its focus, a hidden
// window that stops the scan, a speaking scan with its hand-off file, and the word to a
// user whose desktop cannot be reached.
#include "tests/support/FileBytes.h"
#include "tests/support/WindowTest.h"

#include "common/HelpSink.h"
#include "files/Ansi.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "morse/Markers.h"
#include "morse/morse.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using MorseWindow = talvek::morse::morse;

Q_DECLARE_METATYPE(talvek::forms::Place)

namespace {

QString helpSentence() { return form<shell::hilfe1>().HLabel1->caption(); }


} // namespace

class TestMorseScanning : public test::WindowTest {
    Q_OBJECT

    MorseWindow &ready()
    {
        MorseWindow &m = test::showActive<MorseWindow>();
        m_env->pointer.pointer.places.clear();
        return m;
    }
    // The scan's keys are posted: they act once the loop runs.
    void tick(MorseWindow &m)
    {
        clock().advance(m.Timer20->interval());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    static void press(QWidget *w, Qt::MouseButton b)
    {
        QTest::mousePress(w, b, Qt::NoModifier, QPoint(3, 3));
        QTest::mouseRelease(w, b, Qt::NoModifier, QPoint(3, 3));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void init() { startWindowTest(); }
    void cleanup()
    {
        forms::destroyAllForms();
        endWindowTest();
    }

    // Centre in twips rounded halves to even, then pixels rounded the same way.
    void markerStepRounding_data()
    {
        QTest::addColumn<Place>("marker");
        QTest::addColumn<QPoint>("pixel");
        QTest::newRow("Morse key of the design") << Place{3240, 2880, 855, 495} << QPoint(245, 209);
        QTest::newRow("22.5 twips goes down to 22") << Place{0, 0, 45, 45} << QPoint(1, 1);
        QTest::newRow("37.5 twips goes up to 38") << Place{0, 0, 75, 75} << QPoint(3, 3);
        QTest::newRow("even sizes, no half") << Place{30, 60, 30, 60} << QPoint(3, 6);
        QTest::newRow("origin") << Place{0, 0, 0, 0} << QPoint(0, 0);
        QTest::newRow("off the screen") << Place{-300, -300, 15, 15} << QPoint(-19, -19);
    }
    void markerStepRounding()
    {
        QFETCH(Place, marker);
        QFETCH(QPoint, pixel);
        QCOMPARE(morse::markerPixel(marker), pixel);
        QCOMPARE(morse::roundHalfEven(2.5), 2);
        QCOMPARE(morse::roundHalfEven(3.5), 4);
        QCOMPARE(morse::roundHalfEven(-2.5), -2);
    }

    // Each marker step puts the pointer on its control in the layout its marker belongs to.
    void markersLieOnTheirControls_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("control");
        QTest::newRow("Morse key") << "MouseToMorseKey" << "mausLR";
        QTest::newRow("xak1: Auswahl 1") << "CommandMaus2" << "tabulatorForm";
        QTest::newRow("browser menu's Maus") << "CommandMausWBT" << "Command12";
        QTest::newRow("Auswahl 3, menu at 480") << "mausauswahl" << "tabFormWB";
        QTest::newRow("three-button key") << "dreimausposition" << "dreitastmaus";
        QTest::newRow("Auswahl 4, panel at 530") << "mausFAdressen" << "auswahl4";
        QTest::newRow("Auswahl 2 of the letter") << "mausauswahl2" << "briefauswahl2";
        QTest::newRow("Auswahl 3, menu at 888") << "mauswahl3" << "tabFormWB";
        QTest::newRow("one-key button") << "mausauswahl1" << "eintaste";
    }
    void markersLieOnTheirControls()
    {
        QFETCH(QString, step);
        QFETCH(QString, control);
        MorseWindow &m = ready();
        // The layout the marker belongs to.
        if (step == "CommandMausWBT" || step == "mausauswahl")
            moveTo(m.Frame5B, 0, 480);
        if (step == "mauswahl3")
            moveTo(m.Frame5B, 0, 888);
        if (step == "mausFAdressen")
            moveTo(m.Frame7, placeOf(m.Frame7).left, 530);
        if (step == "mausauswahl2")
            m.setOuterHeight(8235);
        if (step == "dreimausposition")
            m.Command5->press();
        m_env->pointer.pointer.places.clear();

        if (step == "MouseToMorseKey")
            m.MouseToMorseKey();
        else if (step == "dreimausposition")
            m.dreimausposition_Click();
        else
            QVERIFY(m.control<CommandButton>(step)->press());
        QCOMPARE(m_env->pointer.pointer.places.size(), 1);
        QWidget *w = m.control(control);
        const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
        QVERIFY2(onScreen.contains(m_env->pointer.pointer.places.last()),
                 qPrintable(QStringLiteral("%1 not in %2").arg(control).arg(QVariant(onScreen).toString())));
    }

    // The markers never move: the compact layout leaves the pointer's place where it was.
    void markerStaysInTheCompactLayout()
    {
        MorseWindow &m = ready();
        m.MouseToMorseKey();
        const QPoint before = m_env->pointer.pointer.places.last();
        emit m.Frame4->Click();
        m.MouseToMorseKey();
        QCOMPARE(m_env->pointer.pointer.places.last(), before);
    }

    // Started on a group's first control, the scan visits the group in order and wraps.
    void groupOrderAndWrap_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("1 main window") << "tabulatorForm"
                                       << QStringList{"mausLR", "punkt1", "strich", "leer", "Command3", "rueck",
                                                      "wb1", "Command5", "eintaste", "hilfe2", "Alphabet",
                                                      "translater", "wbmenue1", "befehlebutt", "Check4", "Text1",
                                                      "Option1(0)", "HScroll2", "HScroll1", "HScroll3", "TS",
                                                      "fensterschlissen", "hoch", "runter", "ausListeentfern",
                                                      "druckL1", "speichernList2", "adressenfenster", "brief", "bzu",
                                                      "Tonaus", "Check1", "Check2", "Check3", "List1",
                                                      "zurueckmaus2", "mausLR"};
        QTest::newRow("2 letter") << "briefauswahl2"
                                  << QStringList{"kopf", "textuebertragen", "brieflesen", "textrueck", "entfern",
                                                 "LEERBRIEF", "links", "rechts", "hochT", "runterT", "zutext",
                                                 "auswahl2zu", "loeschText", "textausdruck", "einfuegen",
                                                 "zeilemarkiren", "endetexBrie", "zeilenanfang", "briefenter",
                                                 "Text7", "kopf"};
        QTest::newRow("3 browser menu") << "tabFormWB"
                                        << QStringList{"webbrowser", "tabulatorM", "nachoben", "nachunten",
                                                       "enter1", "browserZu", "play1", "play2Alles", "play1Stop",
                                                       "rueggaengig", "LOESCHEN", "wbfavo", "fx", "menuezu",
                                                       "ausdrucken", "VOR", "zurck1", "tabFormWB", "azu", "anfang",
                                                       "wbadress", "wbkopie", "wbeinfuegen", "Command12",
                                                       "webbrowser"};
        QTest::newRow("4 addresses") << "auswahl4"
                                     << QStringList{"kanal1", "kanal2", "leseK1", "leseK2", "leseK1Stop",
                                                    "leseK2Stop", "adresspeicher", "laden", "sendekanal", "alsu1",
                                                    "Combo1", "alsu2", "alsg", "foto1", "fotozu", "auswahlhoch",
                                                    "auswahlrunter", "oeffneadress", "adressenzu", "auswahl4",
                                                    "kanal1"};
        QTest::newRow("letterhead loop") << "kopfeinlesen"
                                         << QStringList{"CmdSpeichern", "kopfzu", "briefkopf", "kopfeinlesen"};
    }
    void groupOrderAndWrap()
    {
        QFETCH(QString, start);
        QFETCH(QStringList, order);
        MorseWindow &m = ready();
        QWidget *s = m.control(start);
        m.HScroll3->setValue(10);
        if (start == "briefauswahl2") {
            s->setFocus(Qt::TabFocusReason); // it hands the focus on at once
            m.Timer20->setInterval(10);
            m.Timer20->setEnabled(true);
            order.removeFirst();
        } else if (start == "kopfeinlesen") {
            s->setFocus(Qt::TabFocusReason);
            m.Timer20->setInterval(10);
            m.Timer20->setEnabled(true);
        } else {
            press(s, Qt::LeftButton); // starts the scan, the focus on the first member
            QCOMPARE(QApplication::focusWidget()->objectName(), order.takeFirst());
        }
        QVERIFY(m.Timer20->isEnabled());
        QStringList seen;
        for (int i = 0; i < order.size(); ++i) {
            tick(m);
            QWidget *f = QApplication::focusWidget();
            seen << (f ? f->objectName() : QStringLiteral("<none>"));
        }
        QCOMPARE(seen, order);
    }

    // The slider's value counts at a start only.
    void sliderReadAtStartOnly()
    {
        MorseWindow &m = ready();
        m.HScroll3->setValue(500);
        press(m.tabulatorForm, Qt::LeftButton);
        QCOMPARE(m.Timer20->interval(), 500);
        m.HScroll3->setValue(2000);
        QCOMPARE(m.Timer20->interval(), 500);
        press(m.tabulatorForm, Qt::LeftButton);
        QCOMPARE(m.Timer20->interval(), 2000);
        press(m.TS, Qt::LeftButton);
        QVERIFY(!m.Timer20->isEnabled());
    }

    // With another program's window active (none of this program's), the scan's TAB and
    // Enter go to the desktop as typed keys, not into this window.
    void keysGoToAnotherProgramsWindow()
    {
        MorseWindow &m = ready();
        press(m.tabulatorForm, Qt::LeftButton);
        QWidget *before = m.focusWidget();
        QApplication::setActiveWindow(nullptr);
        QCOMPARE(QApplication::activeWindow(), nullptr);
        tick(m);
        tick(m);
        press(m.tabulatorForm, Qt::RightButton);
        QCOMPARE(m_env->keys.keys.pressed, (QList<int>{Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}));
        QCOMPARE(m.focusWidget(), before); // the window's own focus did not move
    }

    // A right press stops the scan and activates the lit control: "X" closes the window.
    void rightPressActivates()
    {
        MorseWindow &m = ready();
        press(m.tabulatorForm, Qt::LeftButton);
        m.fensterschlissen->setFocus(Qt::TabFocusReason);
        QTest::mousePress(m.tabulatorForm, Qt::RightButton, Qt::NoModifier, QPoint(3, 3));
        QVERIFY(!m.Timer20->isEnabled());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m.fensterschlissen));
        QCoreApplication::sendPostedEvents();
        QVERIFY(!isLoaded<MorseWindow>());
    }

    // A right press on "Auswahl &1" with no scan sends Enter to the focused control at once.
    void rightPressWithoutScan()
    {
        MorseWindow &m = ready();
        m.Tonaus->setFocus(Qt::TabFocusReason);
        press(m.tabulatorForm, Qt::RightButton);
        QVERIFY(!m.Timer20->isEnabled());
        QVERIFY(m.tonan->isVisible()); // "Piep-&Ton-Aus !" was clicked
    }

    void letterStartHandsFocusToKopfzeile()
    {
        MorseWindow &m = ready();
        m.setOuterHeight(8235);
        m.briefauswahl2->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m.kopf));
        QCOMPARE(helpSentence(), QStringLiteral("Automatische Auswahl 2. Mit rechtem Mausklick Ihre Auswahl Aktiviren!"));
    }

    // Hiding the window (the command word "xzux") ends the scan; the always-on-top switch,
    // which hides and shows the window in one step, does not.
    void hidingStopsTheScan()
    {
        MorseWindow &m = ready();
        press(m.tabulatorForm, Qt::LeftButton);
        QVERIFY(m.Timer20->isEnabled());
        m.Check4->setValue(0);
        QCoreApplication::processEvents();
        QVERIFY(m.Timer20->isEnabled());
        m.Text1Be->setText(QStringLiteral("xzux"));
        QCoreApplication::processEvents();
        QVERIFY(!m.isVisible());
        QVERIFY(!m.Timer20->isEnabled());
    }

    // The stop buttons of the groups: each ends the scan; "A-zu" of the options frame and of
    // the letter bring the pointer to the Morse key, the browser menu's to its "Maus" key.
    void stopButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("marker");
        QTest::newRow("Stop") << "TS" << 0;
        QTest::newRow("A-zu options") << "zurueckmaus2" << 1;
        QTest::newRow("A-zu letter") << "auswahl2zu" << 1;
        QTest::newRow("A-zu browser menu") << "azu" << 3;
    }
    void stopButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, marker);
        MorseWindow &m = ready();
        press(m.tabulatorForm, Qt::LeftButton);
        m_env->pointer.pointer.places.clear();
        QVERIFY(m.control<CommandButton>(button)->press());
        QVERIFY(!m.Timer20->isEnabled());
        if (marker == 0) {
            QVERIFY(m_env->pointer.pointer.places.isEmpty());
            return;
        }
        QCOMPARE(m_env->pointer.pointer.places.size(), 1);
        const QPoint p = morse::markerPixel(morse::markerPlace(m, marker));
        QCOMPARE(m_env->pointer.pointer.places.last(), m.clientArea()->mapToGlobal(p));
    }

    // "Translater" and the menu's "zu", each step in order.
    // A scan that speaks every control it reaches ("Hilfe automatisch lesen !"): each step
    // speaks the sentence of the control it reached, though the disk gets the sentences
    // later, and once the writer is idle "hilfe.txt" holds the last of them, never an older one.
    void scanSpeaksEachSentenceWhileTheFileFollows()
    {
        MorseWindow &m = ready();
        m.Option5[1]->setValue(true);
        QCoreApplication::processEvents();
        test::showActive<MorseWindow>(); // the choice brought the help window up
        QCoreApplication::processEvents();
        press(m.tabulatorForm, Qt::LeftButton);
        m.Timer20->setInterval(10);
        const qsizetype before = spoken().size();
        QStringList sentences;
        for (int i = 0; i < 6; ++i) {
            tick(m);
            sentences << helpSentence();
        }
        QVERIFY(QSet<QString>(sentences.begin(), sentences.end()).size() > 1); // the scan moved on
        QCOMPARE(spoken().mid(before), sentences);
        QVERIFY(files::waitForBackgroundWrites(10000));
        QCOMPARE(test::readBytes(files::programFile(QStringLiteral("hilfe.txt"))),
                 files::toHandOffBytes(sentences.last() + QStringLiteral("\r\n")));
    }

    // Placing the pointer over other programs and typing into them need the desktop: where
    // its services say they cannot reach it, the user is told once; where they can, nothing
    // is said.
    void withoutTheDesktopTheUserIsToldOnce()
    {
        const QString told = QStringLiteral("Ohne X11-Sitzung kann Talvek den Mauszeiger nicht versetzen und keine "
                                            "Tasten an andere Programme geben.");
        MorseWindow &m = ready();
        m.CommandMaus2->press();
        QCOMPARE(m_env->pointer.pointer.places.size(), 1);
        QVERIFY(helpSentence() != told);
        m_env->pointer.pointer.reaches = false;
        m.CommandMaus2->press();
        QCOMPARE(helpSentence(), told);
        common::ShowHelpText(QStringLiteral("danach"));
        m.CommandMaus2->press();
        QCOMPARE(helpSentence(), QStringLiteral("danach"));
        QCOMPARE(m_env->pointer.pointer.places.size(), 3); // placed all the same
    }

    void translatorMenu()
    {
        MorseWindow &m = ready();
        m.Text1Be->setText(QStringLiteral("haus"));
        m.List1->addItem(QStringLiteral("wort"));
        m.translater->press();
        QVERIFY(m.Option1[1]->value());
        QVERIFY(m.Option2[0]->value());
        QVERIFY(qAbs(placeOf(m.Frame5).top - 3240) < 15);
        QVERIFY(form<shell::Form3>().isVisible());
        QCOMPARE(form<shell::Form3>().TextD->text(), QStringLiteral("haus"));
        QCOMPARE(m.List1->listCount(), 0);
        m.TransZu->press();
        QVERIFY(m.Option1[0]->value());
        QVERIFY(m.Option2[2]->value());
        QVERIFY(qAbs(placeOf(m.Frame5).top - 8880) < 15);
    }
};

QTEST_MAIN(TestMorseScanning)
#include "test_morse_scanning.moc"
