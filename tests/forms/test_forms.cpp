#include "clock/TestClock.h"
#include "forms/Captions.h"
#include "forms/Form.h"
#include "forms/Look.h"
#include "forms/Printer.h"
#include "forms/Region.h"
#include "forms/TestDialogs.h"
#include "forms/TestPrinter.h"
#include "tests/support/PdfText.h"
#include "tests/support/WhenModal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QPainter>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QtTest>
#include <stdexcept>

using namespace talvek;
using namespace talvek::forms;

namespace {

// A window like the suite's: visible controls, hidden helpers below and right of the
// visible area, a timer, a load and an unload step.
class Win : public Form {
public:
    static inline int loads = 0;
    static inline int unloadSteps = 0;
    static inline bool refuse = false;

    Win()
    {
        setCaption("Test:");
        setPlace({0, 0, 3000, 1500}); // 200 x 100 px
        Text1 = addTextBox("Text1", "", {120, 120, 1500, 300}, {.tab = 0, .help = "Text eingeben."});
        rechts = addButton("rechts", "&Rechts", {6000, 120, 900, 300}, {.tab = 1});     // right of the window
        schliessen = addButton("schließen", "&ENDE", {120, 4500, 1215, 375}, {.tab = 2}); // below it
        leise = addButton("leise", "leise", {1800, 120, 900, 300}, {.tab = 3, .tabStop = false});
        pla = addButton("pla", "pla", {0, 9000, 300, 300}, {.visible = false});
        Timer2 = addTimer("Timer2", 100, true);
        on(Timer2, &talvek::Timer::timeout, [this] { ++ticks; });
        on(pla, &CommandButton::Click, [this] { ++plaClicks; });
        on(schliessen, &CommandButton::Click, [this] { ++endeClicks; });
    }

    TextBox *Text1;
    CommandButton *rechts, *schliessen, *leise, *pla;
    talvek::Timer *Timer2;
    int ticks = 0, plaClicks = 0, endeClicks = 0;
    QString state;

protected:
    void load() override
    {
        ++loads;
        state = "geladen";
    }
    bool queryUnload(UnloadReason) override { return !refuse; }
    void unloadStep() override { ++unloadSteps; }
};

// A window whose load step fails half-way.
class Broken : public Form {
public:
    bool before = false, after = false;

protected:
    void load() override
    {
        before = true;
        step([] { throw std::runtime_error("Datei fehlt"); });
        after = true;
        throw std::runtime_error("nochmal");
    }
};

// A window with key preview that records what it sees.
class KeyWin : public Form {
public:
    KeyWin()
    {
        setKeyPreview(true);
        setPlace({0, 0, 3000, 1500});
        Text1 = addTextBox("Text1", "", {120, 120, 1500, 300}, {.tab = 0});
        on(Text1, &TextBox::KeyDown, [this](KeyArgs &k) { seen << "Text1:" + QString::number(k.key, 16); });
    }
    TextBox *Text1;
    QStringList seen;
    QList<int> swallow;

protected:
    void keyDown(KeyArgs &k) override
    {
        seen << "Form:" + QString::number(k.key, 16);
        if (swallow.contains(k.key))
            k.swallow = true;
    }
};

// A window with a menu bar: a control made before the menus, the menus, a control after.
class MenuWin : public Form {
public:
    MenuWin()
    {
        setPlace({0, 0, 3000, 1500});
        vorher = addButton("vorher", "Vorher", {120, 120, 900, 300});
        ausdrucken = addMenu("ausdrucken", "Aus&drucken");
        datei = addMenu("datei", "&Datei");
        oeffnen = datei->addItem("oeffnen", "Ö&ffnen");
        datei->addSeparator();
        beenden = datei->addItem("beenden", "B&eenden");
        nachher = addLabel("nachher", "Nachher", {120, 600, 900, 300});
        on(ausdrucken, &MenuItem::Click, [this] { clicks << "ausdrucken"; });
        on(datei, &MenuItem::Click, [this] { clicks << "datei"; });
        on(oeffnen, &MenuItem::Click, [this] { clicks << "oeffnen"; });
        on(beenden, &MenuItem::Click, [this] { throw std::runtime_error("Datei fehlt"); });
    }
    CommandButton *vorher;
    Label *nachher;
    MenuItem *ausdrucken, *datei, *oeffnen, *beenden;
    QStringList clicks;
    QList<QSize> resizes; // the client area's size at each resize step

protected:
    void resized() override { resizes << clientArea()->size(); }
};

void activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // No print server: the real printer must find none (CUPS reads this before its
        // first question).
        qputenv("CUPS_SERVER", QDir::temp().filePath("talvek-no-print-server.sock").toUtf8());
    }

    // The windows' fonts are the ones made to the designed metrics, registered at the first
    // window: Tahoma regular and bold, MS Sans Serif (also by its newer name).
    void windowFontsAreTheDesignedOnes()
    {
        if (!QFile::exists(windowFontFolder() + QStringLiteral("/tahoma.ttf")))
            QSKIP("fonts-wine is not installed (tools/debian-packages.txt)");
        form<Win>(); // the first window registers them
        QVERIFY(registerWindowFonts().contains(QStringLiteral("Tahoma")));
        QVERIFY(registerWindowFonts().contains(QStringLiteral("MS Sans Serif")));
        const struct {
            const char *family;
            bool bold;
            const char *resolved;
        } cases[] = {{"Tahoma", false, "Tahoma"}, {"Tahoma", true, "Tahoma"},
                     {"MS Sans Serif", false, "MS Sans Serif"}, {"Microsoft Sans Serif", false, "MS Sans Serif"}};
        for (const auto &c : cases) {
            const QFontInfo info(windowFont(QString::fromLatin1(c.family), 8.25, c.bold));
            QVERIFY2(info.family() == QString::fromLatin1(c.resolved), c.family);
            QCOMPARE(info.bold(), c.bold);
        }
        // the bold face is the bold file, not the regular one made heavier: wider
        QVERIFY(QFontMetrics(windowFont("Tahoma", 8.25, true)).horizontalAdvance("Desktopicons verstecken")
                > QFontMetrics(windowFont("Tahoma", 8.25, false)).horizontalAdvance("Desktopicons verstecken"));
        destroyAllForms();
    }

    // A "/" (or "\") in Tahoma text stands as close to the letter after it as letters stand
    // to each other, bold or not, at the windows' sizes: "soz/suche" never reads
    // "soz/ suche". Measured on the drawn text: the widest run of blank pixel columns
    // between inked ones.
    void slashStandsAsCloseAsLetters()
    {
        if (!QFile::exists(windowFontFolder() + QStringLiteral("/tahomabd.ttf")))
            QSKIP("fonts-wine is not installed (tools/debian-packages.txt)");
        QVERIFY(registerWindowFonts().contains(QStringLiteral("Tahoma")));
        const auto widestGap = [](const QFont &font, const QString &text) {
            QImage img(QFontMetrics(font).horizontalAdvance(text) + 20, QFontMetrics(font).height() + 10,
                       QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(10, QFontMetrics(font).ascent() + 5, text);
            p.end();
            int widest = 0, run = 0;
            bool inked = false;
            for (int x = 0; x < img.width(); ++x) {
                bool ink = false;
                for (int y = 0; y < img.height() && !ink; ++y)
                    ink = qGray(img.pixel(x, y)) < 160;
                if (ink) {
                    if (inked)
                        widest = qMax(widest, run);
                    inked = true;
                    run = 0;
                } else {
                    ++run;
                }
            }
            return widest;
        };
        QStringList far;
        for (const bool bold : {false, true})
            for (const qreal points : {8.25, 9.0, 9.75, 12.0, 14.25, 18.0}) {
                const QFont font = windowFont(QStringLiteral("Tahoma"), points, bold);
                const int letters = widestGap(font, QStringLiteral("sozsuchearbeit"));
                for (const QString &text : {QStringLiteral("soz/suche/arbeit"), QStringLiteral("soz\\suche\\arbeit")}) {
                    const int gap = widestGap(font, text);
                    if (gap > letters + 1)
                        far << QStringLiteral("%1 %2 %3: %4 px (letters %5 px)")
                                   .arg(text, QString::number(points), bold ? QStringLiteral("bold") : QString())
                                   .arg(gap)
                                   .arg(letters);
                }
            }
        QVERIFY2(far.isEmpty(), qPrintable(far.join(QStringLiteral("; "))));
    }

    void init()
    {
        Win::loads = Win::unloadSteps = 0;
        Win::refuse = false;
        clockGuard = std::make_unique<TestClockGuard>();
    }
    void cleanup()
    {
        destroyAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clockGuard.reset();
    }

    void createdOnFirstTouchWithoutShowing()
    {
        QVERIFY(!isLoaded<Win>());
        Win &w = form<Win>();
        QVERIFY(isLoaded<Win>());
        QCOMPARE(Win::loads, 1);
        QVERIFY(!w.isVisible());
        QCOMPARE(&form<Win>(), &w); // a later touch finds the same window
        QCOMPARE(Win::loads, 1);
        QCOMPARE(w.control<CommandButton>("schließen"), w.schliessen);
        QCOMPARE(w.control<talvek::Timer>("Timer2"), w.Timer2);
        QCOMPARE(w.schliessen->help(), QString());
        QCOMPARE(w.Text1->help(), QString("Text eingeben."));
        QCOMPARE(w.Text1->accessibleDescription(), QString("Text eingeben."));
        QCOMPARE(w.schliessen->geometry(), QRect(8, 300, 81, 25));
        QCOMPARE(loadedForms(), QList<Form *>{&w});
    }

    void unloadStopsTimersAndNextTouchCreatesAfresh()
    {
        Win &w = form<Win>();
        clockGuard->clock.advance(100);
        QCOMPARE(w.ticks, 1);
        w.state = "geändert";
        QPointer<Win> old = &w;
        talvek::Timer *oldTimer = w.Timer2;

        QVERIFY(unload<Win>());
        QVERIFY(!isLoaded<Win>());
        QCOMPARE(Win::unloadSteps, 1);
        QVERIFY(old); // deleted later, but its timer is stopped at once
        QVERIFY(!clockGuard->clock.isArmed(oldTimer));
        clockGuard->clock.advance(1000);
        QCOMPARE(old->ticks, 1);
        QVERIFY(unload<Win>()); // not loaded: left alone
        QCOMPARE(Win::unloadSteps, 1);

        clockGuard->clock.yieldEvents();
        QVERIFY(!old);
        Win &fresh = form<Win>();
        QCOMPARE(Win::loads, 2);
        QCOMPARE(fresh.state, QString("geladen"));
        QCOMPARE(fresh.ticks, 0);
        clockGuard->clock.advance(100);
        QCOMPARE(fresh.ticks, 1);
    }

    void unloadFromItsOwnHandlerIsSafe()
    {
        Win &w = form<Win>();
        QPointer<Win> p = &w;
        QObject::connect(w.pla, &CommandButton::Click, &w, [&w] {
            w.unload();
            w.state = "nach dem Entladen"; // the object still exists until the handler is done
        });
        QVERIFY(w.pla->press());
        QVERIFY(!isLoaded<Win>());
        QVERIFY(p);
        clockGuard->clock.yieldEvents();
        QVERIFY(!p);
    }

    void queryUnloadMayRefuseAndCloseUnloads()
    {
        Win &w = form<Win>();
        w.show();
        Win::refuse = true;
        QVERIFY(!w.unload());
        QVERIFY(!w.close());
        QVERIFY(isLoaded<Win>());
        QVERIFY(w.isVisible());
        QCOMPARE(Win::unloadSteps, 0);

        Win::refuse = false;
        QVERIFY(w.close());
        QVERIFY(!isLoaded<Win>());
        QCOMPARE(Win::unloadSteps, 1);
        QCOMPARE(Win::loads, 1);
    }

    void pressingRunsClickAtOnceAlsoHiddenOrOutside()
    {
        Win &w = form<Win>();
        w.show();
        QVERIFY(w.pla->isHidden());
        QVERIFY(w.pla->press());
        QCOMPARE(w.plaClicks, 1);
        QVERIFY(!w.rect().intersects(w.schliessen->geometry()));
        QVERIFY(w.schliessen->press());
        QCOMPARE(w.endeClicks, 1);
        w.pla->setEnabled(false);
        QVERIFY(!w.pla->press());
        QCOMPARE(w.plaClicks, 1);
    }

    void failingStepsNeverLeaveAHandler()
    {
        Broken &b = form<Broken>(); // load throws: the window exists all the same
        QVERIFY(isLoaded<Broken>());
        QVERIFY(b.before);
        QVERIFY(b.after); // the failing step was skipped, the step after it ran

        Win &w = form<Win>();
        int after = 0;
        // A raw connection that throws, then one more: the control's dispatch stays safe.
        QObject::connect(w.pla, &CommandButton::Click, [] { throw std::runtime_error("x"); });
        w.on(w.rechts, &CommandButton::Click, [&] {
            ++after;
            throw std::logic_error("y");
        });
        // A handler that takes only the first argument of a signal.
        Qt::MouseButtons seenButtons;
        w.on(w.rechts, &CommandButton::MouseMove, [&](Qt::MouseButtons b) {
            seenButtons = b;
            throw std::runtime_error("z");
        });
        QVERIFY(w.pla->press());
        QVERIFY(w.rechts->press());
        QCOMPARE(after, 1);
        emit w.rechts->MouseMove(Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
        QCOMPARE(seenButtons, Qt::MouseButtons(Qt::LeftButton));
        QCOMPARE(w.plaClicks, 1); // connected before the throwing one
    }

    void swallowedErrorsAreLogged()
    {
        // What "continue after error" skips is never lost: each swallowed error is logged
        // with the exception's text.
        QTest::ignoreMessage(QtWarningMsg, "step: continued after error: Datei fehlt");
        QVERIFY(!step([] { throw std::runtime_error("Datei fehlt"); }));
        QTest::ignoreMessage(QtWarningMsg, "step: continued after an error that is no std::exception");
        QVERIFY(!guarded([] { throw 42; }));
        QTest::ignoreMessage(QtWarningMsg, "handler: continued after error: Seite fehlt");
        auto handler = safe([](int) { throw std::logic_error("Seite fehlt"); });
        handler(1);
        QTest::ignoreMessage(QtWarningMsg, "handler: continued after error: ohne Argumente");
        auto generic = safe([](auto &&...) { throw std::runtime_error("ohne Argumente"); });
        generic(1, 2);

        // A step that runs to its end logs nothing.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        QVERIFY(step([] {}));
    }

    void changeFiresOnProgrammaticSetButNotWhenUnchanged_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *k : {"TextBox", "MultiLineTextBox", "ComboBox.text", "ComboBox.listIndex", "ListBox.listIndex",
                              "CheckBox.value", "Label.caption", "DropDownList.text"})
            QTest::newRow(k) << QString(k);
    }
    void changeFiresOnProgrammaticSetButNotWhenUnchanged()
    {
        QFETCH(QString, kind);
        Form f;
        int events = 0;
        auto count = [&] { ++events; };
        std::function<void(int)> set; // sets value number n (0, 1, 2 are distinct values)
        std::function<QString()> get;
        const QStringList values{"eins", "zwei\r\nzwei", "drei"};

        if (kind == "TextBox") {
            auto *c = f.addTextBox("Text1", "", {});
            QObject::connect(c, &TextBox::Change, count);
            set = [=](int n) { c->setText(values[n]); };
            get = [=] { return c->text(); };
        } else if (kind == "MultiLineTextBox") {
            auto *c = f.addMultiLineTextBox("Text2", "", {});
            QObject::connect(c, &MultiLineTextBox::Change, count);
            set = [=](int n) { c->setText(values[n]); };
            get = [=] { return c->text(); };
        } else if (kind == "ComboBox.text") {
            auto *c = f.addComboBox("Combo1", {});
            c->addItem("eins");
            QObject::connect(c, &ComboBox::Change, count);
            QObject::connect(c, &ComboBox::Click, [] { QFAIL("Click on a change of the text"); });
            set = [=](int n) { c->setText(values[n]); };
            get = [=] { return c->text(); };
        } else if (kind == "ComboBox.listIndex" || kind == "DropDownList.text") {
            auto *c = f.addComboBox("Combo1", {}, {},
                                    kind == "ComboBox.listIndex" ? ComboBox::DropDown : ComboBox::DropDownList);
            c->addItem("eins");
            c->addItem("zwei\r\nzwei");
            c->addItem("drei");
            QCOMPARE(c->listIndex(), -1); // adding items selects nothing
            QCOMPARE(c->text(), QString());
            QObject::connect(c, &ComboBox::Click, count);
            QObject::connect(c, &ComboBox::Change, [] { QFAIL("Change on a choice from the list"); });
            if (kind == "ComboBox.listIndex")
                set = [=](int n) { c->setListIndex(n); };
            else
                set = [=](int n) { c->setText(values[n]); };
            get = [=] { return c->text() + "#" + QString::number(c->listIndex()); };
        } else if (kind == "ListBox.listIndex") {
            auto *c = f.addListBox("List1", {});
            QObject::connect(c, &ListBox::Click, count);
            c->addItem("eins");
            c->addItem("zwei\r\nzwei");
            c->addItem("drei");
            set = [=](int n) { c->setListIndex(n); };
            get = [=] { return c->text() + "#" + QString::number(c->listIndex()); };
        } else if (kind == "CheckBox.value") {
            auto *c = f.addCheckBox("Check1", "&Desktopicons verstecken", {});
            QObject::connect(c, &CheckBox::Click, count);
            set = [=](int n) { c->setValue(n == 0 ? 1 : n == 1 ? 0 : 2); };
            get = [=] { return QString::number(c->value()); };
        } else if (kind == "Label.caption") {
            auto *c = f.addLabel("Label1", "", {});
            QObject::connect(c, &Label::Change, count);
            set = [=](int n) { c->setCaption(values[n]); };
            get = [=] { return c->caption(); };
        }
        QCOMPARE(events, 0); // building fires nothing

        set(0);
        QCOMPARE(events, 1);
        const QString first = get();
        set(0);
        QCOMPARE(events, 1); // same value: nothing
        QCOMPARE(get(), first);
        set(1);
        QCOMPARE(events, 2);
        set(1);
        QCOMPARE(events, 2);
        set(2);
        QCOMPARE(events, 3);
        set(0);
        QCOMPARE(events, 4);
        QCOMPARE(get(), first);
    }

    void multiLineTextKeepsCrLf()
    {
        Form f;
        auto *c = f.addMultiLineTextBox("Text1", "a\r\nb", {});
        int changes = 0;
        QObject::connect(c, &MultiLineTextBox::Change, [&] { ++changes; });
        QCOMPARE(c->text(), QString("a\r\nb"));
        c->setText("a\nb"); // the same text in LF form
        QCOMPARE(changes, 0);
        c->setPlainText("a\nb"); // Qt's own setter with the same text fires nothing either
        QCOMPARE(changes, 0);
        c->setPlainText("a\nbc");
        QCOMPARE(changes, 1);
    }

    void userActionsFireTheSameEvents()
    {
        Form f;
        f.setPlace({0, 0, 6000, 6000});
        auto *t = f.addTextBox("Text1", "", {0, 0, 1500, 300});
        auto *l = f.addListBox("List1", {0, 600, 1500, 1500});
        auto *c = f.addComboBox("Combo1", {0, 2400, 1500, 300});
        auto *chk = f.addCheckBox("Check1", "x", {0, 3000, 1500, 300});
        l->addItem("eins");
        l->addItem("zwei");
        c->addItem("eins");
        c->addItem("zwei");
        QStringList ev;
        QObject::connect(t, &TextBox::Change, [&] { ev << "Text1_Change"; });
        QObject::connect(l, &ListBox::Click, [&] { ev << "List1_Click"; });
        QObject::connect(c, &ComboBox::Click, [&] { ev << "Combo1_Click"; });
        QObject::connect(c, &ComboBox::Change, [&] { ev << "Combo1_Change"; });
        QObject::connect(chk, &CheckBox::Click, [&] { ev << "Check1_Click"; });
        activate(&f);

        QTest::keyClicks(t, "ab");
        QCOMPARE(ev, QStringList({"Text1_Change", "Text1_Change"}));
        ev.clear();

        const QRect r = l->visualItemRect(l->item(1));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(l->listIndex(), 1);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center()); // same item again
        QCOMPARE(ev, QStringList({"List1_Click"}));
        l->clear(); // clearing moves the index without a Click
        QCOMPARE(l->listIndex(), -1);
        QCOMPARE(ev, QStringList({"List1_Click"}));
        ev.clear();

        QTest::keyClicks(c->lineEdit(), "z");
        QCOMPARE(ev, QStringList({"Combo1_Change"}));
        QCOMPARE(c->listIndex(), -1);
        emit c->activated(1); // what a choice in the drop-down list does
        ev.clear();
        c->setCurrentIndex(1);
        emit c->activated(1);
        QCOMPARE(ev, QStringList({"Combo1_Click"}));
        QCOMPARE(c->listIndex(), 1);
        ev.clear();

        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
        QCOMPARE(chk->value(), 1);
        chk->setValue(2);
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2)); // grey -> ticked, never grey by the user
        QCOMPARE(chk->value(), 1);
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
        QCOMPARE(chk->value(), 0);
        QCOMPARE(ev.count("Check1_Click"), 4);
    }

    // A double click as the window system delivers it: press, release, double click (in
    // place of the second press), release. Every press is a MouseDown with its button, the
    // second one included. A control with a double-click action then gets DblClick and no
    // second Click; one without gets the second press as a plain press (its Click too). A
    // command button's Click is one per click either way; lists and text boxes take the
    // presses on their inner area.
    void everyPressOfADoubleClickIsAPress_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("dblAction");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QStringList>("expected");
        const QStringList plain{"Down", "Up", "Click", "Down", "Up", "Click"};
        const QStringList dbl{"Down", "Up", "Click", "Down", "DblClick", "Up"};
        QTest::newRow("label") << "label" << false << Qt::LeftButton << plain;
        QTest::newRow("label, double-click action") << "label" << true << Qt::LeftButton << dbl;
        QTest::newRow("picture box") << "picture" << false << Qt::LeftButton << plain;
        QTest::newRow("picture box, double-click action") << "picture" << true << Qt::LeftButton << dbl;
        QTest::newRow("label, right button") << "label" << false << Qt::RightButton
                                             << QStringList{"Down(R)", "Up(R)", "Down(R)", "Up(R)"};
        QTest::newRow("label, right button, double-click action")
            << "label" << true << Qt::RightButton << QStringList{"Down(R)", "Up(R)", "Down(R)", "DblClick", "Up(R)"};
        QTest::newRow("text box") << "textbox" << false << Qt::LeftButton << plain;
        QTest::newRow("text box, double-click action") << "textbox" << true << Qt::LeftButton << dbl;
        QTest::newRow("multi-line text box") << "multiline" << false << Qt::LeftButton << plain;
        QTest::newRow("multi-line text box, double-click action") << "multiline" << true << Qt::LeftButton << dbl;
        // A list's Click is the change of its index: the first press chooses the item.
        QTest::newRow("list") << "list" << false << Qt::LeftButton << QStringList{"Down", "Click", "Up", "Down", "Up"};
        QTest::newRow("list, double-click action")
            << "list" << true << Qt::LeftButton << QStringList{"Down", "Click", "Up", "Down", "DblClick", "Up"};
        // The button's Click comes as it is released, before MouseUp.
        QTest::newRow("command button")
            << "button" << false << Qt::LeftButton << QStringList{"Down", "Click", "Up", "Down", "Click", "Up"};
        QTest::newRow("command button, right button")
            << "button" << false << Qt::RightButton << QStringList{"Down(R)", "Up(R)", "Down(R)", "Up(R)"};
    }
    void everyPressOfADoubleClickIsAPress()
    {
        QFETCH(QString, kind);
        QFETCH(bool, dblAction);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QStringList, expected);
        Form f;
        f.setPlace({0, 0, 4500, 3000});
        QStringList ev;
        QWidget *target = nullptr; // where the pointer presses
        auto record = [&](auto *c) {
            using C = std::remove_pointer_t<decltype(c)>;
            const auto b = [](Qt::MouseButton m) { return QString(m == Qt::RightButton ? "(R)" : ""); };
            QObject::connect(c, &C::MouseDown, [&, b](Qt::MouseButton m) { ev << "Down" + b(m); });
            QObject::connect(c, &C::MouseUp, [&, b](Qt::MouseButton m) { ev << "Up" + b(m); });
            QObject::connect(c, &C::Click, [&] { ev << "Click"; });
            if (dblAction)
                QObject::connect(c, &C::DblClick, [&] { ev << "DblClick"; });
            target = c;
        };
        if (kind == "label")
            record(f.addLabel("Label1", "x", {0, 0, 1500, 300}));
        else if (kind == "picture")
            record(f.addPictureBox("Picture1", {0, 0, 1500, 1500}));
        else if (kind == "textbox")
            record(f.addTextBox("Text1", "abc", {0, 0, 1500, 300}));
        else if (kind == "button")
            record(f.addButton("Command1", "Punkt .", {0, 0, 1500, 500}));
        else if (kind == "multiline") {
            auto *t = f.addMultiLineTextBox("Text2", "abc", {0, 0, 1500, 1500});
            record(t);
            target = t->viewport();
        } else if (kind == "list") {
            auto *l = f.addListBox("List1", {0, 0, 1500, 1500});
            l->addItem("eins");
            l->addItem("zwei");
            record(l);
            target = l->viewport();
        }
        QVERIFY(target);
        activate(&f);
        const QPoint at(5, 5);
        QTest::mouseClick(target, button, {}, at);
        QTest::mouseDClick(target, button, {}, at); // the second press, as the double click
        QTest::mouseRelease(target, button, {}, at);
        QVERIFY2(ev == expected, qPrintable(ev.join(' ')));
    }

    void optionGroupsHoldAtMostOneAndAllowNone()
    {
        Form f;
        f.setPlace({0, 0, 6000, 6000});
        auto *frame = f.addFrame("Frame1", "Start", {0, 0, 3000, 3000});
        QList<OptionButton *> opt;
        for (int i = 0; i < 3; ++i)
            opt << f.addOptionButton("Option1", QString("Wahl &%1").arg(i), {120, 300 + 400 * i, 2000, 300},
                                     {.in = frame, .index = i});
        auto *other = f.addOptionButton("Option2", "anderswo", {3200, 0, 2000, 300});
        auto *own = f.addOptionButton("Option3", "eigene Gruppe", {120, 1800, 2000, 300}, {.in = frame, .group = "b"});
        QStringList clicks;
        for (OptionButton *o : opt + QList<OptionButton *>{other, own})
            QObject::connect(o, &OptionButton::Click, [&clicks, o] { clicks << o->objectName(); });
        QCOMPARE(f.controlArray<OptionButton>("Option1"), opt);
        QCOMPARE(f.control<OptionButton>("Option1", 2), opt[2]);
        QCOMPARE(opt[2]->name(), QString("Option1"));
        QCOMPARE(opt[2]->index(), 2);
        auto setIndexes = [&] {
            QList<int> s;
            for (int i = 0; i < opt.size(); ++i)
                if (opt[i]->value())
                    s << i;
            return s;
        };

        QCOMPARE(setIndexes(), QList<int>{}); // none set
        other->setValue(true);
        own->setValue(true);
        opt[0]->setValue(true);
        QCOMPARE(clicks, QStringList({"Option2", "Option3", "Option1(0)"}));
        opt[1]->setValue(true);
        QCOMPARE(setIndexes(), QList<int>{1});
        QCOMPARE(clicks.last(), QString("Option1(1)"));
        QCOMPARE(clicks.count("Option1(0)"), 1); // the cleared one gets no Click
        QVERIFY(other->value());                  // other containers and groups keep theirs
        QVERIFY(own->value());
        opt[1]->setValue(true); // unchanged
        QCOMPARE(clicks.size(), 4);
        opt[1]->setValue(false); // none set again, without Click
        QCOMPARE(setIndexes(), QList<int>{});
        QCOMPARE(clicks.size(), 4);

        activate(&f);
        QTest::mouseClick(opt[2], Qt::LeftButton, {}, QPoint(6, opt[2]->height() / 2));
        QCOMPARE(setIndexes(), QList<int>{2});
        QCOMPARE(clicks.last(), QString("Option1(2)"));
        QTest::mouseClick(opt[2], Qt::LeftButton, {}, QPoint(6, opt[2]->height() / 2)); // the set one stays set, no Click
        QCOMPARE(setIndexes(), QList<int>{2});
        QCOMPARE(clicks.size(), 5);
        QTest::keyClick(&f, Qt::Key_0, Qt::AltModifier); // access key "&0"
        QCOMPARE(setIndexes(), QList<int>{0});
        QCOMPARE(clicks.last(), QString("Option1(0)"));
        QVERIFY(own->value());
    }

    void tabOrderAndAccessKeysReachControlsOutsideTheWindow()
    {
        Win &w = form<Win>();
        QStringList ev;
        for (QWidget *c : QList<QWidget *>{w.Text1, w.rechts, w.schliessen}) {
            const QString n = c->objectName();
            auto *ctl = Control::of(c);
            QVERIFY(ctl);
            if (auto *b = qobject_cast<CommandButton *>(c)) {
                QObject::connect(b, &CommandButton::GotFocus, [&ev, n] { ev << n + "_GotFocus"; });
                QObject::connect(b, &CommandButton::LostFocus, [&ev, n] { ev << n + "_LostFocus"; });
            } else {
                QObject::connect(w.Text1, &TextBox::GotFocus, [&ev, n] { ev << n + "_GotFocus"; });
                QObject::connect(w.Text1, &TextBox::LostFocus, [&ev, n] { ev << n + "_LostFocus"; });
            }
        }
        activate(&w);
        QVERIFY(!w.rect().intersects(w.rechts->geometry()));
        QVERIFY(!w.rect().intersects(w.schliessen->geometry()));
        w.Text1->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), w.Text1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.rechts);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w.schliessen);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // "leise" has no tab stop
        QCOMPARE(QApplication::focusWidget(), w.Text1);
        // Showing the window gives the first tab stop the focus (and a GotFocus).
        QCOMPARE(ev.join(","), QStringList({"Text1_GotFocus", "Text1_LostFocus", "rechts_GotFocus", "rechts_LostFocus",
                                  "schließen_GotFocus", "schließen_LostFocus", "Text1_GotFocus"}).join(","));

        // The window losing and regaining activation, or a drop-down opening and closing,
        // is no focus change within the window.
        ev.clear();
        for (Qt::FocusReason why : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            QFocusEvent out(QEvent::FocusOut, why), in(QEvent::FocusIn, why);
            QApplication::sendEvent(w.Text1, &out);
            QApplication::sendEvent(w.Text1, &in);
        }
        QCOMPARE(ev, QStringList());

        // Alt+E: the access key of "&ENDE" below the window focuses and presses it at once.
        QTest::keyClick(&w, Qt::Key_E, Qt::AltModifier);
        QCOMPARE(w.endeClicks, 1);
        QCOMPARE(QApplication::focusWidget(), w.schliessen);
        // A hidden button's access key does nothing.
        w.pla->setText("&P");
        QTest::keyClick(&w, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(w.plaClicks, 0);
    }

    void labelAccessKeyPassesTheFocusOn()
    {
        Form f;
        f.setPlace({0, 0, 3000, 1500});
        auto *name = f.addLabel("Label1", "&Name:", {120, 120, 900, 300}, {.tab = 0});
        auto *hidden = f.addTextBox("Text0", "", {120, 500, 900, 300}, {.tab = 1, .visible = false});
        auto *off = f.addTextBox("Text1", "", {120, 900, 900, 300}, {.tab = 2, .enabled = false});
        auto *below = f.addTextBox("Text2", "", {120, 4500, 900, 300}, {.tab = 3}); // below the window
        auto *twin = f.addLabel("Label2", " &Zentrale:", {1200, 120, 900, 300}, {.tab = 4});
        auto *first = f.addTextBox("Text3", "", {1200, 500, 900, 300}, {.tab = 5});
        auto *zentrale = f.addButton("gast", "&Zentrale", {6000, 120, 900, 300}, {.tab = 6}); // right of it
        auto *amp = f.addLabel("Label3", "Tom && &Jerry", {1200, 900, 900, 300}, {.tab = 7});
        auto *plain = f.addLabel("Label4", "A && B", {1200, 1200, 900, 300}, {.tab = 8});
        int presses = 0;
        QObject::connect(zentrale, &CommandButton::Click, [&] { ++presses; });
        QCOMPARE(name->caption(), QString("&Name:")); // the caption keeps its "&"
        QCOMPARE(name->accessKey(), QChar('N'));
        QCOMPARE(amp->accessKey(), QChar('J'));
        QVERIFY(plain->accessKey().isNull());
        activate(&f);
        first->setFocus();

        // past the hidden and the disabled box to the one below the window
        QTest::keyClick(&f, Qt::Key_N, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), below);
        // a button answering the same key is pressed at once; the label leaves it alone
        QTest::keyClick(&f, Qt::Key_Z, Qt::AltModifier);
        QCOMPARE(presses, 1);
        QCOMPARE(QApplication::focusWidget(), zentrale);
        // the last label wraps round to the first tab stop
        QTest::keyClick(&f, Qt::Key_J, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), below);
        // "&&" is no access key; a hidden or disabled label answers nothing
        first->setFocus();
        QTest::keyClick(&f, Qt::Key_B, Qt::AltModifier);
        name->hide();
        QTest::keyClick(&f, Qt::Key_N, Qt::AltModifier);
        name->show();
        name->setEnabled(false);
        QTest::keyClick(&f, Qt::Key_N, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), first);
        // hidden twin button: the label answers
        zentrale->hide();
        QTest::keyClick(&f, Qt::Key_Z, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), first);
        QCOMPARE(presses, 1);
        Q_UNUSED(hidden);
        Q_UNUSED(off);
        Q_UNUSED(twin);
    }

    // A button that disables itself in its Click (clicked, by its access key, by Space) or
    // a focused control disabled by code gives the focus up to nobody: the next tab stop
    // gets neither the focus nor a GotFocus. Tab then starts from the window; hiding the
    // focused control still hands the focus on.
    void disablingTheFocusedControlGivesTheFocusToNobody_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("mouse click") << 0;
        QTest::newRow("access key") << 1;
        QTest::newRow("space") << 2;
        QTest::newRow("by code") << 3;
    }
    void disablingTheFocusedControlGivesTheFocusToNobody()
    {
        QFETCH(int, how);
        Form f;
        f.setPlace({0, 0, 4000, 1500});
        auto *eins = f.addButton("eins", "&Eins", {120, 120, 1000, 375}, {.tab = 0});
        auto *zwei = f.addButton("zwei", "Zwei", {1200, 120, 1000, 375}, {.tab = 1});
        auto *text = f.addTextBox("Text1", "", {120, 600, 2000, 300}, {.tab = 2});
        QStringList ev;
        for (CommandButton *b : {eins, zwei}) {
            const QString n = b->objectName();
            QObject::connect(b, &CommandButton::GotFocus, [&ev, n] { ev << n + "_GotFocus"; });
            QObject::connect(b, &CommandButton::LostFocus, [&ev, n] { ev << n + "_LostFocus"; });
        }
        QObject::connect(text, &TextBox::GotFocus, [&ev] { ev << "Text1_GotFocus"; });
        QObject::connect(eins, &CommandButton::Click, [&] {
            ev << "eins_Click";
            eins->setEnabled(false);
        });
        activate(&f);
        QCOMPARE(QApplication::focusWidget(), eins);
        ev.clear();

        switch (how) {
        case 0: QTest::mouseClick(eins, Qt::LeftButton); break;
        case 1: QTest::keyClick(&f, Qt::Key_E, Qt::AltModifier); break;
        case 2: QTest::keyClick(eins, Qt::Key_Space); break;
        default: eins->setEnabled(false); break;
        }
        QVERIFY(!eins->isEnabled());
        QCOMPARE(ev, how == 3 ? QStringList({"eins_LostFocus"}) : QStringList({"eins_Click", "eins_LostFocus"}));
        QCOMPARE(f.focusWidget(), nullptr);
        QCOMPARE(QApplication::focusWidget(), nullptr);

        // Tab starts from the window, past the disabled button.
        QTest::keyClick(&f, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), zwei);
        // A text box disabled with the focus: the same.
        text->setFocus(Qt::TabFocusReason);
        text->setEnabled(false);
        QCOMPARE(QApplication::focusWidget(), nullptr);
        // Hiding the focused control hands the focus on to the next tab stop.
        text->setEnabled(true);
        zwei->setFocus(Qt::TabFocusReason);
        ev.clear();
        zwei->hide();
        QCOMPARE(QApplication::focusWidget(), text);
        QCOMPARE(ev, QStringList({"zwei_LostFocus", "Text1_GotFocus"}));
    }

    // Alt with a character that no control answers (here the access key of a disabled
    // button) types nothing and moves no list; the control's KeyDown still sees it. Ctrl+Alt
    // (AltGr on some keyboards) still types.
    void unansweredAltKeysNeverType()
    {
        Form f;
        f.setPlace({0, 0, 4000, 3000});
        auto *eins = f.addButton("eins", "&1 eins", {120, 120, 1000, 375}, {.tab = 0});
        auto *text = f.addTextBox("Text1", "", {120, 600, 2000, 300}, {.tab = 1});
        auto *multi = f.addMultiLineTextBox("Text2", "", {120, 1000, 2000, 600}, {.tab = 2});
        auto *combo = f.addComboBox("Combo1", {120, 1700, 2000, 300}, {.tab = 3});
        auto *list = f.addListBox("List1", {2200, 600, 1500, 1200}, {.tab = 4});
        for (const char *item : {"alpha", "beta", "1a"})
            list->addItem(QString::fromLatin1(item));
        list->setListIndex(1);
        int clicks = 0;
        QList<int> keyDowns;
        QObject::connect(eins, &CommandButton::Click, [&] { ++clicks; });
        QObject::connect(text, &TextBox::KeyDown, [&](KeyArgs &k) {
            if (k.key != Qt::Key_Alt)
                keyDowns << k.key;
        });
        eins->setEnabled(false);
        activate(&f);

        for (QWidget *w : QList<QWidget *>{text, multi, combo, list}) {
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, Qt::Key_1, Qt::AltModifier);
            QTest::keyClick(w, Qt::Key_A, Qt::AltModifier);
        }
        QCOMPARE(clicks, 0);
        QCOMPARE(keyDowns, QList<int>({Qt::Key_1, Qt::Key_A}));
        QCOMPARE(text->text(), QString());
        QCOMPARE(multi->text(), QString());
        QCOMPARE(combo->text(), QString());
        QCOMPARE(list->listIndex(), 1);

        QTest::sendKeyEvent(QTest::Click, text, Qt::Key_Q, QStringLiteral("@"), Qt::ControlModifier | Qt::AltModifier);
        QTest::keyClicks(text, "x");
        QCOMPARE(text->text(), QString("@x"));
        eins->setEnabled(true); // enabled, the access key presses it and types nothing
        QTest::keyClick(text, Qt::Key_1, Qt::AltModifier);
        QCOMPARE(clicks, 1);
        QCOMPARE(text->text(), QString("@x"));
    }

    void labelShowsItsAccessKeyAsQtDoes()
    {
        // The caption "&Name" is drawn as Qt draws a label with a mnemonic: "Name", N
        // underlined, no "&" (in the same font, at the same base line).
        Form f;
        auto *ours = f.addLabel("Label1", "Ver&stecken && mehr", {0, 0, 1800, 300});
        QLabel qt("Ver&stecken && mehr");
        qt.setWordWrap(true);
        qt.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        qt.setTextFormat(Qt::PlainText);
        qt.setBuddy(ours);
        qt.setFont(ours->font());
        qt.setContentsMargins(0, lineMetrics(ours->font()).ascent - ours->fontMetrics().ascent(), 0, 0);
        qt.resize(ours->size());
        const auto image = [](QWidget *w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QCOMPARE(image(ours), image(&qt));
        ours->setCaption("Versteckt & mehr"); // a lone "&" before a blank
        qt.setText("Versteckt & mehr");
        QCOMPARE(image(ours), image(&qt));
        ours->setCaption("ohne"); // no "&": as QLabel draws it
        QLabel same("ohne");
        same.setWordWrap(true);
        same.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        same.setFont(qt.font());
        same.setContentsMargins(qt.contentsMargins());
        same.resize(ours->size());
        QCOMPARE(image(ours), image(&same));
    }

    void keyPreviewSeesKeysBeforeTheFocusedControl()
    {
        KeyWin &w = form<KeyWin>();
        activate(&w);
        w.Text1->setFocus();
        QTest::keyClick(w.Text1, Qt::Key_F2);
        // F2 is not used by the text box and travels up to the window: still seen once.
        QCOMPARE(w.seen, QStringList({"Form:" + QString::number(Qt::Key_F2, 16),
                                      "Text1:" + QString::number(Qt::Key_F2, 16)}));
        w.seen.clear();
        w.swallow << Qt::Key_X;
        QTest::keyClick(w.Text1, Qt::Key_X);
        QTest::keyClick(w.Text1, Qt::Key_Y);
        QCOMPARE(w.Text1->text(), QString("y")); // the swallowed key never reached it
        QCOMPARE(w.seen, QStringList({"Form:" + QString::number(Qt::Key_X, 16), "Form:" + QString::number(Qt::Key_Y, 16),
                                      "Text1:" + QString::number(Qt::Key_Y, 16)}));
        w.seen.clear();
        w.setKeyPreview(false);
        QTest::keyClick(w.Text1, Qt::Key_F2);
        QCOMPARE(w.seen, QStringList({"Text1:" + QString::number(Qt::Key_F2, 16)}));
    }

    void regionFromPicture_data()
    {
        QTest::addColumn<QStringList>("rows"); // '.' white, '#' coloured, '~' nearly white
        QTest::addColumn<int>("maxRects");
        QTest::newRow("no white: the rectangle") << QStringList{"####", "####", "####"} << 1;
        QTest::newRow("hole in the middle") << QStringList{"###", "#.#", "###"} << 4;
        QTest::newRow("rounded corners") << QStringList{".##.", "####", "####", ".##."} << 3;
        QTest::newRow("all white: empty") << QStringList{"...", "..."} << 0;
        QTest::newRow("nearly white stays") << QStringList{"~.~", "~~~"} << 3;
        QTest::newRow("white column, rows merged") << QStringList{"#.##", "#.##", "#.##", "#.##"} << 2;
        QTest::newRow("one pixel") << QStringList{"#"} << 1;
    }
    void regionFromPicture()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, maxRects);
        QImage img(rows[0].size(), rows.size(), QImage::Format_RGB888);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QChar c = rows[y][x];
                img.setPixel(x, y, c == '.' ? 0xFFFFFF : c == '~' ? 0xFEFFFF : 0x800000);
            }
        const QRegion r = RegionFromPicture(img);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(r.contains(QPoint(x, y)), rows[y][x] != '.');
        QVERIFY(r.rectCount() <= maxRects);
        QVERIFY(QRect(0, 0, img.width(), img.height()).contains(r.boundingRect()) || r.isEmpty());
    }

    void regionFromPictureMatchesEveryPixel()
    {
        QImage img(97, 61, QImage::Format_RGB32);
        auto *rng = QRandomGenerator::global();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, (y / 7 + x / 5 + int(rng->bounded(3))) % 3 == 0 ? 0xFFFFFFFF : 0xFF123456);
        const QRegion r = RegionFromPicture(img);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                QCOMPARE(r.contains(QPoint(x, y)), (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF);

        Form f;
        f.setBorderless(true);
        f.setShapeFromPicture(img);
        QCOMPARE(f.mask(), r);
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
        f.setShowInTaskbar(false); // a tool window: no task-bar button
        QCOMPARE(f.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
    }

    void messageBoxSeamRecordsAndAnswers()
    {
        TestDialogsGuard dialogs;
        QCOMPARE(msgBox("Übertragungsfehler!"), MsgResult::OK);
        dialogs.d.answers.enqueue(MsgResult::No);
        QCOMPARE(msgBox("Speichern?", MsgButtons::YesNo, "Frage"), MsgResult::No);
        QCOMPARE(msgBox("Weiter?", MsgButtons::YesNoCancel, "Frage"), MsgResult::Yes);
        QCOMPARE(msgBox("Nochmal?", MsgButtons::RetryCancel), MsgResult::Retry);
        QCOMPARE(dialogs.d.boxes.size(), 4);
        QCOMPARE(dialogs.d.boxes[0].text, QString("Übertragungsfehler!"));
        QCOMPARE(dialogs.d.boxes[0].buttons, MsgButtons::OK);
        QCOMPARE(dialogs.d.boxes[0].title, QString("Talvek")); // no title given: the program's
        QCOMPARE(dialogs.d.boxes[1].title, QString("Frage"));
        QCOMPARE(dialogs.d.boxes[1].buttons, MsgButtons::YesNo);

        QCOMPARE(saveFileName("20081121_143005.bmp"), QString()); // no answer queued: cancelled
        dialogs.d.fileAnswers.enqueue("/tmp/x/Programm.exe");
        QCOMPARE(openFileName("Talvek-Programm-Auswahl(*.exe)|*.exe", "Programm wählen"), QString("/tmp/x/Programm.exe"));
        QCOMPARE(dialogs.d.fileDialogs.size(), 2);
        QVERIFY(dialogs.d.fileDialogs[0].save);
        QCOMPARE(dialogs.d.fileDialogs[0].fileName, QString("20081121_143005.bmp"));
        QCOMPARE(dialogs.d.fileDialogs[0].filter, QString("Alle Dateien (*.*)|*.*"));
        QVERIFY(!dialogs.d.fileDialogs[1].save);
        QCOMPARE(dialogs.d.fileDialogs[1].title, QString("Programm wählen"));

        QCOMPARE(inputBox("Neuer Name:", {}, "alt.txt"), QString()); // no answer queued: cancelled
        dialogs.d.inputAnswers.enqueue("neu.txt");
        QCOMPARE(inputBox("Neuer Name:", "Umbenennen"), QString("neu.txt"));
        QCOMPARE(dialogs.d.inputs.size(), 2);
        QCOMPARE(dialogs.d.inputs[0].title, QString("Talvek"));
        QCOMPARE(dialogs.d.inputs[0].text, QString("alt.txt"));
        QCOMPARE(dialogs.d.inputs[1].title, QString("Umbenennen"));

        QCOMPARE(qtFilter("Alle Dateien (*.*)|*.*"), QString("Alle Dateien (*.*) (*)"));
        QCOMPARE(qtFilter("Text|*.txt;*.htm|Alle|*.*"), QString("Text (*.txt *.htm);;Alle (*)"));
    }

    // Captions break into lines at blanks only, and only where they do not fit: the blanks
    // at a break go, a word wider than the room keeps its own line, "&" takes no room.
    void captionsBreakAtBlanksOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("room"); // the room: as wide as this text
        QTest::addColumn<int>("extra");    // ... plus these pixels
        QTest::addColumn<bool>("mnemonic");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("fits: one line") << "Automatisch Maus lesen" << "Automatisch Maus lesen" << 0 << false
                                        << QStringList{"Automatisch Maus lesen"};
        QTest::newRow("one pixel short: at the last blank")
            << "Automatisch Maus lesen" << "Automatisch Maus lesen" << -1 << false
            << QStringList{"Automatisch Maus", "lesen"};
        QTest::newRow("blanks at a break go, inner ones stay")
            << "F2       F3           F4" << "F2       F3" << 0 << false << QStringList{"F2       F3", "F4"};
        QTest::newRow("leading blanks stay, trailing ones go")
            << "  Lese 1+2 " << "  Lese 1+2" << 0 << false << QStringList{"  Lese 1+2"};
        QTest::newRow("no blank: never broken, runs past")
            << "1.[Kontakt]2.[Adresse]3.[Textfeld]" << "1.[Kontakt]" << 0 << false
            << QStringList{"1.[Kontakt]2.[Adresse]3.[Textfeld]"};
        QTest::newRow("hyphen is no break") << "Stop-Lesen: jetzt" << "Stop-Le" << 0 << false
                                            << QStringList{"Stop-Lesen:", "jetzt"};
        QTest::newRow("a long word keeps its own line")
            << "ab Donaudampfschiff cd" << "ab cd" << 0 << false << QStringList{"ab", "Donaudampfschiff", "cd"};
        QTest::newRow("access key takes no room") << "&Desktopicons verstecken" << "Desktopicons verstecken" << 0
                                                  << true << QStringList{"&Desktopicons verstecken"};
        QTest::newRow("without access keys & is a letter")
            << "&Desktopicons verstecken" << "Desktopicons verstecken" << 0 << false
            << QStringList{"&Desktopicons", "verstecken"};
        QTest::newRow("line feeds end lines") << "eins\r\nzwei\ndrei" << "eins zwei drei" << 0 << false
                                              << QStringList{"eins", "zwei", "drei"};
    }
    void captionsBreakAtBlanksOnly()
    {
        QFETCH(QString, text);
        QFETCH(QString, room);
        QFETCH(int, extra);
        QFETCH(bool, mnemonic);
        QFETCH(QStringList, lines);
        for (const QFont &font : {windowFont("Tahoma", 8.25, false), windowFont("Tahoma", 12, true)}) {
            const QFontMetrics fm(font);
            const int width = fm.horizontalAdvance(room) + extra;
            const CaptionLines got = breakAtBlanks(text, font, width, mnemonic);
            QCOMPARE(got.lines, lines);
            QCOMPARE(got.widths.size(), lines.size());
            for (qsizetype i = 0; i < lines.size(); ++i)
                QCOMPARE(got.widths[i], fm.horizontalAdvance(shownText(lines[i], mnemonic)));
            QCOMPARE(got.height(), int(lines.size()) * got.lineHeight);
        }
    }

    // Each control draws its caption where the fit check measures it: the ink of the caption
    // lies in the rectangles of its lines, starts at the first one, and stays inside the room.
    void captionsAreDrawnWhereTheyAreMeasured_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("lines");
        QTest::newRow("button, one line") << "button" << "&Als Gast" << QSize(65, 17) << 1;
        QTest::newRow("button, broken at the blank")
            << "button" << "Zwischenablage überwachen:" << QSize(120, 40) << 2;
        QTest::newRow("label, one line") << "label" << "&Beschreibung:" << QSize(121, 25) << 1;
        QTest::newRow("label, broken at blanks") << "label" << "Automatisch Maus lesen" << QSize(100, 60) << 2;
        QTest::newRow("label with a box") << "boxed label" << "Ok" << QSize(193, 17) << 1;
        QTest::newRow("check box") << "check box" << "Automatisch Maus lesen" << QSize(145, 17) << 1;
        QTest::newRow("option button") << "option button" << "Klingel Ton Aus" << QSize(169, 17) << 1;
        QTest::newRow("frame") << "frame" << "Als Gast senden:" << QSize(300, 49) << 1;
    }
    void captionsAreDrawnWhereTheyAreMeasured()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QSize, size);
        QFETCH(int, lines);
        Form f;
        f.setPlace({0, 0, 6000, 3000});
        const Place place{120, 120, toTwips(size.width()), toTwips(size.height())};
        QWidget *w = nullptr;
        if (kind == "button")
            w = f.addButton("c", caption, place);
        else if (kind == "label" || kind == "boxed label")
            w = f.addLabel("c", caption, place);
        else if (kind == "check box")
            w = f.addCheckBox("c", caption, place);
        else if (kind == "option button")
            w = f.addOptionButton("c", caption, place);
        else
            w = f.addFrame("c", caption, place);
        if (kind == "boxed label")
            static_cast<QLabel *>(w)->setFrameShape(QFrame::Box);
        w->setFont(windowFont("Tahoma", 8.25, false));
        setBackColor(w, colors::White);
        setForeColor(w, colors::Red);

        const CaptionPlace cp = *captionPlaceOf(w);
        const CaptionLines laid = layoutCaption(cp);
        QCOMPARE(laid.lines.size(), lines);
        QVERIFY(captionFits(cp, laid));
        QRect measured;
        for (const QRect &r : lineRects(cp, laid))
            measured |= r;
        // red ink: the caption (and its access key's underline); the box of a label is drawn
        // in its text colour too and left out
        const QImage img = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect scan = kind == "boxed label" ? w->contentsRect() : w->rect();
        QRect ink;
        for (int y = scan.top(); y <= scan.bottom(); ++y)
            for (int x = scan.left(); x <= scan.right(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() - std::max(c.green(), c.blue()) > 80)
                    ink |= QRect(x, y, 1, 1);
            }
        QVERIFY(!ink.isEmpty());
        QVERIFY2(measured.adjusted(-1, 0, 1, 0).contains(ink),
                 qPrintable(QStringLiteral("ink %1,%2 %3x%4 outside the lines %5,%6 %7x%8")
                                .arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())
                                .arg(measured.x()).arg(measured.y()).arg(measured.width()).arg(measured.height())));
        QVERIFY(cp.area.contains(ink));
        QVERIFY(qAbs(ink.left() - measured.left()) <= 2);
        QVERIFY(ink.height() > (lines - 1) * laid.lineHeight);
        if (kind == "check box" || kind == "option button")
            QCOMPARE(cp.area.left(), caption::IndicatorSize + caption::IndicatorGap);
    }

    // A click on a check box's caption ticks it as a click on its box does; right of the
    // caption is no longer the check box's.
    void checkBoxCaptionTakesClicks()
    {
        Form f;
        f.setPlace({0, 0, 6000, 3000});
        auto *chk = f.addCheckBox("Check1", "Maus lesen", {120, 120, 3000, 255});
        int clicks = 0;
        f.on(chk, &CheckBox::Click, [&] { ++clicks; });
        activate(&f);
        const CaptionPlace cp = *captionPlaceOf(chk);
        const QRect text = lineRects(cp, layoutCaption(cp)).value(0);
        QTest::mouseClick(chk, Qt::LeftButton, {}, text.center());
        QCOMPARE(chk->value(), 1);
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(caption::IndicatorSize / 2, chk->height() / 2));
        QCOMPARE(chk->value(), 0);
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(text.right() + 20, chk->height() / 2));
        QCOMPARE(chk->value(), 0);
        QCOMPARE(clicks, 2);
    }

    // A window that names no font has the windows' default, "MS Sans Serif" 8.25; its
    // controls take the window's font.
    void windowsDefaultFont()
    {
        Form f;
        auto *b = f.addButton("b", "Knopf", {0, 0, 900, 300});
        QCOMPARE(f.font(), windowFont("MS Sans Serif", 8.25, false));
        QCOMPARE(b->font(), f.font());
        f.setFont(windowFont("Tahoma", 12, true));
        QCOMPARE(b->font(), windowFont("Tahoma", 12, true));
    }

    void twips()
    {
        QCOMPARE(forms::twips(15), 1);
        QCOMPARE(forms::twips(8385), 559);
        QCOMPARE(forms::twips(7), 0);
        QCOMPARE(forms::twips(8), 1);
        QCOMPARE(forms::twips(-15), -1);
        QCOMPARE(toTwips(561), 8415);
        Form f;
        f.setPlace({1500, 300, 8385, 4995});
        QCOMPARE(f.size(), QSize(559, 333));
        QCOMPARE(f.place(), (Place{1500, 300, 8385, 4995}));
    }

    // A window's menu bar lies across its top; the client area, where the controls' places
    // count from and which setPlace()/place() size, begins below it, also for controls
    // added before the menus.
    void menuBarAboveTheClientArea()
    {
        MenuWin &w = form<MenuWin>();
        QMenuBar *bar = w.menuBar();
        QVERIFY(bar);
        QCOMPARE(w.menuItem("beenden"), w.beenden);
        QCOMPARE(w.datei->items(), (QList<MenuItem *>{w.oeffnen, w.beenden}));
        const int barHeight = bar->height();
        QVERIFY(barHeight > 10);
        QCOMPARE(bar->geometry(), QRect(0, 0, 200, barHeight));
        QCOMPARE(w.size(), QSize(200, 100 + barHeight));
        QCOMPARE(w.place(), (Place{0, 0, 3000, 1500}));
        for (QWidget *c : {(QWidget *)w.vorher, (QWidget *)w.nachher}) {
            QCOMPARE(c->parentWidget(), w.clientArea());
            QVERIFY(!c->isHidden());
        }
        QCOMPARE(placeOf(w.vorher), (Place{120, 120, 900, 300}));
        QCOMPARE(w.vorher->mapTo(&w, QPoint(0, 0)), QPoint(8, 8 + barHeight));
        w.setPlace({300, 300, 4500, 3000});
        QCOMPARE(w.size(), QSize(300, 200 + barHeight));
        QCOMPARE(w.clientArea()->geometry(), QRect(0, barHeight, 300, 200));
        QCOMPARE(bar->width(), 300);
        // the resize step sees the client area, at the first show and at every change
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.resizes.last(), QSize(300, 200));
        w.resize(400, 150 + barHeight);
        QTRY_COMPARE(w.resizes.last(), QSize(400, 150));
        // a window without menus keeps the whole window as its client area
        Win &plain = form<Win>();
        QCOMPARE(plain.clientArea(), static_cast<QWidget *>(&plain));
        QVERIFY(!plain.menuBar());
    }

    // Click runs on press(), on the user's choice and on Alt + the "&" letter; a menu with
    // entries opens them and has no Click of its own; a disabled item does nothing; a
    // failing handler ends quietly.
    void menuItemsClick()
    {
        MenuWin &w = form<MenuWin>();
        QVERIFY(w.ausdrucken->press());
        w.ausdrucken->trigger(); // as a mouse click on the bar does
        w.oeffnen->trigger();
        w.datei->trigger();
        QCOMPARE(w.clicks, (QStringList{"ausdrucken", "ausdrucken", "oeffnen"}));
        QVERIFY(w.beenden->press()); // throws inside: logged, nothing leaves the handler
        w.ausdrucken->setEnabled(false);
        QVERIFY(!w.ausdrucken->press());
        w.ausdrucken->trigger();
        QCOMPARE(w.clicks.size(), 3);
        w.ausdrucken->setEnabled(true);

        activate(&w);
        QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
        QTRY_COMPARE(w.clicks.size(), 4);
        QCOMPARE(w.clicks.last(), QStringLiteral("ausdrucken"));
    }

    // A ticked item's Click sees the tick as before the choice, by mouse as by press(): a
    // handler that turns the tick over turns it once.
    void menuTickIsTheHandlers()
    {
        MenuWin &w = form<MenuWin>();
        w.oeffnen->setCheckable(true);
        QList<bool> seen;
        auto c = QObject::connect(w.oeffnen, &MenuItem::Click, [&] {
            seen << w.oeffnen->isChecked();
            w.oeffnen->setChecked(!w.oeffnen->isChecked());
        });
        w.oeffnen->trigger(); // the user's choice
        QCOMPARE(seen, QList<bool>{false});
        QVERIFY(w.oeffnen->isChecked());
        w.oeffnen->press();
        w.oeffnen->trigger();
        QCOMPARE(seen, (QList<bool>{false, true, false}));
        QVERIFY(w.oeffnen->isChecked());
        QObject::disconnect(c);
        w.oeffnen->setCheckable(false);
    }

    // The printer seam: the helpers print plain text (markup stays text) through the
    // printer in use; no printer and a failed job are told in a message box.
    void printingThroughTheSeam()
    {
        TestDialogsGuard dialogs;
        TestPrinterGuard printer;
        const QString text = "Erste Zeile <b>fett?</b>\nZweite Zeile mit Umlauten: äöüß";
        printText(text, "Textfenster 1");
        QCOMPARE(printer.printer.jobs.size(), 1);
        QCOMPARE(printer.printer.jobs[0].title, QStringLiteral("Textfenster 1"));
        QCOMPARE(printer.printer.jobs[0].text, text);
        const QString printed = test::pdfText(printer.printer.jobs[0].pdf);
        QVERIFY2(!printed.isNull(), "pdftotext is missing (poppler-utils, tools/debian-packages.txt)");
        const QStringList lines = printed.split('\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 2, qPrintable(printed));
        QCOMPARE(lines[0].trimmed(), QStringLiteral("Erste Zeile <b>fett?</b>"));
        QCOMPARE(lines[1].trimmed(), QStringLiteral("Zweite Zeile mit Umlauten: äöüß"));
        QVERIFY(dialogs.d.boxes.isEmpty());

        const struct {
            PrintOutcome outcome;
            const char *message;
        } failures[] = {{PrintOutcome::NoPrinter, "Kein Drucker gefunden."},
                        {PrintOutcome::Failed, "Der Druck ist fehlgeschlagen."}};
        for (const auto &f : failures) {
            printer.printer.outcome = f.outcome;
            printText(text, "Textfenster 1");
            QCOMPARE(dialogs.d.boxes.last().text, QString::fromUtf8(f.message));
            QCOMPARE(dialogs.d.boxes.last().icon, MsgIcon::Exclamation);
        }
        QCOMPARE(printer.printer.jobs.size(), 1);
        QCOMPARE(printer.printer.attempts, 3);
    }

    // The real printer on a machine whose print server cannot be reached finds no printer
    // and says so when the job is over; nothing is printed.
    void realPrinterWithoutPrintServer()
    {
        QVERIFY(!Printer::installed());
        TestDialogsGuard dialogs;
        printText("Hallo", "Test");
        QTRY_COMPARE_WITH_TIMEOUT(runningPrints(), 0, 20000);
        QCOMPARE(dialogs.d.boxes.size(), 1);
        QCOMPARE(dialogs.d.boxes[0].text, QStringLiteral("Kein Drucker gefunden."));
    }

    // The page setup is Qt's own dialog on the printer the pages go to (here, without a
    // print server, a PDF page): it starts from the layout it is given and hands back what
    // the user set in it; Escape hands back none.
    void realPageSetup()
    {
        QVERIFY(!Dialogs::installed());
        const QPageLayout start(QPageSize(QPageSize::A6), QPageLayout::Portrait, QMarginsF(12, 13, 14, 15),
                                QPageLayout::Millimeter);

        QString shownSize, shownUnit;
        double shownLeft = -1;
        test::whenModal<QPageSetupDialog>([&](QPageSetupDialog &d) {
            auto *size = d.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
            auto *unit = d.findChild<QComboBox *>(QStringLiteral("unitCombo"));
            auto *left = d.findChild<QDoubleSpinBox *>(QStringLiteral("leftMargin"));
            auto *landscape = d.findChild<QRadioButton *>(QStringLiteral("landscape"));
            auto *buttons = d.findChild<QDialogButtonBox *>();
            if (!size || !unit || !left || !landscape || !buttons) {
                d.reject();
                return;
            }
            shownSize = size->currentText();
            shownUnit = unit->currentText();
            shownLeft = left->value();
            size->setCurrentIndex(size->findText(QStringLiteral("A5")));
            QTest::mouseClick(landscape, Qt::LeftButton, {}, QPoint(6, landscape->height() / 2));
            left->setValue(25);
            QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        const std::optional<QPageLayout> chosen = pageSetup(start);
        QCOMPARE(shownSize, QStringLiteral("A6"));
        QVERIFY2(shownUnit.contains(QStringLiteral("mm")), qPrintable(shownUnit));
        QCOMPARE(shownLeft, 12.0);
        QVERIFY(chosen);
        QCOMPARE(chosen->pageSize().id(), QPageSize::A5);
        QCOMPARE(chosen->orientation(), QPageLayout::Landscape);
        QCOMPARE(chosen->margins(QPageLayout::Millimeter), QMarginsF(25, 13, 14, 15));

        test::whenModal<QPageSetupDialog>([](QPageSetupDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
        QVERIFY(!pageSetup(*chosen));
    }

private:
    std::unique_ptr<TestClockGuard> clockGuard;
};

QTEST_MAIN(TestForms)
#include "test_forms.moc"
