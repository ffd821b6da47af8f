// Placeholder until the address rules are in.
#include "contact/ContactAddress.h"
namespace talvek::contact {
const QString kAddressPrompt = QStringLiteral(" Adresse  eingeben [T-Nr:]");
QStringList builtInAddresses() { return {"hilfe", "test", "info", "erklaerung", "d-bw-001"}; }
bool isValidAddress(const QString &) { return false; }
QString folderLabelFor(const net::ServerSettings &, const QString &) { return {}; }
QString baseFolderLabel(const net::ServerSettings &) { return {}; }
QString pollUrlFor(const net::ServerSettings &, const QString &) { return {}; }
QString photoUrlFor(const net::ServerSettings &, const QString &) { return {}; }
} // namespace talvek::contact
