/*
 * Attaches click and hover handlers to the button and label of each row and later takes the hover
 * colour off again; a handler lights just its own control, so whatever was lit stays lit until
 * unlightLanguageRows() runs.
 */
#include "translate/LanguageRows.h"

#include "forms/Look.h"

namespace talvek::translate {

using namespace talvek::forms;

void wireLanguageRows(Form &form, std::span<const LanguageRow> rows, void (*showHelp)(const QString &),
                      std::function<void(int)> choose, std::function<void(int)> openBook)
{
    // The handlers outlive this call, so they capture index, pointers and functions by value and
    // nothing of the span.
    for (int i = 0; i < int(rows.size()); ++i) {
        CommandButton *b = rows[i].button;
        form.on(b, &CommandButton::Click, [choose, i] { choose(i); });
        form.on(b, &CommandButton::MouseMove, [b, showHelp] {
            showHelp(b->help());
            setBackColor(b, colors::LightYellow);
        });
        Label *l = rows[i].book;
        form.on(l, &Label::Click, [openBook, i] { openBook(i); });
        form.on(l, &Label::MouseMove, [l, showHelp] {
            showHelp(l->help());
            setBackColor(l, colors::LightYellow);
        });
    }
}

void unlightLanguageRows(std::span<const LanguageRow> rows)
{
    for (const LanguageRow &r : rows) {
        setBackColor(r.button, buttonFace());
        setBackColor(r.book, buttonFace());
    }
}

} // namespace talvek::translate
