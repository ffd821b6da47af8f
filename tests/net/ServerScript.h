#pragma once
// Runs one of the repository's server scripts (server/message-server, server/share-server):
// "start DIR" with the programs' settings under configHome, and "stop DIR".

#include <QString>

namespace talvek::testing {

// The script's path in the source tree ($TALVEK_SOURCE_DIR, else the tree built from).
QString serverScript(const QString &name);
// "<script> start dir" with XDG_CONFIG_HOME=configHome; the script's output into *output.
bool startServerScript(const QString &name, const QString &dir, const QString &configHome, QString *output);
// "<script> stop dir".
bool stopServerScript(const QString &name, const QString &dir);

} // namespace talvek::testing
