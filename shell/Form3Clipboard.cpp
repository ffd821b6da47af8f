// Reading the clipboard aloud: Picture2, F7 and the button "zwischenab" copy the
// clipboard's text into Text1 (and so into List1), hand it to the speech page and speak it.

#include "shell/Form3.h"

#include <QClipboard>
#include <QGuiApplication>

namespace talvek::shell {

using namespace talvek::forms;

namespace {
constexpr int kMaxClipboardChars = 32767;
} // namespace

void Form3::wireClipboard()
{
    on(EINFUEGEN, &CommandButton::Click, [this] {
        List1->clear();
        Text1->setText(QString());
        // Installing and removing the clipboard hook at once copies the clipboard's text once.
        step([&] {
            const QClipboard *cb = QGuiApplication::clipboard();
            const QString text = cb ? cb->text() : QString();
            if (!text.isEmpty())
                Text1->setText(text.left(kMaxClipboardChars));
        });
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
