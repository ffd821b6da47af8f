#pragma once
// The letterhead file of the Morse unit, "briefkopf1.txt" in the program folder: one
// field, the letterhead enclosed in double quotes (its line breaks inside them), then
// CR LF, in Windows-1252. A double quote inside the letterhead is doubled in the file, so
// that the field reads back whole; a letterhead with characters Windows-1252 cannot hold
// is written as UTF-8 with a byte-order mark instead, so nothing is lost.
// No window here: the Morse window reads and writes through these functions.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvek::morse::letterhead {

inline constexpr char kFileName[] = "briefkopf1.txt";

// The bytes of the file for text.
QByteArray encode(const QString &text);

// The fields of the file's text in order: a quoted field loses its quotes and turns each
// doubled quote back into one, line breaks and commas inside the quotes stay; an unquoted
// field ends at a comma or a line end and loses the blanks around it; anything between a
// closing quote and the next comma or line end is dropped. Empty lines give no field.
QStringList fields(const QString &fileText);

// What the letterhead field shows after reading bytes: the last field, or nullopt when the
// file holds none (an empty file).
std::optional<QString> decode(const QByteArray &bytes);

// Reading the file at path.
struct ReadResult {
    bool ok = false;               // false: missing, a folder, or not readable
    std::optional<QString> text;   // the letterhead; nullopt when the file holds no field
};
ReadResult read(const QString &path);

// Writes the file at path, replacing it (never half written). On failure returns false
// and sets *error to a German description of the cause.
bool write(const QString &path, const QString &text, QString *error);

} // namespace talvek::morse::letterhead
