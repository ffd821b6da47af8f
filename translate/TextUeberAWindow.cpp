// The whole-text translator's window: its keys (the window sees every key first), its
// closing paths, hiding, and the four layouts of its pictures.
//
// Every close ends in the unload, whose query closes the speech control once more; the
// control takes a second close without harm. Closing the control silences the list the
// window handed to the hub's speech page, whichever way it was started ("Speech:",
// "Sprich:", the read-after of a pass), so a closed window reads nothing on. Hiding keeps
// everything, the reading included.

#include "translate/TextUeberA.h"

#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"

namespace talvek::translate {

using namespace talvek::forms;
using common::PlaySoundFile;

void TextUeberA::wireWindow()
{
    on(CloseButton, &CommandButton::Click, [this] { closeWindow(); });
    on(verstecken, &CommandButton::Click, [this] {
        hide();
        PlaySoundFile(QStringLiteral("verstecken1"));
    });
    on(Picture7, &PictureBox::Click, [this] { layoutCompact(); });
    on(Picture8, &PictureBox::Click, [this] { layoutWide(); });
    on(Picture9, &PictureBox::Click, [this] { layoutShort(); });
    on(Picture10, &PictureBox::Click, [this] { layoutTall(); });
    // Pressed by code only: the compact layout, as a click on Picture7.
    on(fensterklein, &CommandButton::Click, [this] { layoutCompact(); });

    // The source fields' buttons: paste the clipboard's text (after emptying the field, or
    // at the caret for the pictures), or empty the field.
    const auto paste = [](MultiLineTextBox *field, bool emptyFirst) {
        if (emptyFirst)
            field->setText(QString());
        field->setFocus();
        field->paste();
    };
    on(Command6, &CommandButton::Click, [this, paste] { paste(Text, true); });
    on(Picture1, &PictureBox::Click, [this, paste] { paste(Text, false); });
    on(Command9, &CommandButton::Click, [this] { Text->setText(QString()); });
    on(Command8, &CommandButton::Click, [this, paste] { paste(TextE, true); });
    on(Picture2, &PictureBox::Click, [this, paste] { paste(TextE, false); });
    on(Command10, &CommandButton::Click, [this] { TextE->setText(QString()); });
    // The result lists' clear buttons.
    on(Command11, &CommandButton::Click, [this] { List1->clear(); });
    on(Command12, &CommandButton::Click, [this] { List2->clear(); });
    on(Command16, &CommandButton::Click, [this] {
        List1->clear();
        List2->clear();
    });
    // A click on a single-word frame puts the focus into its field.
    on(Frame7, &Frame::Click, [this] { Text1->setFocus(); });
    on(Frame6, &Frame::Click, [this] { Text1E->setFocus(); });
}

void TextUeberA::keyDown(KeyArgs &k)
{
    common::RunFunctionKey(k, {.escape = [this] { CloseButton->press(); }});
}

void TextUeberA::closeWindow()
{
    step([&] { CloseSpeechEngine(); });
    unload();
}

bool TextUeberA::queryUnload(UnloadReason)
{
    // Every unload runs the steps of "&Beenden": the speech control is closed (again).
    step([&] { CloseSpeechEngine(); });
    return true;
}

int TextUeberA::outerWidth() const { return m_outerWidth; }
int TextUeberA::outerHeight() const { return m_outerHeight; }

void TextUeberA::setOuterWidth(int twipsWide)
{
    const Place p = place();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setPlace({p.left, p.top, twipsWide - kChromeWidth, p.height});
    setFixedSize(size());
    m_outerWidth = twipsWide;
}

void TextUeberA::setOuterHeight(int twipsHigh)
{
    const Place p = place();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setPlace({p.left, p.top, p.width, twipsHigh - kChromeHeight});
    setFixedSize(size());
    m_outerHeight = twipsHigh;
}

namespace {

void moveLeft(QWidget *w, int left)
{
    Place p = placeOf(w);
    p.left = left;
    setPlace(w, p);
}

} // namespace

// Compact: the result panel moves to the left edge and covers the rest of the window.
void TextUeberA::layoutCompact()
{
    PlaySoundFile(QStringLiteral("mini"));
    moveLeft(Frame2, kFrame2CompactLeft);
    setOuterWidth(kCompactWidth);
    Picture8->show();
    Picture7->hide();
    Picture9->hide();
}

void TextUeberA::layoutWide()
{
    PlaySoundFile(QStringLiteral("maxi"));
    moveLeft(Frame2, kFrame2WideLeft);
    setOuterWidth(kWideWidth);
    Picture7->show();
    Picture9->show();
    Picture8->hide();
}

// Short: only the top strip stays, with the German paste row and its "Go".
void TextUeberA::layoutShort()
{
    PlaySoundFile(QStringLiteral("mini"));
    setOuterHeight(kShortHeight);
    Picture10->show();
    start2->show();
    Picture7->hide();
}

void TextUeberA::layoutTall()
{
    PlaySoundFile(QStringLiteral("maxi"));
    setOuterHeight(kTallHeight);
    Picture7->show();
    start2->hide();
}

} // namespace talvek::translate
