#pragma once
// A text that did not go out comes back into the field it was sent from: into an empty
// field as it was, or behind what the field holds (written since, or given back before),
// in the order sent, the cursor and the selection staying where the user writes. The
// program then says so, shown and spoken, whether the field was empty or not.

#include <QString>

class QLineEdit;

namespace talvek::forms {
class TextBox;
}

namespace talvek::common {

// " Nicht gesendet, steht wieder hinten im Textfeld: "
extern const QString kGivenBack;

// Puts text back into field and says so; nothing for an empty text.
void GiveBackInto(forms::TextBox *field, const QString &text);

// Writes text into field. True when the field's own change step took it out again (a field
// that sends a text with ".." at once), also where a failed send has given it back since:
// the caller must not send it a second time.
bool SetTextHandedOn(QLineEdit *field, const QString &text);

} // namespace talvek::common
