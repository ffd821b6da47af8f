// The hub's help sentences (mouse-over and focus, shown in the help window and in the
// middle text), the hover and focus marks of the labels beside the hidden buttons, and the
// drag bar along the top edge.

#include "shell/Form3.h"

#include "common/Helpers.h"
#include "forms/Look.h"
#include "shell/Form3Texts.h"
#include "shell/hilfe1.h"

namespace talvek::shell {

using namespace talvek::forms;
using common::PlaySoundFile;

namespace {
// Word for word the same as hub::kTextVerstecken in Form3Hints.cpp, which the mouse-over of
// Label14 writes. Change both together, or focus and mouse-over will say different things.
const QString kVersteckenText = QStringLiteral(
    "Fenster verstecken ! Wieder öffnen :  Siehe Symbol am rechten, unteren Bildschirmrand ! ");
} // namespace

void Form3::wireHelp()
{
    // Only the left button starts moving the window; other buttons do nothing here.
    on(lblDrag, &Label::MouseDown, [this](Qt::MouseButton b) {
        if (b == Qt::LeftButton)
            common::MoveWindow(this);
    });
    ShowHelpOnMouseMove(lblDrag);
    ShowHelpOnMouseMove(Label1);
    for (Image *picture : {PicturePlay, PictureStop, PicturePause, PictureWeiter})
        ShowHelpOnMouseMove(picture);
    // The labels get no handler for the mouse leaving them, so their marks stay until a move over
    // Picture1 takes them back.
    on(Picture1, &PictureBox::MouseMove, [this] { undoHover(); });

    on(schliessen, &CommandButton::GotFocus, [this] {
        Label1->setCaption(QStringLiteral("Schließe Fenster."));
        Label2->setCaption(QString());
        PlaySoundFile(QStringLiteral("SchliesseP"));
        setForeColor(Label7, colors::Yellow);
    });
    // Label7 goes back to its own rest colour, while Label6 and Label14 go back to white.
    on(schliessen, &CommandButton::LostFocus, [this] { setForeColor(Label7, hub::kLabel7Rest); });
    // Label7 has no entry in hoverHints(), so its mouse-over is wired here.
    on(Label7, &Label::MouseMove, [this] {
        Label1->setCaption(hub::kHelpLabel7);
        ShowHelpText(hub::kHelpLabel7);
        Label2->setCaption(QString());
        setForeColor(Label7, colors::LightYellow);
    });
    on(STK, &CommandButton::GotFocus, [this] {
        Label1->setCaption(hub::kHelpSTK);
        ShowHelpText(hub::kHelpSTK);
        Label2->setCaption(QString());
        setForeColor(Label6, colors::Yellow);
    });
    on(STK, &CommandButton::LostFocus, [this] { setForeColor(Label6, colors::White); });
    on(verstecken, &CommandButton::GotFocus, [this] {
        Label1->setCaption(kVersteckenText);
        PlaySoundFile(QStringLiteral("verstecken"));
        setForeColor(Label14, colors::LightYellow);
    });
    on(verstecken, &CommandButton::LostFocus, [this] { setForeColor(Label14, colors::White); });
    // No label is coloured for this button, so it needs no LostFocus handler to undo a mark.
    on(schlOpti, &CommandButton::GotFocus, [this] {
        Label1->setCaption(hub::kHelpSchlOpti);
        ShowHelpText(hub::kHelpSchlOpti);
    });
    ShowHelpOnMouseMove(zwi);
    ShowHelpOnMouseMove(Frame1);
    for (OptionButton *o : Option1)
        ShowHelpOnMouseMove(o);
}

// Label7, Label14 and Label6 are set to the same colours again by undoLauncherHover(), so the two
// lists must agree; if they differ, the later call wins.
void Form3::undoHover()
{
    setForeColor(Label7, hub::kLabel7Rest);
    setForeColor(Label14, colors::White);
    setForeColor(Label6, colors::White);
    undoLauncherHover();
}

} // namespace talvek::shell
