#pragma once
// The keys of dictionary/Dictionary.h: what a field is found by (its own word without notes
// and article, the words of a list in it), each with its order in the field, and a query
// with "*" as it is matched against them. Private to the dictionary layer; the keys made
// straight from a list's bytes (PairParser) are byte for byte these.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace talvek::dictionary::detail {

// A leading article or the "to" of an English verb, which a field's own word is found
// without ("to go" is the word "go", "der Hund" the word "Hund", "la casa" the word "casa",
// "l'eau" the word "eau"), where one word follows it; a German article only before a noun
// ("das ist" stays as it is).
QString withoutArticle(const QString &text);

// A field's own word: its notes in brackets left out, blanks simplified.
QString headwordOf(const QString &field);

// The keys a field is found by, each with its order: the field itself (also without its
// notes and without a leading article or "to") as kWhole, and each word of a list in it
// ("das/sein Gesicht verlieren", "hello, hi"), the first as kStarts, the others kInside.
std::vector<std::pair<QByteArray, std::uint32_t>> keysOf(const QString &field);

// '*' matches any run of bytes; everything else itself.
bool globMatch(std::string_view text, std::string_view pattern);

// A query with "*": each part between the stars folded as a key, the stars kept.
QByteArray foldPattern(const QString &query);

} // namespace talvek::dictionary::detail
