/*
 * Turns requests from other units into actions on Form3's own controls. Texts are written into its
 * fields and commands press its buttons, so the form's own handlers do the work. No state is kept
 * here.
 */
#include "shell/Hub.h"

#include "shell/Form3.h"

namespace talvek::shell::hub {

namespace {
Form3 &hub() { return forms::form<Form3>(); }
} // namespace

void show() { forms::show<Form3>(); }

void showInFront()
{
    Form3 &h = forms::show<Form3>();
    h.raise();
    h.activateWindow();
}

void setMiddleText(const QString &text) { hub().Label1->setCaption(text); }

void setMiddleTextWhereLoaded(const QString &text)
{
    if (forms::isLoaded<Form3>())
        setMiddleText(text);
}

void setDictatedWord(const QString &word) { hub().Text2->setText(word); }

void setDictationPace(int milliseconds)
{
    QScrollBar *pace = hub().HScroll3;
    // Qt's setValue would clamp an outside number to the nearest end, so the check is what leaves
    // the slider alone.
    if (milliseconds >= pace->minimum() && milliseconds <= pace->maximum())
        pace->setValue(milliseconds);
}

LookupControls lookupControls(Lookup lookup)
{
    Form3 &h = hub();
    if (lookup == Lookup::German)
        return {h.TextD, h.suche};
    return {h.TextEng, h.englisch};
}

void lookUp(Lookup lookup, const QString &word)
{
    const LookupControls c = lookupControls(lookup);
    // Emptying first makes the next write a change even when the field already holds the same
    // word.
    c.field->setText(QString());
    c.field->setText(word);
    c.search->press();
}

void openTranslator() { hub().TRANS->press(); }

void openDictionary() { hub().buch->press(); }

void closeTranslator() { hub().TransZu->press(); }

forms::ComboBox *addressBox() { return hub().Combo1; }

void setAddress(const QString &address) { addressBox()->setText(address); }

void sayTimeAndDate() { hub().uhrdatum->press(); }

} // namespace talvek::shell::hub
