// The share browser's window handling: its keys, the list following the window's width,
// the instruction and picture shown over "Neuer User-Odrner jetzt anlegen:>", and closing.

#include "send/user.h"

#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "forms/Look.h"
#include "send/NetworkWalk.h"

namespace talvek::send {

using namespace talvek::forms;

void user::wireWindow()
{
    on(Command7, &CommandButton::MouseMove, [this] { showFolderHint(true); });
    on(Label3, &Label::MouseMove, [this] { showFolderHint(false); });
    on(Label2, &Label::Click, [this] { setForeColor(Label2, colors::Red); });
    // Closing abandons a running walk with the window.
    on(Command10, &CommandButton::Click, [this] { unload(); });
}

void user::showFolderHint(bool on)
{
    Picture1->setVisible(on);
    Label3->setVisible(on);
}

void user::mouseMoveEvent(QMouseEvent *e)
{
    Form::mouseMoveEvent(e);
    showFolderHint(false);
}

void user::keyDown(KeyArgs &k)
{
    const auto close = [&] {
        k.swallow = true;
        unload();
    };
    // Both help keys leave the window's own sentence in the help.
    const auto showHelpWindow = [] {
        common::ShowHelpWindow();
        common::ShowHelpText(kNoHelp);
    };
    const auto speakHelp = [] {
        common::ShowHelpText(kNoHelp);
        common::SpeakHelpText();
    };
    common::RunFunctionKey(k, {.escape = close, .f1 = showHelpWindow, .f2 = speakHelp, .f3 = nullptr});
}

void user::resized()
{
    Place list = placeOf(Liste);
    list.width = qMax(0, place().width - m_margin);
    forms::setPlace(Liste, list);
}

} // namespace talvek::send
