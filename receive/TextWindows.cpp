#include "receive/TextWindows.h"

#include "common/Helpers.h"
#include "files/Settings.h"
#include "forms/Look.h"
#include "forms/Printer.h"

#include <QPlainTextEdit>

namespace talvek::receive {

namespace {

// The room the view leaves at the right and at the bottom of the client area.
constexpr int kViewMarginRight = 45;
constexpr int kViewMarginBottom = 50;

// The designed height of the windows (675 twips) holds their title bar and menu bar and
// nothing more: the client area below the menu bar starts without height, and the user
// enlarges the window to read.
constexpr int kClientHeight = 0;
// The view's own size, kept until the window is large enough for it.
constexpr int kViewHeight = 3000;

// The text as the view shows it: line breaks of every kind break lines; other control
// characters show as their visible symbols (U+2400 ...) instead of doing anything.
QString shownText(const QString &text)
{
    QString out = text;
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t'))
            c = QChar(char16_t(0x2400 + u));
        else if (u == 0x7F)
            c = QChar(char16_t(0x2421));
    }
    return out;
}

} // namespace

QString TextWindow::captionFor(const QString &title, int blanks)
{
    return title + QString(blanks, u' ') + files::ProgramSettings::load().makerWebAddress;
}

TextWindow::TextWindow(const QString &caption, const forms::Place &place)
{
    setCaption(caption);
    ausdrucken = addMenu(QStringLiteral("ausdrucken"), QStringLiteral("Aus&drucken"));
    setPlace({place.left, place.top, place.width, kClientHeight});

    auto *edit = new QPlainTextEdit();
    edit->setReadOnly(true);
    edit->setUndoRedoEnabled(false);
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The text in the size a page shows it by default (16 px).
    edit->setFont(forms::windowFont(QStringLiteral("Tahoma"), 12, false));
    webbrowser = add(edit, QStringLiteral("webbrowser"), {0, 0, place.width - kViewMarginRight, kViewHeight});

    // Below the visible area, and beneath the view when the window is made large.
    Command2 = addButton(QStringLiteral("Command2"), QStringLiteral("Beende"), {0, 30000, 1000, 300},
                         {.tabStop = false});
    Command2->lower();

    on(ausdrucken, &forms::MenuItem::Click, [this] { print(); });
    on(Command2, &forms::CommandButton::Click, [this] { unload(); });
}

QPlainTextEdit *TextWindow::view() const { return static_cast<QPlainTextEdit *>(webbrowser); }

void TextWindow::setPageBody(const QString &text)
{
    m_body = text;
    view()->setPlainText(shownText(text));
}

void TextWindow::resized()
{
    const QSize client = clientArea()->size();
    const int width = forms::toTwips(client.width()) - kViewMarginRight;
    const int height = forms::toTwips(client.height()) - kViewMarginBottom;
    QSize size = webbrowser->size();
    if (width >= 0)
        size.setWidth(forms::twips(width));
    if (height >= 0)
        size.setHeight(forms::twips(height));
    webbrowser->resize(size);
}

void TextWindow::print()
{
    common::PlaySoundFile(QStringLiteral("ausdrucken"));
    webbrowser->setFocus();
    forms::printText(view()->toPlainText(), caption(), view()->font());
}

F3::F3() : TextWindow(captionFor(QStringLiteral("Textfenster 1"), 4), {1575, 6660, 9255, 675}) {}

F4::F4() : TextWindow(captionFor(QStringLiteral("Textfenster 2"), 8), {1575, 8085, 9240, 675}) {}

} // namespace talvek::receive
