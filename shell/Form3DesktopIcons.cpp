// The desktop-icon switch (Check1): hides the desktop's own icons and shows them again,
// with its texts, cues and focus mark.

#include "shell/Form3.h"

#include "common/Helpers.h"
#include "desktop/DesktopIcons.h"
#include "forms/Look.h"
#include "shell/Form3Texts.h"
#include "shell/hilfe1.h"

namespace talvek::shell {

using namespace talvek::forms;
using common::PlaySoundFile;

// The click handler goes by the value Check1 has when it runs: 1 hides the icons, any other value
// shows them.
void Form3::wireDesktopIcons()
{
    on(Check1, &CheckBox::Click, [this] {
        if (Check1->value() == 1) {
            HideDesktopIcons();
        } else {
            ShowDesktopIcons();
            // Qt sends no new focus event to a control that already has the focus, so in that case
            // the GotFocus prompt does not replace the caption ShowDesktopIcons() has just set.
            Check1->setFocus(Qt::OtherFocusReason);
        }
    });
    on(Check1, &CheckBox::GotFocus, [this] {
        Label1->setCaption(QStringLiteral("Desktopbilder verstecken. Bestätigen Sie hierzu die [Leerzeichen ] Taste! "));
        PlaySoundFile(QStringLiteral("Desktop"));
        setForeColor(Check1, colors::LightYellow);
    });
    on(Check1, &CheckBox::LostFocus, [this] { setForeColor(Check1, colors::White); });
    on(Check1, &CheckBox::MouseMove, [this] {
        Label1->setCaption(QStringLiteral("Desktopbilder verstecken. "));
        ShowHelpText(hub::kHelpCheck1);
    });
}

void Form3::HideDesktopIcons()
{
    step([] { desktop::desktopIcons().hide(); });
    Label1->setCaption(QStringLiteral("Der Desktop ist nun  versteckt!"));
    PlaySoundFile(QStringLiteral("Desktop1"));
}

// endProcedure() also calls this without looking at Check1, so the icons are asked back at program
// end even if they were not hidden.
void Form3::ShowDesktopIcons()
{
    step([] { desktop::desktopIcons().show(); });
    Label1->setCaption(QStringLiteral("Desktop aktiv!"));
    PlaySoundFile(QStringLiteral("Desktop2"));
}

} // namespace talvek::shell
