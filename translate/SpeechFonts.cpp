/*
 * Refills a drop-down with the voice names a speech control reports, in index order.
 */
#include "translate/SpeechFonts.h"

#include "forms/Controls.h"
#include "speech/SpeechControl.h"

namespace talvek::translate {

void fillSpeechFontBox(forms::ComboBox *box, const speech::SpeechControl &control)
{
    // Read before clear(), which empties the edit field of an editable box as well.
    const QString text = box->text();
    box->clear();
    if (box->isEditable())
        box->setEditText(text);
    const int n = control.fontCount();
    for (int i = 0; i < n; ++i)
        box->addItem(control.fontName(i));
}

} // namespace talvek::translate
