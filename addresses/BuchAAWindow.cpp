// The address book's window handling: its function keys, the help sentences on mouse-over,
// dragging by the title bar, minimising and closing.

#include "addresses/BuchAA.h"

#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"
#include "shell/Hub.h"

namespace talvek::addresses {

using namespace talvek::forms;
using common::ShowHelpText;

void BuchAA::keyDown(KeyArgs &k)
{
    common::RunFunctionKey(k, {.escape = [this] { Command1->press(); }});
}

void BuchAA::mouseMoveEvent(QMouseEvent *e)
{
    Form::mouseMoveEvent(e);
    ShowHelpText(QStringLiteral("a"));
}

void BuchAA::wireWindow()
{
    for (CommandButton *b : {alle3, gast, user1, user2, aufne, cmdFilterListeLoeschen, cmdFilterMinus, cmdFilterPlus,
                             Command1, Command3, Command4, Command5, Command6, K1, K2, LadeInter, ladeListe1, schreibe,
                             speicherList})
        common::ShowHelpOnMouseMove(b);
    common::ShowHelpOnMouseMove(List1);
    common::ShowHelpOnMouseMove(List2);
    common::ShowHelpOnMouseMove(Label4);
    on(txtFilter, &TextBox::MouseMove, [this] { ShowHelpText(txtFilter->help() + txtFilter->text()); });
    on(Picture27, &PictureBox::MouseMove, [this] {
        ShowHelpText(Picture27->help());
        step([&] { shell::hub::setMiddleText(Picture27->help()); });
    });
    // The title bar, the edges, the divider, the count line and the search bar's
    // background say nothing (a move over a control never reaches the window's own).

    on(Picture3, &PictureBox::MouseDown, [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
        if (button == Qt::LeftButton)
            common::MoveWindow(this);
    });
    on(Label4, &Label::Click, [this] { txtFilter->setFocus(Qt::OtherFocusReason); });
    on(Picture27, &PictureBox::Click, [this] { showMinimized(); });
    // Closing only hides: both lists, the field and everything unsaved stay.
    on(Command1, &CommandButton::Click, [this] { hide(); });
}

} // namespace talvek::addresses
