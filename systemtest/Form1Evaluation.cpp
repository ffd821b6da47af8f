// The result boxes and the evaluation of the system test's main window: which marks,
// messages and remedies a search run leaves in view.
#include "systemtest/Form1.h"

#include "systemtest/Form2.h"
#include "systemtest/Installer.h"

#include <utility>

namespace talvek::systemtest {

using namespace forms;

namespace {

const QString kFileFound = QStringLiteral("Datei wurde gefunden in:    ");  // four blanks
const QString kFileFound3 = QStringLiteral("Datei wurde gefunden in:   "); // three blanks
const QString kFound = QStringLiteral("Gefunden:   ");

// The summary line names the remedy that helps: a missing library or package is
// installed by the runtime installer (Command7); only the suite's own pages and Sounds
// come from the copy window (Command14).
const QString kControlsMissing =
    QStringLiteral("Nicht alle Qt -Steuerelement wurden gefunden: Bitte Runtime-Dateien Installieren!");
const QString kPackagesMissing = QStringLiteral("Nicht alle Dateien wurden gefunden: Bitte Runtime-Dateien Installieren!");
const QString kDataMissing = QStringLiteral("Nicht alle Dateien wurden gefunden: Bitte Kopier Hilfe Fenster öffnen!");
const QString kBothMissing =
    QStringLiteral("Nicht alle Dateien wurden gefunden: Bitte Installieren + Kopier Hilfe Fenster öffnen!");

// What to do where no browser is there for xdg-open and the suite's list has none.
const QString kNoBrowser = QStringLiteral(
    "Kein Web-Browser gefunden, den xdg-open starten kann. Sie können einen in einem Terminal installieren:");

void showAll(std::initializer_list<QWidget *> ws)
{
    for (QWidget *w : ws)
        w->setVisible(true);
}

void hideAll(std::initializer_list<QWidget *> ws)
{
    for (QWidget *w : ws)
        w->setVisible(false);
}

// Found: the box holds the component's key (a found path in any letter case, as the
// box shows everything in lower case).
bool isFound(TextBox *t)
{
    const Component *c = component(t->objectName());
    return c && t->text().contains(c->key);
}

} // namespace

void Form1::wireEvaluation()
{
    // A result box keeps its text in lower case, the caret at its end.
    for (TextBox *t : resultBoxes())
        on(t, &TextBox::Change, [t] {
            const QString lower = t->text().toLower();
            if (lower != t->text())
                t->setText(lower);
            t->setCursorPosition(int(t->text().size()));
        });
    on(Command3, &CommandButton::Click, [this] { evaluate(); });
}

void Form1::fillBoxes(const QList<Finding> &found, Run run)
{
    for (TextBox *t : resultBoxes()) {
        const QString box = t->objectName();
        QString prefix = kFileFound3;
        if (box == QLatin1String("Text1") || box == QLatin1String("Text2") || box == QLatin1String("Text7"))
            prefix = kFileFound;
        else if (box == QLatin1String("Text3"))
            prefix = run == Run::Whole ? kFileFound : kFileFound3;
        else if (box == QLatin1String("Text4"))
            prefix = QStringLiteral("Talvek wurde gefunden in:   ");
        else if (!QList<QString>{"Text5", "Text8", "Text9"}.contains(box))
            prefix = kFound;
        QString detail;
        for (const Finding &f : found)
            if (f.box == box && f.found)
                detail = f.detail;
        t->setText(prefix + detail);
    }
}

void Form1::evaluate()
{
    clearReport();
    // 1. The main program.
    evaluateMainProgram();
    // 2, 3. The two important Qt libraries.
    const bool multimedia = evaluateQtLibrary(Text1, Label1, Label5, Label15, "libQt6Multimedia.so.6");
    const bool printSupport = evaluateQtLibrary(Text2, Label2, Label6, Label16, "libQt6PrintSupport.so.6");
    if (multimedia && printSupport)
        showAll({Label20});
    // 4. The web view's library.
    if (!isFound(Text7)) {
        Text7->setText(QStringLiteral("Qt -Steuerelement [libQt6WebEngineWidgets.so.6] wurde nicht gefunden !"));
        Label24->setCaption(kControlsMissing);
        showGap();
    }
    // 5. Sound: a service of the session, only reported.
    if (!isFound(Text8))
        Text8->setText(QStringLiteral("Datei-Socket  [PulseAudio] wurde nicht gefunden !"));
    // 6. The network libraries.
    if (!isFound(Text9))
        showPackageGap(Text9, QStringLiteral("Datei-so [libcurl.so.4] wurde nicht gefunden !"));
    // 7. Speech.
    evaluateSpeech();
    // 8. The browser.
    evaluateBrowser();
    // The components of this system: packages as the network libraries, services of the
    // session only reported, and the suite's own data, which the copy window brings.
    evaluateSystemComponents();
    evaluateProgramData();
}

void Form1::clearReport()
{
    for (Label *m : marks())
        m->setVisible(false);
    for (QWidget *w : std::initializer_list<QWidget *>{Label20, Command7, Command12, Command14, Label14})
        w->setVisible(false);
    Command6->setVisible(true);
}

// A missing library: what it takes to install it (the runtime installer, the command
// in Pakete.txt that Label14 names) and where to read about it. The copy window is no
// help for libraries; it is offered for the suite's own data.
void Form1::showControlGap()
{
    showAll({Label24, Command7, Command12, Label14, Picture2, Picture3, Label26});
    hideAll({Command6, Command4});
}

void Form1::showGap()
{
    showAll({Command7, Command12, Label24, Picture2, Picture3});
    hideAll({Command6, Command4});
}

// A missing package: its box says which, the line above the buttons says packages
// are missing.
void Form1::showPackageGap(TextBox *box, const QString &missing)
{
    box->setText(missing);
    Label24->setCaption(kPackagesMissing);
    showGap();
}

// An important Qt library: its mark and caption when found; otherwise its box and
// caption say so and the controls' gap shows.
bool Form1::evaluateQtLibrary(TextBox *box, Label *foundMark, Label *missingMark, Label *caption, const char *library)
{
    const QString name = QLatin1String(" [") + QLatin1String(library) + QLatin1Char(']');
    if (isFound(box)) {
        showAll({foundMark});
        caption->setCaption(QStringLiteral(" Das wichtige Qt -Steuerelement") + name
                            + QStringLiteral(" wurde gefunden !"));
        return true;
    }
    showAll({missingMark});
    const QString missing = QStringLiteral("Qt -Steuerelement") + name + QStringLiteral(" wurde nicht gefunden !");
    box->setText(missing);
    caption->setCaption(QLatin1Char(' ') + missing);
    showControlGap();
    return false;
}

void Form1::evaluateMainProgram()
{
    if (isFound(Text4)) {
        showAll({Label4});
        Label18->setCaption(QStringLiteral(" Talvek Programm wurde gefunden !"));
    } else {
        showAll({Command4, Label8});
        Label18->setCaption(QStringLiteral(" Talvek Programm wurde nicht gefunden !"));
        Text4->setText(QStringLiteral("Hauptprogramm [Talvek] wurde nicht gefunden !"));
    }
}

void Form1::evaluateSpeech()
{
    if (isFound(Text3)) {
        showAll({Label3});
        Label17->setCaption(QStringLiteral(" espeak-ng ist installiert !"));
    } else {
        showAll({Command2, Label7});
        Label17->setCaption(QStringLiteral(" espeak-ng ist nicht installiert !"));
        Text3->setText(QStringLiteral("espeak-ng wurde nich gefunden !"));
    }
}

// The browser: xdg-open, and a browser that xdg-open can start. The row names which
// of the two is missing; a package of the suite's list goes onto the runtime installer,
// one that is not on it is shown as the command to type.
void Form1::evaluateBrowser()
{
    const QStringList oldBrowserHint = std::exchange(m_browserHint, {});
    Label10->setToolTip(QString());
    if (isFound(Text5)) {
        showAll({Label9});
        Label19->setCaption(QStringLiteral(" xdg-open Browser ist installiert !"));
    } else {
        reportBrowserMissing();
    }
    if (!m_browserHint.isEmpty())
        showHint(m_browserHint);
    else if (oldBrowserHint.contains(Label25->caption()))
        Label25->setCaption(QString()); // the last report's hint on a browser found now
}

void Form1::reportBrowserMissing()
{
    Finding web{Text5->objectName(), false, {}, {}};
    for (const Finding &f : m_findings)
        if (f.box == web.box && !f.found)
            web.missingParts += f.missingParts;
    // Nothing known of what is missing: xdg-open, as the box says.
    const bool opener = web.missingParts.isEmpty() || web.missingParts.contains(QStringLiteral("xdg-open"));
    hideAll({Command6});
    showAll({Label10});
    if (opener) {
        Text5->setText(QStringLiteral("Ab xdg-utils 1.1 [Browser] !"));
        Label19->setCaption(QStringLiteral(" xdg-open Browser ist nicht installiert !"));
    } else {
        Text5->setText(QStringLiteral("Web-Browser für xdg-open wurde nicht gefunden !"));
        Label19->setCaption(QStringLiteral(" Kein Web-Browser installiert, den xdg-open starten kann !"));
    }
    QStringList typed;
    for (const QString &p : packagesFor(web))
        if (suitePackages().contains(p))
            showAll({Command7});
        else
            typed << p;
    if (!typed.isEmpty()) {
        const QString line = installCommandLine(typed);
        m_browserHint = {kNoBrowser + QLatin1Char('\n') + line, line};
        Label10->setToolTip(kNoBrowser + QLatin1Char(' ') + line);
    }
}

void Form1::evaluateSystemComponents()
{
    if (!isFound(Text10))
        showPackageGap(Text10, QStringLiteral("Wörterbücher [FreeDict]+[ding] wurden nicht gefunden !"));
    if (!isFound(Text11))
        showPackageGap(Text11, QStringLiteral("Schrift [DejaVuSansCondensed.ttf] wurde nicht gefunden !"));
    if (!isFound(Text12))
        Text12->setText(QStringLiteral("X-Server [DISPLAY] wurde nicht gefunden !"));
    if (!isFound(Text13))
        Text13->setText(QStringLiteral("A11y-Bus [AT-SPI] wurde nicht gefunden !"));
    if (!isFound(Text14))
        Text14->setText(QStringLiteral("Druckserver [CUPS] wurde nicht gefunden !"));
}

void Form1::evaluateProgramData()
{
    if (isFound(Text15))
        return;
    QStringList parts;
    for (const Finding &f : m_findings)
        if (f.box == QLatin1String("Text15"))
            parts = f.missingParts;
    QString shown;
    for (const QString &p : parts.isEmpty() ? QStringList{QStringLiteral("Seiten"), QStringLiteral("Sounds")} : parts)
        shown += (shown.isEmpty() ? QString() : QStringLiteral("+")) + QLatin1Char('[') + p + QLatin1Char(']');
    Text15->setText(QStringLiteral("Im Programmordner wurden ") + shown + QStringLiteral(" nicht gefunden !"));
    // With a package missing as well, the line names both buttons in view.
    Label24->setCaption(Command7->visibleFlag() ? kBothMissing : kDataMissing);
    showAll({Command14, Label24, Picture2, Picture3});
    hideAll({Command6, Command4});
    // What to copy: the pages, or all data when the Sounds are missing (or nothing is
    // known of what is missing: a program folder that is not there at all).
    Form2 &copy = form<Form2>();
    if (parts.isEmpty() || parts.contains(QStringLiteral("Seiten")))
        copy.Check2->setValue(1);
    if (parts.isEmpty() || parts.contains(QStringLiteral("Sounds")))
        copy.Check4->setValue(1);
}

} // namespace talvek::systemtest
