#pragma once
// The address number ("T-Nr") of the contact programs and the three server locations the
// contact window derives from it: the FTP folder its messages are uploaded into, the URL
// of the message file it polls and the URL of the partner's photo. No window here.
//
// An address names one folder below the variant's server folder ("/p/private/" for
// Talvek-NR, "/ot/ohnetext/otot/" for Talvek-OT, contact/ContactVariant.h). Only a safe
// address ever becomes a location: an empty one, one with "/", "\", "..", control
// characters (NUL, CR, LF ...), a blank at either end or more than kMaxAddressLength
// characters gives an empty location (nothing is uploaded, nothing polled). A blank inside
// and umlauts are allowed. URLs carry the address percent-encoded (UTF-8), so blanks and
// umlauts reach the folder the upload made.

#include "net/ServerSettings.h"

#include <QString>
#include <QStringList>

namespace talvek::contact {

// The address box's text before the user chooses (" Adresse  eingeben [T-Nr:]").
QString addressPrompt();
// The built-in addresses, in list order ("hilfe", "test", "info", "erklaerung", "d-bw-001"
// for Talvek-NR).
QStringList builtInAddresses();

// The longest address: 80 characters stay below the 255 bytes of a folder name in UTF-8.
inline constexpr int kMaxAddressLength = 80;

// True when address may name a number folder.
bool isValidAddress(const QString &address);

// host + "/" + HostFolder + <server folder> + address, as the FTP folder label holds it;
// for an address that is not valid, a label that every folder change refuses.
QString folderLabelFor(const net::ServerSettings &settings, const QString &address);
// The FTP base folder of the window's hidden base combo: host + "/" + HostFolder + <server folder>.
QString baseFolderLabel(const net::ServerSettings &settings);
// The address whose number folder label names; empty when label names no number folder
// (the account's root, the base folder, an empty or refused label).
QString numberOfFolderLabel(const net::ServerSettings &settings, const QString &label);
// "http://" + server + <server folder> + address + "/Gast.txt"; empty when not valid.
QString pollUrlFor(const net::ServerSettings &settings, const QString &address);
// "http://" + server + <server folder> + address + "/Foto.bmp"; empty when not valid.
QString photoUrlFor(const net::ServerSettings &settings, const QString &address);

} // namespace talvek::contact
