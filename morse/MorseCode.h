#pragma once
// Morse code of the Morse unit, without a window.
//
// decodeTable() turns a keyed word (" .... .- .-.. .-.. --- ") into its characters, each
// followed by the marker "+", by the unit's ordered table of replace steps; strip() takes
// the markers and blanks out again; decode() is both. Every replacement works like the
// unit's text replace: case-sensitive, left to right, resuming behind each inserted text.
// The converter (toText/toMorse) is the one the three-button panel uses, and encode()
// writes a text as keyed Morse for the contact labels; all of them read the same codes.

#include <QList>
#include <QString>

namespace talvek::morse {

// One step of the decoding table: every occurrence of `search` becomes `replacement`.
struct MorseStep {
    QString search;
    QString replacement;
};

// The 52 steps in their order.
const QList<MorseStep> &decodingSteps();

// One character (or "ch", "HH") and its code.
struct MorseLetter {
    QString text;
    QString code;
};
// Every character the table decodes, with its code, in the order of the alphabet page
// (hilfe/Morsealphabet.htm): letters a-z, umlauts and "ch", digits 1-9 and 0, signs in
// the order of their steps. Each code keyed alone (" " + code + " ") decodes to its text.
// "ch" is listed once, with its own code "----"; keyed as "c" and "h" it reads the same.
// The code of the step that deletes (" .-..--..") stands for no character and is not
// listed; deletedCode() names it.
const QList<MorseLetter> &morseLetters();
// The code that the table deletes: keyed alone it decodes to an empty word.
QString deletedCode();

// The table applied to field: decoded characters carry the marker "+". A clean keyed word
// (a blank first and last, nothing but codes of the table between the blanks) that the
// table misreads, such as " ...-- .- " ("3.-"), is read letter by letter instead ("3+a+");
// the reasons are told in MorseCode.cpp.
QString decodeTable(const QString &field);
// Markers and blanks removed.
QString strip(const QString &field);
// decodeTable, then strip: the decoded word.
QString decode(const QString &field);

// The converter of the three-button panel (the page "mco"), reading the same codes as the
// table.
//
// Notation of the Morse side: letters apart by one blank or more, words apart by "/" (with
// or without blanks around it) or by two blanks or more. toMorse writes letters apart by
// one blank and words apart by " / ", e.g. "Hallo Welt" -> ".... .- .-.. .-.. --- / .-- .
// .-.. -". Any other character in the Morse code only ends the code before it; leading and
// trailing blanks mean nothing.
//
// toText: each code becomes its character, "----" becomes "ch", "........" becomes "HH";
// a code that means nothing stays as its dots and dashes; the deleted code gives nothing.
// Words come back apart by one blank. Unlike the table, toText never reads a meaningless
// code as several shorter ones.
QString toText(const QString &cw);
// toMorse: the text split into words at white space; capitals count as small letters, "ß"
// is written "ss", a letter with an accent the table lacks as its bare letter ("é" as
// "e"); every other character without a code (":" for one) is left out, and a word left
// empty that way is dropped. "ch" is written as "c" and "h", "HH" as two "h".
QString toMorse(const QString &text);

// text as keyed into the Morse field: one blank, then the code of each character followed
// by one blank. Characters are mapped as by toMorse; blanks and characters without a code
// are left out, so "https://www.beispiel.de" is keyed as "https//www.beispiel.de". For a
// text of table characters, decode(encode(text)) gives the text in small letters.
QString encode(const QString &text);

} // namespace talvek::morse
