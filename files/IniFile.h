#pragma once
// Profile files ("INI"): one value read or written at a time, the way the windows' Internet
// shortcut files (".url") are kept, and without rewriting what the file holds besides:
//
//   [InternetShortcut]
//   URL=https://www.example.org/
//
// - Section and key names are matched without regard to case and to blanks around them;
//   the first matching section and, in it, the first matching key count.
// - A value is read with the blanks around it taken off and one pair of enclosing quotes
//   ("..." or '...') removed, and is cut to kMaxIniValue characters.
// - Writing replaces the value of the key's line (the key keeps its spelling), adds the
//   key after the last line of its section, or adds the section at the end of the file;
//   every other line stays as it was, byte for byte. A new file holds the section line
//   and the key's line.
// - Files are Windows-1252 with CR LF; a file that begins with the byte-order mark of
//   UTF-8 or UTF-16 is read in that encoding and written back in it.
// - Only ordinary files are read (never a folder, a pipe or a device, which could block),
//   and none larger than kMaxIniFileBytes; such a file reads as missing and is not written.
//
// Not QSettings: it rewrites the whole file in its own layout, dropping comments and
// other programs' lines.

#include <QByteArray>
#include <QString>

namespace talvek::files {

// The most characters a value is read with.
constexpr int kMaxIniValue = 254;
// The largest file that is read or rewritten.
constexpr qint64 kMaxIniFileBytes = 16 * 1024 * 1024;

// The value of key in section of the file at path; "" when the file, the section or the
// key is missing (or the file cannot be read).
QString readIniValue(const QString &section, const QString &key, const QString &path);

// Writes value as key's value in section of the file at path, creating the file when it
// does not exist (its folder must). False when nothing was written: the file cannot be
// read or written (write protected, its folder missing or write protected), or section,
// key or value hold a line break or a NUL character, or section or key is empty, or
// section holds "]" or key "=", which the file's lines could not keep apart. The file is
// replaced whole (written beside it and renamed over it), so a failed write leaves it as
// it was.
bool writeIniValue(const QString &section, const QString &key, const QString &value, const QString &path);

// The same on a file's text (lines ending in CR LF, a lone LF or a lone CR).
QString iniValueIn(const QString &text, const QString &section, const QString &key);
QString withIniValue(const QString &text, const QString &section, const QString &key, const QString &value);

} // namespace talvek::files
