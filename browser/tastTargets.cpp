// The mouse keyboard's fourteen targets and the hand-over of the typed text.
#include "browser/tast.h"
#include "browser/tastTargets.h"

#include "addresses/BuchAA.h"
#include "common/GiveBack.h"
#include "common/HelpSink.h"
#include "browser/Browser1B.h"
#include "receive/vergleich.h"
#include "receive/vergleich2.h"
#include "send/Gast1.h"
#include "shell/Hub.h"
#include "translate/uebersetzer.h"

namespace talvek::browser {

using namespace talvek::forms;
using addresses::BuchAA;
using receive::vergleich;
using receive::vergleich2;
using send::Gast1;
using translate::uebersetzer;

// Tries the two kinds of control in turn. qobject_cast gives nullptr for a null widget as well as
// for another type, so both cases read as an empty text.
QString TargetField::text() const
{
    if (auto *t = qobject_cast<TextBox *>(widget))
        return t->text();
    if (auto *c = qobject_cast<ComboBox *>(widget))
        return c->text();
    return {};
}

// Uses the same two casts as text(); a null widget or another kind of control is passed over
// without an exception.
void TargetField::setText(const QString &text) const
{
    if (auto *t = qobject_cast<TextBox *>(widget))
        t->setText(text);
    else if (auto *c = qobject_cast<ComboBox *>(widget))
        c->setText(text);
}

namespace {
// Both types are deduced from the member pointer: &Gast1::TextS gives W = Gast1 and C = the type
// of that field. The member is read from the unit's form at the time of the call, not when the
// table is built.
template <class W, class C>
TargetField field(C *W::*member)
{
    return {form<W>().*member};
}
// The hub's fields through its interface.
TargetField hubLookupField(shell::hub::Lookup lookup) { return {shell::hub::lookupControls(lookup).field}; }
} // namespace

// The row order is the button order, so moving a row moves its button and its tab position too.
// The lambdas capture nothing and therefore fit the plain function pointers of TastTarget; they
// run only at a hand-over, so the table itself creates no unit. handOver presses what pressAfter
// returns and does not look at the name in followUp, so the two have to be changed together.
const TastTarget tastTargets[kTastTargets] = {
    {"Command3", "&Sende-Einheit Textfeld:", "Text an [Sende-Einheit] in Textfeld übertragen und senden! ",
     "Gast1", "TextS", "Commandsend", [] { return field(&Gast1::TextS); },
     [] { return form<Gast1>().Commandsend; }, true},
    {"Command9", "Sende-&Einheit Adresse:", "Text an [Sende-Einheit] in Adressenfeld übertragen! ",
     "Gast1", "Combo2", nullptr, [] { return field(&Gast1::Combo2); }, nullptr, false},
    {"Command12", "Zentrale Kanal &1:", "Text an [Zentrale] in Adressenfeld  auf Kanal 1 übertragen! ",
     "vergleich", "Combo1", nullptr, [] { return field(&vergleich::Combo1); }, nullptr, false},
    {"Command13", "Zentrale Kanal &2:", "Text an [Zentrale] in Adressenfeld  auf Kanal 2 übertragen! ",
     "vergleich", "ComboG", nullptr, [] { return field(&vergleich::ComboG); }, nullptr, false},
    {"Command14", "Zentrale &Foto:", "Text an [Zentrale] in [Foto-Adressenfeld] übertragen! ",
     "vergleich", "Text9", nullptr, [] { return field(&vergleich::Text9); }, nullptr, false},
    {"Command5", "Übersetzer &Deutsch:", "Text an [Übersetzer] Deutsch in Textfeld übertragen und übersetzen! ",
     "uebersetzer", "txtName", "zureck", [] { return field(&uebersetzer::txtName); },
     [] { return form<uebersetzer>().zureck; }, false},
    {"Command17", "Übersetzer &Englisch:", "Text an [Übersetzer] Englisch in Textfeld übertragen und übersetzen! ",
     "uebersetzer", "TextEng", "englisch", [] { return field(&uebersetzer::TextEng); },
     [] { return form<uebersetzer>().englisch; }, false},
    {"Command6", "&Translator Deutsch:", "Text an [Translator] Deutsch in Textfeld übertragen und übersetzen! ",
     "Form3", "TextD", "suche", [] { return hubLookupField(shell::hub::Lookup::German); },
     [] { return shell::hub::lookupControls(shell::hub::Lookup::German).search; }, false},
    {"Command16", "&Translator Englisch:", "Text an [Translator] Englisch in Textfeld übertragen und übersetzen! ",
     "Form3", "TextEng", "englisch", [] { return hubLookupField(shell::hub::Lookup::Foreign); },
     [] { return shell::hub::lookupControls(shell::hub::Lookup::Foreign).search; }, false},
    {"Command10", "&Browser-Adresse:", "Text an [Browser-Adresse] übertragen! ",
     "Browser1B", "Text1", nullptr, [] { return field(&Browser1B::Text1); }, nullptr, false},
    {"Command8", "&Adressbuch:", "Text an [Adressbuch]  übertragen! ",
     "BuchAA", "txtFilter", nullptr, [] { return field(&BuchAA::txtFilter); }, nullptr, false},
    {"Command7", "&Favorit-Adresse", "Text an [Empfang Favorit-Adresse] übertragen! ",
     "Form3", "Combo1", nullptr, [] { return TargetField{shell::hub::addressBox()}; }, nullptr, false},
    {"Command11", "Aufnahme Kanal &3:", "Text an [Aufnahme] Kanal 3 übertragen! ",
     "vergleich2", "Combo3", nullptr, [] { return field(&vergleich2::Combo3); }, nullptr, false},
    {"Command15", "Aufnahme Kanal &4:", "Text an [Aufnahme] Kanal 4 übertragen! ",
     "vergleich2", "Combo4", nullptr, [] { return field(&vergleich2::Combo4); }, nullptr, false},
};

void tast::wireTargets()
{
    for (int i = 0; i < targets.size(); ++i) {
        // i is captured by value, so each button keeps its own row after the loop has moved on.
        on(targets[i], &CommandButton::Click, [this, i] { handOver(i); });
        common::ShowHelpOnMouseMove(targets[i]);
    }
}

void tast::handOver(int i)
{
    const TastTarget &t = tastTargets[i];
    // A text that cannot be read is no text: nothing is written and nothing pressed, so
    // no earlier text of the target is sent or looked up in its place.
    bool ok = false;
    const QString text = typedText(&ok);
    // Only a failed read stops here. An empty text that was read properly goes on and empties the
    // target field.
    if (!ok)
        return;
    // A row with nullptr for pressAfter arrives as an empty std::function, which is what
    // writeThenPress tests for.
    writeThenPress(t.target, text, t.pressAfter, t.pressOnlyWhileKept);
}

// Works in two separate steps, so that a failed write can never lead to a press. Example for the
// send unit: "abc" stays in the field, the comparison finds it unchanged and the button is pressed
// once; if the change step has sent the text and emptied the field, the comparison fails and
// nothing is pressed.
void writeThenPress(const std::function<TargetField()> &target, const QString &text,
                    const std::function<CommandButton *()> &pressAfter, bool pressOnlyWhileKept)
{
    bool written = false;
    // Only the QLineEdit branch can set this; for other fields the comparison of the texts decides
    // alone.
    bool handedOn = false;
    step([&] {
        // Fetched inside the step because it may create the unit, and a failure there has to count
        // as a failed write.
        const TargetField field = target();
        if (auto *line = qobject_cast<QLineEdit *>(field.widget))
            handedOn = common::SetTextHandedOn(line, text);
        else
            field.setText(text);
        // Stays the last statement: an exception in any line before it leaves the flag false,
        // which is how the code after the step learns of the failure.
        written = true;
    });
    // This is the normal end for the nine targets without a follow-up button.
    if (!written || !pressAfter)
        return;
    // target() is asked again here instead of keeping the widget from the first step, because the
    // field's change handlers have run in between.
    step([&] {
        // The field's own change step has handed the text on already (a send that failed
        // may have given it back since: it is not sent twice).
        if (pressOnlyWhileKept && (handedOn || target().text() != text))
            return;
        if (CommandButton *b = pressAfter())
            b->press();
    });
}

} // namespace talvek::browser
