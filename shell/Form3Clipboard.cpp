// Reading the clipboard aloud: Picture2, F7 and the button "zwischenab" copy the
// clipboard's text into Text1 (and so into List1), hand it to the speech page and speak it.

#include "shell/Form3.h"

#include "common/ClipboardHook.h"

namespace talvek::shell {

using namespace talvek::forms;

void Form3::wireClipboard()
{
    on(EINFUEGEN, &CommandButton::Click, [this] {
        List1->clear();
        Text1->setText(QString());
        // One read of the clipboard's text into Text1.
        common::ClipboardHook::readOnce({.text = {[this](const QString &t) { Text1->setText(t); }}});
    });
    on(Text1, &MultiLineTextBox::Change, [this] { List1->addItem(Text1->text()); });
    on(Picture2, &Image::Click, [this] { readClipboardAloud(); });
    on(zwischenab, &CommandButton::Click, [this] { readClipboardAloud(); });
}

void Form3::readClipboardAloud()
{
    EINFUEGEN->press();
    speicherZ->press();
    sprech->press();
}

} // namespace talvek::shell
