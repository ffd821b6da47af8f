#pragma once
// Checks an address (a folder name on the message server, typed by the user, picked from
// a list or received) before any path or URL is built from it. Reading (the poll URL
// below /z/) and sending (the FTP path below /html/z/) use this one rule, so an address
// that can be read can also be written and the other way round.

#include <QString>

namespace talvek::net {

// True when address may name a folder below a server folder:
//  - not empty, no blank (or other white space) at its start or end;
//  - '/' separates folders; no empty folder name (so no leading or trailing '/', no "//"),
//    no folder "." and no ".." anywhere;
//  - no '\' and no drive ("C:"), which other systems read as separators or roots;
//  - no control or format characters (C0, C1, direction overrides such as U+202E, zero
//    width characters), no line or paragraph separator, no unpaired surrogate.
bool isSafeAddress(const QString &address);

} // namespace talvek::net
