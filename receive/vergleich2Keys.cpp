// The recording unit's keys (the window sees every key before its focused control),
// hiding, minimising and closing (which silences the window's own page), help sentences
// on mouse moves, and focus cues.

#include "receive/vergleich2.h"

#include "browser/Browser1B.h"
#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "pages/PageHost.h"
#include "receive/vergleich.h"
#include "shell/Hub.h"

namespace talvek::receive {

using namespace talvek::forms;
using common::ShowHelpText;

void vergleich2::keyDown(KeyArgs &k)
{
    if (common::RunFunctionKey(k, {.escape = [this] { beenden->press(); },
                                   .f3 = [this] { stopSpeech(); }}))
        return;
    if (k.key == Qt::Key_F7)
        step([] { form<browser::Browser1B>().zwisch->press(); });
}

bool vergleich2::queryUnload(UnloadReason reason)
{
    // Closed by the desktop: the central unit shows in its place.
    if (reason == UnloadReason::User)
        forms::show<vergleich>();
    return true;
}

void vergleich2::wireKeys()
{
    // "&X" and Esc put the window away as closed: what it reads on its own page ends with
    // it (no stop of the hub's reaches that page), while its channels go on polling and the
    // hub's page goes on speaking them. " &Verstecken" keeps the reading.
    on(beenden, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("Tschuess"));
        step([&] { ClickPageElement(Browser, QStringLiteral("stop")); });
        hide();
    });
    on(Command11, &CommandButton::Click, [this] {
        common::PlaySoundFile(QStringLiteral("verstecken1"));
        hide();
    });
    on(beenden, &CommandButton::GotFocus, [] { common::PlaySoundFile(QStringLiteral("Schließe")); });
    on(Command11, &CommandButton::GotFocus, [] { common::PlaySoundFile(QStringLiteral("Fensterverstecken")); });
    on(Text3, &TextBox::GotFocus, [] { common::PlaySoundFile(QStringLiteral("Adressen2")); });
    on(P, &CommandButton::Click, [] { forms::show<vergleich>(); });
    on(Picture7, &PictureBox::Click, [this] { showMinimized(); });
    on(Picture7, &PictureBox::MouseMove, [this] {
        ShowHelpText(Control::of(Picture7)->help());
        shell::hub::setMiddleTextWhereLoaded(Control::of(Picture7)->help());
    });
    on(Picture6, &PictureBox::MouseDown, [this](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint) {
        if (b == Qt::LeftButton)
            common::MoveWindow(this);
    });
    on(Picture28, &PictureBox::GotFocus, [] { common::StopSpeechPage(); });

    // Help sentences on mouse moves (the sentences stand in the control table).
    const auto help = [](auto *...controls) { (common::ShowHelpOnMouseMove(controls), ...); };
    help(Picture6, Picture1, Frame1, Label2, Label3, Label4, Label5, Label6, Label9, Label10, Label11, Label7, Label8);
    help(P, Aufzeichenung, mini, Command11, beenden, Play, loeschtxt, hilfeL1, Play2, kasten, aktu, sprechenstop);
    help(start1, Command5, startzeit2, Command8, zeitalle, zeitstopalle);
    help(Text6, List2A, Option2, Option1, File1);
    on(Text23, &TextBox::MouseMove, [this] { ShowHelpText(QStringLiteral("Ausgewählt ist:") + Text23->text()); });
}

void vergleich2::mouseMoveEvent(QMouseEvent *e)
{
    ShowHelpText(QStringLiteral("a"));
    Form::mouseMoveEvent(e);
}

} // namespace talvek::receive
