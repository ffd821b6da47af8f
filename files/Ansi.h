#pragma once
// Windows-1252 ("ANSI"), the code page of every text file the suite writes or reads.

#include <QByteArray>
#include <QString>

namespace talvek::files {

// Decodes Windows-1252. The five bytes that code page leaves unassigned map to the
// C1 control characters of the same value, so no byte is lost.
QString fromAnsi(const QByteArray &bytes);

// Encodes to Windows-1252; a character the code page cannot hold becomes '?'.
QByteArray toAnsi(const QString &text);

// True when every character of text can be written in Windows-1252.
bool ansiCanHold(const QString &text);

// Bytes for a speech hand-off file: Windows-1252 where it can hold the text, otherwise
// UTF-8 with a byte-order mark (Greek dictionary words, for instance).
QByteArray toHandOffBytes(const QString &text);

// Decodes a text file: UTF-8 when it starts with the UTF-8 byte-order mark (which is
// dropped), Windows-1252 otherwise.
QString decodeText(const QByteArray &bytes);

} // namespace talvek::files
