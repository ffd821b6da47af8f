// The central unit's window around its channels, on the virtual clock and against the real
// local message server: its state after the load step and after being created anew, the
// launchers, "Link", the speaker panel, the keys, hiding and the ways it closes and ends
// the program, the drop-down height of its address boxes, the text windows' feed, the
// photo views, and received texts meant to do harm.

#include "tests/support/FileBytes.h"
#include "tests/support/PictureBytes.h"
#include "tests/support/PointerReach.h"
#include "tests/support/WindowTest.h"
#include "tests/send/TcpRelay.h"
#include "LocalServer.h"
#include "PageClicks.h"
#include "UnitServer.h"
#include "addresses/Adressen.h"
#include "addresses/BuchAA.h"
#include "addresses/CategoryDirectory.h"
#include "browser/Browser1B.h"
#include "browser/Lupe.h"
#include "browser/Zwischablage.h"
#include "browser/tast.h"
#include "desktop/Shell.h"
#include "files/ProgramFolder.h"
#include "forms/Look.h"
#include "morse/morse.h"
#include "net/ServerSettings.h"
#include "pages/PageHost.h"
#include "receive/Channel.h"
#include "receive/DropHeight.h"
#include "receive/PhotoPane.h"
#include "receive/TextWindows.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"
#include "shared/FotoF.h"
#include "shell/Form3.h"
#include "shell/hilfe1.h"
#include "shell/homeoeffnen.h"
#include "shell/zeichen.h"
#include "translate/TextUeberA.h"
#include "translate/uebersetzer.h"

#include <QBuffer>
#include <QClipboard>
#include <QDirIterator>
#include <QFileInfo>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using talvek::receive::vergleich;

namespace {

// The window's unit names, for the order in which windows close.
QString nameOf(Form *f)
{
    // A unit missing from this list gives a null string, which watchUnloads takes to mean that the
    // form is not watched. A unit whose place in the closing order matters therefore needs its own
    // line here, or its closing goes unrecorded.
    if (dynamic_cast<receive::F3 *>(f)) return QStringLiteral("F3");
    if (dynamic_cast<receive::F4 *>(f)) return QStringLiteral("F4");
    if (dynamic_cast<browser::Zwischablage *>(f)) return QStringLiteral("Zwischablage");
    if (dynamic_cast<shell::homeoeffnen *>(f)) return QStringLiteral("homeoeffnen");
    if (dynamic_cast<translate::uebersetzer *>(f)) return QStringLiteral("uebersetzer");
    if (dynamic_cast<translate::TextUeberA *>(f)) return QStringLiteral("TextUeberA");
    if (dynamic_cast<morse::morse *>(f)) return QStringLiteral("morse");
    if (dynamic_cast<shell::zeichen *>(f)) return QStringLiteral("zeichen");
    if (dynamic_cast<vergleich *>(f)) return QStringLiteral("vergleich");
    return QString();
}

// Sends a mouse move without buttons to the widget itself, so the real pointer stays where it is
// and nothing lying above the widget can catch the event. sendEvent returns only after delivery,
// so callers may read the help text or an arrow right after it.
void over(QWidget *w)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(1, 1), w->mapToGlobal(QPointF(1, 1)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Every file below dir that does not lie below skip, with its size and time.
QStringList snapshot(const QString &dir, const QString &skip)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        // The slash keeps a sibling with a longer name in the list: with skip "/a/prog" the file
        // "/a/prog/x" is left out, but "/a/prog2/x" is recorded.
        if (fi.filePath().startsWith(skip + QLatin1Char('/')))
            continue;
        // Size and time belong to the entry, so a file that is overwritten under its old name also
        // makes two snapshots differ, not just one that is added or removed.
        out << fi.filePath() + QLatin1Char(' ') + QString::number(fi.size()) + QLatin1Char(' ')
                + QString::number(fi.lastModified().toMSecsSinceEpoch());
    }
    // QDirIterator promises no order, so without sorting two snapshots of an unchanged folder
    // could compare as different.
    out.sort();
    return out;
}

// A picture file of one colour.
bool writePicture(const QString &path, QColor colour, QSize size = QSize(40, 30))
{
    // A format without alpha: the pixels read back are opaque, and the photo tests can compare
    // them directly with QColor(Qt::red) and the like. The format name is given on saving, so the
    // result does not depend on the file's suffix.
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "BMP");
}

// Picture bytes in memory, for putting a photo on the server; pictures that the program reads from
// disk come from writePicture.
QByteArray bmpBytes(QColor colour) { return test::oneColourBmp(colour, QSize(20, 20)); }

} // namespace

// Each test gets its central unit through unit() or shownUnit(), drives it by button presses,
// clicks and keys, and reads the outcome from its controls and from the recorders in m_env. These
// note sounds, pointer confinement, dialogs, opened addresses and program ends instead of carrying
// them out, so a test can go on after the program has "ended". form<T>() creates a unit that is
// not loaded yet, so isLoaded<T>() must be asked first where its absence matters.
class TestZentrale : public talvek::test::WindowTest, test::UnitServer {
    Q_OBJECT


    QStringList unloads;
    // Two lists, so that a test can tell which of the two pages was clicked: F3 must reach the
    // hub's page, "Ton -Stop" the unit's own. Entries are the names of the clicked page elements,
    // such as "stop" or "Hilfe".
    QStringList vergleichClicks, hubClicks;

    TestClock &vclock() { return clock(); }
    QString help() const { return form<shell::hilfe1>().HLabel1->caption(); }
    // The central unit with the page clicks of its speaker page and of the hub's recorded.
    vergleich &unit()
    {
        // Touching both forms here creates them if need be. Each call sets up the two recorders
        // again, so a test calls this once, directly or through shownUnit, and uses
        // form<vergleich>() for a later instance.
        auto &hub = form<shell::Form3>();
        auto &z = form<vergleich>();
        test::watchPageClicks(hub.Browser, this, [this](const QString &e) { hubClicks << e; });
        test::watchPageClicks(z.Browser, this, [this](const QString &e) { vergleichClicks << e; });
        return z;
    }
    vergleich &shownUnit()
    {
        // Key and focus tests need an active window, as Qt sends focus events only within one.
        // Failure to become active is just a warning here: QVERIFY contains a plain return and
        // cannot stand in a function that returns a reference.
        vergleich &z = unit();
        z.show();
        QApplication::setActiveWindow(&z);
        if (!QTest::qWaitForWindowActive(&z))
            qWarning("the central unit did not become active");
        return z;
    }
    void watchUnloads()
    {
        // Reaches only the forms loaded at this moment, so a test that opens more windows calls it
        // again. The property on the form marks it as connected; without it a second call would
        // connect twice and a single closing would be listed twice. A form created anew is a new
        // object without the mark and needs a new call.
        for (Form *f : loadedForms()) {
            const QString name = nameOf(f);
            if (!name.isEmpty() && !f->property("unloadWatched").toBool()) {
                f->setProperty("unloadWatched", true);
                connect(f, &Form::unloaded, this, [this, name] { unloads << name; });
            }
        }
    }
    // Each address box holds the category directory once, in its order.
    void verifyDirectoryOnce(QComboBox *box, const char *what)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        // The number is checked before the contents, so a box that was filled twice shows up
        // plainly as 184 instead of 92. The comparison after it catches a wrong order or a foreign
        // entry. Both macros return from this helper only, not from the test that called it.
        QCOMPARE(items.size(), 92);
        QVERIFY2(items == addresses::CategoryDirectory::addresses(), what);
    }

private slots:
    // The message server is started once for the whole class. Tests that depend on it call
    // needServer themselves; the others work on the window alone.
    void initTestCase() { startUnitServer(); }

    void init()
    {
        if (!startWindowTest())
            return;
        // The lists are members and outlive a test, and a data row counts as a test of its own.
        // Windows that were still being watched when the last one ended could otherwise leave
        // their names in the next one's expected order.
        unloads.clear();
        vergleichClicks.clear();
        hubClicks.clear();
    }

    void cleanup()
    {
        endWindowTest();
        // photoFetchesAtTheServer saves settings that carry the port of its relay. Writing the
        // server's own settings back here keeps the next test from talking to a relay that no
        // longer exists. If the server did not start, there are no settings of it to write.
        if (serverError.isEmpty())
            server.settings.save(net::settingsFilePath());
    }

    // As the load step leaves it: the window at its place, every launcher with its caption,
    // tip and colour at its place, the panel closed, the photo views as at the start.
    void loadState()
    {
        // The unit is created but not shown, so this test sees what the load step alone has done,
        // without changes that showing or focus would bring.
        vergleich &z = unit();
        // A Place is left, top, width and height in twips; toPixels() turns it into the geometry
        // that Qt reports.
        QCOMPARE(z.place(), (Place{3000, 285, 8415, 5805}));
        QVERIFY(z.isBorderless() && !z.showInTaskbar() && z.keyPreview());
        QVERIFY(!z.isVisible());
        // Some places overlap on purpose of the layout: "Sprecher mit Mund" runs from 2400 to
        // 4215, and "Foto" (2400 to 3135), "ZU" (3120 to 3495) and "Gast" (3480 to 4215) together
        // fill the same strip. They are therefore shown in turns, Frem2 alone or the other three,
        // as checked further down and in speakerPanel.
        const struct {
            CommandButton *b;
            const char *caption, *tip;
            Place place;
            quint32 colour;
        } launchers[] = {
            {z.V, "&Aufnahme-Einheit:", "Text-Aufnahme-Einheit Kanal 3+4:", {2400, 2490, 1815, 375}, 0x00C0E0FF},
            {z.Gast1L, "Sende-&Einheit:", "Sende als Gast", {2400, 2960, 1815, 375}, 0x0080C0FF},
            {z.Browser2, "&Web-Browser:", "Sprach-Browser", {2400, 3400, 1815, 375}, 0x00009FFF},
            {z.buch, " &Translator:", "Wörterbuch", {2400, 3870, 1815, 375}, 0x000080FF},
            {z.auswahl1, "Empfan&g:", "Programm-Auswahl", {2400, 4335, 1815, 375}, 0x0080C0FF},
            {z.mitmausschreiben, "Maus-Tastatur:", "", {0, 85, 1935, 375}, 0x00C0E0FF},
            {z.morsen1, "Morsen+sprechen:", "", {0, 550, 1935, 375}, 0x0080C0FF},
            {z.zwischen1, "Zwischenablage:", "", {0, 990, 1935, 375}, 0x00009FFF},
            {z.uebersetzer1, "Worte-Übersetzen:", "", {0, 1460, 1935, 375}, 0x000080FF},
            {z.uebersetzer2, "Text-Übersetzer:", "", {0, 1930, 1935, 375}, 0x0080C0FF},
            {z.lupe1, "&Lupe", "", {6360, 2490, 1815, 375}, 0x00C0E0FF},
            {z.buchZ, "A&dressbuch", "", {6360, 2960, 1815, 375}, 0x0080C0FF},
            {z.textF1, "Textfenster &Kanal 1", "Textfenster Kanal 1 ", {6360, 3400, 1815, 375}, 0x00009FFF},
            {z.textF2, "Textfenster &Kanal 2", "Textfenster Kanal 2", {6360, 3870, 1815, 375}, 0x000080FF},
            {z.link2oe, "Link", "", {0, 1200, 710, 280}, 0x000040C0},
            {z.Frem2, "Sprecher mit  &Mund", "Mit Mund öffnen", {2400, 4800, 1815, 255}, 0x00C0E0FF},
            {z.Frem1, "&ZU", "", {3120, 4800, 375, 255}, 0x008080FF},
            {z.eigen, "Foto", "", {2400, 4800, 735, 255}, 0x000080FF},
            {z.GastHTML, "Gast", "", {3480, 4800, 735, 255}, 0x000080FF},
            {z.aktualB1, "&Foto-laden", "Gast-Foto-Laden", {4320, 4800, 1575, 255}, 0x00C0E0FF},
            {z.BildLoesch3, "&ZU", "ZU", {5880, 4800, 375, 255}, 0x008080FF},
            {z.auf, "Bild-hole&n", "Bild holen", {6360, 4800, 1455, 255}, 0x00C0E0FF},
            {z.bild, "Foto hole&n", "Lokales Foto holen !", {6360, 4335, 1815, 375}, 0x0080C0FF},
            {z.BildLoesch1, "&ZU", "", {7800, 4800, 375, 255}, 0x008080FF},
            {z.LADE1, "&Bildschirmfoto", "Bildschirmfoto", {480, 4800, 1455, 255}, 0x00C0E0FF},
            {z.BildLoesch2, "&ZU", "ZU", {1920, 4800, 375, 255}, 0x008080FF},
            {z.Command11, "&Verstecken", "OK, Fenster verstecken", {8640, 4320, 1215, 295}, 0x0080FF80},
            {z.beende3, "&X", "Beende", {8880, 5280, 255, 295}, 0x000000FF},
            {z.schliessen, "&ENDE", "Alle Fenster schließen.", {9120, 5160, 735, 295}, 0x000000FF},
        };
        // Geometry, colour and font are checked with the control's name as the message, because a
        // bare "false" from one of many rows would not tell which launcher is wrong. Caption and
        // tip need no such help, as QCOMPARE prints both texts.
        for (const auto &l : launchers) {
            const QString name = l.b->objectName();
            QCOMPARE(l.b->caption(), QString::fromUtf8(l.caption));
            QCOMPARE(l.b->toolTip(), QString::fromUtf8(l.tip));
            QVERIFY2(l.b->geometry() == l.place.toPixels(), qPrintable(name));
            QVERIFY2(backColor(l.b) == bgr(l.colour), qPrintable(name));
            QVERIFY2(l.b->font().family() == QLatin1String("Tahoma") && l.b->font().bold(), qPrintable(name));
        }
        // The object names keep spellings that a C++ member name cannot have, such as the "ß" and
        // the index in brackets.
        QCOMPARE(z.schliessen->objectName(), QStringLiteral("schließen"));
        QCOMPARE(z.Label4->objectName(), QStringLiteral("Label4(0)"));
        QCOMPARE(z.LabelEND->toolTip(), QStringLiteral("[Esc]"));
        QCOMPARE(z.Picture1->toolTip(), QStringLiteral("Ton -Stop"));
        QCOMPARE(z.comb->caption(), QStringLiteral("höher"));
        QCOMPARE(z.comb1->caption(), QStringLiteral("700"));
        QCOMPARE(z.Textoeffne->caption(), QStringLiteral("Textanzeig&*"));
        // Its top at 8160 lies below the window's height of 5805, so the mouse cannot reach it;
        // the tests work it through press().
        QCOMPARE(z.Textoeffne->geometry(), (Place{4200, 8160, 1095, 295}.toPixels()));
        QCOMPARE(z.Picture1M->geometry(), (Place{240, 0, 7935, 5775}.toPixels()));
        QCOMPARE(z.Frame1->geometry(), (Place{2400, 2400, 1815, 2415}.toPixels()));
        QCOMPARE(z.Picture9->geometry(), (Place{4320, 2400, 1935, 2415}.toPixels()));
        QCOMPARE(z.WebBrowser1->geometry(), (Place{-135, -200, 2415, 2895}.toPixels()));
        // Picture1M lies beneath every other control of the window
        QCOMPARE(z.children().indexOf(z.Picture1M), 0);

        // the load step's state
        QVERIFY(isLoaded<addresses::Adressen>() || z.Combo1->count() == 92);
        verifyDirectoryOnce(z.Combo1, "Combo1");
        verifyDirectoryOnce(z.ComboG, "ComboG");
        QCOMPARE(z.Browser->pageName().toLower(), QStringLiteral("blank.htm"));
        // The expected height is worked out from the height of the screen in use, so the check
        // holds on whatever screen the tests run. The fixed figures are tested in dropHeight.
        const int screen = z.screen()->geometry().height();
        QCOMPARE(z.ComboG->dropDownHeight(), receive::comboDropHeight(screen, 700));
        QCOMPARE(z.Combo1->dropDownHeight(), receive::comboDropHeight(screen, 700));
        // isHidden, not isVisible: in a window that is not shown no child is visible, so isVisible
        // would be false for the shown controls as well. isHidden tells whether the control itself
        // was hidden.
        for (QWidget *w : std::initializer_list<QWidget *>{z.Picture3, z.Picture4, z.Picture7, z.Picture8, z.Frame1,
                                                           z.Frem1, z.eigen, z.GastHTML, z.Frame2, z.Picture6, z.bild2,
                                                           z.Picture26, z.Picture18R, z.Picture19R, z.Picture20R,
                                                           z.Picture21R, z.Picture22R, z.Picture28})
            QVERIFY2(w->isHidden(), qPrintable(w->objectName()));
        // The counterpart of the list above. Picture18 to Picture22 are the plain arrows, shown
        // now, while the ones with an R after the number replace them under the mouse.
        for (QWidget *w : std::initializer_list<QWidget *>{z.Frem2, z.Picture9, z.Picture5, z.Picture18, z.Picture19,
                                                           z.Picture20, z.Picture21, z.Picture22})
            QVERIFY2(!w->isHidden(), qPrintable(w->objectName()));
        QCOMPARE(z.guu->caption(), QStringLiteral("/Gast.txt"));
        QVERIFY(!z.Picture5->picture().isNull()); // its built-in picture
        QCOMPARE(z.Text9->text(), QStringLiteral("Foto-Adresse eingeben"));
        QCOMPARE(z.Text8->text(), QString()); // the design text builds no photo URL
        QCOMPARE(z.Text7->text(), QStringLiteral("Gast.bmp"));
        QVERIFY(z.WebBrowser1->image().isNull());
        // Timer7 and Timer8 feed the two text windows and Timer13 waits for the second photo load.
        // None may run before its button was pressed, or the unit would start work that nobody
        // asked for.
        QVERIFY(!z.Timer7->isEnabled() && !z.Timer8->isEnabled() && !z.Timer13->isEnabled());
    }

    // "[X]" closes only the central unit: the hub shows, the text windows close, the
    // channels stop. The next touch creates it afresh, hidden, as loaded: every address box
    // (its own and those of the send and recording units) still holds each address once,
    // whether the address splash is still open or had closed meanwhile.
    void closeAndCreateAgain_data()
    {
        QTest::addColumn<bool>("splashClosed");
        QTest::newRow("splash still open") << false;
        QTest::newRow("splash closed meanwhile") << true;
    }
    void closeAndCreateAgain()
    {
        QFETCH(bool, splashClosed);
        form<shell::Form3>(); // the start: the splash fills every unit's boxes
        vergleich &z = shownUnit();
        watchUnloads();
        z.Combo1->setText(QStringLiteral("soz/suche/arbeit"));
        z.start1->press();
        QVERIFY(z.channel1->isRunning());
        z.Frem2->press();
        QTest::mouseClick(z.Label6, Qt::LeftButton); // User 2
        z.Textoeffne->press();
        QTest::mouseClick(z.Labellese12, Qt::LeftButton);
        z.textF1->press();
        // Text window 1 exists only since the press above, so it was missed by the first call.
        // Forms that are watched already are passed over, and the order list stays free of
        // doubles.
        watchUnloads();
        QVERIFY(!form<shell::Form3>().isVisible());
        // The timer belongs to the window and may be deleted with it. QPointer turns null in that
        // case, so the check after closing can accept both a timer that is gone and one that is
        // stopped, without touching freed memory.
        const QPointer<talvek::Timer> poll = z.Timer1;
        // Starting the channel and opening the panel may have played cues too. Emptying the list
        // lets the check below see the closing cue alone.
        m_env->sound.player.played.clear();

        QTest::mouseClick(z.Label3, Qt::LeftButton);
        QCOMPARE(cues(), QStringList{"Tschuess"});
        // The text window goes first and the central unit after it. Text window 2 was not opened,
        // so it must not turn up here, and the hub must stay.
        QCOMPARE(unloads, (QStringList{"F3", "vergleich"}));
        QVERIFY(!isLoaded<vergleich>());
        QVERIFY(form<shell::Form3>().isVisible());
        QVERIFY(!poll || !poll->isEnabled());
        QCOMPARE(m_env->end.ends, 0);

        // With the splash unloaded, the new central unit cannot count on it to fill the address
        // boxes; the boxes must come out the same by either way, neither empty nor doubled.
        if (splashClosed)
            unload<addresses::Adressen>();
        // This touch creates a new object. The reference z still means the window that was closed
        // above and must not be used from here on.
        vergleich &again = form<vergleich>();
        QVERIFY(!again.isVisible());
        verifyDirectoryOnce(again.Combo1, "Combo1");
        verifyDirectoryOnce(again.ComboG, "ComboG");
        verifyDirectoryOnce(form<send::Gast1>().Combo2, "Gast1.Combo2");
        verifyDirectoryOnce(form<receive::vergleich2>().Combo3, "vergleich2.Combo3");
        verifyDirectoryOnce(form<receive::vergleich2>().Combo4, "vergleich2.Combo4");
        QVERIFY(!again.channel1->isRunning());
        // Pressing Textoeffne above had narrowed the old window to 8360. The full 8415 here shows
        // that the new one starts from its design and takes nothing over.
        QCOMPARE(again.place().width, 8415);
        // These checks undo, one by one, what was changed before closing: the panel had been
        // opened, User 2 chosen, and the arrow beside "Stop 1+2" lit by "Lese 1+2". The new window
        // must show the state that loadState describes.
        QVERIFY(again.Frame1->isHidden() && !again.Frem2->isHidden());
        QCOMPARE(again.guu->caption(), QStringLiteral("/Gast.txt"));
        QVERIFY(again.Label9->visibleFlag() && !again.Label11->visibleFlag());
        QVERIFY(again.Picture26->isHidden());
        QVERIFY(again.ComboG->dropDownHeight() > 0);
        // and a second close and touch changes nothing of that
        again.beende3->press();
        // The press above closed the second instance, so this call makes a third one. A box that
        // gained entries with each new instance would fail the count of 92 here.
        verifyDirectoryOnce(form<vergleich>().Combo1, "Combo1 after a second close");
    }

    // "&ENDE" and Esc close the text windows that are open and end through the tray
    // window; "E N D E" closes the clipboard monitor and the two translators where they are
    // open (not the program chooser and the Morse unit) and runs the hub's end procedure.
    // Neither runs the central unit's closing step; the program ends once.
    void endPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("unitsOpen");
        // The expected closing order holds only names that nameOf knows. The central unit would be
        // listed as "vergleich" if its closing step ran; its absence from each row is part of what
        // is tested.
        QTest::addColumn<QStringList>("order");
        QTest::newRow("Esc") << "Esc" << true << QStringList{"F3", "zeichen"};
        QTest::newRow("ENDE button") << "schließen" << true << QStringList{"F3", "zeichen"};
        QTest::newRow("E N D E") << "LabelEND" << true << QStringList{"Zwischablage", "uebersetzer", "TextUeberA", "F3"};
        QTest::newRow("E N D E, nothing open") << "LabelEND" << false << QStringList{};
        QTest::newRow("Esc, nothing open") << "Esc" << false << QStringList{"zeichen"};
    }
    void endPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, unitsOpen);
        QFETCH(QStringList, order);
        // The tray window is created before the watching starts. Made later, by the ending itself,
        // it would be unloaded without being recorded, and the rows that expect "zeichen" would
        // fail.
        form<shell::zeichen>();
        vergleich &z = shownUnit();
        if (unitsOpen) {
            z.textF1->press(); // F4 is never opened
            show<browser::Zwischablage>();
            show<translate::uebersetzer>();
            show<translate::TextUeberA>();
            show<shell::homeoeffnen>();
            show<morse::morse>();
        }
        // Kept for the rows with nothing open: ending must not create a window just to close it,
        // which a careless form<T>() in the closing code would do. The pointers are compared with
        // the list, not followed.
        const QList<Form *> before = loadedForms();
        watchUnloads();
        m_env->sound.player.played.clear();

        // The key goes to a control, not to the window: the window has key preview on, as
        // loadState checks, and so must see Esc although a child has the focus.
        if (path == "Esc")
            QTest::keyClick(z.zeitalle, Qt::Key_Escape);
        else if (path == "schließen")
            z.schliessen->press();
        else
            QTest::mouseClick(z.LabelEND, Qt::LeftButton);

        // The recorder counts requests to end, and the test process runs on. That makes it
        // possible to look at what is left open afterwards and to try ending a second time.
        QCOMPARE(m_env->end.ends, 1);
        QCOMPARE(unloads, order);
        QVERIFY(isLoaded<vergleich>()); // its closing step did not run
        QVERIFY(!m_env->tray.tray.added);
        QVERIFY(!isLoaded<receive::F4>());
        if (unitsOpen) {
            // The program chooser and the Morse unit were opened with the others, and they are
            // still loaded after each of the three ways out.
            QVERIFY(isLoaded<morse::morse>());
            QVERIFY(isLoaded<shell::homeoeffnen>());
        } else {
            // nothing was opened to be closed
            for (Form *f : loadedForms())
                QVERIFY2(before.contains(f) || dynamic_cast<shell::Form3 *>(f), qPrintable(nameOf(f)));
            QVERIFY(!isLoaded<browser::Zwischablage>() && !isLoaded<translate::uebersetzer>()
                    && !isLoaded<translate::TextUeberA>());
        }
        // any later way in ends nothing a second time
        z.schliessen->press();
        QCOMPARE(m_env->end.ends, 1);
    }

    // The drop-down height: at most half the screen, a half pixel to the even neighbour.
    void dropHeight_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("height");
        QTest::newRow("768") << 768 << 700 << 384;
        QTest::newRow("1024") << 1024 << 700 << 512;
        QTest::newRow("1200") << 1200 << 700 << 600;
        QTest::newRow("1600") << 1600 << 700 << 700;
        QTest::newRow("1400: half is the wanted height") << 1400 << 700 << 700;
        // The odd heights tell three ways of rounding apart. Cutting off the half gives 600 for
        // 1201, but 601 instead of 602 for 1203. Rounding halves up gives 602 for 1203, but 601
        // instead of 600 for 1201. Only rounding to the even neighbour meets both rows.
        QTest::newRow("1201: 600.5 to 600") << 1201 << 700 << 600;
        QTest::newRow("1203: 601.5 to 602") << 1203 << 700 << 602;
        QTest::newRow("1399: 699.5 to 700") << 1399 << 700 << 700;
        // Half of this screen would be 300, but the wish is smaller and stands: the limit lowers a
        // height and does not raise one.
        QTest::newRow("small wish") << 600 << 50 << 50;
    }
    void dropHeight()
    {
        QFETCH(int, screen);
        QFETCH(int, wanted);
        QFETCH(int, height);
        QCOMPARE(receive::comboDropHeight(screen, wanted), height);
    }

    // The list that drops down is held to that height, on this screen too; "höher" applies
    // another height from comb1.
    void dropDownListHeldToItsHeight()
    {
        vergleich &z = shownUnit();
        const int screen = z.screen()->geometry().height();
        // The height is known only once the list has dropped down. view()->window() is the popup
        // that holds the list, so its frame counts too; the popup is hidden again before the next
        // box is measured.
        const auto popupHeight = [](ComboBox *box) {
            box->showPopup();
            const int h = box->view()->window()->height();
            box->hidePopup();
            return h;
        };
        // Tested as an upper limit and not as an equal height, since a list may end up shorter
        // than it is allowed to be.
        QVERIFY(popupHeight(z.ComboG) <= receive::comboDropHeight(screen, 700));
        QVERIFY(popupHeight(z.Combo1) <= receive::comboDropHeight(screen, 700));
        z.comb1->setCaption(QStringLiteral("-60")); // made positive
        z.comb->press();
        QCOMPARE(z.ComboG->dropDownHeight(), std::min(60, receive::comboDropHeight(screen, 60)));
        QVERIFY(popupHeight(z.ComboG) <= 60);
        QVERIFY(popupHeight(z.Combo1) <= 60);
        // An empty or missing popup would also pass the limits above, so one check makes sure that
        // there is a list to see.
        QVERIFY(popupHeight(z.Combo1) > 0);
    }

    // Each launcher shows its unit; with the pointer confined, only "Sende-Einheit:" and
    // "Empfang:" free it.
    void launchers_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("frees");
        // The columns are the name of the control to press, the key of the expected unit in the
        // table below, and whether the launcher lets a confined pointer go. "buch" and "auswahl1"
        // both lead to the hub and differ in that last point.
        QTest::newRow("V") << "V" << "vergleich2" << false;
        QTest::newRow("Gast1L") << "Gast1L" << "Gast1" << true;
        QTest::newRow("Browser2") << "Browser2" << "Browser1B" << false;
        QTest::newRow("buch") << "buch" << "Form3" << false;
        QTest::newRow("auswahl1") << "auswahl1" << "Form3" << true;
        QTest::newRow("mitmausschreiben") << "mitmausschreiben" << "tast" << false;
        QTest::newRow("morsen1") << "morsen1" << "morse" << false;
        QTest::newRow("zwischen1") << "zwischen1" << "Zwischablage" << false;
        QTest::newRow("uebersetzer1") << "uebersetzer1" << "uebersetzer" << false;
        QTest::newRow("uebersetzer2") << "uebersetzer2" << "TextUeberA" << false;
        QTest::newRow("lupe1") << "lupe1" << "Lupe" << false;
        QTest::newRow("buchZ") << "buchZ" << "BuchAA" << false;
        QTest::newRow("HI") << "HI" << "hilfe1" << false;
        QTest::newRow("LabelFoto") << "LabelFoto" << "FotoF" << false;
        QTest::newRow("foto") << "foto" << "FotoF" << false;
    }
    void launchers()
    {
        QFETCH(QString, control);
        QFETCH(QString, unit);
        QFETCH(bool, frees);
        // Functions and not forms: form<T>() creates the unit it is asked for, so a table of
        // pointers would load all of them before the launcher is pressed. This way only the
        // expected one is touched, and only after the press.
        const std::map<QString, std::function<Form *()>> units{
            {"vergleich2", [] { return &form<receive::vergleich2>(); }},
            {"Gast1", [] { return &form<send::Gast1>(); }},
            {"Browser1B", [] { return &form<browser::Browser1B>(); }},
            {"Form3", [] { return &form<shell::Form3>(); }},
            {"tast", [] { return &form<browser::tast>(); }},
            {"morse", [] { return &form<morse::morse>(); }},
            {"Zwischablage", [] { return &form<browser::Zwischablage>(); }},
            {"uebersetzer", [] { return &form<translate::uebersetzer>(); }},
            {"TextUeberA", [] { return &form<translate::TextUeberA>(); }},
            {"Lupe", [] { return &form<browser::Lupe>(); }},
            {"BuchAA", [] { return &form<addresses::BuchAA>(); }},
            {"hilfe1", [] { return &form<shell::hilfe1>(); }},
            {"FotoF", [] { return &form<send::FotoF>(); }},
        };
        vergleich &z = shownUnit();
        QTest::keyClick(z.zeitalle, Qt::Key_F12);
        // A pointer that was not confined to begin with would make the check for "frees"
        // meaningless, so the confinement by F12 is proved first.
        QCOMPARE(m_env->pointer.pointer.clip.size(), z.Picture1M->contentsRect().size());

        QWidget *w = z.control<QWidget>(control);
        QVERIFY(w);
        // The table mixes real buttons with labels and pictures that act on a click. A button also
        // reports whether the press was accepted.
        if (auto *b = qobject_cast<CommandButton *>(w))
            QVERIFY(b->press());
        else
            QTest::mouseClick(w, Qt::LeftButton);

        // If the launcher had done nothing, this call would create the unit hidden, and the
        // visibility check would fail as it should. A name missing from the table makes at()
        // throw.
        Form *target = units.at(unit)();
        QVERIFY2(target->isVisible(), qPrintable(unit));
        QCOMPARE(m_env->pointer.pointer.clip.isNull(), frees);
        // The count is needed beside the clip: it shows that a launcher that frees the pointer
        // does so once, and that the others do not release it at all.
        QCOMPARE(m_env->pointer.pointer.releases, frees ? 1 : 0);
        if (unit == "BuchAA")
            QVERIFY(form<addresses::BuchAA>().picFilter->visibleFlag());
        QCOMPARE(m_env->end.ends, 0);
    }

    // "Link" opens channel 1's text only when it is one web address, as one argument of
    // the shell's opener; anything else opens nothing and says nothing.
    void link_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened"); // "" nothing
        QTest::newRow("web address") << "http://www.beispiel.de/seite?a=1" << "http://www.beispiel.de/seite?a=1";
        QTest::newRow("https with blanks and line end around") << "  https://x.de/a \r\n" << "https://x.de/a";
        QTest::newRow("www") << "www.beispiel.de" << "http://www.beispiel.de";
        // The scheme is recognised in capitals too, and the text is passed on as written, not
        // turned into small letters.
        QTest::newRow("WWW and HTTP in capitals") << "HTTP://X.DE" << "HTTP://X.DE";
        QTest::newRow("local path") << "/bin/sh" << "";
        QTest::newRow("file URL") << "file:///etc/passwd" << "";
        QTest::newRow("Windows program") << "C:\\Windows\\system32\\cmd.exe" << "";
        QTest::newRow("own program") << "talvek.exe" << "";
        QTest::newRow("plain text") << "Hallo, wie geht es?" << "";
        // The text as a whole has to be an address. Opening just the part that looks like one
        // would act on a message that merely mentions it; the next row tests the same with two
        // lines.
        QTest::newRow("address and more text") << "http://x.de und mehr" << "";
        QTest::newRow("two lines") << "http://x.de\r\nhttp://y.de" << "";
        QTest::newRow("script") << "javascript:alert(1)" << "";
        QTest::newRow("mail") << "mailto:a@b.de" << "";
        QTest::newRow("markup") << "<a href=\"http://x.de\">x</a>" << "";
        QTest::newRow("scheme only") << "http://" << "";
        QTest::newRow("control character inside") << QString("http://x.de/a") + QChar(1) + "b" << "";
        // U+202E makes the text after it display from right to left, so "fdp.exe" would read as
        // "exe.pdf". An address that looks different from what it is must be refused.
        QTest::newRow("direction override inside") << QString("http://x.de/") + QChar(0x202E) + "fdp.exe" << "";
        QTest::newRow("empty") << "" << "";
        // The address part has 12 characters, and 12 + 49988 makes 50000. The form is that of a
        // web address, so it is the length alone that this row adds.
        QTest::newRow("50000 characters") << "http://x.de/" + QString(49988, 'a') << "";
    }
    void link()
    {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        // The window is not shown: press() works on a hidden unit as well, and the test needs
        // neither focus nor mouse.
        vergleich &z = unit();
        z.Text1->setText(text);
        z.link2oe->press();
        const auto &calls = m_env->shellOpen.shell.calls;
        if (opened.isEmpty()) {
            QVERIFY(calls.isEmpty());
        } else {
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls.first().target, opened);
            QCOMPARE(calls.first().parent.data(), static_cast<QWidget *>(&z));
            // the real shell gives it to the opener as it is, as one argument
            const desktop::OpenCommand c = desktop::openCommandFor(opened);
            // A list with exactly one element means that the address is not cut at blanks or other
            // signs and cannot turn into further arguments.
            QCOMPARE(c.arguments, QStringList{opened});
        }
        // Refusing is silent: a message box here would let a received text interrupt the user.
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());
    }

    // Even handed to the shell directly, a program that is not one of the suite's is neither
    // started nor opened.
    void shellOpensNoForeignProgram()
    {
        // An empty program means that there is nothing to start. This is a second barrier behind
        // the check in "Link" and holds for other callers of the shell too.
        QCOMPARE(desktop::openCommandFor(QStringLiteral("/bin/sh")).program, QString());
        QCOMPARE(desktop::openCommandFor(QStringLiteral("file:///bin/sh")).program, QString());
    }

    // The speaker panel covers the left launchers until "ZU"; its page buttons load the
    // pages; "Ton -Stop" stops the panel's page, F3 only the program's.
    void speakerPanel()
    {
        vergleich &z = shownUnit();
        z.Frem2->press();
        QVERIFY(z.Frame1->isVisible() && z.Frem1->isVisible() && z.eigen->isVisible() && z.GastHTML->isVisible());
        QVERIFY(z.Frem2->isHidden());
        QCOMPARE(z.Browser->pageName().toLower(), QStringLiteral("blank.htm"));
        const test::PointerReach reach = test::pointerReach(&z);
        QStringList covered = reach.covered;
        covered.sort();
        // The panel reaches from 2400 down to 4815 and the five launchers of this column from 2490
        // to 4710, at the same left edge and width, so they lie fully beneath it. The list was
        // sorted first, with capitals before small letters, which puts "V" ahead of "auswahl1".
        QCOMPARE(covered, (QStringList{"Browser2 under QWidget of Frame1", "Gast1L under QWidget of Frame1",
                                       "V under QWidget of Frame1", "auswahl1 under QWidget of Frame1",
                                       "buch under QWidget of Frame1"}));
        z.GastHTML->press();
        QCOMPARE(z.Browser->pageName(), QStringLiteral("Blank1.htm"));
        z.eigen->press();
        QCOMPARE(z.Browser->pageName().toLower(), QStringLiteral("blank.htm"));
        z.Frem1->press();
        QVERIFY(z.Frame1->isHidden() && z.Frem1->isHidden() && z.eigen->isHidden() && z.GastHTML->isHidden());
        QVERIFY(z.Frem2->isVisible());
        // After "ZU" no control may be left under another one, or a launcher would be visible and
        // yet not answer the mouse.
        QVERIFY(test::pointerReach(&z).covered.isEmpty());

        QTest::keyClick(z.zeitalle, Qt::Key_F3);
        QCOMPARE(hubClicks, QStringList{"stop"});
        QVERIFY(vergleichClicks.isEmpty());
        QTest::mouseClick(z.Picture1, Qt::LeftButton);
        QCOMPARE(vergleichClicks, QStringList{"stop"});
        // The hub's list still holds the single entry from F3, so the second stop did not reach
        // the hub's page as well.
        QCOMPARE(hubClicks, QStringList{"stop"});
        // The list covers the whole test: opening and closing the panel, changing pages and both
        // stops add up to this single cue.
        QCOMPARE(cues(), QStringList{"Leer"});
    }

    // The keys of the window; the hub's others (F4, F5, F9, F11) do nothing here.
    void keys()
    {
        vergleich &z = shownUnit();
        QGuiApplication::clipboard()->setText(QStringLiteral("Aus der Zwischenablage"));
        // The number of loaded forms also catches a unit that the named checks below do not think
        // of, even if it was created without being shown.
        const int formsBefore = loadedForms().size();
        for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F8, Qt::Key_F9, Qt::Key_F11})
            QTest::keyClick(z.zeitalle, key);
        QCOMPARE(loadedForms().size(), formsBefore);
        QVERIFY(!isLoaded<browser::Lupe>() && !isLoaded<shell::homeoeffnen>() && !isLoaded<browser::Zwischablage>());

        QTest::keyClick(z.zeitalle, Qt::Key_F1);
        QVERIFY(form<shell::hilfe1>().isVisible());
        QTest::keyClick(z.zeitalle, Qt::Key_F7);
        QVERIFY(isLoaded<browser::Browser1B>());
        QVERIFY(!form<browser::Browser1B>().isVisible()); // created hidden, stays hidden
        QCOMPARE(form<browser::Browser1B>().TextC->text(), QStringLiteral("Aus der Zwischenablage"));
        // F12 confines with Shift held down just as it does without, which the launchers test
        // uses.
        QTest::keyClick(z.zeitalle, Qt::Key_F12, Qt::ShiftModifier);
        QCOMPARE(m_env->pointer.pointer.confines.size(), 1);
        QCOMPARE(m_env->pointer.pointer.clip.size(), z.Picture1M->contentsRect().size());
        QTest::keyClick(z.zeitalle, Qt::Key_F10);
        QVERIFY(m_env->pointer.pointer.clip.isNull());
        // The keys before this one may have clicked the hub's page too, so the list is emptied to
        // show what F2 does by itself.
        hubClicks.clear();
        QTest::keyClick(z.zeitalle, Qt::Key_F2);
        QCOMPARE(hubClicks, QStringList{"Hilfe"});
        QCOMPARE(m_env->end.ends, 0);
    }

    // Hiding keeps the channels polling; the window comes back unchanged. Minimise, drag,
    // the narrower width and the focus marks of the controls right of the window.
    void hideMinimiseDragWidth()
    {
        vergleich &z = shownUnit();
        z.Combo1->setText(QStringLiteral("soz/suche/arbeit"));
        z.start1->press();
        m_env->sound.player.played.clear();
        QTest::mouseClick(z.LabelVersteck, Qt::LeftButton);
        QVERIFY(!z.isVisible());
        QVERIFY(isLoaded<vergleich>());
        // Both are asked, the channel's own state and the timer that drives it: a channel that
        // counts as running while its timer stands still would receive nothing.
        QVERIFY(z.channel1->isRunning() && z.Timer1->isEnabled());
        QCOMPARE(cues(), QStringList{"verstecken1"});
        z.show();
        // The window lost its activation by hiding. Without activating it again, the setFocus
        // calls below would cause no focus events and the marks would not change.
        QApplication::setActiveWindow(&z);
        QVERIFY(QTest::qWaitForWindowActive(&z));
        QVERIFY(z.channel1->isRunning());

        // Each setFocus from here on tests two things: the mark on the control that gains the
        // focus, and the return of the old colours on the one that loses it. The order of the
        // steps therefore matters, and a step left out breaks the check after it.
        z.Command11->setFocus();
        QCOMPARE(foreColor(z.LabelVersteck), colors::Red);
        QCOMPARE(cues().last(), QStringLiteral("Fensterverstecken"));
        QCOMPARE(backColor(z.Command11), colors::LightYellow);
        z.schliessen->setFocus();
        QCOMPARE(foreColor(z.LabelVersteck), colors::White);
        QCOMPARE(foreColor(z.LabelEND), colors::LightYellow);
        QCOMPARE(backColor(z.Command11), bgr(0x0080FF80));
        z.foto->setFocus();
        QCOMPARE(foreColor(z.LabelEND), colors::White);
        QCOMPARE(foreColor(z.LabelFoto), colors::LightYellow);
        z.V->setFocus();
        // Unlike the two labels before, which go back to white, this one has a colour of its own
        // to return to.
        QCOMPARE(foreColor(z.LabelFoto), bgr(0x00FFFF00));
        QCOMPARE(backColor(z.V), colors::LightYellow);
        z.Gast1L->setFocus();
        QCOMPARE(backColor(z.V), bgr(0x00C0E0FF));

        // A press alone and not a click, because the move begins while the button is held down.
        // The recorder notes that the window system was asked to move this window; the right
        // button afterwards must leave the count at 1.
        QTest::mousePress(z.Picture10, Qt::LeftButton, {}, QPoint(40, 5));
        QCOMPARE(m_env->windowOps.ops.moves.size(), 1);
        QCOMPARE(m_env->windowOps.ops.moves.first().data(), static_cast<QWidget *>(&z));
        QTest::mouseRelease(z.Picture10, Qt::LeftButton, {}, QPoint(40, 5));
        QTest::mousePress(z.Picture10, Qt::RightButton, {}, QPoint(40, 5));
        QCOMPARE(m_env->windowOps.ops.moves.size(), 1);

        z.Textoeffne->press();
        // Narrower than the loaded width of 8415 by 55 twips, with the height kept at 5805.
        QCOMPARE(z.width(), twips(8360));
        QCOMPARE(z.height(), twips(5805));
        QCOMPARE(cues().last(), QStringLiteral("mini"));

        QTest::mouseClick(z.Picture27, Qt::LeftButton);
        QVERIFY(z.isMinimized() || z.windowState().testFlag(Qt::WindowMinimized));
        QVERIFY(z.channel1->isRunning());
    }

    // "Lese 1+2" hands the focus to "Sende-Einheit:" and shows the arrow beside "Stop 1+2".
    void readBothHandsFocusToSendLauncher()
    {
        vergleich &z = shownUnit();
        // Fixes the starting point: the focus is not on the send launcher yet, so finding it there
        // later is the work of "Lese 1+2".
        QCOMPARE(z.focusWidget(), static_cast<QWidget *>(z.zeitalle)); // the first tab stop, below the window
        z.Combo1->setText(QStringLiteral("soz/a"));
        z.ComboG->setText(QStringLiteral("soz/b"));
        QTest::mouseClick(z.Labellese12, Qt::LeftButton);
        QVERIFY(z.Gast1L->hasFocus());
        QCOMPARE(backColor(z.Gast1L), colors::LightYellow);
        QVERIFY(z.Picture26->isVisible());
        QTest::mouseClick(z.LabelStop, Qt::LeftButton);
        QVERIFY(z.Picture26->isHidden());
    }

    // Help sentences, the window background's "zz", and the hover arrows.
    void helpAndHover()
    {
        vergleich &z = shownUnit();
        // The sentences are compared character by character, so leading and doubled blanks and the
        // spelling as it stands are part of the expectation. The last row has a second use after
        // the loop and must stay last.
        const QList<std::pair<QWidget *, QString>> table{
            {z.Picture10, "Mit gedrückter linkem-Maus kann das Fenster verschoben werden !"},
            {z.Picture1, "Ton -Stop."},
            {z.link2oe, "Empfangene Internet-Adresse öffnen mit Standart Browser von Kanal 1.!"},
            {z.V, "Aufnahme-Einheit über Kanal 3 und 4 mit Aufzeichnungs möglichkeit:"},
            {z.Gast1L, "Sende-Einheit."},
            {z.Browser2, "Internet-Web-Browser."},
            {z.buch, "Sprechendes Translator-Wörterbuch  deutsch-englisch! "},
            {z.auswahl1, "Empfangs-Einheit."},
            {z.mitmausschreiben,
             "Maus-Tastatur: Der Text kann über die Klickbutton mit der Maus eingegeben werden . Der Eingegeben Text "
             "kann dann an ein Fenster ihrer Wahl übertragen werden z.B. an die [Sende-Einheit] in das [Adressenfeld]."},
            {z.morsen1,
             "Morsen und sprechen: Hier können Sie durch morsen sprechen, oder einen Brief verfassen und ausdrucken! "
             "Wie auch mit andere Menschen über das Internet in Kommunikation treten, so wie den Webbrowser steuern!"},
            {z.zwischen1, " Zwischenablage überwachen: Liest den Inhalt der Zwischenablage!"},
            {z.uebersetzer1, "  Sprechendes sende Translator Wörterbuch: Sie haben die Möglichkeit Ihren übersetzten "
                             "Text als Gast, User 1 oder User 2 zu verschicken! "},
            {z.uebersetzer2,
             "  Text-Übersetzer: Ein ganzen Text übersetzen und anschließend automatisch vorlesen lassen!"},
            {z.lupe1, "Bildschirmlupe öffnen."},
            {z.buchZ, "Adress-Buch."},
            {z.Frem2, "Sprecher mit Animiertem Mund öffnen !"},
            {z.HI, "Hilfefenster öffnen."},
            {z.Label4, "Mit F1. Hilfefenster öffnen."},
            {z.Label2Z, "Sie befinden sich in der Zentrale!"},
            {z.Command11, "Das Fenster verstecken."},
            {z.LabelVersteck, "Fenster verstecken:Wieder öffnen :  Siehe Symbol am rechten, unteren Bildschirmrand !"},
            {z.beende3, "Schließe Fenster."},
            {z.Label3, "Schließe Fenster."},
            {z.LabelEND, "Programm beenden."},
            {z.schliessen, "Programm beenden."},
            {z.textF1, "Textfenster von Kanal 1."},
            {z.textF2, "Textfenster von Kanal 2."},
            {z.aktualB1, "Internet-Foto-Laden."},
            {z.auf, "Gemachtes Gast Bild-holen."},
            {z.bild, "Foto holen von eigenem Computer."},
            {z.bild2, "Foto holen von eigenem Computer."},
            {z.BildLoesch1, "Gast-Foto Anzeigefeld schließen ."},
            {z.BildLoesch2, "Bildschirmfoto Ansicht schließen."},
            {z.BildLoesch3, " Internet-Foto Anzeigefeld schließen ."},
            {z.LADE1, "Gemachtes Bildschirmfoto anschauen."},
            {z.LabelFoto, "Bildschirmfoto-Apparat öffnen."},
            {z.foto, "Bildschirmfoto - Apparat öffnen."},
            {z.LabelFF, "Setze Focus auf Foto Adressenfeld."},
            {z.Label1, "Setze Focus auf Foto Adressenfeld."},
            {z.Picture5, "Anzeigefeld für das gemachte Bildschirmfoto."},
            {z.Picture6, "Anzeigefeld für das gemachte Gast-Bildschirmfoto."},
            {z.Picture9, "Anzeigefeld für das über das Internet empfangene Gast-Foto."},
            {z.Picture27, "Das Fenster minimieren und  auf den Desktop links unten ablegen!"},
        };
        for (const auto &[w, sentence] : table) {
            over(w);
            QVERIFY2(help() == sentence, qPrintable(w->objectName() + ": " + help()));
        }
        QCOMPARE(form<shell::Form3>().Label1->caption(), table.last().second); // Picture27 also into the hub
        // A control without a sentence clears the help text. Leaving the previous one standing
        // would describe the wrong control.
        over(z.Picture12);
        QCOMPARE(help(), QString());
        over(&z);
        QCOMPARE(help(), QStringLiteral("zz"));
        // on focus as well
        for (CommandButton *b : {z.buchZ, z.textF2, z.LADE1, z.link2oe}) {
            b->setFocus();
            // A sentence already shown by an earlier control would not do here, as each of these
            // buttons is compared with its own help text, now reached by keyboard focus instead of
            // the mouse.
            QCOMPARE(help(), Control::of(b)->help());
        }
        // Label2Z speaks its sentence
        hubClicks.clear();
        QTest::mouseClick(z.Label2Z, Qt::LeftButton);
        QCOMPARE(help(), QStringLiteral("Sie befinden sich in der Zentrale!"));
        QCOMPARE(hubClicks, QStringList{"Hilfe"});

        // the channel control under the mouse lights its arrow until the background is reached
        const QList<std::tuple<QWidget *, PictureBox *, PictureBox *>> arrows{
            {z.Labellese12, z.Picture18, z.Picture18R}, {z.start1, z.Picture19, z.Picture19R},
            {z.startzeit2, z.Picture20, z.Picture20R}, {z.Command5, z.Picture21, z.Picture21R},
            {z.Command8, z.Picture22, z.Picture22R}, {z.LabelStop, nullptr, z.Picture26}};
        // Each row names the control, its plain arrow and the lit one that takes its place. "Stop
        // 1+2" has no plain arrow, hence the null pointer and the two checks for it.
        for (const auto &[control, plain, high] : arrows) {
            over(control);
            QVERIFY2(high->isVisible(), qPrintable(high->objectName()));
            if (plain)
                QVERIFY(plain->isHidden());
            for (QWidget *background : {(QWidget *)&z, (QWidget *)z.Picture10, (QWidget *)z.Picture11,
                                        (QWidget *)z.Picture17, (QWidget *)z.Picture1M}) {
                // The control is entered again before each background, since the background before
                // has already put the arrow out. Without this, only the first of them would really
                // be tested.
                over(control);
                over(background);
                QVERIFY2(high->isHidden(), qPrintable(background->objectName()));
                if (plain)
                    QVERIFY(plain->isVisible());
            }
        }
        // "Link" red under the mouse, its colour back over Ton -Stop or its strip
        over(z.link2oe);
        QCOMPARE(backColor(z.link2oe), colors::Red);
        over(z.Picture1);
        QCOMPARE(backColor(z.link2oe), bgr(0x000040C0));
        // Lit a second time, because passing over Picture1 has just restored the colour and the
        // strip could not be seen to do anything.
        over(z.link2oe);
        over(z.Picture17);
        QCOMPARE(backColor(z.link2oe), bgr(0x000040C0));
    }

    // The text windows: shown at once, fed 2000 ms later and every 2000 ms with the
    // channel's text; closing one stops its own feed only, and reopening starts it again.
    void textWindowsFeed()
    {
        vergleich &z = unit();
        z.Text1->setText(QStringLiteral("Erste Nachricht"));
        z.Text4->setText(QStringLiteral("Zweiter Kanal"));
        z.textF1->press();
        auto &f3 = form<receive::F3>();
        QVERIFY(f3.isVisible());
        QVERIFY(z.Timer7->isEnabled());
        QCOMPARE(z.Timer7->interval(), 2000);
        // The two feeds run on their own times. Window 1 opens at 0 and window 2 at 1000, so at
        // 1999 neither is fed, at 2000 only the first, at 3000 only the second, and at 4000 the
        // first again with the text changed meanwhile.
        vclock().advance(1000);
        z.textF2->press();
        auto &f4 = form<receive::F4>();
        vclock().advance(999);
        QVERIFY(f3.pageBody() != QStringLiteral("Erste Nachricht"));
        vclock().advance(1);
        QCOMPARE(f3.pageBody(), QStringLiteral("Erste Nachricht"));
        QVERIFY(f4.pageBody() != QStringLiteral("Zweiter Kanal"));
        vclock().advance(1000);
        QCOMPARE(f4.pageBody(), QStringLiteral("Zweiter Kanal"));
        z.Text1->setText(QStringLiteral("Neu auf Kanal 1"));
        vclock().advance(1000);
        QCOMPARE(f3.pageBody(), QStringLiteral("Neu auf Kanal 1"));

        // closing text window 1 stops only its own feed
        f3.Command2->press();
        // Asked with isLoaded and not with form<F3>(), which would create the window again and
        // hide the result. The reference f3 must not be used after this point.
        QVERIFY(!isLoaded<receive::F3>());
        QVERIFY(!z.Timer7->isEnabled());
        QVERIFY(z.Timer8->isEnabled());
        z.Text4->setText(QStringLiteral("Weiter auf Kanal 2"));
        vclock().advance(2000);
        QCOMPARE(f4.pageBody(), QStringLiteral("Weiter auf Kanal 2"));
        QVERIFY(!isLoaded<receive::F3>()); // the feed never creates it again

        // closed by the window system: the same
        f4.close();
        QVERIFY(!z.Timer8->isEnabled());

        // reopening feeds again
        z.textF1->press();
        vclock().advance(2000);
        // A new window, empty of the old one's text: what it shows comes from channel 1 at the
        // next feed. Timer8 stays off, as reopening one window does not wake the feed of the
        // other.
        QCOMPARE(form<receive::F3>().pageBody(), QStringLiteral("Neu auf Kanal 1"));
        QVERIFY(z.Timer7->isEnabled());
        QVERIFY(!z.Timer8->isEnabled());
    }

    // The photo address, "&Foto-laden" (the pane opens, two loads 1000 ms apart), "ZU",
    // Enter in the address, the guest view with its file dialog, the own screen photo.
    void photoViews()
    {
        vergleich &z = shownUnit();
        // The photo's address is built from the message server in the settings, the folder "z",
        // the typed address and "Foto.bmp". The server is read here the same way, so the check
        // does not depend on its port.
        const QString host = net::ServerSettings::load().messageServer();
        z.Text9->setText(QStringLiteral("soz/suche/arbeit"));
        QCOMPARE(z.Text8->text(), host + "/z/soz/suche/arbeit/Foto.bmp");
        QCOMPARE(help(), QStringLiteral("soz/suche/arbeit"));
        // ".." would climb out of the folder "z" on the server. The address then gives an empty
        // URL and not the one built before, which would otherwise still be loaded.
        z.Text9->setText(QStringLiteral("../geheim"));
        QCOMPARE(z.Text8->text(), QString()); // an unsafe address gives no URL
        z.Text9->setText(QStringLiteral("soz/tausch"));

        // The spy is connected before the press, so that a load that finishes quickly is counted
        // too.
        QSignalSpy loads(z.WebBrowser1, &receive::PhotoPane::loaded);
        z.aktualB1->press();
        QVERIFY(z.Frame2->isVisible());
        QVERIFY(z.Picture9->isHidden());
        QCOMPARE(z.WebBrowser1->address(), z.Text8->text());
        // Two kinds of time meet here. The timers follow the virtual clock and move with
        // advance(), while a load ends in real time, so QTRY keeps the event loop running until it
        // does.
        QTRY_COMPARE(loads.count(), 1);
        vclock().advance(999);
        QVERIFY(!z.WebBrowser1->isLoading());
        QCOMPARE(loads.count(), 1);
        vclock().advance(1);
        QTRY_COMPARE(loads.count(), 2); // AKTU, 1000 ms after the first
        QVERIFY(!z.Timer13->isEnabled());
        // Five more seconds bring no third load: the timer fires once per press and does not
        // repeat.
        vclock().advance(5000);
        QTRY_VERIFY(!z.WebBrowser1->isLoading());
        QCOMPARE(loads.count(), 2);

        z.BildLoesch3->press();
        QVERIFY(z.Frame2->isHidden());
        QVERIFY(z.Picture9->isVisible());
        // Enter in the address loads with the pane closed; the key goes no further
        z.Text9->setFocus();
        z.Text9->setText(QStringLiteral("soz/marktplatz"));
        QTest::keyClick(z.Text9, Qt::Key_Return);
        // Enter starts the load at once and leaves the pane as it is, while "&Foto-laden" opens it
        // and loads twice. Hence one more load and no waiting on the clock.
        QCOMPARE(z.WebBrowser1->address(), z.Text8->text());
        QTRY_COMPARE(loads.count(), 3);
        QVERIFY(z.Frame2->isHidden());
        QCOMPARE(z.Text9->text(), QStringLiteral("soz/marktplatz"));
        QCOMPARE(backColor(z.Text9), colors::LightYellow);
        // the labels beside the address put the focus into it
        z.zeitalle->setFocus();
        QCOMPARE(backColor(z.Text9), bgr(0x000080FF));
        QTest::mouseClick(z.LabelFF, Qt::LeftButton);
        QVERIFY(z.Text9->hasFocus());
        // The focus is taken away again, so that the second label has to bring it back itself and
        // does not profit from the click on the first.
        z.zeitalle->setFocus();
        QTest::mouseClick(z.Label1, Qt::LeftButton);
        QVERIFY(z.Text9->hasFocus());

        // the guest photo: Gast.bmp of the program folder
        QVERIFY(writePicture(files::programFile("Gast.bmp"), Qt::red));
        z.auf->press();
        QVERIFY(z.Picture6->isVisible());
        QCOMPARE(z.Picture6->picture().pixelColor(1, 1), QColor(Qt::red));
        QVERIFY(z.bild2->isHidden());
        // a picture picked from disk: the view shows Gast.bmp, a click on it the picked one
        const QString picked = QDir(m_env->outside()).filePath("Urlaub.bmp");
        QVERIFY(writePicture(picked, Qt::blue));
        // The answer has to be in the queue before the press, as the file dialog takes it from
        // there. When "bild2" is pressed later, the queue is empty, and that counts as cancelling.
        m_env->dialogs.d.fileAnswers.enqueue(picked);
        z.bild->press();
        QCOMPARE(m_env->dialogs.d.fileDialogs.size(), 1);
        QCOMPARE(m_env->dialogs.d.fileDialogs.first().title, QStringLiteral("Programm wählen"));
        QCOMPARE(m_env->dialogs.d.fileDialogs.first().filter, QStringLiteral("Foto(*.bmp)|*.bmp"));
        QVERIFY(!m_env->dialogs.d.fileDialogs.first().save);
        QCOMPARE(z.Text7->text(), picked);
        // Still red after picking the blue picture: choosing a file changes the name in Text7, and
        // the view follows when it is clicked.
        QCOMPARE(z.Picture6->picture().pixelColor(1, 1), QColor(Qt::red));
        QVERIFY(z.bild2->visibleFlag());
        QTest::mouseClick(z.Picture6, Qt::LeftButton);
        QCOMPARE(z.Picture6->picture().pixelColor(1, 1), QColor(Qt::blue));
        // cancelled: the name stays
        z.bild2->press();
        QCOMPARE(z.Text7->text(), picked);
        // a file that is no picture leaves the view empty, not with the picture it had
        QVERIFY(test::writeRaw(files::programFile("Gast.bmp"), "kein Bild"));
        z.auf->press();
        QVERIFY(z.Picture6->picture().isNull());
        QVERIFY(z.Picture6->isVisible());
        z.BildLoesch1->press();
        QVERIFY(z.Picture6->isHidden() && z.bild2->isHidden());
        QVERIFY(z.Picture6->picture().isNull());
        // a big picture is made smaller to fit the view
        QVERIFY(writePicture(files::programFile("Gast.bmp"), Qt::green, QSize(2000, 1500)));
        z.auf->press();
        // The picture of 2000 by 1500 is larger than the view both ways, so width and height are
        // both held to the view's size.
        const QSize view = z.Picture6->size();
        QVERIFY(z.Picture6->picture().width() <= view.width() && z.Picture6->picture().height() <= view.height());

        // the own screen photo
        QVERIFY(writePicture(files::programFile("Foto.bmp"), Qt::yellow));
        z.LADE1->press();
        QCOMPARE(z.Picture5->picture().pixelColor(1, 1), QColor(Qt::yellow));
        z.BildLoesch2->press();
        QVERIFY(z.Picture5->picture().isNull());
        // "ZU" works differently on the two views: here the picture goes and the field stays, so a
        // click on it can load the photo again, while the guest view above is hidden as well.
        QVERIFY(z.Picture5->isVisible());
        QTest::mouseClick(z.Picture5, Qt::LeftButton);
        QCOMPARE(z.Picture5->picture().pixelColor(1, 1), QColor(Qt::yellow));
        // With the file gone, loading has to end in an empty view and without a message box, not
        // with the yellow picture of the load before.
        QVERIFY(QFile::remove(files::programFile("Foto.bmp")));
        z.LADE1->press();
        QVERIFY(z.Picture5->picture().isNull());
        QVERIFY(m_env->dialogs.d.boxes.isEmpty());
    }

    // "&Foto-laden" fetches the photo twice, 1000 ms apart, from the real server; an
    // address without a photo leaves the pane empty.
    void photoFetchesAtTheServer()
    {
        needServer();
        const QString address = server.freshAddress("test-zentrale", "foto");
        QVERIFY(server.put("z/" + address + "/Foto.bmp", bmpBytes(Qt::magenta)));
        // The relay stands between the program and the server and keeps the bytes the program
        // sends, which makes the requests countable. The changed settings are saved before the
        // central unit is created, and cleanup puts the server's own back.
        test::TcpRelay relay(server.settings.httpPort);
        net::ServerSettings viaRelay = server.settings;
        viaRelay.httpPort = relay.port();
        QVERIFY(viaRelay.save(net::settingsFilePath()));
        // The blank after GET belongs to the request line, so an address containing these letters
        // does not count. The cast gives QCOMPARE two values of the same type.
        const auto gets = [&relay] { return int(relay.clientBytes().count("GET ")); };

        vergleich &z = unit();
        z.Text9->setText(address);
        z.aktualB1->press();
        QTRY_COMPARE(gets(), 1);
        // The first load must be over before the clock moves on; otherwise the loading state
        // checked at 999 ms could still belong to it.
        QTRY_VERIFY(!z.WebBrowser1->isLoading());
        QVERIFY(!z.WebBrowser1->image().isNull());
        vclock().advance(999);
        QVERIFY(!z.WebBrowser1->isLoading());
        QCOMPARE(gets(), 1);
        vclock().advance(1);
        QTRY_COMPARE(gets(), 2);
        QTRY_VERIFY(!z.WebBrowser1->isLoading());
        vclock().advance(5000);
        QVERIFY(!z.WebBrowser1->isLoading());
        QCOMPARE(gets(), 2);
        QVERIFY(relay.clientBytes().contains("/Foto.bmp"));

        // no photo at this address: empty, not the photo before
        z.Text9->setText(address + "/leer");
        // This button loads once, with no second load to follow, so the count goes from 2 to 3.
        z.AKTU->press();
        QTRY_VERIFY(!z.WebBrowser1->isLoading());
        QCOMPARE(gets(), 3);
        QVERIFY(z.WebBrowser1->image().isNull());
    }

    // Texts that a sender may send to do harm: received on channel 1, shown in the text
    // window, handed to "Link": nothing crashes, nothing is opened, nothing lands outside
    // the program folder.
    void harmfulTexts_data()
    {
        // Raw bytes and not a QString, because some rows hold bytes that are no valid text in
        // UTF-8, such as 0xff and 0xfe.
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("mark"); // a part of what channel 1 shows
        // The mark is the script's own source: finding it in channel 1 shows that the markup
        // arrived as plain text.
        QTest::newRow("markup and script")
            << QByteArray("<html><body onload=\"x()\"><script>alert('Marke')</script><b>fett</b>"
                          "<img src=\"file:///etc/passwd\"><a href=\"file:///bin/sh\">Marke</a></body></html>\r\n")
            << "alert('Marke')";
        QTest::newRow("file address") << QByteArray("file:///bin/sh\r\n") << "file:///bin/sh";
        // If this text were ever run as a command, it would leave the file that is looked for at
        // the end of the test.
        QTest::newRow("local program") << QByteArray("/bin/sh -c 'touch /tmp/talvek-pwned'\r\n") << "/bin/sh";
        // Holds low control codes, a terminal colour sequence and bytes that never occur in UTF-8.
        // The readable word before them must still arrive.
        QTest::newRow("control characters")
            << QByteArray("Marke\x01\x02\x1b[31m\x7f\x08\x0c \xff\xfe\r\n") << "Marke";
        QTest::newRow("50000 characters") << QByteArray("Marke") + QByteArray(49995, 'x') << "Marke";
        // 16 characters of address and 49984 more make 50000. It begins like a web address, but
        // "Link" must refuse it for its length, so this row too expects no call to the shell.
        QTest::newRow("web address of 50000 characters")
            << QByteArray("http://Marke.de/") + QByteArray(49984, 'a') << "http://Marke.de/";
    }
    void harmfulTexts()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, mark);
        needServer();
        const QString address = server.freshAddress("test-zentrale", "harm");
        QVERIFY(server.put("z/" + address + "/Gast.txt", message));
        // The program folder is left out because the program may write there. Whatever else
        // appears, changes or vanishes while the text is handled makes the comparison at the end
        // fail.
        const QStringList outsideBefore = snapshot(m_env->outside(), m_env->folder());

        vergleich &z = shownUnit();
        z.Combo1->setText(address);
        z.start1->press();
        z.textF1->press();
        vclock().advance(3000);
        QTRY_VERIFY(z.Text1->text().contains(mark));
        // 2000 ms is the feed's interval, so the received text has reached the text window's page
        // by then.
        vclock().advance(2000);
        QVERIFY(!form<receive::F3>().pageBody().isEmpty());
        z.link2oe->press();
        z.Text9->setText(z.Text1->text()); // another unit may copy it on as an address
        z.aktualB1->press();
        // Long enough for the second photo load, due 1000 ms after the press, so that nothing is
        // still to come when the results are checked.
        vclock().advance(6000);
        QTRY_VERIFY(!z.WebBrowser1->isLoading());
        z.Command5->press();
        QVERIFY(m_env->shellOpen.shell.calls.isEmpty());
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/talvek-pwned")));
        QCOMPARE(snapshot(m_env->outside(), m_env->folder()), outsideBefore);
        QCOMPARE(m_env->end.ends, 0);
    }
};

// Supplies main() with the application object and runs the private slots of the class. The moc
// file is included below because a class with Q_OBJECT that is defined in a source file needs its
// generated code in the same file.
QTEST_MAIN(TestZentrale)
#include "test_zentrale.moc"
