// The search runs of the system test's main window, its start screen with Timer3, the
// operating-system line and the search root.
#include "systemtest/Form1.h"

#include "desktop/Shell.h"
#include "files/ProgramFolder.h"
#include "systemtest/Form2.h"

#include <QProcessEnvironment>

namespace talvek::systemtest {

using namespace forms;

namespace {
constexpr int kStartFrameWait = 2000;  // after a run of "Starte .... Systemtest"
constexpr int kDriveFrameWait = 5000;  // after a run of a drive button
} // namespace

void Form1::wireSearch()
{
    on(Label23, &Label::Click, [this] { systemLine(); });
    // The adjustment for Windows 95 and 98 (Label22) has nothing to adjust here.

    // The search root goes on into the copy window at every change.
    on(LabelPfad, &Label::Change, [this] { form<Form2>().Label4->setCaption(LabelPfad->caption()); });
    on(LabelPfad, &Label::Click, [this] { stripRoot(); });
    on(Command1, &CommandButton::MouseMove, [this] { stripRoot(); });
    on(Command18, &CommandButton::MouseMove, [this] {
        stripRoot();
        Picture1->setVisible(true);
    });
    for (CommandButton *b : {Command1, Command18, Command9})
        on(b, &CommandButton::GotFocus, [this] { stripRoot(); });
    on(Command9, &CommandButton::MouseMove, [this] { stripRoot(); });
    on(Frame3, &Frame::MouseMove, [this] { Picture1->setVisible(false); });

    // The runs. Linux has one tree: the drive buttons of old systems search it from "/" too.
    on(Command1, &CommandButton::Click, [this] {
        startRun(Run::Whole, [this] { Command13->press(); });
    });
    on(Command10, &CommandButton::Click, [this] { startRun(Run::DriveC, {}); });
    on(Command5, &CommandButton::Click, [this] { startRun(Run::DriveD, {}); });

    // The start screen: the frame goes a while after the run has finished.
    on(Command18, &CommandButton::Click, [this] {
        startRun(Run::Whole, [this] {
            Command13->press();
            Picture1->setVisible(true);
            armTimer3(kStartFrameWait);
        });
    });
    on(Command19, &CommandButton::Click, [this] {
        Picture1->setVisible(true);
        startRun(Run::DriveC, [this] { Timer3->setInterval(kDriveFrameWait); });
    });
    on(Command20, &CommandButton::Click, [this] {
        Picture1->setVisible(true);
        Picture1->move(Picture1->x(), twips(2880));
        startRun(Run::DriveD, [this] { Timer3->setInterval(kDriveFrameWait); });
    });
    on(Timer3, &talvek::Timer::timeout, [this] {
        Frame3->setVisible(false);
        Timer3->setEnabled(false);
    });
}

void Form1::systemLine()
{
    // The running system, as /etc/os-release names it.
    LabelWin->setCaption(QStringLiteral("Aktuelles Betriebssystem: ") + systemName(QStringLiteral("/")));
}

void Form1::stripRoot()
{
    // A root inside a folder "Programme" becomes the drive's root; on this system the root
    // is "/" (or the folder a test gives) and stays as it is.
    const QString root = LabelPfad->caption();
    QString stripped = root;
    stripped.remove(QStringLiteral("Programme"), Qt::CaseSensitive);
    if (stripped != root)
        LabelPfad->setCaption(stripped);
}

bool Form1::startRun(Run run, std::function<void()> after)
{
    // One run at a time: a press while one is going is not a new run.
    if (m_running)
        return false;
    Label24->setCaption(QString());
    QList<QWidget *> hide = {Command2, Command4};
    if (run == Run::Whole)
        hide << Picture2 << Picture3 << Label24 << Label26 << Command7 << Command12 << Command14;
    for (QWidget *w : hide)
        w->setVisible(false);
    for (Label *m : marks())
        m->setVisible(false);
    // The frame stays while the search runs: Timer3 is armed when the findings are in.
    Timer3->setEnabled(false);
    m_running = true;
    ++m_runs;
    const QString root = run == Run::Whole ? LabelPfad->caption() : QStringLiteral("/");
    startSearch(searchPlace(root), this, [this, run, after = std::move(after)](QList<Finding> found) {
        finishRun(run, found, after);
    });
    return true;
}

void Form1::finishRun(Run run, const QList<Finding> &found, const std::function<void()> &after)
{
    m_running = false;
    if (isUnloading())
        return; // closed meanwhile: nothing to report, the copy window stays unloaded
    armTimer3(kStartFrameWait);
    m_findings = found;
    fillBoxes(found, run);
    Command3->press();
    if (after)
        after();
}

void Form1::armTimer3(int ms)
{
    Timer3->setEnabled(true);
    Timer3->setInterval(ms);
}

SearchPlace Form1::searchPlace(const QString &root) const
{
    SearchPlace place;
    place.root = root;
    place.programDir = desktop::shell().installedFolder();
    place.dataDir = files::programFolderPath();
    place.installedDir = files::installedDataPath();
    place.env = QProcessEnvironment::systemEnvironment();
    return place;
}

void Form1::applyFindings(const QList<Finding> &findings)
{
    m_findings = findings;
    fillBoxes(findings, Run::Whole);
    Command3->press();
}

} // namespace talvek::systemtest
