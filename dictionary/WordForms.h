#pragma once
// The forms of a word, as the word lists carry them, and the common endings of German words.
//
// ding's list gives a verb's forms inside its entry, at the same place on both sides:
// "sein | seiend | gewesen | ich bin | du bist | er/sie/es ist | ... :: to be | being | been |
// I am | you are | he/she/it is | ...", and the word lists keep each place as a pair of its
// own ("er/sie/es ist" - "he/she/it is"). Such a field is a form: one or more pronouns
// (joined by "/") and a single word. A query that is no field's own word is looked for among
// these forms: the keys "<pronoun> <word>" lead to them (the index keeps "es ist" as a word of
// the list "er/sie/es ist"), and the answer is the word at the same place of the other side,
// its pronouns left out as the "to" of an English verb is ("he/she/it is" answers "is").
//
// Where a German word is neither a field's own word nor a form, its common endings are tried
// (baseCandidates): the dative and plural "-e", "-n", "-en" of nouns ("Hause" is "Haus",
// "Kindern" "Kinder"), the endings of adjectives ("kleinen" is "klein") and of verbs in the
// present and the weak past ("gehe", "sagte" are "gehen", "sagen").

#include <QString>
#include <QStringList>

namespace talvek::dictionary::forms {

// The languages whose pronouns are known. Unknown (a user's own list of another language)
// takes the pronouns of all of them.
enum class Language { German, English, Italian, French, Spanish, Greek, Unknown };

// The foreign language of a list or shared index by its file name ("DeEn.txt", "DeEn.idx",
// "DeIt.txt", ...); Unknown for any other name.
Language foreignLanguageOf(const QString &path);

// The personal pronouns of a language, as the lists write them before a verb's form.
const QStringList &pronouns(Language language);

// Whether a query is a single word that may be a form: letters (an apostrophe or a hyphen
// inside), no blank, no "*".
bool mayBeForm(const QString &query);

// The texts whose keys lead to the forms of word: "<pronoun> <word>" for each pronoun.
QStringList probes(const QString &word, Language language);

// Where field (with its notes in brackets) is a form of word - pronouns joined by "/", a
// blank and a word that folds as word does - that word as the field writes it; otherwise "".
QString formWord(const QString &field, const QString &word, Language language);

// A field without its leading pronouns ("he/she/it is" -> "is", "I am able" -> "am able");
// a field that does not begin with pronouns and a blank is given back with only its notes
// dropped and its blanks simplified. stripped (when given) says whether pronouns were left
// out.
QString withoutPronouns(const QString &field, Language language, bool *stripped = nullptr);

// The base forms a German word may have, by its common endings, the likeliest first; none
// for a word shorter than four letters or one that is not letters only.
QStringList baseCandidates(const QString &word);
// Of these, the ones an adjective's endings lead to ("alten" is "alt"): the only ones that
// may stand before a noun of the same letters written otherwise ("die Alten").
QStringList adjectiveBases(const QString &word);

// A query as a single word is compared with a field's own word: its notes in brackets and
// the marks at either end left out ("ist (" is "ist", "ich/" "ich"; "{vi}" is nothing), the
// lists' short forms "jd.", "jdm.", "etw.", "sb.", "sth." ... written out; the query itself
// where it is only marks ("?!", "*").
QString bareWord(const QString &query);

} // namespace talvek::dictionary::forms
