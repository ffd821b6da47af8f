#include "receive/TextWindows.h"

#include <QTextBrowser>

namespace talvek::receive {

TextWindow::TextWindow(const QString &caption, const forms::Place &place)
{
    setCaption(caption);
    setPlace(place);
    webbrowser = add(new QTextBrowser(), QStringLiteral("webbrowser"), {0, 0, place.width, place.height});
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("Beende"), {0, place.height + 600, 1000, 300},
                         {.tabStop = false});
    on(Command2, &forms::CommandButton::Click, [this] { unload(); });
}

void TextWindow::setPageBody(const QString &text) { static_cast<QTextBrowser *>(webbrowser)->setPlainText(text); }

QString TextWindow::pageBody() const { return static_cast<QTextBrowser *>(webbrowser)->toPlainText(); }

F3::F3() : TextWindow(QStringLiteral("Textfenster 1"), {1575, 6660, 9255, 675}) {}

F4::F4() : TextWindow(QStringLiteral("Textfenster 2"), {1575, 8085, 9240, 675}) {}

} // namespace talvek::receive
