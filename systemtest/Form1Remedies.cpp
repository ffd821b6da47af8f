// What the system test's remedies start or open: the installers, the starter, the
// installed data, the system's folders and pages, the copy window, and the end.
#include "systemtest/Form1.h"

#include "desktop/Shell.h"
#include "forms/Dialogs.h"
#include "systemtest/Form1Texts.h"
#include "systemtest/Form2.h"
#include "systemtest/Installer.h"

namespace talvek::systemtest {

using namespace forms;

namespace {
// The suite's starter, beside the system test (the shell's program rule starts it from there).
const QString kStarter = QStringLiteral("Start-Talvek");
} // namespace

void Form1::wireRemedies()
{
    // Installers.
    on(Command2, &CommandButton::Click, [this] {
        const Component *speech = component(QStringLiteral("Text3"));
        install(speech ? speech->packages : QStringList());
    });
    on(Command7, &CommandButton::Click, [this] { install(missingPackages(m_findings)); });
    connect(m_installer, &Installer::finished, this, safe([this](const InstallOutcome &o) { installFinished(o); }));

    // The starter: Systemtest stays open.
    on(Command4, &CommandButton::Click, [this] { open(kStarter); });
    on(Label8, &Label::Click, [this] { open(kStarter); });
    // Leaving the test.
    for (CommandButton *b : {Command6, Command16, Command17})
        on(b, &CommandButton::Click, [this] { leave(true); });
    on(Command8, &CommandButton::Click, [this] { leave(false); });

    // The installed data: the package list, its folder, our page on the components.
    auto packageList = [this] {
        Text6->setText(runtimeFolder() + QStringLiteral("/Pakete.txt"));
        openText6();
    };
    on(Command12, &CommandButton::Click, packageList);
    on(Picture3, &PictureBox::Click, packageList);
    on(Picture2, &PictureBox::Click, [this] {
        Text6->setText(runtimeFolder() + QLatin1Char('/'));
        openText6();
    });
    on(Label26, &Label::Click, [this] {
        Text6->setText(runtimeFolder() + QStringLiteral("/mehr.htm"));
        openText6();
    });

    // The system's library folder.
    for (Label *l : {Label1, Label2, Label5, Label6})
        on(l, &Label::Click, [this] {
            setSystemFolderPath();
            openText6();
        });
    on(Command11, &CommandButton::Click, [this] { setSystemFolderPath(); });
    on(Label11, &Label::Click, [this] { open(texts::libraryFolderShown()); });

    // The speech engine's documentation.
    on(Label3, &Label::Click, [this] { open(texts::speechHelp()); });
    on(Frame1, &Frame::Click, [this] {
        Text6->setText(texts::speechHelp());
        openText6();
    });

    // The main program the search found (not any other copy of it).
    auto mainProgram = [this] {
        Text6->setText(foundDetail(QStringLiteral("Text4")));
        openText6();
    };
    on(Label4, &Label::Click, mainProgram);
    on(Label12, &Label::Click, mainProgram);

    // The browser: our page on the components, in the browser the desktop uses.
    auto browser = [this] { open(runtimeFolder() + QStringLiteral("/mehr.htm")); };
    on(Label9, &Label::Click, browser);
    on(Label7, &Label::Click, browser);

    on(Text6, &TextBox::DblClick, [this] { openText6(); });

    // The copy window.
    on(Command14, &CommandButton::Click, [this] { showCopyWindow(); });
    on(Command15, &CommandButton::Click, [this] { showCopyWindow(); });
    on(Command13, &CommandButton::Click, [this] { copyWindowTarget(); });
}

void Form1::open(const QString &target)
{
    desktop::shell().open(this, target);
}

void Form1::openText6()
{
    // An empty path box (no main program found) opens nothing.
    if (!Text6->text().isEmpty())
        open(Text6->text());
}

void Form1::setSystemFolderPath()
{
    // Both choices of old systems name the one library folder here.
    Text6->setText(texts::libraryFolderShown());
}

QString Form1::foundDetail(const QString &box) const
{
    for (const Finding &f : m_findings)
        if (f.box == box && f.found)
            return f.detail;
    return {};
}

void Form1::install(const QStringList &packages)
{
    if (m_installer->running())
        return; // one installation at a time; it reports when it is done
    // Kept before the start: an installer that cannot start may report at once.
    m_installing = packages;
    Label25->setCaption(QString());
    m_installer->start(packages);
}

void Form1::installFinished(const InstallOutcome &outcome)
{
    if (outcome.ok) {
        showHint({outcome.message, QStringLiteral("Die Pakete wurden installiert. Starten Sie neue Suche!")});
        return;
    }
    // What the user can type instead, in the hint line (with what happened where both fit),
    // in the path box and in the message.
    QStringList asked;
    for (const QString &p : m_installing)
        if (suitePackages().contains(p))
            asked << p;
    const QString line = installCommandLine(asked);
    showHint({outcome.message, outcome.reason + QLatin1Char('\n') + line, line, outcome.reason});
    Text6->setText(line);
    QString text = outcome.message;
    if (!text.contains(line))
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + line;
    msgBox(text, MsgButtons::OK, QStringLiteral("System-Test Talvek"));
}

void Form1::showCopyWindow()
{
    Form2 &copy = form<Form2>();
    copy.show();
    copy.Label4->setCaption(LabelPfad->caption());
    Command13->press();
}

void Form1::copyWindowTarget()
{
    // The copy goes into the program folder in use, where the search looked for the
    // pages and Sounds.
    form<Form2>().Command5->press();
}

void Form1::leave(bool startStarter)
{
    if (startStarter)
        open(kStarter);
    unload(); // the copy window goes with it; the program ends with this window
}

void Form1::unloadStep()
{
    if (isLoaded<Form2>())
        form<Form2>().Command7->press();
}

} // namespace talvek::systemtest
