#pragma once
// A text that did not go out comes back into the field it was sent from: into an empty
// field as it was, or behind what the field holds (written since, or given back before),
// in the order sent, the cursor and the selection staying where the user writes. The
// program then says so, shown and spoken, whether the field was empty or not.
//
// Texts that could not come back at once (their window had closed) are kept for the
// program's next start (common/UnsentTexts.h), which gives them back all together.

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;

namespace talvek::forms {
class Form;
class TextBox;
}

namespace talvek::common {

// " Nicht gesendet, steht wieder hinten im Textfeld: "
extern const QString kGivenBack;
// " Nicht gesendet, stehen wieder hinten im Textfeld: " (several texts, numbered)
extern const QString kGivenBackSeveral;

// Puts text back into field and says so; nothing for an empty text.
void GiveBackInto(forms::TextBox *field, const QString &text);

// A window's start: the texts that earlier runs of the program kept (common/UnsentTexts.h)
// come back into field once the background writer has read them, the window never waiting
// for it. All of them in one change of the field, behind what it holds (cursor and
// selection staying), followed by a blank, so that what the user types next stands apart
// from them when the field is sent; and one sentence, shown and spoken, names each of them
// and what else the start found (texts left for the next start, a file set aside, a file
// that cannot be changed). They leave the keeping file only once they are in the field: a
// window unloaded before that leaves them for the next start.
// put, if given, carries out the field change (a window whose field sends itself on a
// change wraps it so that a text coming back is not sent again by coming back), or declines
// it (false: the window is giving up, the texts wait for the next start).
void GiveBackKeptTexts(forms::Form *window, forms::TextBox *field,
                       std::function<bool(const std::function<void()> &change)> put = {},
                       const QString &program = {});

// Writes text into field. True when the field's own change step took it out again (a field
// that sends a text with ".." at once), also where a failed send has given it back since:
// the caller must not send it a second time.
bool SetTextHandedOn(QLineEdit *field, const QString &text);

} // namespace talvek::common
