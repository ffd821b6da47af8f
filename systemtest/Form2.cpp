/*
 * Copies the suite's installed pages, or all of its data, into a program folder the user chooses.
 * The system test's main window drives much of it: a report of missing data ticks the copy boxes,
 * and presses made from there set the target or close the window. Buttons and typing put the
 * target into Text1, and the copy button reads it together with the ticks and runs one or two copy
 * steps. A step asks before it replaces a file, reports the result and closes the window after a
 * complete copy. Message boxes and event handling run in between, so a step must expect the window
 * to vanish under it.
 */
#include "systemtest/Form2.h"

#include "clock/Clock.h"
#include "desktop/Shell.h"
#include "files/ProgramFolder.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"

#include <QDir>
#include <QPointer>

namespace talvek::systemtest {

using namespace forms;

namespace {
// The desktop's window colour (&H80000005): white.
constexpr QRgb kWindowColour = colors::White;

const QString kTitle = QStringLiteral("System-Test Talvek");

// The messages of the two copy steps: the pages and all data.
struct StepTexts {
    // Shown whenever the outcome is not marked complete; the window then stays open with its ticks
    // and target for another try.
    QString incomplete;
    QString done;
};
const StepTexts kPagesTexts{QStringLiteral("HTML-Datei Kopier Vorgang wurden nicht vollständig ausgeführt !"),
                            QStringLiteral("[OK] Kopier Vorgang wurden vollständig ausgeführt! Starten Sie neue Suche!")};
const StepTexts kDataTexts{
    QStringLiteral("Alle Dateien Kopier Vorgang wurden nicht vollständig ausgeführt !"),
    QStringLiteral("[OK] Alle Dateien Kopier Vorgang wurden vollständig ausgeführt! Starten Sie neue Suche!")};

// The question before a file of the target is replaced.
QString replaceQuestion(const QString &file, const QString &target)
{
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a file named "a%2.htm" would have its own "%2" replaced by the folder.
    return QStringLiteral("Die Datei \"%1\" ist im Ordner \"%2\" schon vorhanden.\n\n"
                          "Soll sie ersetzt werden?\n\n"
                          "Ja: ersetzen   Nein: behalten   Abbrechen: Kopieren beenden")
        .arg(file, target);
}

// The target folder as typed: "~" and "~/…" stand for the home folder.
QString targetFolder(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t == QLatin1String("~"))
        return QDir::homePath();
    // Only the "~" is cut off and its slash stays: with the home folder /home/u, "~/talvek"
    // becomes "/home/u/talvek". A form such as "~name" is not expanded and passes through as
    // typed.
    if (t.startsWith(QLatin1String("~/")))
        return QDir::homePath() + t.mid(1);
    return t;
}

void hand(QWidget *w) { w->setCursor(Qt::PointingHandCursor); }
} // namespace

Form2::Form2()
{
    setCaption(QStringLiteral("HTML im Programmordner kopieren"));
    // Fixed border with a close box, no minimise or maximise button.
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setCenteredOnFirstShow(true);
    // The height of 1995 ends just above Label8, whose top is at 2040, so the explanation and the
    // copy boxes stay hidden until Label6 enlarges the window.
    setPlace({0, 0, 5955, 1995});
    setAreaColor(this, colors::DarkBlue);
    setAutoFillBackground(true);
    // Without tracking, Qt reports moves only while a mouse button is held, and mouseMoveEvent
    // could not take back the hover colours.
    setMouseTracking(true);

    const QFont f975 = windowFont(QStringLiteral("MS Sans Serif"), 9.75, true);

    // --- in view from the start ---
    Check = addButton(QStringLiteral("Check"), QStringLiteral("Fehlende Dateien &kopieren..."), {120, 120, 3855, 495},
                      {.tab = 0, .tip = QStringLiteral("Fehlende Dateien kopieren...")});
    Check->setFont(windowFont(QStringLiteral("MS Sans Serif"), 12, true));
    setBackColor(Check, colors::White);
    hand(Check);
    Command7 = addButton(QStringLiteral("Command7"), QStringLiteral("&Abbrechen"), {4080, 120, 1575, 495},
                         {.tab = 1, .tip = QStringLiteral("Abbrechen")});
    Command7->setFont(f975);
    setBackColor(Command7, kWindowColour);
    hand(Command7);
    // Starts with the same folder that Form1's search uses as its data folder, so data copied
    // there is what the next search looks at.
    Text1 = addTextBox(QStringLiteral("Text1"), files::programFolderPath(), {120, 720, 4935, 375}, {.tab = 2});
    Text1->setFont(f975);
    setBackColor(Text1, colors::PaleYellow);
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("..."), {5160, 720, 495, 375},
                         {.tab = 3, .tip = QStringLiteral("Pfad öffnen")});
    Command1->setFont(windowFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    Command5 = addButton(QStringLiteral("Command5"), QStringLiteral("Ihr Programm-Ordner? \"TALVEK_HOME \" ?"),
                         {120, 1200, 4935, 375}, {.tab = 4});
    Command5->setFont(f975);
    setBackColor(Command5, colors::White);
    Command6 = addButton(QStringLiteral("Command6"), QStringLiteral("Ihr Programm-Ordner?   \".local/share/talvek \"?"),
                         {120, 1560, 4935, 375}, {.tab = 5});
    Command6->setFont(f975);
    setBackColor(Command6, colors::White);
    Label6 = addLabel(QStringLiteral("Label6"), QStringLiteral("mehr.."), {5280, 1680, 735, 255},
                      {.tip = QStringLiteral("mehr Infos")});
    Label6->setFont(f975);
    setForeColor(Label6, colors::White);
    setBackColor(Label6, colors::DarkBlue);
    Label6->setCursor(Qt::SizeVerCursor);

    // --- in view after "mehr.." ---
    Label8 = addLabel(QStringLiteral("Label8"),
                      QStringLiteral("Vergleichen Sie den Pfad im oberen Gelben-Textfeld ob er Identisch mit Ihrem "
                                     "Programm-Ordner ist! Oder wählen Sie aus! Klicken Sie auf dem Pfad daneben "
                                     "liegenden Button, wenn sich der Ordner öffnen läßt ist alles OK!"),
                      {120, 2040, 5415, 615});
    Label8->setWordWrap(true);
    setForeColor(Label8, colors::White);
    setBackColor(Label8, colors::DarkBlue);
    Label7 = addLabel(QStringLiteral("Label7"), QStringLiteral("Kopiere:>"), {120, 2760, 1335, 255});
    Label7->setFont(f975);
    setForeColor(Label7, colors::White);
    setBackColor(Label7, colors::DarkBlue);
    // Form1 ticks these two from its findings: "Seiten" missing ticks Check2, "Sounds" missing
    // ticks Check4, and with no part named both are ticked. The user can still change them before
    // pressing Check.
    Check2 = addCheckBox(QStringLiteral("Check2"), QStringLiteral("&HTML-Dateien"), {1560, 2760, 1815, 255}, {.tab = 6});
    Check4 = addCheckBox(QStringLiteral("Check4"), QStringLiteral("Alle &Dateien"), {3600, 2760, 2175, 255}, {.tab = 7});
    for (CheckBox *c : {Check2, Check4}) {
        c->setFont(f975);
        setForeColor(c, colors::White);
        setBackColor(c, colors::DarkBlue);
    }

    // --- below the window at every size ---
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("HTML kopieren in . . ."), {120, 3600, 2500, 375});
    Command8 = addButton(QStringLiteral("Command8"), QStringLiteral("Alle Dateien"), {2760, 3600, 1800, 375});
    Command3 = addButton(QStringLiteral("Command3"), QString(), {4680, 3600, 600, 375});
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("suchen"), {120, 4080, 1200, 375});
    Command9 = addButton(QStringLiteral("Command9"), QStringLiteral("test"), {1440, 4080, 1200, 375});
    // Form1 writes its search root in here whenever its own LabelPfad changes.
    Label4 = addLabel(QStringLiteral("Label4"), QStringLiteral("?"), {120, 4560, 2000, 255});
    Label1 = addLabel(QStringLiteral("Label1"), QStringLiteral("TALVEK_HOME"), {2280, 4560, 1800, 255});
    Label2 = addLabel(QStringLiteral("Label2"), QStringLiteral(".local/share/talvek"), {4200, 4560, 1800, 255});
    Label3 = addLabel(QStringLiteral("Label3"), files::programFolderPath(), {120, 4920, 5800, 255});
    LabelPfad = addLabel(QStringLiteral("LabelPfad"), QString(), {120, 5280, 2000, 255});
    Check1 = addCheckBox(QStringLiteral("Check1"), QStringLiteral("Komplette Installation Ca. 50MB !"),
                         {2280, 5280, 3600, 255});
    // Out of view but in use: its value decides whether the copy steps include subfolders, so it
    // has to start ticked.
    Check1->setValue(1);
    Text2 = addTextBox(QStringLiteral("Text2"), QString(), {120, 5640, 2000, 285});

    on(Check, &CommandButton::Click, [this] { copyTicked(); });
    // Command2 and Command8 each run a single step directly and disregard the ticks in Check2 and
    // Check4.
    on(Command2, &CommandButton::Click,
       [this] { copyStep(this, CopyWhat::Pages, Text1->text(), Check1->value() == 1); });
    on(Command8, &CommandButton::Click,
       [this] { copyStep(this, CopyWhat::AllData, Text1->text(), Check1->value() == 1); });
    // Form1 presses this button as well when it unloads, so anything added here also happens when
    // the main window closes.
    on(Command7, &CommandButton::Click, [this] { unload(); });
    on(Command1, &CommandButton::Click, [this] { desktop::shell().open(this, Text1->text()); });
    // The folder is looked up at each press. Form1 presses this button whenever it opens the
    // window, which replaces a path typed earlier.
    on(Command5, &CommandButton::Click, [this] { chooseFolder(files::programFolderPath()); });
    on(Command6, &CommandButton::Click, [this] { chooseFolder(files::defaultProgramFolderPath()); });
    on(Label3, &Label::Change, [this] { Text1->setText(Label3->caption()); });
    on(Label6, &Label::Click, [this] {
        const Place p = place();
        setPlace({p.left, p.top, p.width, kEnlargedOuterHeight - kBorderHeight});
    });
    on(Check, &CommandButton::MouseMove, [this] { setBackColor(Check, colors::LightYellow); });
    on(Command7, &CommandButton::MouseMove, [this] { setBackColor(Command7, colors::LightRed); });
}

// The pointer has left the buttons for the bare window, so the colours their MouseMove handlers
// set go back to white.
void Form2::mouseMoveEvent(QMouseEvent *e)
{
    for (CommandButton *b : {Check, Command7, Command2})
        setBackColor(b, kWindowColour);
    Form::mouseMoveEvent(e);
}

void Form2::chooseFolder(const QString &folder)
{
    Label3->setCaption(folder);
    // Set directly as well as through Label3's Change handler, so a path typed by hand is replaced
    // even when Label3 already named this folder.
    Text1->setText(folder);
}

// With neither box ticked nothing is copied; both captions turn light yellow to point at the
// missing choice. With both ticked the pages go first, and the second step follows however the
// first one ended.
void Form2::copyTicked()
{
    // The boxes and the target as they are at the press: the second step runs also when
    // the first has closed the window (and the window may be gone by then).
    const bool pages = Check2->value() == 1;
    const bool all = Check4->value() == 1;
    const QString target = Text1->text();
    const bool subFolders = Check1->value() == 1;
    setForeColor(Check2, pages ? colors::White : colors::LightYellow);
    setForeColor(Check4, all ? colors::White : colors::LightYellow);
    QPointer<Form2> self(this);
    if (pages)
        copyStep(self, CopyWhat::Pages, target, subFolders);
    if (all)
        copyStep(self, CopyWhat::AllData, target, subFolders);
}

// Works only through self and its arguments, never through this, because the window may be
// destroyed while the step runs. Both the target and the subfolder choice are therefore handed in
// as values read beforehand.
void Form2::copyStep(QPointer<Form2> self, CopyWhat what, const QString &typedTarget, bool subFolders)
{
    const StepTexts &texts = what == CopyWhat::Pages ? kPagesTexts : kDataTexts;
    const QString target = targetFolder(typedTarget);
    if (self)
        self->setCursor(Qt::WaitCursor);
    // Gives the wait cursor a chance to appear before the copying starts. Events handled here may
    // also close the window, so self must be tested again before its next use.
    yieldEvents();
    CopyOutcome outcome;
    step([&] {
        outcome = copyData(files::installedDataPath(), target, what,
                           [&](const QString &file) {
                               switch (msgBox(replaceQuestion(file, target), MsgButtons::YesNoCancel, kTitle,
                                              MsgIcon::Question)) {
                               case MsgResult::Yes:
                                   return ReplaceAnswer::Yes;
                               case MsgResult::No:
                                   return ReplaceAnswer::No;
                               default:
                                   // An answer other than Yes or No ends the copying instead of
                                   // replacing or skipping the file.
                                   return ReplaceAnswer::Abort;
                               }
                           },
                           CopyOptions{.subFolders = subFolders});
    });
    // The message box only tells complete from incomplete; the names of the files that failed
    // appear in this warning alone.
    if (!outcome.failed.isEmpty())
        qWarning("Form2: not copied into %s: %s", qPrintable(target), qPrintable(outcome.failed.join(u", ")));
    msgBox(outcome.complete ? texts.done : texts.incomplete, MsgButtons::OK, kTitle);
    if (!self)
        return;
    // Reset before the window may close, so that after an incomplete copy the user gets a normal
    // pointer back.
    self->setCursor(Qt::ArrowCursor);
    if (outcome.complete)
        self->unload();
}

} // namespace talvek::systemtest
