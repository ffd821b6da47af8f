#pragma once
// Checks an address (a folder name on the message server, typed by the user, picked from
// a list or received) before any path or URL is built from it.

#include <QString>

namespace talvek::net {

// True when address may name a folder below a server folder: not empty, no "..", no
// control characters, not absolute (no leading "/" or "\", no drive such as "C:").
bool isSafeAddress(const QString &address);

} // namespace talvek::net
