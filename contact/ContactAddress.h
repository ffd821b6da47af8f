#pragma once
// The address number ("T-Nr") of the contact programs and the three server locations the
// contact window derives from it: the FTP folder its messages are uploaded into, the URL
// of the message file it polls and the URL of the partner's photo. No window here.
//
// An address names one folder below "/p/private/" of the message server. Only a safe
// address ever becomes a location: an empty one, one with "/", "\", "..", or control
// characters gives an empty location (nothing is uploaded, nothing polled). URLs carry the
// address percent-encoded, so blanks and umlauts reach the folder the upload made.

#include "net/ServerSettings.h"

#include <QString>
#include <QStringList>

namespace talvek::contact {

// The address box's text before the user chooses (" Adresse  eingeben [T-Nr:]").
extern const QString kAddressPrompt;
// The built-in addresses, in list order: "hilfe", "test", "info", "erklaerung", "d-bw-001".
QStringList builtInAddresses();

// True when address may name a number folder.
bool isValidAddress(const QString &address);

// host + "/" + HostFolder + "/p/private/" + address, as the FTP folder label holds it;
// for an address that is not valid, a label that every folder change refuses.
QString folderLabelFor(const net::ServerSettings &settings, const QString &address);
// The FTP base folder of the window's hidden base combo: host + "/" + HostFolder + "/p/private/".
QString baseFolderLabel(const net::ServerSettings &settings);
// "http://" + server + "/p/private/" + address + "/Gast.txt"; empty when not valid.
QString pollUrlFor(const net::ServerSettings &settings, const QString &address);
// "http://" + server + "/p/private/" + address + "/Foto.bmp"; empty when not valid.
QString photoUrlFor(const net::ServerSettings &settings, const QString &address);

} // namespace talvek::contact
