// The mouse keyboard's window: keys (the window sees every key first), help sentences,
// editing the typed text through the page, reading it aloud, the pointer kept inside the
// window, dragging, minimising and closing.
#include "browser/tast.h"

#include "common/CursorKeys.h"
#include "common/FunctionKeys.h"
#include "common/HelpSink.h"
#include "common/Helpers.h"
#include "common/SpeechPage.h"

#include <QMouseEvent>
#include <QPointer>

namespace talvek::browser {

using namespace talvek::forms;
using common::ShowHelpText;

void tast::wireWindow()
{
    setMouseTracking(true);

    on(beende3, &CommandButton::Click, [this] { closeFreeingPointer(); });
    // "X" on the title picture closes without freeing the pointer itself; the window's
    // hiding frees it (hideEvent), so it is never kept over a window that is gone.
    on(Label2, &Label::Click, [this] { unload(); });
    on(Label3, &Label::Click, [this] { setWindowState(windowState() | Qt::WindowMinimized); });
    on(hilfeL1, &CommandButton::Click, [] { common::ShowHelpWindow(); });
    on(sprech, &CommandButton::Click, [this] { readAloud(); });
    on(ImageG, &Image::Click, [this] { editTypedText(pages::FieldEdit::Paste); });
    on(Picture2, &PictureBox::Click, [this] { editTypedText(pages::FieldEdit::CopyAll); });
    on(Label1, &Label::Click, [this] { editTypedText(pages::FieldEdit::Undo); });
    on(Label4, &Label::Click, [this] { editTypedText(pages::FieldEdit::Undo); });

    // The title picture and the background (the black panel under the window) drag it.
    for (PictureBox *p : {Picture1, Picture5M})
        on(p, &PictureBox::MouseDown, [this](Qt::MouseButton b) {
            if (b == Qt::LeftButton)
                common::MoveWindow(this);
        });

    for (CommandButton *b : {hilfeL1, sprech, beende3})
        common::ShowHelpOnMouseMove(b);
    for (Label *l : {Label1, Label2, Label3, Label4})
        common::ShowHelpOnMouseMove(l);
    common::ShowHelpOnMouseMove(Picture1);
    common::ShowHelpOnMouseMove(Picture2);
    common::ShowHelpOnMouseMove(ImageG);
    // The background and the page's frame say the typed text.
    on(Picture5M, &PictureBox::MouseMove, [this] { showTypedText(); });
    on(Frame1, &Frame::MouseMove, [this] { showTypedText(); });
}

void tast::keyDown(KeyArgs &k)
{
    if (common::RunFunctionKey(k, {.escape = [this] { closeFreeingPointer(); }}))
        return;
    switch (k.key) {
    case Qt::Key_F7:
        editTypedText(pages::FieldEdit::Paste);
        break;
    case Qt::Key_F8:
        readAloud();
        break;
    default:
        common::RunCursorKey(k, Picture5M);
        break;
    }
}

void tast::showTypedText()
{
    bool ok = false;
    const QString text = typedText(&ok);
    if (ok)
        ShowHelpText(text);
}

void tast::mouseMoveEvent(QMouseEvent *e)
{
    Form::mouseMoveEvent(e);
    showTypedText();
}

void tast::mousePressEvent(QMouseEvent *e)
{
    Form::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        common::MoveWindow(this);
}

// The page's field gets the focus now; the edit runs after the running handler, as the
// clipboard keys would (and only on the keyboard page's own field: no key goes anywhere
// else).
void tast::editTypedText(pages::FieldEdit edit)
{
    if (!WebBrowser1->focusField(0, kField))
        return;
    QPointer<pages::PageHost> page = WebBrowser1;
    QMetaObject::invokeMethod(
        this, safe([page, edit] {
            if (page)
                page->editField(0, kField, edit);
        }),
        Qt::QueuedConnection);
}

void tast::readAloud()
{
    bool ok = false;
    const QString text = typedText(&ok);
    if (!ok)
        return; // no text: the last help sentence is not spoken in its place
    ShowHelpText(text);
    common::SpeakHelpText();
}

void tast::closeFreeingPointer()
{
    common::ReleaseCursor();
    unload();
}

void tast::hideEvent(QHideEvent *e)
{
    Form::hideEvent(e);
    if (common::CursorConfinedBy(this))
        common::ReleaseCursor();
}

void tast::unloadStep()
{
    if (common::CursorConfinedBy(this))
        common::ReleaseCursor();
}

void tast::resized()
{
    Place view = placeOf(WebBrowser1);
    view.width = kViewWidth;
    view.height = kViewHeight;
    forms::setPlace(WebBrowser1, view);
}

void tast::setVisible(bool visible)
{
    if (visible && isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    Form::setVisible(visible);
}

} // namespace talvek::browser
