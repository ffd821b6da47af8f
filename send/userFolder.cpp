// The share browser's user folder: the program folder opened in the file window, the new
// user folder made below it, and the user name setting taken over.

#include "send/user.h"

#include "common/Helpers.h"
#include "files/ProgramFolder.h"
#include "files/Settings.h"
#include "forms/Dialogs.h"
#include "send/UserName.h"

#include <QDir>
#include <QFileInfo>

namespace talvek::send {

using namespace talvek::forms;

void user::wireFolder()
{
    on(Command9, &CommandButton::Click, [this] {
        Place p = place();
        p.height = 7605;
        setPlace(p);
    });
    on(Command6, &CommandButton::Click, [this] { openProgramFolder(); });
    on(Command7, &CommandButton::Click, [this] { makeUserFolder(); });
    on(Command8, &CommandButton::Click, [this] { takeUserName(); });
    on(Label4, &Label::Click, [this] { Text3->setFocus(Qt::OtherFocusReason); });
}

void user::openProgramFolder()
{
    Text2->setText(m_folder);
    common::ShellOpen(this, m_folder);
}

void user::makeUserFolder()
{
    openProgramFolder();
    const QString name = Text3->text();
    // The name names a folder right below the program folder, never one elsewhere.
    if (const QString problem = userNameProblem(name); !problem.isEmpty()) {
        msgBox(problem);
        return;
    }
    // An existing folder or file of that name (letter case aside) is left as it is.
    const QString path = files::resolveIn(m_folder, name);
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return;
    if (!QDir().mkdir(path))
        msgBox(folderNotMadeMessage(path));
}

void user::takeUserName()
{
    const QString name = Text3->text();
    if (const QString problem = userNameProblem(name); !problem.isEmpty()) {
        msgBox(problem);
        return;
    }
    if (!setUserNameSetting(name))
        msgBox(QStringLiteral("Achtung : Schreibschutz entfernen [") + files::settingsFilePath() + QStringLiteral("]!"));
}

} // namespace talvek::send
