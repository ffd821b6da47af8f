// The hub's launchers on the offscreen platform: what each opens, the keyboard row, the
// hover and focus marks and texts, the options frame, the pointer confinement's end, and
// the whole program driven by keys alone on a desktop without a notification area.
#include "tests/support/MouseMoves.h"
#include "tests/support/Contrast.h"
#include "tests/support/WindowTest.h"

#include "browser/Browser1B.h"
#include "shell/Form3Texts.h"
#include "browser/Lupe.h"
#include "browser/mauszeiger.h"
#include "browser/tast.h"
#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "forms/Look.h"
#include "morse/morse.h"
#include "receive/Channel.h"
#include "receive/Klingel1.h"
#include "receive/vergleich.h"
#include "send/Gast1.h"
#include "shell/Form3.h"
#include "shell/Program.h"
#include "shell/hilfe1.h"
#include "shell/homeoeffnen.h"
#include "shell/zeichen.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

#include <QApplication>
#include <QComboBox>
#include <QSet>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::shell;

namespace {

// Read from the help window itself, so a test checks the sentence that window would display, not a
// copy kept by the hub.
QString helpSentence() { return form<hilfe1>().HLabel1->caption(); }

// The name is taken as Latin-1, one character per byte, so this helper suits plain ASCII control
// names. A name such as "schließen" in a UTF-8 source would become a different string here.
QRgb fore(Form3 &hub, const char *name) { return foreColor(hub.control(QString::fromLatin1(name))); }

// The units a launcher may open, by name.
const QHash<QString, std::function<QWidget *()>> &units()
{
    // The table is built once, but it holds functions instead of window pointers, so it stays
    // usable when one test tears its windows down and the next makes new ones. Each function asks
    // isLoaded first and gives nullptr for a unit that is not loaded; asking whether a launcher
    // opened something therefore does not reach for that form itself.
    static const QHash<QString, std::function<QWidget *()>> u{
        {"vergleich", [] { return isLoaded<receive::vergleich>() ? &form<receive::vergleich>() : nullptr; }},
        {"Gast1", [] { return isLoaded<send::Gast1>() ? &form<send::Gast1>() : nullptr; }},
        {"Browser1B", [] { return isLoaded<browser::Browser1B>() ? &form<browser::Browser1B>() : nullptr; }},
        {"tast", [] { return isLoaded<browser::tast>() ? &form<browser::tast>() : nullptr; }},
        {"TextUeberA", [] { return isLoaded<translate::TextUeberA>() ? &form<translate::TextUeberA>() : nullptr; }},
        {"uebersetzer",
         [] { return isLoaded<translate::uebersetzer>() ? &form<translate::uebersetzer>() : nullptr; }},
        {"morse", [] { return isLoaded<morse::morse>() ? &form<morse::morse>() : nullptr; }},
        {"homeoeffnen", [] { return isLoaded<homeoeffnen>() ? &form<homeoeffnen>() : nullptr; }},
        {"Lupe", [] { return isLoaded<browser::Lupe>() ? &form<browser::Lupe>() : nullptr; }},
        {"mauszeiger", [] { return isLoaded<browser::mauszeiger>() ? &form<browser::mauszeiger>() : nullptr; }},
        {"Klingel1", [] { return isLoaded<receive::Klingel1>() ? &form<receive::Klingel1>() : nullptr; }},
        {"hilfe1", [] { return isLoaded<hilfe1>() ? &form<hilfe1>() : nullptr; }},
    };
    return u;
}

// What the launchers change, to compare a click with a key.
QStringList outcome(Form3 &hub)
{
    // The snapshot is a list of strings so that two runs can be compared with one QCOMPARE, even
    // when the windows of the first run no longer exist. It holds the names of the visible units,
    // then the hub's own state.
    QStringList o;
    // A unit counts only when it is both loaded and visible; one that is loaded but hidden leaves
    // no entry.
    for (auto it = units().begin(); it != units().end(); ++it)
        if (QWidget *w = it.value()(); w && w->isVisible())
            o << it.key();
    // QHash promises no order of iteration, so the unit names are sorted. The state lines are
    // added afterwards and keep their fixed order at the end.
    o.sort();
    // Position and flags are written out as numbers. With the options frame closed, no marker, the
    // hub showing and channel 1 idle, the tail reads "Frame1 565", "Label18 0", "hub 1", "channel
    // 1 0". The isLoaded test comes first in the last entry, so the central unit is not asked for
    // its channel when it is not loaded.
    o << QStringLiteral("Frame1 %1").arg(hub.Frame1->y()) << QStringLiteral("Label18 %1").arg(hub.Label18->isVisible())
      << QStringLiteral("hub %1").arg(hub.isVisible())
      << QStringLiteral("channel 1 %1").arg(isLoaded<receive::vergleich>() &&
                                            form<receive::vergleich>().channel1->isRunning());
    return o;
}

} // namespace

// QtTest calls init and cleanup around each test function and around each row of a data-driven
// one, so no test may count on windows, focus or texts left by another. Tests that press keys
// begin with the hub active, because QApplication::focusWidget() gives a widget only while a
// window of the program has the focus.
class TestHubLaunchers : public test::WindowTest {
    Q_OBJECT

    Form3 &activeHub()
    {
        // Shows the hub and waits until it is the active window. A failure can only be warned
        // about here: QVERIFY leaves its function with a plain return, which does not compile in a
        // function that returns a reference. The test then goes on and fails at its first focus
        // check.
        Form3 &h = show<Form3>();
        h.activateWindow();
        if (!QTest::qWaitForWindowActive(&h))
            qWarning("hub not active");
        return h;
    }

private slots:
    // The result of the start is not looked at here; the one test that starts a second environment
    // itself does check it.
    void init() { startWindowTest(); }
    void cleanup() { endWindowTest(); }

    // "E N D E" can be read on the hub's picture at rest, on hover, with the focus on
    // "&ENDE" and after it (as drawn over the picture, not as set).
    void endLabelStandsOutFromThePicture()
    {
        // The contrast is measured four times, at rest, under the pointer, with the focus on the
        // button and after the focus has gone, since each state may draw the label differently.
        Form3 &h = activeHub();
        // Grabs the same piece of the picture with and without the label, so that the difference
        // between the two images is the lettering alone. Hiding a widget keeps its geometry, which
        // is why the second grab covers the same area. The label is shown again before the result
        // is worked out, so the function can be called repeatedly.
        const auto contrast = [&] {
            const QImage withText = h.Picture1->grab(h.Label7->geometry()).toImage();
            h.Label7->hide();
            const QImage without = h.Picture1->grab(h.Label7->geometry()).toImage();
            h.Label7->show();
            return test::contrastOverPicture(withText, without);
        };
        QVERIFY2(contrast() >= 4.5, qPrintable(QString::number(contrast())));
        QTest::mouseMove(h.Label7, h.Label7->rect().center());
        QVERIFY2(contrast() >= 4.5, qPrintable(QString::number(contrast())));
        h.schliessen->setFocus();
        QVERIFY2(contrast() >= 4.5, qPrintable(QString::number(contrast())));
        h.Text1->setFocus(); // "&ENDE" loses the focus: "E N D E" at rest again
        // The simulated pointer was last placed on the label and has not been moved off it, so the
        // rest colour seen here comes from the loss of focus.
        QCOMPARE(foreColor(h.Label7), hub::kLabel7Rest);
        QVERIFY2(contrast() >= 4.5, qPrintable(QString::number(contrast())));
    }

    // Walks the whole keyboard row forwards. It starts one stop before the first, on the address
    // box, so that the wrap from the last stop to stop 0 is checked at the beginning and again at
    // the end.
    void tabFromTheAddressBoxLandsOnInfo()
    {
        Form3 &h = activeHub();
        h.Combo1->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), h.Combo1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), h.Hilfe);
        // The focus sits on the button, while the mark shows on the label that stands for it:
        // Label8 turns red and Label1 gets the explanation.
        QCOMPARE(fore(h, "Label8"), colors::Red);
        QVERIFY(h.Label1->caption().startsWith(QStringLiteral("Programm Erklärung: Derzeit stehen")));
        // The walk forward passes every stop of the row in order, and comes round again.
        const QStringList row{"morsenundsprechen", "gast", "sendeeinhei", "MausTastatur", "buch", "Nein",
                              "textueber1", "hilfeL1",
                              "optionLink", "Check1", "schließen", "verstecken", "les", "STK", "Combo1", "Hilfe"};
        // The list begins with the stop after "Hilfe" and ends with "Hilfe", so its 16 Tabs make
        // exactly one round. A new stop in the hub's tab order has to be entered here in its
        // place, and also in the set used by the Shift+Tab test.
        for (const QString &stop : row) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), stop);
        }
        // Label12 is the label that "les" lights. The walk has passed that stop, so its colour
        // must be back to the palette's button text; a mark that stayed on would show here.
        QCOMPARE(fore(h, "Label12"), QApplication::palette().color(QPalette::ButtonText).rgb());
    }

    void shiftTabNeverLandsOnAnInvisibleControl_data()
    {
        // The walk is done with the options frame closed and open, because opening it moves
        // controls into view that must still not become stops beyond the known row.
        QTest::addColumn<bool>("optionsOpen");
        QTest::newRow("options frame closed") << false;
        QTest::newRow("options frame open") << true;
    }
    // Walks backwards and collects where the focus lands. Each landing must be in the known set,
    // and in the end the whole set must have been reached, so both a stray stop and a lost one
    // fail the test.
    void shiftTabNeverLandsOnAnInvisibleControl()
    {
        QFETCH(bool, optionsOpen);
        Form3 &h = activeHub();
        if (optionsOpen)
            QVERIFY(test::clickWhatLiesOver(h.control("Label11")));
        // Makes sure the row's precondition holds: the frame stands at 65 when open and at 565
        // when closed.
        QCOMPARE(h.Frame1->y(), optionsOpen ? 65 : 565);
        // The stops of the keyboard row: hidden buttons that light their launcher, and the
        // controls the user sees.
        const QSet<QString> row{"Hilfe", "morsenundsprechen", "gast", "sendeeinhei", "MausTastatur", "buch",
                                "Nein", "textueber1", "hilfeL1", "optionLink", "Check1", "schließen", "verstecken", "les", "STK", "Combo1"};
        h.Hilfe->setFocus(Qt::TabFocusReason);
        QSet<QString> landed;
        // With 16 stops this is 32 steps, two full rounds, so a stop that is only wrong after the
        // first wrap is met as well.
        for (int i = 0; i < 2 * row.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f);
            QVERIFY2(row.contains(f->objectName()), qPrintable(f->objectName()));
            // A stop must be visible to Qt, given that the hub is shown. The "hidden" launcher
            // buttons pass this too: they are out of the user's sight, not hidden by hide().
            QVERIFY(f->isVisibleTo(&h));
            landed << f->objectName();
        }
        QCOMPARE(landed, row);
        // From stop 0 backwards comes the address box, not the hand-over button.
        h.Hilfe->setFocus(Qt::TabFocusReason);
        // Qt knows the backward step under two forms, Tab with Shift and the separate Backtab key.
        // The loop above uses the first and this line the second.
        QTest::keyClick(h.Hilfe, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), h.Combo1);
    }

    // Each row pairs a button of the keyboard row with the label a mouse user clicks for the same
    // function; the row name is only there to identify it in the output.
    void enterOnAHiddenButtonEqualsAClickOnItsLabel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("label");
        QTest::newRow("Mo&rsen") << "morsenundsprechen" << "Label34";
        QTest::newRow("&sendeeinhei") << "sendeeinhei" << "Label16";
        QTest::newRow("Maus-Tastatur") << "MausTastatur" << "Label30";
        QTest::newRow("&Web-Browser") << "Nein" << "Label9";
        QTest::newRow("optin") << "optionLink" << "Label11";
        QTest::newRow("&Lese") << "les" << "Label12";
        QTest::newRow("&Info") << "Hilfe" << "Label8";
    }
    // Runs the same launcher twice, by Enter and by click, each time in a fresh environment, and
    // compares the two snapshots. Both runs must be prepared alike, or the comparison would show a
    // difference in the setup instead of one between key and mouse.
    void enterOnAHiddenButtonEqualsAClickOnItsLabel()
    {
        QFETCH(QString, button);
        QFETCH(QString, label);
        QStringList before, byKey, byMouse;
        {
            Form3 &h = activeHub();
            // Channel 1 does not start without an address in the central unit, and then the "les"
            // row would have nothing to show. The second run sets the same address.
            form<receive::vergleich>().Combo1->setText(QStringLiteral("hubtest/k1"));
            before = outcome(h);
            QWidget *b = h.control(button);
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Return);
            byKey = outcome(h);
        }
        // The windows of the first run go away here, so the reference to the hub lives only in the
        // block above, and only the string lists are carried over. The environment started next is
        // the one that cleanup ends.
        endWindowTest();
        QVERIFY(startWindowTest());
        {
            Form3 &h = activeHub();
            form<receive::vergleich>().Combo1->setText(QStringLiteral("hubtest/k1"));
            QWidget *l = h.control(label);
            // The hover comes before the click because it may bring up a coloured twin over the
            // label. The click then goes to whatever lies on top at that place, as a user's click
            // would.
            test::moveOver(l, QPoint(2, 2));
            QVERIFY(test::clickWhatLiesOver(l));
            byMouse = outcome(h);
        }
        // Without this check a launcher that does nothing by key and nothing by mouse would pass,
        // because two unchanged snapshots are equal.
        QVERIFY(byKey != before);
        QCOMPARE(byKey, byMouse);
    }

    void launchersOpenTheirUnits_data()
    {
        // A row names the control, the unit it must bring up, the highlighted picture that appears
        // on hover (empty where none is checked) and whether the hub stays visible. Only Label10,
        // which opens the central unit, takes the hub out of sight.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("marker"); // the highlighted twin the hover shows
        QTest::addColumn<bool>("hubStays");
        QTest::newRow("Label10") << "Label10" << "vergleich" << "Picture10R" << false;
        QTest::newRow("Label16") << "Label16" << "Gast1" << "Picture4R" << true;
        QTest::newRow("Label9") << "Label9" << "Browser1B" << "Picture3R" << true;
        QTest::newRow("Label8") << "Label8" << "Browser1B" << "Picture6R" << true;
        QTest::newRow("Label30 (Label27)") << "Label30" << "tast" << "" << true;
        QTest::newRow("Label31 (Label32)") << "Label31" << "TextUeberA" << "" << true;
        QTest::newRow("Label34") << "Label34" << "morse" << "" << true;
        QTest::newRow("Label41") << "Label41" << "homeoeffnen" << "" << true;
        QTest::newRow("Label43") << "Label43" << "Lupe" << "" << true;
        QTest::newRow("Label42") << "Label42" << "mauszeiger" << "" << true;
        QTest::newRow("Label4") << "Label4" << "hilfe1" << "" << true;
        QTest::newRow("hilfeL1") << "hilfeL1" << "hilfe1" << "Picture9R" << true;
        QTest::newRow("Label40") << "Label40" << "Klingel1" << "" << true;
    }
    // Hovers over the launcher, checks the highlight, clicks, and then looks at the unit and at
    // the hub.
    void launchersOpenTheirUnits()
    {
        QFETCH(QString, control);
        QFETCH(QString, unit);
        QFETCH(QString, marker);
        QFETCH(bool, hubStays);
        Form3 &h = activeHub();
        if (control == "Label40")
            QVERIFY(test::clickWhatLiesOver(h.control("Label11"))); // it lies in the options frame
        QWidget *c = h.control(control);
        QVERIFY(c);
        test::moveOver(c, QPoint(2, 2));
        // The name without its last letter is the picture at rest: for "Picture4R", Picture4R must
        // be showing and Picture4 must be hidden. The two trade places, so both are checked.
        if (!marker.isEmpty()) {
            QVERIFY(h.control(marker)->isVisible());
            QVERIFY(!h.control(marker.chopped(1))->isVisible());
        }
        QVERIFY(test::clickWhatLiesOver(c));
        // The unit name must be a key of the table. A missing key in a const QHash yields an empty
        // std::function, and calling that throws instead of giving a null window.
        QWidget *w = units()[unit]();
        QVERIFY2(w && w->isVisible(), qPrintable(unit));
        QCOMPARE(h.isVisible(), hubStays);
    }

    void hoverAndFocusTexts_data()
    {
        // A null label1 stands for "Label1 keeps the text it had"; help is the sentence expected
        // in the help window. The texts are compared character by character, doubled and trailing
        // blanks included, so they must not be tidied here unless the hub's own texts change with
        // them.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<QString>("label1");
        QTest::addColumn<QString>("help");
        const QString a = QStringLiteral(
            "Die Zentrale-Empfangseinheit sucht nach neuen Textmitteilungen über Kanal 1 und 2, um diese dann "
            "automatisch vorzulesen. Die Sendeeinheit verschickt Ihre Textnachrichten. Alle weitere "
            "Programmfunktionen sind von der Zentrale aus ausführbar. So wie ein Gast-Foto laden. Weiter ist es "
            "möglich Bildschirmfotos [ 121x153 Pixel. Foto.bmp ] zu erstellen. Um diese dann mit der Sende - "
            "Einheit zu verschicken.");
        const QString aHelp =
            QStringLiteral("Zentrale-Empfangseinheit: Alle weitere Programmfunktionen sind von hier ausführbar. ");
        // Shared by the two texts for the program's explanation. The button's focus and the
        // label's hover put different openings before it and different endings after it, which is
        // why only the middle part is kept in common.
        const QString core = QStringLiteral(
            "Derzeit stehen 4 Standartstimmen zur Auswahl! Wenn der Benutzer keine Stimme auswählt spricht das "
            "Programm mit der Standardstimme auf der Seite des Empfängers. Sie können Ihre eigene Stimme individuell "
            "einstellen wie sie beim Empfänger sprechen soll. Über die [Sende-Einheit] ist es möglich Teilnehmer "
            "anzuklingeln oder selbst angeklingelt zu werden. Mit dem [Klingeln] signalisiert man seinen Gesprächs "
            "Wunsch.");
        const QString o = QStringLiteral(
            "Option:Wollen Sie das Programm künftig automatisch mit dem Web-Browser Starten ? Dann können Sie dies "
            "hier einstellen ! Oder wollen Sie Ihren eigenen Adressenfavorit speichern? Oder wollen Sie die "
            "Lautstärke einstellen? ");
        const QString m = QStringLiteral(
            "Maus-Tastatur: Für Menschen entwickelt die krankheitsbedingt nur noch den Mauszeiger steuern können.  "
            "ZB. an MS-Erkrankt sind . Der Text kann über die Klickbutton mit der Maus eingegeben werden . Der "
            "Eingegeben Text kann dann an ein Fenster ihrer Wahl übertragen werden z.B. an die [Sende-Einheit] in "
            "das [Adressenfeld]. Oder in das [Textfeld] in der [Sende-Einheit]. Mit Klick auf [Sende-Einheit "
            "Textfeld:] wird der Text übertragen und gleichfalls gesendet. Vorausgesetzt der[Kontakt]- Button "
            "wurde geklickt und die Verbindung zum Internet ist Aktiv. ");
        const QString morse = QStringLiteral(
            "Morsen und sprechen: Hier können Sie durch morsen sprechen, oder einen Brief verfassen und ausdrucken! "
            "Wie auch mit andere Menschen über das Internet in Kommunikation treten, so wie den Webbrowser steuern!");
        // Label34 writes the long text into Label1 but only its first part, morse, into the help
        // window; building one from the other keeps the two expectations in step.
        const QString s = morse + QStringLiteral(
            " Das Programmfenster [Morsen + Sprechen] wurde für Menschen entwickelt, die ganzkörpergelähmt sind und "
            "nur noch ein oder zwei Muskeln bewegen können. Das Programmfenster ist über 1-Taste-Maus oder über "
            "2-Tasten-Maustaste, oder 3-Tasten-Maus Steuerbar! ");
        const QString g = QStringLiteral(
            "[Web-Browser] Sprechender Web Browser ´Fenster zum Internet´. Es ist möglich, sich ganze Internet "
            "Seiten oder auch nur markierte Bereiche vorlesen zu lassen. Ferner können Textfelder, Links und "
            "Buttons vorgelesen werden. Mit den 6 Maus Begrenzungs-Feldern kann der Mausbereich auf der "
            "Browserseite eingeschränkt werden . Der Browser ist durch Tastenkombinationen steuerbar und daher "
            "besonders geeignet für blinde oder stark sehbehinderte Menschen. Auch die Zwischenablage kann "
            "vorgelesen werden oder zuvor verschickte oder empfangene Internetadressen [Links] öffnen lassen.");
        // The browser launcher has two descriptions: this one comes with the focus on "Nein", the
        // one above with the pointer on Label9.
        const QString hText = QStringLiteral(
            "Sprechender Web Browser. Der Web Browser kann ganze Internet Seiten oder nur einen markierten Bereich "
            "vorlesen. Der Browser ist mit Sound Effekten ausgestattet und dadurch speziell geeignet für blinde oder "
            "stark sehbehinderte Personen. Er ist alleine durch Tastenkombinationen oder auch per Maus anhand von "
            "speziellen, vordefinierten Begrenzungsfeldern zu bedienen. ");
        const QString f1 = QStringLiteral(
            "In jedem Fenster kann mit der [ F1 ]-Taste das Hilfe-Fenster geöffnet werden. Der Hilfetext wird "
            "angezeigt, sobald sich der Mauszeiger auf einem Klickbutton befindet Mit der [ F2 ]-Taste kann dieser "
            "Hilfetext vorgelesen werden.Mit [F3] wird das vorlesen beendet.");
        const QString uebersetzer = QStringLiteral(
            "Text-Übersetzer: Hier können Sie ein ganzen Text übersetzen und anschließend automatisch vorlesen "
            "lassen!");

        QTest::newRow("A: Label10 hover") << "Label10" << false << a << aHelp;
        QTest::newRow("A: gast focus") << "gast" << true << a << aHelp;
        QTest::newRow("B: Hilfe focus")
            << "Hilfe" << true
            << QStringLiteral("Programm Erklärung: ") + core +
                   QStringLiteral(" Das Programm eignet sich hervorragend um Fremdsprachen zu lernen dazu klicken Sie "
                                  "auf [Translator].")
            << "Weitere Infos, und Programm Erklärungen !";
        QTest::newRow("B: Label8 hover")
            << "Label8" << false
            << QStringLiteral("Mit Klick öffnen Sie die Programm Erklärung! ") + core +
                   QStringLiteral(" Das Programm eignet sich hervorragend um Fremdsprachen zu lernen. ")
            << "Weitere Infos: Mit Klick öffnen Sie die Programm Erklärung!";
        QTest::newRow("O: Label11 hover") << "Label11" << false << o << o;
        QTest::newRow("O: optionLink focus") << "optionLink" << true << o << o;
        QTest::newRow("O: op focus") << "op" << true << o << o;
        QTest::newRow("M: Label30 hover") << "Label30" << false << m << m;
        QTest::newRow("S: Label34 hover") << "Label34" << false << s << morse;
        QTest::newRow("G: Label9 hover") << "Label9" << false << g
                                         << QStringLiteral("Sprechender Web Browser.´Fenster zum Internet´");
        QTest::newRow("H: Nein focus") << "Nein" << true << hText << hText;
        QTest::newRow("hilfeL1 focus") << "hilfeL1" << true << f1 << f1;
        // Label1 is expected to end in a quotation mark that the help window's text does not have,
        // so the character is added for that column alone.
        QTest::newRow("Label31 hover") << "Label31" << false << uebersetzer + QLatin1Char('"') << uebersetzer;
        QTest::newRow("MausTastatur focus") << "MausTastatur" << true << "Maus-Tastatur mit Klick öffnen:"
                                            << "Maus-Tastatur mit Klick öffnen:";
        QTest::newRow("les focus") << "les" << true << "Lese Kanal 1." << "Lese Kanal 1.";
        QTest::newRow("Label14 hover")
            << "Label14" << false
            << "Fenster verstecken ! Wieder öffnen :  Siehe Symbol am rechten, unteren Bildschirmrand ! "
            << "Fenster verstecken:Wieder öffnen :  Siehe Symbol am rechten, unteren Bildschirmrand !";
        QTest::newRow("Label41 hover") << "Label41" << false
                                       << "Auswahlfenster: Talvek-NR und Talvek-OT Version öffnen![F5]"
                                       << "Auswahlfenster: Talvek-NR und Talvek-OT Version öffnen![F5]";
        // The two columns differ by the one blank before "[F4]"; they are two separate texts, not
        // a copy of each other.
        QTest::newRow("Label43 hover") << "Label43" << false << "Bildschirmlupe öffnen. [F4]"
                                       << "Bildschirmlupe öffnen.[F4]";
        QTest::newRow("Label15 hover") << "Label15" << false << " Sie befinden sich in der Empfangs- Einheit!"
                                       << "Sie befinden sich in der Empfangs- Einheit!";
        QTest::newRow("Picture13D hover") << "Picture13D" << false
                                          << "Das Fenster minimieren und  auf den Desktop links unten ablegen!"
                                          << "Das Fenster minimieren und  auf den Desktop links unten ablegen!";
        // QString() is null, not merely empty, and that is how the test tells "unchanged" apart
        // from "emptied". An empty literal in its place would demand an empty Label1.
        QTest::newRow("Picture12 hover") << "Picture12" << false << QString() << "Stopt den Ton!";
    }
    // Checks the text in the hub and the one in the help window after a single hover or focus
    // event.
    void hoverAndFocusTexts()
    {
        QFETCH(QString, control);
        QFETCH(bool, focus);
        QFETCH(QString, label1);
        QFETCH(QString, help);
        Form3 &h = show<Form3>();
        QWidget *c = h.control(control);
        QVERIFY(c);
        // A known text is put in first, so that a control which must leave Label1 alone can be
        // told from one that writes to it.
        h.Label1->setCaption(QStringLiteral("vorher"));
        if (focus) {
            // The event is delivered straight to the control, which runs its handler at once
            // without moving the real focus. The hub therefore need not be the active window, and
            // a control outside the keyboard row, such as "op", can be tested too.
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QApplication::sendEvent(c, &in);
        } else {
            test::moveOver(c, QPoint(2, 2));
        }
        QCOMPARE(h.Label1->caption(), label1.isNull() ? QStringLiteral("vorher") : label1);
        QCOMPARE(helpSentence(), help);
    }

    // Hover marks and focus marks are two separate states: moving onto the background clears the
    // first and must leave the second, which goes only when its stop loses the focus.
    void backgroundMoveResetsMarkersNotFocusColours()
    {
        Form3 &h = activeHub();
        for (const char *c : {"Label10", "Label16", "Label9", "Label8", "Label12", "Label11", "hilfeL1", "Label30",
                              "Label31", "Label34", "Label6", "Label14", "Label41", "Label42", "Label43"})
            test::moveOver(h.control(QString::fromLatin1(c)), QPoint(2, 2));
        h.control("les")->setFocus(Qt::TabFocusReason);
        QCOMPARE(fore(h, "Label12"), colors::Red);
        // Checked before the move to the background, so that there is at least one highlighted
        // picture to reset; otherwise the checks below could pass without anything having
        // happened.
        QVERIFY(h.control("Picture7R")->isVisible());

        test::moveOver(h.Picture1, QPoint(2, 2));
        for (const char *m : {"Picture3", "Picture4", "Picture5", "Picture6", "Picture7", "Picture8", "Picture9",
                              "Picture10"}) {
            // For each name the picture at rest must be back and its twin with the added "R" gone:
            // Picture3 shown, Picture3R hidden, and so on.
            QVERIFY2(h.control(QString::fromLatin1(m))->isVisible(), m);
            QVERIFY2(!h.control(QString::fromLatin1(m) + 'R')->isVisible(), m);
        }
        // For the launchers with twin labels, resetting means hiding the coloured label and
        // showing the white one again, not changing a colour.
        QVERIFY(!h.control("Label33")->isVisible() && h.control("Label34")->isVisible());
        QVERIFY(!h.control("Label32")->isVisible() && h.control("Label31")->isVisible());
        QVERIFY(h.control("Label30")->isVisible());
        for (const char *white : {"Label14", "Label6", "Label41", "Label43"})
            QCOMPARE(fore(h, white), colors::White);
        // Label42 shows its hover mark in the background colour, so here that is compared and not
        // the text colour.
        QCOMPARE(backColor(h.control("Label42")), QApplication::palette().color(QPalette::Button).rgb());
        // The focus colour stays until its stop loses the focus.
        QCOMPARE(fore(h, "Label12"), colors::Red);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(fore(h, "Label12"), QApplication::palette().color(QPalette::ButtonText).rgb());
    }

    // Nothing the user sees on the panel or in the opened options frame lies over another
    // shown control, so every caption reads whole and every click reaches what it shows.
    // Left out: the twin labels, which lie on one another by design (the white one over the
    // coloured one), and two pairs whose given places share one row of pixels: the clock
    // over the date (the clock's digits leave that row, its descent, empty) and the two
    // volume sliders.
    void noShownControlCoversAnother()
    {
        // Compares the shown children of a container pair by pair, first on the panel at rest,
        // then with the channel marker and the translator's coloured twin showing, then in the
        // opened options frame.
        Form3 &h = activeHub();
        // Each allowed pair is itself a set, so it matches whichever of its two controls comes
        // first among the children. A pair added here is exempt in all the states checked below.
        const QSet<QSet<QString>> together{{"Label27", "Label30"}, {"Label33", "Label34"}, {"uhr1", "datum1"},
                                          {"HScroll1", "HScroll2"}};
        // Looks at direct children only, since their geometries share the container's coordinates.
        // Controls without an object name are passed over. The result is a list of findings, so a
        // failure says which controls are concerned.
        const auto overlaps = [&together](QWidget *container) {
            QStringList found;
            QList<QWidget *> shown;
            for (QObject *o : container->children())
                if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible() && !w->objectName().isEmpty())
                    shown << w;
            for (int i = 0; i < shown.size(); ++i) {
                // Within the container's own area, or nobody sees it.
                if (!container->rect().contains(shown[i]->geometry()))
                    found << shown[i]->objectName() + QStringLiteral(" sticks out");
                // Starting at i + 1 visits each pair once and never compares a control with
                // itself. The wording "a over b" names the pair only; it does not say which of the
                // two lies on top.
                for (int j = i + 1; j < shown.size(); ++j) {
                    const QString a = shown[i]->objectName(), b = shown[j]->objectName();
                    // Rectangles that merely touch do not intersect: one covering rows 0 to 9 and
                    // one starting at row 10 are apart, while one starting at row 9 shares a row
                    // and is reported.
                    if (shown[i]->geometry().intersects(shown[j]->geometry()) && !together.contains(QSet<QString>{a, b}))
                        found << a + QStringLiteral(" over ") + b;
                }
            }
            return found;
        };
        QCOMPARE(overlaps(h.Picture1), QStringList());
        // The channel-1 marker, as a start shows it beside "Lese Kana l 1"; the translator's
        // coloured twin, which replaces its white one under the pointer.
        h.Label18->show();
        // The hover makes the hub swap Label31 for Label32, so the second look at the panel covers
        // the coloured label's own geometry.
        test::moveOver(h.control("Label31"), QPoint(2, 2));
        QVERIFY(h.Label32->isVisible());
        QCOMPARE(overlaps(h.Picture1), QStringList());
        // The options frame, opened: whole inside the window, its controls apart.
        QVERIFY(test::clickWhatLiesOver(h.control("Label11")));
        // The overlap check looks only inside the frame, so the frame's place within the window
        // needs this check of its own.
        QVERIFY(h.rect().contains(h.Frame1->geometry()));
        QCOMPARE(overlaps(h.Frame1), QStringList());
    }

    // The frame opens and closes by moving, and it stays visible to Qt in both places. Its y is
    // therefore what tells the two states apart; isVisible() would say the same for both.
    void optionsFrameOpensAt65AndClosesAt565()
    {
        Form3 &h = activeHub();
        const int left = h.Frame1->x();
        QCOMPARE(h.Frame1->y(), 565);
        QVERIFY(test::clickWhatLiesOver(h.control("Label11")));
        QCOMPARE(h.Frame1->pos(), QPoint(left, 65));
        QVERIFY(h.Frame1->isVisible());
        test::moveOver(h.control("Label13"), QPoint(2, 2));
        QVERIFY(test::clickWhatLiesOver(h.control("Label13")));
        QCOMPARE(h.Frame1->pos(), QPoint(left, 565));
        QVERIFY(h.Frame1->isVisible());
        // The button "op" is a second way to open the frame, and it must lead to the same place as
        // the click on Label11.
        h.control<CommandButton>("op")->press();
        QCOMPARE(h.Frame1->y(), 65);
    }

    // The marker Label18 follows what the hub's own launchers do to channel 1, so it is checked
    // together with the channel: a start that is refused, one that works, a stop, and a start from
    // inside the central unit.
    void channelMarkerAndPlacement()
    {
        Form3 &h = activeHub();
        // The central unit reads the hub's address from the start.
        QCOMPARE(form<receive::vergleich>().Combo1->text(), h.Combo1->text());
        // Without an address in the central unit channel 1 cannot start: no marker.
        form<receive::vergleich>().Combo1->setText(QStringLiteral("Kanal 1:  Auswahl > > > "));
        // The text in the address box is only its prompt, so the click must leave both the channel
        // and the marker off.
        QVERIFY(test::clickWhatLiesOver(h.control("Label12")));
        QVERIFY(!form<receive::vergleich>().channel1->isRunning());
        QVERIFY(!h.Label18->isVisible());
        form<receive::vergleich>().Combo1->setText(QStringLiteral("hubtest/k1"));
        QVERIFY(test::clickWhatLiesOver(h.control("Label12")));
        QVERIFY(h.Label18->isVisible());
        QVERIFY(form<receive::vergleich>().channel1->isRunning());
        QVERIFY(test::clickWhatLiesOver(h.Label6));
        QVERIFY(!h.Label18->isVisible());
        QVERIFY(!form<receive::vergleich>().channel1->isRunning());
        // Starting channel 1 inside the central unit does not touch the hub's marker.
        form<receive::vergleich>().start1->press();
        QVERIFY(!h.Label18->isVisible());

        // Unlike Label10, this picture keeps the hub on the screen with the central unit. Both get
        // the same left edge; the central unit stands at the top, at 10 twips, and the hub below
        // it, at 5820.
        h.control<Image>("Picture10")->Click();
        QVERIFY(form<receive::vergleich>().isVisible());
        QVERIFY(h.isVisible());
        QCOMPARE(h.pos(), QPoint(twips(2500), twips(5820)));
        QCOMPARE(form<receive::vergleich>().pos(), QPoint(twips(2500), twips(10)));
    }

    // The pictures' Click signal is raised directly, so this tests what each click does and not
    // whether the pointer can reach it.
    void picturesOnTheBackground()
    {
        Form3 &h = activeHub();
        h.control<Image>("Picture12")->Click();
        QCOMPARE(h.Label2->caption(), QStringLiteral("Ton Stop"));
        // The translator widens the hub; the picture in the widened part narrows it again.
        h.resize(twips(12000), h.height());
        h.control<Image>("Picture13")->Click();
        // Starting from 12000 twips the width must come back to exactly 8355; without the widening
        // beforehand the check would hold even if the click did nothing.
        QCOMPARE(h.width(), twips(8355));
        h.control<Image>("Picture13D")->Click();
        QVERIFY(h.isMinimized());
    }

    // F12 confines the pointer to the hub. The confinement must end when the hub is hidden or
    // closed, and only then: showing and hiding another window leaves it in force.
    void confinementEndsWithTheWindow()
    {
        Form3 &h = activeHub();
        desktop::TestPointer &p = m_env->pointer.pointer;
        // F12, then "verstecken": the pointer is free once the hub is gone from sight.
        QTest::keyClick(&h, Qt::Key_F12);
        // Shows that F12 really set a confinement; otherwise finding the pointer free afterwards
        // would prove nothing.
        QVERIFY(!p.clip.isNull());
        h.verstecken->press();
        QVERIFY(!h.isVisible());
        QVERIFY(p.clip.isNull());
        // Minimised or unloaded alike.
        h.show();
        QTest::keyClick(&h, Qt::Key_F12);
        QVERIFY(!p.clip.isNull());
        receive::vergleich &z = show<receive::vergleich>();
        QVERIFY(!p.clip.isNull()); // another window showing does not end it
        z.hide();
        QVERIFY(!p.clip.isNull());
        h.close();
        QVERIFY(p.clip.isNull());
    }

    // F10 is handled for the whole application once InstallReleaseKey has been called, so the key
    // must work in a window that does nothing with it itself.
    void f10FreesThePointerFromAnyWindow()
    {
        common::InstallReleaseKey();
        Form3 &h = activeHub();
        desktop::TestPointer &p = m_env->pointer.pointer;
        QTest::keyClick(&h, Qt::Key_F12);
        QVERIFY(!p.clip.isNull());
        // A window that has no F10 of its own: the morse unit.
        morse::morse &m = show<morse::morse>();
        // Releases are counted from here on, so that any made while the windows were being set up
        // do not disturb the comparison.
        const int before = p.releases;
        // The key goes to the focused child if there is one, because from there an unused key
        // travels up through the parents. A handler that answered at every level would then count
        // more than one release for a single press.
        QWidget *target = m.focusWidget() ? m.focusWidget() : static_cast<QWidget *>(&m);
        QTest::keyClick(target, Qt::Key_F10);
        QVERIFY(p.clip.isNull());
        QCOMPARE(p.releases, before + 1); // once per key, though the key passes up the parents
        // Again: every press counts.
        QTest::keyClick(&h, Qt::Key_F12);
        QVERIFY(!p.clip.isNull());
        QTest::keyClick(target, Qt::Key_F10);
        QVERIFY(p.clip.isNull());
        QCOMPARE(p.releases, before + 2);
    }

    // Tray and favo.txt have to be prepared before startProgram, since both decide how the start
    // goes. From there on the hub is driven by keys alone; only the change to the central unit is
    // done by a call, in place of the window manager.
    void keysAloneWithoutTray()
    {
        // A desktop without a notification area: the hub, reached by Tab and Enter alone,
        // starts channel 1, opens the central and the send unit, and ends the program.
        m_env->tray.tray.available = false;
        // A later start (the first one opens the help window over the hub).
        QVERIFY(files::writeText(files::programFile(QStringLiteral("favo.txt")), QString()));
        startProgram();
        Form3 &h = form<Form3>();
        QVERIFY(QTest::qWaitForWindowActive(&h));
        // QVERIFY inside this lambda returns from the lambda only. If there is no focus widget,
        // the failure is recorded but the test runs on, so the checks after each key still matter.
        const auto key = [](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f);
            QTest::keyClick(f, Qt::Key(k), mods);
        };
        const auto focusName = [] {
            return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        };
        QCOMPARE(focusName(), QStringLiteral("Hilfe"));
        key(Qt::Key_Tab);
        key(Qt::Key_Tab);
        QCOMPARE(focusName(), QStringLiteral("gast"));
        // Two Tabs lead from "Hilfe" past "morsenundsprechen" to "gast", and Enter there opens
        // both the central unit and the send unit.
        key(Qt::Key_Return);
        receive::vergleich &z = form<receive::vergleich>();
        QVERIFY(z.isVisible());
        QVERIFY(form<send::Gast1>().isVisible());
        QVERIFY(h.isVisible()); // no tray: the hub stays where the keys can find it
        // The user goes over to the central unit (the window manager's switch, Alt+Tab),
        // and starts channel 1 there: the address typed into its channel-1 box, Enter.
        z.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&z));
        // Stops as soon as the box is reached. The limit of 40 keeps the test from tabbing for
        // ever if the box drops out of the tab order; the checks after the loop then report it.
        for (int i = 0; i < 40 && focusName() != QStringLiteral("Combo1"); ++i)
            key(Qt::Key_Tab);
        // The hub has a Combo1 as well, so the name alone does not show that the focus is in the
        // central unit.
        QCOMPARE(QApplication::focusWidget()->window(), static_cast<QWidget *>(&z));
        QCOMPARE(focusName(), QStringLiteral("Combo1"));
        // Selects the address already in the box, so that the typed one replaces it instead of
        // being added to it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("hubtest/k1"));
        key(Qt::Key_Return);
        QVERIFY(z.channel1->isRunning());
        // Esc in the central unit ends the program.
        QCOMPARE(m_env->end.ends, 0);
        // The test environment counts the end of the program instead of leaving the process, so
        // the count can go from 0 to 1 and the test still returns normally.
        key(Qt::Key_Escape);
        QCOMPARE(m_env->end.ends, 1);
    }
};

// Makes the application object and runs the test slots. The moc file is included after it because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestHubLaunchers)
#include "test_hub_launchers.moc"
