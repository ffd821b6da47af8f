// The system test's main window on the offscreen platform: the evaluation of hand-made
// findings, the start screen and Timer3 on the virtual clock, real search runs on a
// fixture root, the remedies through the shell seam, installing through a recording
// stand-in for pkexec, the copy window and the end.
#include "tests/support/MouseMoves.h"
#include "tests/support/EnvWindowTest.h"
#include "desktop/Shell.h"
#include "forms/Captions.h"
#include "forms/Look.h"
#include "systemtest/Components.h"
#include "systemtest/Form1.h"
#include "systemtest/Form2.h"
#include "systemtest/Installer.h"
#include "tests/systemtest/ComponentFixture.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvek;
using namespace talvek::forms;
using namespace talvek::systemtest;

namespace {

// A found component's detail as the search gives it: a path or a tagged address that
// holds the component's key.
QString detailFor(const systemtest::Component &c)
{
    if (c.key.startsWith(u'['))
        return c.key + QStringLiteral(" unix:/run/user/0/service");
    if (c.key.startsWith(u'/'))
        return QStringLiteral("/opt/Suite") + c.key; // the main program, in mixed case
    return QStringLiteral("/usr/lib/x86_64-linux-gnu/") + c.key;
}

// Findings with the named boxes missing and everything else found; parts: what of the
// suite's data is missing when Text15 is.
QList<Finding> findingsWith(const QStringList &missing, const QStringList &parts = {})
{
    QList<Finding> out;
    for (const systemtest::Component &c : systemtest::components()) {
        Finding f;
        f.box = c.box;
        f.found = !missing.contains(c.box);
        if (f.found)
            f.detail = detailFor(c);
        else if (c.box == QLatin1String("Text15"))
            f.missingParts = parts;
        out << f;
    }
    return out;
}

// The controls whose visibility the evaluation decides.
const QStringList kWatched = {"Label1",  "Label5",  "Label2",   "Label6",   "Label3",    "Label7",    "Label4",
                              "Label8",  "Label9",  "Label10",  "Label20",  "Label24",   "Label14",   "Label26",
                              "Picture2", "Picture3", "Command2", "Command4", "Command6", "Command7", "Command12",
                              "Command14"};

// The message of absence each result box shows for a missing component.
const QHash<QString, QString> kAbsence = {
    {"Text1", "Qt -Steuerelement [libQt6Multimedia.so.6] wurde nicht gefunden !"},
    {"Text2", "Qt -Steuerelement [libQt6PrintSupport.so.6] wurde nicht gefunden !"},
    {"Text7", "Qt -Steuerelement [libQt6WebEngineWidgets.so.6] wurde nicht gefunden !"},
    {"Text3", "espeak-ng wurde nich gefunden !"},
    {"Text4", "Hauptprogramm [Talvek] wurde nicht gefunden !"},
    {"Text5", "Ab xdg-utils 1.1 [Browser] !"},
    {"Text8", "Datei-Socket  [PulseAudio] wurde nicht gefunden !"},
    {"Text9", "Datei-so [libcurl.so.4] wurde nicht gefunden !"},
    {"Text10", "Wörterbücher [FreeDict]+[ding] wurden nicht gefunden !"},
    {"Text11", "Schrift [DejaVuSansCondensed.ttf] wurde nicht gefunden !"},
    {"Text12", "X-Server [DISPLAY] wurde nicht gefunden !"},
    {"Text13", "A11y-Bus [AT-SPI] wurde nicht gefunden !"},
    {"Text14", "Druckserver [CUPS] wurde nicht gefunden !"},
};

// The prefix of each box in a run of "&Systemtest durchführen ...Start...".
QString prefixOf(const QString &box)
{
    if (box == QLatin1String("Text1") || box == QLatin1String("Text2") || box == QLatin1String("Text7")
        || box == QLatin1String("Text3"))
        return QStringLiteral("Datei wurde gefunden in:    ");
    if (box == QLatin1String("Text4"))
        return QStringLiteral("Talvek wurde gefunden in:   ");
    if (box == QLatin1String("Text5") || box == QLatin1String("Text8") || box == QLatin1String("Text9"))
        return QStringLiteral("Datei wurde gefunden in:   ");
    return QStringLiteral("Gefunden:   ");
}

// The summary line: a package to install, the suite's data to copy, or both.
const QString kControlsMissing =
    QStringLiteral("Nicht alle Qt -Steuerelement wurden gefunden: Bitte Runtime-Dateien Installieren!");
const QString kPackagesMissing = QStringLiteral("Nicht alle Dateien wurden gefunden: Bitte Runtime-Dateien Installieren!");
const QString kDataMissing = QStringLiteral("Nicht alle Dateien wurden gefunden: Bitte Kopier Hilfe Fenster öffnen!");
const QString kBothMissing =
    QStringLiteral("Nicht alle Dateien wurden gefunden: Bitte Installieren + Kopier Hilfe Fenster öffnen!");

QStringList visibleOf(const Form1 &w)
{
    QStringList out;
    for (const QString &n : kWatched) {
        QWidget *c = w.control(n);
        if (c && Control::of(c)->visibleFlag())
            out << n;
    }
    return out;
}

// The control's click (or double click), as the user's.
void clickOf(QWidget *c, const char *event = "Click")
{
    QVERIFY2(QMetaObject::invokeMethod(c, event), qPrintable(c->objectName()));
}

// What the summary line Label24 and the red note Label14 tell the user to use is in view
// and can be used: the copy window's button, the runtime installer, the package list
// (a file of the installation that holds the install command).
void checkNamedRemediesShown(const Form1 &w)
{
    const QString summary = Control::of(w.Label24)->visibleFlag() ? w.Label24->caption() : QString();
    if (summary.contains(QStringLiteral("Kopier Hilfe Fenster")))
        QVERIFY2(w.Command14->visibleFlag() && w.Command14->isEnabled(), qPrintable(summary));
    if (summary.contains(QStringLiteral("Installieren")))
        QVERIFY2(w.Command7->visibleFlag() && w.Command7->isEnabled(), qPrintable(summary));
    if (w.Label14->visibleFlag()) {
        const QString list = Form1::runtimeFolder() + QStringLiteral("/Pakete.txt");
        QVERIFY2(w.Label14->caption().contains(QLatin1Char('[') + list + QLatin1Char(']')), qPrintable(w.Label14->caption()));
        QVERIFY2(QFileInfo(list).isFile(), qPrintable(list));
        QVERIFY(w.Command12->visibleFlag() && w.Command12->isEnabled());
        QVERIFY(w.Command7->visibleFlag());
    }
}

// A stand-in for pkexec that records its arguments and exits as told, put in place of the
// installer's command for its lifetime.
class InstallStandIn {
public:
    explicit InstallStandIn(int exitCode = 0)
        : m_script(m_dir.filePath(QStringLiteral("pkexec"))), m_record(m_dir.filePath(QStringLiteral("args"))),
          m_old(qgetenv("TALVEK_INSTALL_COMMAND"))
    {
        QFile s(m_script);
        if (s.open(QIODevice::WriteOnly))
            s.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                        .arg(m_record)
                        .arg(exitCode)
                        .toUtf8());
        s.close();
        s.setPermissions(s.permissions() | QFile::ExeOwner);
        qputenv("TALVEK_INSTALL_COMMAND", m_script.toUtf8());
    }
    ~InstallStandIn()
    {
        m_old.isNull() ? qunsetenv("TALVEK_INSTALL_COMMAND") : qputenv("TALVEK_INSTALL_COMMAND", m_old);
    }
    // The arguments of the last start, one a line; empty when it never ran.
    QStringList arguments() const
    {
        QFile args(m_record);
        if (!args.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(args.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_script, m_record;
    QByteArray m_old;
};

// The control lies in the window's area and nothing covers it: the pointer reaches it.
bool reachable(QWidget *window, QWidget *c)
{
    if (!Control::of(c)->visibleFlag() || !c->isEnabled() || !c->isVisible())
        return false;
    const QPoint at = window->mapFromGlobal(c->mapToGlobal(c->rect().center()));
    return window->rect().contains(at) && window->childAt(at) == c;
}

// Findings with the named boxes missing, the browser row missing with these parts.
QList<Finding> browserFindings(const QStringList &parts)
{
    QList<Finding> out = findingsWith(parts.isEmpty() ? QStringList() : QStringList{"Text5"});
    for (Finding &f : out)
        if (f.box == QLatin1String("Text5") && !f.found)
            f.missingParts = parts;
    return out;
}

const QString kNoBrowser = QStringLiteral(
    "Kein Web-Browser gefunden, den xdg-open starten kann. Sie können einen in einem Terminal installieren:");

// Every line of the hint line Label25 lies inside the label, and no shown control stacked
// above the label (a later sibling: the second panel, the buttons) lies over one of them.
void checkHintInView(Form1 &w)
{
    const std::optional<CaptionPlace> place = captionPlaceOf(w.Label25);
    QVERIFY(place);
    const CaptionLines lines = layoutCaption(*place);
    QVERIFY2(captionFits(*place, lines),
             qPrintable(QStringLiteral("%1 line(s) of %2 px in a label of %3 px: ")
                            .arg(lines.lines.size())
                            .arg(lines.lineHeight)
                            .arg(place->area.height())
                        + lines.lines.join(u'|')));
    const QObjectList &siblings = w.Label25->parentWidget()->children();
    for (const QRect &line : lineRects(*place, lines)) {
        const QRect inWindow(w.Label25->mapTo(&w, line.topLeft()), line.size());
        for (qsizetype i = siblings.indexOf(w.Label25) + 1; i < siblings.size(); ++i) {
            auto *upper = qobject_cast<QWidget *>(siblings[i]);
            if (!upper || upper->isWindow() || !Control::of(upper) || !Control::of(upper)->visibleFlag())
                continue;
            QVERIFY2(!QRect(upper->mapTo(&w, QPoint(0, 0)), upper->size()).intersects(inWindow),
                     qPrintable(upper->objectName() + QStringLiteral(" over the hint's line \"")
                                + lines.lines.at(lineRects(*place, lines).indexOf(line)) + QLatin1Char('"')));
        }
    }
}

} // namespace

class TestForm1 : public test::EnvWindowTest<test::SeamTestEnv> {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowAsDesigned();
    void evaluation_data();
    void evaluation();
    void foundInCapitalsAndLowerCaseBoxes();
    void aNewReportReplacesTheLast();
    void timer3_data();
    void timer3();
    void realSearchRunOnAFixtureRoot();
    void reportThroughTheWindow_data();
    void reportThroughTheWindow();
    void windowAnswersDuringARun();
    void remedies_data();
    void remedies();
    void hintsAndColours();
    void copyWindow();
    void leaving_data();
    void leaving();
    void closingUnloadsTheCopyWindow();
    void installing_data();
    void installing();
    void browserRow_data();
    void browserRow();
    void hintLinesInView_data();
    void hintLinesInView();

private:
    Form1 &shown() { return test::showActive<Form1>(); }
    QList<desktop::TestShell::Call> &calls() { return m_env->shellOpen.shell.calls; }
};

void TestForm1::init()
{
    startWindowTest();
}

void TestForm1::cleanup()
{
    endWindowTest();
}

void TestForm1::windowAsDesigned()
{
    Form1 &w = shown();
    QCOMPARE(w.caption(), QStringLiteral("System-Test Talvek"));
    QCOMPARE(w.size(), QSize(twips(10470), twips(5355)));
    QCOMPARE(backColor(&w), bgr(0x00C00000));
    // The start screen: the frame over the top row and the panels, its start button over the
    // drive buttons, the marker hidden; the bottom row free.
    QVERIFY(w.Frame3->visibleFlag());
    QCOMPARE(w.childAt(w.Command1->geometry().center()), w.Frame3);
    QCOMPARE(w.childAt(w.Frame1->geometry().center()), w.Frame3);
    QCOMPARE(w.Frame3->childAt(w.Command19->geometry().center()), w.Command18);
    QCOMPARE(w.childAt(w.Command8->geometry().center()), w.Command8);
    QVERIFY(w.Command18->hasFocus());
    QVERIFY(!w.Picture1->visibleFlag());
    QVERIFY(!clock().isArmed(w.Timer3));
    // The marker shows at the start button under the pointer, and goes over the bare frame.
    test::moveOverCentre(w.Command18);
    QVERIFY(w.Picture1->visibleFlag());
    QCOMPARE(w.Frame3->childAt(w.Picture1->geometry().center()), w.Picture1);
    test::moveOver(w.Frame3, QPoint(5, w.Frame3->height() - 5));
    QVERIFY(!w.Picture1->visibleFlag());
    for (Label *m : w.marks())
        QVERIFY2(!m->visibleFlag(), qPrintable(m->objectName()));
    for (QWidget *c : std::initializer_list<QWidget *>{w.Picture2, w.Picture3, w.Label24, w.Label20, w.Label26, w.Command2,
                                                        w.Command4, w.Command6, w.Command7, w.Command12, w.Command14,
                                                        w.Label14})
        QVERIFY2(!Control::of(c)->visibleFlag(), qPrintable(c->objectName()));
    // The root, copied into the copy window, which is loaded and hidden; the system line.
    QCOMPARE(w.LabelPfad->caption(), QStringLiteral("/"));
    QVERIFY(isLoaded<Form2>());
    QVERIFY(!form<Form2>().isVisible());
    QCOMPARE(form<Form2>().Label4->caption(), QStringLiteral("/"));
    QCOMPARE(w.LabelWin->caption(), QStringLiteral("Aktuelles Betriebssystem: ") + systemtest::systemName("/"));
    // The result boxes, below the window, with their design texts until a search.
    QCOMPARE(w.Text1->text(), QStringLiteral("Suche  libQt6Multimedia.so.6  Datei !"));
    QCOMPARE(w.resultBoxes().size(), systemtest::components().size());
    for (TextBox *t : w.resultBoxes())
        QVERIFY2(t->y() >= w.height(), qPrintable(t->objectName()));
    // Help sentences are the tooltips.
    QCOMPARE(w.Command1->help(), QStringLiteral("Suchen  ..."));
    QCOMPARE(w.Command16->toolTip(), QStringLiteral("Weiter überspringen.."));
    QCOMPARE(w.Command14->help(), QStringLiteral("Kopier Hilfe Fenster öffnen! [Alt+K]"));
    QCOMPARE(w.Command7->help(), QStringLiteral("Möglicherweise Debian Runtime-Dateien Installieren!"));
    QCOMPARE(w.Label4->help(), QStringLiteral("Talvek öffnen !"));
    // "Pfad u mehr.." brings the result boxes into view, for good.
    QTest::mouseClick(w.Label27, Qt::LeftButton);
    QCOMPARE(w.height(), twips(Form1::kEnlargedHeight));
    for (TextBox *t : w.resultBoxes())
        QVERIFY2(t->geometry().bottom() < w.height(), qPrintable(t->objectName()));
    QVERIFY(w.Text6->y() >= w.height());
    QVERIFY(w.Command3->y() >= w.height());
}

void TestForm1::evaluation_data()
{
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("parts");   // of the suite's data, when Text15 is missing
    QTest::addColumn<QStringList>("visible"); // of kWatched
    QTest::addColumn<QString>("label24");
    QTest::addColumn<int>("ticks"); // Form2: 1 Check2, 2 Check4

    const QStringList allOk = {"Label1", "Label2", "Label3", "Label4", "Label9", "Label20", "Command6"};
    QTest::newRow("all found") << QStringList() << QStringList() << allOk << QString() << 0;
    QTest::newRow("main program missing")
        << QStringList{"Text4"} << QStringList()
        << QStringList{"Label1", "Label2", "Label3", "Label8", "Label9", "Label20", "Command4", "Command6"} << QString() << 0;
    QTest::newRow("main program and Qt Multimedia missing")
        << QStringList{"Text4", "Text1"} << QStringList()
        << QStringList{"Label5", "Label2", "Label3", "Label8", "Label9", "Label24", "Label14", "Label26", "Picture2",
                       "Picture3", "Command7", "Command12"}
        << QString() << 0;
    QTest::newRow("only speech missing")
        << QStringList{"Text3"} << QStringList()
        << QStringList{"Label1", "Label2", "Label7", "Label4", "Label9", "Label20", "Command2", "Command6"} << QString() << 0;
    QTest::newRow("Qt Multimedia found, print support missing")
        << QStringList{"Text2"} << QStringList()
        << QStringList{"Label1", "Label6", "Label3", "Label4", "Label9", "Label24", "Label14", "Label26", "Picture2",
                       "Picture3", "Command7", "Command12"}
        << QString() << 0;
    // Only a missing library of Qt: the summary line shows, with nothing in it.
    QTest::newRow("only Qt Multimedia missing")
        << QStringList{"Text1"} << QStringList()
        << QStringList{"Label5", "Label2", "Label3", "Label4", "Label9", "Label24", "Label14", "Label26", "Picture2",
                       "Picture3", "Command7", "Command12"}
        << QString() << 0;
    const QStringList gapShown = {"Label1", "Label2", "Label3", "Label4", "Label9", "Label20", "Label24",
                                  "Picture2", "Picture3", "Command7", "Command12"};
    QTest::newRow("web view missing") << QStringList{"Text7"} << QStringList() << gapShown << kControlsMissing << 0;
    // The file message of the later entries replaces the control message.
    QTest::newRow("network libraries and web view missing")
        << QStringList{"Text9", "Text7"} << QStringList() << gapShown << kPackagesMissing << 0;
    QTest::newRow("dictionaries missing") << QStringList{"Text10"} << QStringList() << gapShown << kPackagesMissing << 0;
    QTest::newRow("font missing") << QStringList{"Text11"} << QStringList() << gapShown << kPackagesMissing << 0;
    // Sound is a service of the session: it is reported, and changes nothing else.
    QTest::newRow("sound and web view missing")
        << QStringList{"Text8", "Text7"} << QStringList() << gapShown << kControlsMissing << 0;
    QTest::newRow("session services missing")
        << QStringList{"Text8", "Text12", "Text13", "Text14"} << QStringList() << allOk << QString() << 0;
    QTest::newRow("browser missing")
        << QStringList{"Text5"} << QStringList()
        << QStringList{"Label1", "Label2", "Label3", "Label4", "Label10", "Label20", "Command7"} << QString() << 0;
    // The suite's data: the copy window is offered, with what is missing ticked.
    const QStringList dataShown = {"Label1", "Label2",   "Label3",   "Label4",   "Label9",
                                   "Label20", "Label24", "Picture2", "Picture3", "Command14"};
    QTest::newRow("pages missing") << QStringList{"Text15"} << QStringList{"Seiten"} << dataShown << kDataMissing << 1;
    QTest::newRow("Sounds missing") << QStringList{"Text15"} << QStringList{"Sounds"} << dataShown << kDataMissing << 2;
    QTest::newRow("pages and Sounds missing")
        << QStringList{"Text15"} << QStringList{"Seiten", "Sounds"} << dataShown << kDataMissing << 3;
    QTest::newRow("program folder not there") << QStringList{"Text15"} << QStringList() << dataShown << kDataMissing << 3;
    // A package and the suite's data: the line names both remedies, and both are in view.
    QTest::newRow("font and pages missing")
        << QStringList{"Text11", "Text15"} << QStringList{"Seiten"}
        << QStringList{"Label1", "Label2", "Label3", "Label4", "Label9", "Label20", "Label24", "Picture2", "Picture3",
                       "Command7", "Command12", "Command14"}
        << kBothMissing << 1;
    QTest::newRow("Qt Multimedia and Sounds missing")
        << QStringList{"Text1", "Text15"} << QStringList{"Sounds"}
        << QStringList{"Label5", "Label2", "Label3", "Label4", "Label9", "Label24", "Label14", "Label26", "Picture2",
                       "Picture3", "Command7", "Command12", "Command14"}
        << kBothMissing << 2;
    QTest::newRow("browser and pages missing")
        << QStringList{"Text5", "Text15"} << QStringList{"Seiten"}
        << QStringList{"Label1", "Label2", "Label3", "Label4", "Label10", "Label20", "Label24", "Picture2", "Picture3",
                       "Command7", "Command14"}
        << kBothMissing << 1;
    // A missing main program keeps its installation button only where no gap hides it.
    QTest::newRow("main program and pages missing")
        << QStringList{"Text4", "Text15"} << QStringList{"Seiten"}
        << QStringList{"Label1", "Label2", "Label3", "Label8", "Label9", "Label20", "Label24", "Picture2", "Picture3",
                       "Command14"}
        << kDataMissing << 1;
    QStringList all;
    for (const systemtest::Component &c : systemtest::components())
        all << c.box;
    QTest::newRow("everything missing")
        << all << QStringList{"Seiten", "Sounds"}
        << QStringList{"Label5", "Label6", "Label7", "Label8", "Label10", "Label24", "Label14", "Label26", "Picture2",
                       "Picture3", "Command2", "Command7", "Command12", "Command14"}
        << kBothMissing << 3;
}

void TestForm1::evaluation()
{
    QFETCH(QStringList, missing);
    QFETCH(QStringList, parts);
    QFETCH(QStringList, visible);
    QFETCH(QString, label24);
    QFETCH(int, ticks);

    Form1 &w = form<Form1>();
    const QList<Finding> findings = findingsWith(missing, parts);
    w.applyFindings(findings);

    QCOMPARE(visibleOf(w), visible);
    QCOMPARE(w.Label24->caption(), label24);
    QCOMPARE(form<Form2>().Check2->value(), (ticks & 1) ? 1 : 0);
    QCOMPARE(form<Form2>().Check4->value(), (ticks & 2) ? 1 : 0);
    QVERIFY(!form<Form2>().isVisible());
    // "OK - Weiter >>" and the runtime installer share a place: never both.
    QVERIFY(!(w.Command6->visibleFlag() && w.Command7->visibleFlag()));
    // Every remedy the report names is in view.
    checkNamedRemediesShown(w);

    // Each box: its prefix and what was found, or its message of absence, in lower case.
    for (const Finding &f : findings) {
        TextBox *t = w.resultBox(f.box);
        QVERIFY(t);
        QString expected = f.found ? prefixOf(f.box) + f.detail : kAbsence.value(f.box);
        if (!f.found && f.box == QLatin1String("Text15")) {
            QStringList shown;
            for (const QString &p : parts.isEmpty() ? QStringList{"Seiten", "Sounds"} : parts)
                shown << QLatin1Char('[') + p + QLatin1Char(']');
            expected = QStringLiteral("Im Programmordner wurden ") + shown.join(u'+') + QStringLiteral(" nicht gefunden !");
        }
        QCOMPARE(t->text(), expected.toLower());
    }

    // The row labels say what the boxes say.
    const bool mainFound = !missing.contains("Text4");
    QCOMPARE(w.Label18->caption(), mainFound ? QStringLiteral(" Talvek Programm wurde gefunden !")
                                             : QStringLiteral(" Talvek Programm wurde nicht gefunden !"));
    QCOMPARE(w.Label15->caption(),
             missing.contains("Text1")
                 ? QStringLiteral(" Qt -Steuerelement [libQt6Multimedia.so.6] wurde nicht gefunden !")
                 : QStringLiteral(" Das wichtige Qt -Steuerelement [libQt6Multimedia.so.6] wurde gefunden !"));
    QCOMPARE(w.Label16->caption(),
             missing.contains("Text2")
                 ? QStringLiteral(" Qt -Steuerelement [libQt6PrintSupport.so.6] wurde nicht gefunden !")
                 : QStringLiteral(" Das wichtige Qt -Steuerelement [libQt6PrintSupport.so.6] wurde gefunden !"));
    QCOMPARE(w.Label17->caption(), missing.contains("Text3") ? QStringLiteral(" espeak-ng ist nicht installiert !")
                                                             : QStringLiteral(" espeak-ng ist installiert !"));
    QCOMPARE(w.Label19->caption(), missing.contains("Text5")
                                       ? QStringLiteral(" xdg-open Browser ist nicht installiert !")
                                       : QStringLiteral(" xdg-open Browser ist installiert !"));
}

void TestForm1::foundInCapitalsAndLowerCaseBoxes()
{
    // A library found in capitals counts; its box shows prefix and path in lower case.
    Form1 &w = form<Form1>();
    QList<Finding> f = findingsWith({});
    f[0].detail = QStringLiteral("/USR/LIB/X86_64-LINUX-GNU/LIBQT6MULTIMEDIA.SO.6");
    w.applyFindings(f);
    QVERIFY(w.Label1->visibleFlag());
    QCOMPARE(w.Text1->text(), QStringLiteral("datei wurde gefunden in:    /usr/lib/x86_64-linux-gnu/libqt6multimedia.so.6"));
    // A box lower-cases what is typed or set into it, the caret at the end.
    w.show();
    w.Text9->setText(QStringLiteral("Datei IN /USR"));
    QCOMPARE(w.Text9->text(), QStringLiteral("datei in /usr"));
    QCOMPARE(w.Text9->cursorPosition(), 13);
    w.Text9->setFocus();
    w.Text9->setCursorPosition(0);
    // Every change puts the caret at the end: a second letter typed lands there.
    QTest::keyClicks(w.Text9, QStringLiteral("AB"));
    QCOMPARE(w.Text9->text(), QStringLiteral("adatei in /usrb"));
    // A box the evaluation reads as found only when it holds the key: the prefix alone
    // (nothing found) is missing.
    QList<Finding> lost = findingsWith({});
    lost[0].found = false; // a finding that says missing but carries a path
    w.applyFindings(lost);
    QVERIFY(w.Label5->visibleFlag());
    QCOMPARE(w.Text1->text(), kAbsence.value("Text1").toLower());
}

void TestForm1::aNewReportReplacesTheLast()
{
    // A new evaluation hides the marks and remedies of the last one and shows its own; the
    // summary line, the pictures, "mehr..." and the speech installer stay as the last one
    // left them (a run hides them before its search).
    Form1 &w = form<Form1>();
    w.applyFindings(findingsWith({"Text1", "Text4", "Text3"}));
    QVERIFY(w.Label5->visibleFlag() && w.Command7->visibleFlag() && w.Command2->visibleFlag());
    w.applyFindings(findingsWith({}));
    const QStringList leftOver = {"Label1", "Label2", "Label3", "Label4", "Label9", "Label20",
                                  "Label24", "Label26", "Picture2", "Picture3", "Command2", "Command6"};
    QCOMPARE(visibleOf(w), leftOver);
    QCOMPARE(w.Text1->text(), (prefixOf("Text1") + detailFor(systemtest::components()[0])).toLower());

    // A drive run clears the summary line's text and hides the marks and the two
    // installation buttons, and leaves the rest.
    w.applyFindings(findingsWith({"Text1", "Text4", "Text3"}));
    QVERIFY(w.Command10->press());
    QVERIFY(w.searchRunning());
    QCOMPARE(w.Label24->caption(), QString());
    QCOMPARE(visibleOf(w), (QStringList{"Label24", "Label14", "Label26", "Picture2", "Picture3", "Command7", "Command12"}));
    QTRY_VERIFY(!w.searchRunning());

    // The whole run hides everything of the last report before its search.
    w.applyFindings(findingsWith({"Text1", "Text4", "Text3"}));
    QVERIFY(w.Command1->press());
    QVERIFY(w.searchRunning());
    QCOMPARE(visibleOf(w), (QStringList{"Label14"}));
    QTRY_VERIFY(!w.searchRunning());
    QCOMPARE(w.searchRuns(), 2);
}

void TestForm1::timer3_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("wait");
    QTest::newRow("Starte .... Systemtest") << "Command18" << 2000;
    QTest::newRow("1.Start auf [C:]") << "Command19" << 5000;
    QTest::newRow("2.Start auf [D:]") << "Command20" << 5000;
}

void TestForm1::timer3()
{
    QFETCH(QString, button);
    QFETCH(int, wait);
    QTemporaryDir root;
    Form1 &w = shown();
    w.LabelPfad->setCaption(root.path());
    auto *b = w.control<CommandButton>(button);
    QVERIFY(b->press());
    // While the search runs the frame stays, whatever the time.
    QVERIFY(w.searchRunning());
    QVERIFY(!clock().isArmed(w.Timer3));
    QVERIFY(w.Picture1->visibleFlag() == (button != QLatin1String("Command18")));
    QTRY_VERIFY(!w.searchRunning());
    QVERIFY(w.Picture1->visibleFlag());
    if (button == QLatin1String("Command20"))
        QCOMPARE(w.Picture1->y(), twips(2880));
    QVERIFY(clock().isArmed(w.Timer3));
    QCOMPARE(w.Timer3->interval(), wait);
    clock().advance(wait - 1);
    QVERIFY(w.Frame3->visibleFlag());
    clock().advance(1);
    QVERIFY(!w.Frame3->visibleFlag());
    QVERIFY(!w.Timer3->isEnabled());
    // The report is in view; the frame never comes back, not even with a new run.
    QCOMPARE(w.childAt(w.Command1->geometry().center()), w.Command1);
    QVERIFY(w.Command1->press());
    QTRY_VERIFY(!w.searchRunning());
    clock().advance(10000);
    QVERIFY(!w.Frame3->visibleFlag());
    QCOMPARE(w.searchRuns(), 2);
}

void TestForm1::realSearchRunOnAFixtureRoot()
{
    // A whole run on an empty root, with the suite's programs in a folder of their own:
    // the search runs on its worker and its findings come back through the event loop.
    QTemporaryDir root, programs;
    QFile talvek(programs.filePath(QStringLiteral("talvek")));
    QVERIFY(talvek.open(QIODevice::WriteOnly));
    talvek.write("#!/bin/sh\n");
    talvek.close();
    talvek.setPermissions(talvek.permissions() | QFile::ExeOwner);
    m_env->shellOpen.shell.installed = programs.path();

    Form1 &w = shown();
    QSignalSpy target(form<Form2>().Command5, &CommandButton::Click);
    w.LabelPfad->setCaption(root.path());
    QVERIFY(w.Command1->press());
    w.Command1->press(); // a second press while it runs is no run
    QTRY_VERIFY(!w.searchRunning());
    QCOMPARE(w.searchRuns(), 1);
    QCOMPARE(w.findings().size(), systemtest::components().size());
    for (const Finding &f : w.findings()) {
        TextBox *t = w.resultBox(f.box);
        QVERIFY2(t, qPrintable(f.box));
        if (f.found) {
            QCOMPARE(t->text(), (prefixOf(f.box) + f.detail).toLower());
        } else if (f.box != QLatin1String("Text15")) {
            QCOMPARE(t->text(), kAbsence.value(f.box).toLower());
        }
    }
    // Nothing of the libraries lies below an empty root.
    for (const char *box : {"Text1", "Text2", "Text7", "Text3", "Text9"}) {
        for (const Finding &f : w.findings())
            if (f.box == QLatin1String(box))
                QVERIFY2(!f.found, box);
    }
    QVERIFY(w.Label5->visibleFlag() && w.Label6->visibleFlag() && w.Command7->visibleFlag());
    QVERIFY(!w.Command6->visibleFlag());
    // The copy window's target was chosen after the run.
    QCOMPARE(target.size(), 1);
    // The main program found beside the system test is the one its mark starts.
    Finding main;
    for (const Finding &f : w.findings())
        if (f.box == QLatin1String("Text4"))
            main = f;
    if (main.found) {
        QCOMPARE(main.detail, programs.filePath(QStringLiteral("talvek")));
        clickOf(w.Label4);
        QCOMPARE(calls().size(), 1);
        QCOMPARE(calls().first().target, main.detail);
    }
}

void TestForm1::reportThroughTheWindow_data()
{
    QTest::addColumn<QStringList>("removed"); // of the fixture root
    QTest::addColumn<bool>("pageRemoved");    // a page of the program folder in use
    QTest::addColumn<QString>("summary");     // Label24 in view with this caption; "-": not in view
    QTest::addColumn<QStringList>("remedies"); // in view and reachable by the pointer
    QTest::addColumn<QString>("package");     // one the runtime installer must install

    const QString lib = QString::fromLatin1(test::ComponentFixture::kLib);
    QTest::newRow("library missing")
        << QStringList{lib + "/libQt6Multimedia.so.6"} << false << QString()
        << QStringList{"Command7", "Command12", "Label14"} << "libqt6multimedia6";
    QTest::newRow("package missing")
        << QStringList{"usr/share/dictd/freedict-deu-eng.index"} << false << kPackagesMissing
        << QStringList{"Command7", "Command12"} << "dict-freedict-deu-eng";
    QTest::newRow("suite data file missing")
        << QStringList() << true << kDataMissing << QStringList{"Command14"} << QString();
    QTest::newRow("package and suite data file missing")
        << QStringList{lib + "/libcurl.so.4"} << true << kBothMissing
        << QStringList{"Command7", "Command12", "Command14"} << "libcurl4";
    QTest::newRow("nothing missing") << QStringList() << false << "-" << QStringList{"Command6"} << QString();
}

void TestForm1::reportThroughTheWindow()
{
    // A whole search on a fixture root started with the pointer; the report names only
    // remedies that are in view, and each one does what the report says.
    QFETCH(QStringList, removed);
    QFETCH(bool, pageRemoved);
    QFETCH(QString, summary);
    QFETCH(QStringList, remedies);
    QFETCH(QString, package);
    test::ComponentFixture fx;
    for (const QString &r : removed)
        QVERIFY2(fx.remove(r), qPrintable(r));
    const QString page = m_env->folder() + QStringLiteral("/blank.htm");
    QVERIFY(QFileInfo(page).isFile());
    if (pageRemoved)
        QVERIFY(QFile::remove(page));
    m_env->shellOpen.shell.installed = fx.path(QStringLiteral("programs"));

    Form1 &w = shown();
    w.LabelPfad->setCaption(fx.root());
    QTest::mouseClick(w.Command18, Qt::LeftButton);
    QVERIFY(w.searchRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!w.searchRunning(), 20000);
    clock().advance(2000);
    QVERIFY(!w.Frame3->visibleFlag());

    if (summary == QLatin1String("-")) {
        QVERIFY(!w.Label24->visibleFlag());
    } else {
        QVERIFY(w.Label24->visibleFlag());
        QCOMPARE(w.Label24->caption(), summary);
    }
    checkNamedRemediesShown(w);
    if (QTest::currentTestFailed())
        return;
    const QStringList offered = {"Command6", "Command7", "Command12", "Command14", "Label14"};
    for (const QString &name : offered) {
        QWidget *c = w.control(name);
        if (remedies.contains(name))
            QVERIFY2(reachable(&w, c), qPrintable(name));
        else
            QVERIFY2(!Control::of(c)->visibleFlag(), qPrintable(name));
    }

    // The package list (which Label14 names): the file of the installation with the command.
    if (remedies.contains(QStringLiteral("Command12"))) {
        QTest::mouseClick(w.Command12, Qt::LeftButton);
        QCOMPARE(calls().size(), 1);
        const QString list = calls().first().target;
        QCOMPARE(list, Form1::runtimeFolder() + QStringLiteral("/Pakete.txt"));
        QFile f(list);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        QVERIFY2(text.contains(QStringLiteral("apt-get install")) && text.contains(package), qPrintable(text));
        calls().clear();
    }
    // The runtime installer installs the missing package.
    if (remedies.contains(QStringLiteral("Command7"))) {
        InstallStandIn pkexec;
        QTest::mouseClick(w.Command7, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.installing(), 20000);
        const QStringList args = pkexec.arguments();
        QVERIFY2(args.contains(QStringLiteral("install")) && args.contains(package), qPrintable(args.join(u' ')));
        QCOMPARE(m_env->dialogs.d.boxes.size(), 0);
    }
    // The copy window (Alt+K, as the button says) brings the page back; a new search then
    // finds the program folder whole.
    if (remedies.contains(QStringLiteral("Command14"))) {
        QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier);
        Form2 &copy = form<Form2>();
        QVERIFY(copy.isVisible());
        QCOMPARE(copy.Text1->text(), m_env->folder());
        QCOMPARE(copy.Check2->value(), 1);
        QTest::mouseClick(copy.Check, Qt::LeftButton);
        QVERIFY(QFileInfo(page).isFile());
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QCOMPARE(m_env->dialogs.d.boxes.first().text,
                 QStringLiteral("[OK] Kopier Vorgang wurden vollständig ausgeführt! Starten Sie neue Suche!"));
        QVERIFY(!isLoaded<Form2>());
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.searchRunning(), 20000);
        QCOMPARE(w.Text15->text().left(9), QStringLiteral("gefunden:"));
        QVERIFY(!w.Command14->visibleFlag());
    }
    // Nothing to mend: "OK - Weiter >>" goes on to the starter and ends the test.
    if (remedies.contains(QStringLiteral("Command6"))) {
        QTest::mouseClick(w.Command6, Qt::LeftButton);
        QCOMPARE(calls().size(), 1);
        QCOMPARE(calls().first().target, QStringLiteral("Start-Talvek"));
        QVERIFY(!isLoaded<Form1>());
    }
}

void TestForm1::windowAnswersDuringARun()
{
    // A sound server that takes the connection and never answers holds the run for the
    // probe's whole wait; the window answers meanwhile.
    QTemporaryDir dir;
    QLocalServer silent;
    QVERIFY(silent.listen(dir.filePath(QStringLiteral("native"))));
    const QByteArray old = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + dir.filePath(QStringLiteral("native")).toUtf8());
    auto restore = qScopeGuard([&] { old.isNull() ? qunsetenv("PULSE_SERVER") : qputenv("PULSE_SERVER", old); });
    QTemporaryDir root;
    Form1 &w = shown();
    w.LabelPfad->setCaption(root.path());
    QVERIFY(w.Command18->press());
    bool seen = false, runningThen = false;
    QMetaObject::invokeMethod(
        &w, [&] { seen = true; runningThen = w.searchRunning(); }, Qt::QueuedConnection);
    QTRY_VERIFY(seen);
    QVERIFY(runningThen);
    // Events are handled while the search runs: the pointer's hint, the larger window, a
    // second start that is no second run.
    test::moveOverCentre(w.Command18);
    QVERIFY(w.Picture1->visibleFlag());
    QTest::mouseClick(w.Label27, Qt::LeftButton);
    QCOMPARE(w.height(), twips(Form1::kEnlargedHeight));
    w.Command1->press();
    QCOMPARE(w.searchRuns(), 1);
    QVERIFY(w.searchRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!w.searchRunning(), 15000);
    QCOMPARE(w.Text8->text(), kAbsence.value("Text8").toLower());
}

void TestForm1::remedies_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("mainFound");
    QTest::addColumn<QString>("target"); // "" when nothing opens
    QTest::addColumn<QString>("text6");  // the path box afterwards ("-": not looked at)

    const QString runtime = Form1::runtimeFolder();
    const QString lib = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QLatin1Char('/');
    const QString docs = QStringLiteral("/usr/share/doc/espeak-ng-data");
    const QString page = runtime + QStringLiteral("/mehr.htm");
    const QString main = QStringLiteral("/opt/Suite/talvek");
    const QList<std::tuple<const char *, const char *, bool, QString, QString>> rows = {
        {"Command4", "Click", true, "Start-Talvek", "-"},
        {"Label8", "Click", true, "Start-Talvek", "-"},
        {"Command12", "Click", true, runtime + "/Pakete.txt", runtime + "/Pakete.txt"},
        {"Picture3", "Click", true, runtime + "/Pakete.txt", runtime + "/Pakete.txt"},
        {"Picture2", "Click", true, runtime + "/", runtime + "/"},
        {"Label26", "Click", true, page, page},
        {"Label1", "Click", true, lib, lib},
        {"Label2", "Click", true, lib, lib},
        {"Label5", "Click", true, lib, lib},
        {"Label6", "Click", true, lib, lib},
        {"Label11", "Click", true, lib, "-"},
        {"Label3", "Click", true, docs, "-"},
        {"Frame1", "Click", true, docs, docs},
        {"Label4", "Click", true, main, main},
        {"Label12", "Click", true, main, main},
        {"Label4", "Click", false, "", ""},
        {"Label9", "Click", true, page, "-"},
        {"Label7", "Click", true, page, "-"},
        {"Label10", "Click", true, "", "-"},
    };
    for (const auto &[control, event, mainFound, target, text6] : rows)
        QTest::newRow(qPrintable(QStringLiteral("%1%2").arg(QString::fromLatin1(control),
                                                                mainFound ? QString() : QStringLiteral(", no main program"))))
            << QString::fromLatin1(control) << QString::fromLatin1(event) << mainFound << target << text6;
}

void TestForm1::remedies()
{
    QFETCH(QString, control);
    QFETCH(QString, event);
    QFETCH(bool, mainFound);
    QFETCH(QString, target);
    QFETCH(QString, text6);
    Form1 &w = form<Form1>();
    // The main program was found in mixed case: its mark starts that very path, not the
    // lower-case text of its box.
    w.applyFindings(findingsWith(mainFound ? QStringList() : QStringList{"Text4"}));
    // Every test of this row: Label4's path of an earlier search is not used.
    QWidget *c = w.control(control);
    QVERIFY(c);
    clickOf(c, qPrintable(event));
    if (target.isEmpty()) {
        QCOMPARE(calls().size(), 0);
    } else {
        QCOMPARE(calls().size(), 1);
        QCOMPARE(calls().first().target, target);
        QCOMPARE(calls().first().parent.data(), &w);
    }
    if (text6 != QLatin1String("-"))
        QCOMPARE(w.Text6->text(), text6);
    // The system test stays open; nothing was asked.
    QVERIFY(isLoaded<Form1>());
    QCOMPARE(m_env->dialogs.d.boxes.size(), 0);
    // A double click on the path box opens what it holds.
    w.Text6->setText(QStringLiteral("/srv/daten"));
    calls().clear();
    clickOf(w.Text6, "DblClick");
    QCOMPARE(calls().size(), 1);
    QCOMPARE(calls().first().target, QStringLiteral("/srv/daten"));
}

void TestForm1::hintsAndColours()
{
    Form1 &w = shown();
    w.Timer3->setEnabled(false);
    w.Frame3->setVisible(false);
    w.applyFindings(findingsWith({"Text1", "Text4", "Text3", "Text15"}, {"Seiten"}));
    const QString lib = QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    test::moveOverCentre(w.Command12);
    QCOMPARE(w.Label25->caption(), QStringLiteral("Pakete.txt mit dem Befehl, der [libQt6Multimedia.so.6]+"
                                                  "[libQt6PrintSupport.so.6] in den Ordner ( ")
                                       + lib + QStringLiteral(" ) Installiert!"));
    QCOMPARE(backColor(w.Command12), colors::Red);
    QCOMPARE(backColor(w.Picture3), colors::Red);
    test::moveOverCentre(w.Command14);
    QCOMPARE(w.Label25->caption(), QStringLiteral("Kopier Hilfe Fenster öffnen"));
    QCOMPARE(backColor(w.Command14), colors::White);
    test::moveOverCentre(w.Label25);
    QCOMPARE(backColor(w.Command14), colors::LightYellow);
    test::moveOverCentre(w.Command7);
    QCOMPARE(w.Label25->caption(), QStringLiteral("Möglicherweise Debian Runtime-Dateien Installieren!"));
    QCOMPARE(backColor(w.Command12), bgr(0x008080FF));
    test::moveOverCentre(w.Label5);
    QCOMPARE(w.Label25->caption(), lib + QStringLiteral("/ öffnen [libQt6Multimedia.so.6]-Einfügen !"));
    test::moveOverCentre(w.Picture2);
    QCOMPARE(w.Label25->caption(), QStringLiteral("Installation: Talvek-Ordner öffnen ! [Pakete.txt]+[mehr.htm]-Lesen"));
    test::moveOverCentre(w.LabelWin);
    QCOMPARE(w.Label25->caption(), QString());
    test::moveOverCentre(w.Command2);
    QCOMPARE(backColor(w.Command2), colors::Red);
    test::moveOverCentre(w.Command1);
    QCOMPARE(backColor(w.Command1), colors::Green);
    test::moveOverCentre(w.Command8);
    QCOMPARE(backColor(w.Command8), bgr(0x008080FF));
    // The bare window gives the faces back.
    test::moveOver(&w, QPoint(w.width() - 2, twips(4900)));
    QCOMPARE(backColor(w.Command1), colors::White);
    QCOMPARE(backColor(w.Command2), bgr(0x008080FF));
    QCOMPARE(backColor(w.Command8), colors::White);
    // A row label's tooltip is its result box's text.
    test::moveOverCentre(w.Label15);
    QCOMPARE(w.Label15->toolTip(), w.Text1->text());
    test::moveOverCentre(w.Label18);
    QCOMPARE(w.Label18->toolTip(), QStringLiteral("hauptprogramm [talvek] wurde nicht gefunden !"));
}

void TestForm1::copyWindow()
{
    Form1 &w = shown();
    w.applyFindings(findingsWith({"Text15"}, {"Sounds"}));
    w.LabelPfad->setCaption(QStringLiteral("/mnt/anders"));
    QCOMPARE(form<Form2>().Label4->caption(), QStringLiteral("/mnt/anders"));
    QSignalSpy target(form<Form2>().Command5, &CommandButton::Click);
    // Alt+K: the recommended copy window, with the root and the program folder in use.
    w.Frame3->setVisible(false);
    QVERIFY(w.Command14->visibleFlag());
    QTest::keyClick(&w, Qt::Key_K, Qt::AltModifier);
    QVERIFY(form<Form2>().isVisible());
    QCOMPARE(form<Form2>().Label4->caption(), QStringLiteral("/mnt/anders"));
    QCOMPARE(target.size(), 1);
    QCOMPARE(form<Form2>().Check4->value(), 1);
    QCOMPARE(form<Form2>().Check2->value(), 0);
    // Unloaded and shown again by the hidden "Kopiefenster": a new window with the root.
    unload<Form2>();
    QVERIFY(w.Command15->press());
    QVERIFY(form<Form2>().isVisible());
    QCOMPARE(form<Form2>().Label4->caption(), QStringLiteral("/mnt/anders"));
}

void TestForm1::leaving_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("starts");
    QTest::newRow("OK - Weiter >>") << "Command6" << true;
    QTest::newRow("Weiter > (start frame)") << "Command16" << true;
    QTest::newRow(" Weiter > >>") << "Command17" << true;
    QTest::newRow("Abbrechen") << "Command8" << false;
}

void TestForm1::leaving()
{
    QFETCH(QString, button);
    QFETCH(bool, starts);
    Form1 &w = shown();
    show<Form2>();
    QSignalSpy gone(&w, &Form::unloaded);
    // The starter may be missing: the system test ends all the same.
    m_env->shellOpen.shell.startResult = false;
    QVERIFY(w.control<CommandButton>(button)->press());
    QCOMPARE(gone.size(), 1);
    QVERIFY(!isLoaded<Form1>());
    QVERIFY(!isLoaded<Form2>());
    QCOMPARE(calls().size(), starts ? 1 : 0);
    if (starts)
        QCOMPARE(calls().first().target, QStringLiteral("Start-Talvek"));
}

void TestForm1::closingUnloadsTheCopyWindow()
{
    Form1 &w = shown();
    form<Form2>().show();
    w.close();
    QVERIFY(!isLoaded<Form1>());
    QVERIFY(!isLoaded<Form2>());
    QCOMPARE(calls().size(), 0);
    // Findings that arrive after the close bring nothing back: no copy window, no report.
    QPointer<Form1> again = &form<Form1>();
    unload<Form2>();
    again->Command1->press();
    QVERIFY(again->searchRunning());
    again->unload();
    QTRY_VERIFY(again.isNull());
    QVERIFY(!isLoaded<Form2>());
}

void TestForm1::installing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("packages");
    const QStringList speech = {"libespeak-ng1", "espeak-ng-data"};
    QTest::newRow("speech, installed") << "Command2" << QStringList{"Text3"} << 0 << speech;
    QTest::newRow("speech, declined") << "Command2" << QStringList{"Text3"} << 126 << speech;
    QTest::newRow("runtime, no agent")
        << "Command7" << QStringList{"Text1", "Text9", "Text3", "Text8"} << 127
        << QStringList{"libqt6multimedia6", "libespeak-ng1", "espeak-ng-data", "libcurl4", "libxml2"};
    QTest::newRow("runtime, apt-get fails") << "Command7" << QStringList{"Text5"} << 100 << QStringList{"xdg-utils"};
}

void TestForm1::installing()
{
    QFETCH(QString, button);
    QFETCH(QStringList, missing);
    QFETCH(int, exitCode);
    QFETCH(QStringList, packages);
    QVERIFY(!systemtest::suitePackages().isEmpty());
    InstallStandIn pkexec(exitCode);

    Form1 &w = form<Form1>();
    w.applyFindings(findingsWith(missing));
    QVERIFY(w.control<CommandButton>(button)->visibleFlag());
    QVERIFY(w.control<CommandButton>(button)->press());
    QVERIFY(w.installing());
    QVERIFY(w.control<CommandButton>(button)->press()); // a second press starts nothing more
    QTRY_VERIFY_WITH_TIMEOUT(!w.installing(), 20000);
    const QStringList got = pkexec.arguments();
    QVERIFY(!got.isEmpty());
    QCOMPARE(got.mid(got.size() - packages.size()), packages);
    QVERIFY(got.contains(QStringLiteral("install")));
    QVERIFY(!w.Label25->caption().isEmpty());
    const QString line = systemtest::installCommandLine(packages);
    if (exitCode == 0) {
        QCOMPARE(m_env->dialogs.d.boxes.size(), 0);
    } else {
        QCOMPARE(m_env->dialogs.d.boxes.size(), 1);
        QVERIFY2(m_env->dialogs.d.boxes.first().text.contains(line), qPrintable(m_env->dialogs.d.boxes.first().text));
        QCOMPARE(m_env->dialogs.d.boxes.first().title, QStringLiteral("System-Test Talvek"));
        QCOMPARE(w.Text6->text(), line);
    }
}

void TestForm1::browserRow_data()
{
    QTest::addColumn<QStringList>("parts"); // of the browser row; empty: found
    QTest::addColumn<QString>("label19");
    QTest::addColumn<QString>("text5");
    QTest::addColumn<QStringList>("installs"); // by the runtime installer
    QTest::addColumn<QString>("typed");        // the command the hint shows
    const QString browserLine = systemtest::installCommandLine({"firefox-esr"});
    QTest::newRow("both present") << QStringList() << " xdg-open Browser ist installiert !"
                                  << "datei wurde gefunden in:   /usr/lib/x86_64-linux-gnu/xdg-open" << QStringList()
                                  << QString();
    QTest::newRow("no browser") << QStringList{"Browser"}
                                << " Kein Web-Browser installiert, den xdg-open starten kann !"
                                << "web-browser für xdg-open wurde nicht gefunden !" << QStringList() << browserLine;
    QTest::newRow("xdg-open missing") << QStringList{"xdg-open"} << " xdg-open Browser ist nicht installiert !"
                                      << "ab xdg-utils 1.1 [browser] !" << QStringList{"xdg-utils"} << QString();
    QTest::newRow("xdg-open and browser missing")
        << QStringList{"xdg-open", "Browser"} << " xdg-open Browser ist nicht installiert !"
        << "ab xdg-utils 1.1 [browser] !" << QStringList{"xdg-utils"} << browserLine;
}

void TestForm1::browserRow()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, label19);
    QFETCH(QString, text5);
    QFETCH(QStringList, installs);
    QFETCH(QString, typed);
    InstallStandIn pkexec(0);
    Form1 &w = shown();
    w.Frame3->setVisible(false);
    w.applyFindings(browserFindings(parts));

    const bool missing = !parts.isEmpty();
    QCOMPARE(w.Label19->caption(), label19);
    QCOMPARE(w.Text5->text(), text5);
    QCOMPARE(w.Label9->visibleFlag(), !missing);
    QCOMPARE(w.Label10->visibleFlag(), missing);
    QCOMPARE(w.Command6->visibleFlag(), !missing);
    // The runtime installer only where a package of the suite's list helps.
    QCOMPARE(w.Command7->visibleFlag(), !installs.isEmpty());
    // What no package of the list brings: the command, in the hint line and the mark's tooltip.
    if (typed.isEmpty()) {
        QCOMPARE(w.Label25->caption(), QString());
        QCOMPARE(w.Label10->toolTip(), QString());
    } else {
        QCOMPARE(w.Label25->caption(), kNoBrowser + QLatin1Char('\n') + typed);
        QVERIFY(w.Label10->toolTip().contains(typed));
        checkHintInView(w);
        // The pointer over the first panel empties the hint line; the browser's row brings
        // the command back.
        test::moveOver(w.Frame1, QPoint(w.Frame1->width() / 2, w.Frame1->height() - 3));
        QCOMPARE(w.Label25->caption(), QString());
        test::moveOverCentre(w.Label10);
        QCOMPARE(w.Label25->caption(), kNoBrowser + QLatin1Char('\n') + typed);
    }
    // The runtime installer (pressed also where it is hidden) installs what it offers and
    // never a browser of outside the suite's list.
    w.Command7->press();
    if (installs.isEmpty()) {
        QVERIFY(!w.installing());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!w.installing(), 20000);
        const QStringList got = pkexec.arguments();
        QCOMPARE(got.mid(got.size() - installs.size()), installs);
        QVERIFY(!got.contains(QStringLiteral("firefox-esr")));
    }
    QVERIFY(!pkexec.arguments().contains(QStringLiteral("firefox-esr")));
    // The next report, with a browser, takes its command away.
    w.applyFindings(findingsWith({}));
    QVERIFY(!w.Label25->caption().contains(QStringLiteral("firefox-esr")));
    QCOMPARE(w.Label10->toolTip(), QString());
}

void TestForm1::hintLinesInView_data()
{
    // What writes the hint line: the pointer over a control, the report on a missing
    // browser, an installation's outcome (exit code of the stand-in for pkexec; -1: the
    // installer's program cannot be started).
    QTest::addColumn<QString>("over");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("command"); // the hint holds the command to type, whole
    QStringList all;
    for (const systemtest::Component &c : systemtest::components())
        all << c.box;
    const QStringList gaps = {"Text1", "Text2", "Text4", "Text3", "Text15"};
    for (const char *c : {"Command12", "Picture3", "Command14", "Command7", "Label5", "Label6", "Label1", "Picture2"})
        QTest::newRow(c) << QString::fromLatin1(c) << gaps << 0 << false;
    QTest::newRow("no browser") << "Label10" << QStringList() << 0 << true;
    QTest::newRow("installed, one package") << QString() << QStringList{"Text5"} << 0 << false;
    QTest::newRow("installed, every package") << QString() << all << 0 << false;
    QTest::newRow("refused, one package") << QString() << QStringList{"Text5"} << 127 << true;
    QTest::newRow("declined, one package") << QString() << QStringList{"Text5"} << 126 << true;
    QTest::newRow("apt-get fails, one package") << QString() << QStringList{"Text5"} << 100 << true;
    QTest::newRow("no installer program") << QString() << QStringList{"Text3", "Text9"} << -1 << true;
    // The command for every package is longer than the hint line: the hint keeps what
    // happened, the message box the command.
    QTest::newRow("refused, every package") << QString() << all << 127 << false;
}

void TestForm1::hintLinesInView()
{
    QFETCH(QString, over);
    QFETCH(QStringList, missing);
    QFETCH(int, exitCode);
    QFETCH(bool, command);
    InstallStandIn pkexec(qMax(exitCode, 0));
    if (exitCode < 0)
        qputenv("TALVEK_INSTALL_COMMAND", QByteArrayLiteral("/nonexistent/folder/of/the/installer/pkexec"));

    Form1 &w = shown();
    w.Frame3->setVisible(false);
    QList<Finding> findings =
        over == QLatin1String("Label10") ? browserFindings({"Browser"}) : findingsWith(missing, {"Seiten"});
    w.applyFindings(findings);
    QStringList packages;
    if (!over.isEmpty() && over != QLatin1String("Label10")) {
        test::moveOverCentre(w.control(over));
    } else if (over.isEmpty()) {
        packages = systemtest::missingPackages(findings);
        QVERIFY(w.Command7->press());
        // The installation empties the hint line; its outcome writes it.
        QTRY_VERIFY_WITH_TIMEOUT(!w.installing() && !w.Label25->caption().isEmpty(), 20000);
    }
    QVERIFY2(!w.Label25->caption().isEmpty(), "no hint");
    checkHintInView(w);
    const QString line = over == QLatin1String("Label10") ? systemtest::installCommandLine({"firefox-esr"})
                                                          : systemtest::installCommandLine(packages);
    QCOMPARE(w.Label25->caption().contains(line), command);
    // A command is shown whole or not at all; where the hint has none, the message box has it.
    if (!command) {
        QVERIFY2(!w.Label25->caption().contains(QStringLiteral("sudo")), qPrintable(w.Label25->caption()));
        if (exitCode > 0)
            QVERIFY(m_env->dialogs.d.boxes.last().text.contains(line));
    }
}

QTEST_MAIN(TestForm1)
#include "test_form1.moc"
