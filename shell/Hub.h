#pragma once
// What the other units do to the hub (Form3, "Empfangs-Einheit"): show it, write its middle
// text, hand it the dictated word and the dictation pace, look words up in its translator,
// give it an address and have it say the time. Units outside shell/ reach the hub only
// through these functions; its controls stay its own.
//
// Each function touches the hub as its controls are touched: where the hub does not exist,
// it is created (its load step runs, it is not shown), unless the function says otherwise.
// A failing step throws as a control's handler does; callers wrap it in forms::step where
// their window goes on after a failure.

#include <QString>

namespace talvek::forms {
class ComboBox;
class CommandButton;
class TextBox;
} // namespace talvek::forms

namespace talvek::shell::hub {

// Shows the hub.
void show();
// Shows the hub raised above the other windows and active (the units' launchers for it).
void showInFront();

// The middle text: the line in the middle of the hub that names what the mouse points at
// (a click on it speaks it).
void setMiddleText(const QString &text);
// The same only where the hub exists: nothing is created for it.
void setMiddleTextWhereLoaded(const QString &text);

// Dictation: the word being dictated, which the hub looks up in its translator and speaks
// as it does a word dictated into its own German field.
void setDictatedWord(const QString &word);
// The pause of the dictation in milliseconds (the hub's pace slider); a value outside the
// slider's range leaves it as it is.
void setDictationPace(int milliseconds);

// The lookups of the hub's word translator: German to the foreign language, or back.
enum class Lookup { German, Foreign };
// The query field and the search button of a lookup, for a unit that writes a word into
// the field and presses the button itself (the mouse keyboard's targets).
struct LookupControls {
    forms::TextBox *field;
    forms::CommandButton *search;
};
LookupControls lookupControls(Lookup lookup);
// Looks word up: the query field emptied, word written into it, the search pressed.
void lookUp(Lookup lookup, const QString &word);
// Opens the translator's frame ("TRANS").
void openTranslator();
// Opens the translator's frame and looks up the German field's word ("Wör&terbuch").
void openDictionary();
// Closes the translator ("TransZu").
void closeTranslator();

// The address box (the receiving address, mirrored into the central unit's).
forms::ComboBox *addressBox();
// Writes address into the address box, as typing it there does.
void setAddress(const QString &address);

// Says the time and the date ("uhrdatum").
void sayTimeAndDate();

} // namespace talvek::shell::hub
