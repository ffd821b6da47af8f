#include "shell/homeoeffnen.h"

#include "browser/Zwischablage.h"
#include "common/FunctionKeys.h"
#include "common/SpeechPage.h"
#include "desktop/Shell.h"
#include "forms/Dialogs.h"
#include "forms/Look.h"
#include "shell/ProgramFiles.h"
#include "shell/hilfe1.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace talvek::shell {

using namespace talvek::forms;

const QString homeoeffnen::kDesignText = QStringLiteral("Wählen Sie das Talvek-Programm aus!");
const QString homeoeffnen::kChooseText = QStringLiteral("Wählen Sie das Talvek-Home-Version Programm aus!");
const QString homeoeffnen::kRunningText = QStringLiteral("Talvek ist bereits geöffnet !");
const QString homeoeffnen::kDialogTitle = QStringLiteral("Programm wählen");
// The suite's programs carry no ".exe" here: the patterns name them as well, so that the
// dialog shows them.
const QString homeoeffnen::kDialogFilter =
    QStringLiteral("Talvek-Programm-Auswahl(*.exe)|*.exe;talvek;Talvek-NR;Talvek-OT;Start-Talvek;Systemtest");

namespace {

// An internet address or other URL, which the shell opens as it is.
bool isAddress(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(text).hasMatch() || text.startsWith(QLatin1String("www."), Qt::CaseInsensitive);
}

// The system's colour of button faces, the notice line's own.
QRgb buttonFace()
{
    return QApplication::palette().color(QPalette::Button).rgb();
}

} // namespace

homeoeffnen::homeoeffnen()
{
    setCaption(QStringLiteral("Home Versionen öffnen"));
    setShowInTaskbar(false);
    // fixed dialog border: title and close box, no minimise and maximise buttons
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setKeyPreview(true);
    setPlace({3090, 2985, 4365, 3570});
    setFixedSize(size());
    setFont(windowFont(QStringLiteral("Tahoma"), 8.25, false));

    const QFont buttonFont = windowFont(QStringLiteral("Tahoma"), 9, true);
    Label2 = addLabel(QStringLiteral("Label2"), kDesignText, {0, 0, 4135, 225});
    setBackColor(Label2, buttonFace());
    Text1 = addTextBox(QStringLiteral("Text1"), QString(), {0, 240, 3375, 300});
    Text1->setFont(windowFont(QStringLiteral("MS Sans Serif"), 9.75, false));
    Command1 = addButton(QStringLiteral("Command1"), QStringLiteral("<&öffnen "), {3360, 240, 945, 330},
                         {.enabled = false});
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("&Abbrechen"), {0, 550, 1335, 285});
    Command4 = addButton(QStringLiteral("Command4"), QStringLiteral("Lokal..."), {1440, 550, 1335, 285});
    oeffne2 = addButton(QStringLiteral("oeffne2"), QStringLiteral("Pfad ö&ffne..."), {2880, 550, 1425, 285});
    for (CommandButton *b : {Command1, Command2, Command4, oeffne2})
        b->setFont(buttonFont);
    File1 = addListBox(QStringLiteral("File1"), {0, 840, 4335, 2625});
    // Below the visible area.
    LabelURL = addLabel(QStringLiteral("LabelURL"), QStringLiteral("*.*"), {1200, 3720, 300, 195});
    QFont urlFont = windowFont(QStringLiteral("Tahoma"), 8.25, true);
    urlFont.setUnderline(true);
    LabelURL->setFont(urlFont);
    setForeColor(LabelURL, bgr(0x00C00000));

    on(Text1, &TextBox::Change, [this] { nameChanged(); });
    on(File1, &ListBox::Click, [this] {
        if (File1->listIndex() >= 0)
            Text1->setText(File1->text());
    });
    on(File1, &ListBox::DblClick, [this] {
        if (File1->listIndex() < 0)
            return;
        Text1->setText(File1->text());
        start();
    });
    on(Command1, &CommandButton::Click, [this] { start(); });
    on(Command2, &CommandButton::Click, [this] { unload(); });
    on(Command4, &CommandButton::Click, [this] { listFolder(desktop::shell().installedFolder()); });
    on(LabelURL, &Label::Click, [this] { Command4->press(); });
    on(oeffne2, &CommandButton::Click, [this] { chooseFile(); });
}

void homeoeffnen::load()
{
    listFolder(QDir::currentPath());
}

void homeoeffnen::keyDown(KeyArgs &k)
{
    const auto close = [&] {
        k.swallow = true;
        unload();
    };
    if (common::RunFunctionKey(k, {.escape = close, .f1 = [] { forms::show<hilfe1>(); }}))
        return;
    switch (k.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The start is the default button: Enter presses it (when it is enabled) unless
        // another button has the focus and takes the key itself.
        if (qobject_cast<CommandButton *>(focusWidget()) && focusWidget() != Command1)
            break;
        k.swallow = true;
        Command1->press();
        break;
    case Qt::Key_F9:
        forms::show<browser::Zwischablage>();
        break;
    default:
        break;
    }
}

void homeoeffnen::listFolder(const QString &folder)
{
    m_folder = folder;
    File1->clear();
    // A folder that is missing or cannot be read lists nothing.
    for (const QString &name : suiteProgramsIn(folder))
        File1->addItem(name);
}

void homeoeffnen::nameChanged()
{
    const QString name = Text1->text();
    Command1->setEnabled(!name.isEmpty());
    if (name == QLatin1String("talvek.exe")) {
        Label2->setCaption(kRunningText);
        setBackColor(Label2, colors::Yellow);
    } else {
        Label2->setCaption(kChooseText);
        setBackColor(Label2, buttonFace());
    }
    ShowHelpText(name);
}

void homeoeffnen::chooseFile()
{
    const QString chosen = openFileName(kDialogFilter, kDialogTitle, m_folder, m_dialogFileName);
    // Cancel leaves the dialog's file name as it stood.
    if (!chosen.isEmpty())
        m_dialogFileName = chosen;
    Text1->setText(m_dialogFileName);
}

void homeoeffnen::start()
{
    const QString name = Text1->text();
    if (name.isEmpty())
        return;
    const QString installed = desktop::shell().installedFolder();
    // A name is taken from the listed folder, whatever the current folder is; one of the
    // suite's programs named bare that the listed folder lacks is the installed one.
    QString target = fileNamed(m_folder, name);
    if (target.isEmpty() && !isAddress(name)) {
        target = installedProgramNamed(installed, name);
        if (target.isEmpty()) {
            msgBox(QStringLiteral("Das Programm \"%1\" wurde nicht gefunden.").arg(name), MsgButtons::OK, {},
                   MsgIcon::Exclamation);
            return;
        }
    }
    if (target.isEmpty())
        target = name;
    // The shell starts none but the suite's installed programs: say so rather than nothing.
    if (desktop::openCommandFor(target, installed).program.isEmpty()) {
        msgBox(QStringLiteral("Das Programm \"%1\" kann nicht gestartet werden: Talvek startet nur seine "
                              "eigenen Programme aus dem Programmordner.")
                   .arg(name),
               MsgButtons::OK, {}, MsgIcon::Exclamation);
        return;
    }
    desktop::shell().open(this, target);
    unload();
}

} // namespace talvek::shell
