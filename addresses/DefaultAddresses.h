#pragma once
// The addresses that the programs name by default or as built-in (the hub's channel-1
// address, the Morse unit's addresses, the contact programs' built-in numbers, ...). They
// live in addresses/defaults.txt, compiled in at build time; the local message server
// script reads the same file and lays out a folder for each, so a default always names a
// folder of that server.
//
// Each name of the file is a constant here, the list of its addresses in file order:
//   defaultAddress(defaults::hubChannel1)     "talvek/test"
//   defaultAddresses(defaults::contactNR)     {"hilfe", "test", ...}

#include <QString>
#include <QStringList>

#include <cstddef>

namespace talvek::addresses {

struct DefaultAddress {
    const char *folder;  // the server folder it lies below, "/z/", "/p/private/", ...
    const char *name;    // its constant's name
    const char *address; // the address itself
};

namespace defaults {
#include "DefaultAddressTable.inc"
} // namespace defaults

// The one address of a name that has one.
template <std::size_t N>
QString defaultAddress(const char *const (&entries)[N])
{
    static_assert(N == 1, "this name has a list of addresses: defaultAddresses");
    return QString::fromUtf8(entries[0]);
}

// The addresses of a name, in file order.
template <std::size_t N>
QStringList defaultAddresses(const char *const (&entries)[N])
{
    QStringList list;
    for (const char *entry : entries)
        list << QString::fromUtf8(entry);
    return list;
}

} // namespace talvek::addresses
