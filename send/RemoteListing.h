#pragma once
// The remote folder listing of the FTP panel: its entries, how the server's listing is
// read, matched against the listing pattern and sorted, and how an entry's details read.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace talvek::send {

// Attribute bits of an entry, as the panel shows them.
enum Attribute : quint32 {
    AttrReadOnly = 1,
    AttrHidden = 2,
    AttrSystem = 4,
    AttrDirectory = 16,
    AttrArchive = 32,
    AttrNormal = 128,
    AttrTemporary = 256,
    AttrCompressed = 2048,
};

struct RemoteEntry {
    QString name;           // as the server gives it; transfers use this name
    quint32 attributes = 0; // Attribute bits
    qint64 size = 0;
    QDateTime lastWrite;    // calendar fields as the server gives them, no zone conversion

    // Only an entry whose attributes are exactly AttrDirectory counts as a folder for
    // navigation and is left out of downloads.
    bool isPlainDirectory() const { return attributes == AttrDirectory; }
    bool operator==(const RemoteEntry &) const = default;
};

// Entries of an MLSD answer (one "facts; name" line each). Lines that are not facts are
// skipped; "cdir" and "pdir" entries become "." and "..".
QList<RemoteEntry> parseMlsd(const QByteArray &answer);
// Entries of a LIST answer in the usual Unix form ("drwxr-xr-x 2 o g 4096 Mar  5 14:05 name").
// now decides the year of entries that give a time instead of a year.
QList<RemoteEntry> parseUnixList(const QByteArray &answer, const QDateTime &now);

// The listing pattern: '*' any run, '?' one character, letter case ignored. Blanks around
// the pattern are trimmed; an empty pattern matches everything.
bool matchesPattern(const QString &name, const QString &pattern);

// What a listing adds after the server's entries: "." and ".." (attribute AttrDirectory)
// unless the first entry's name begins with ".".
QList<RemoteEntry> withDotEntries(QList<RemoteEntry> entries);

// The panel's order: folders (attributes exactly AttrDirectory) first, then every other
// entry, each group sorted ascending by the name in lower case with the panel's exchange
// procedure (entries with equal keys end in the order that procedure leaves them).
QList<RemoteEntry> sortRemoteListing(const QList<RemoteEntry> &entries);

// One line per entry: a folder's name in upper case, any other name in lower case.
QStringList listLines(const QList<RemoteEntry> &entries);

// "W H S D A N T C" letters of the set bits, joined by one blank ("H D").
QString attributeLetters(quint32 attributes);
// The low 32 bits of the size as a signed number (2 GiB and more read negative).
QString sizeText(qint64 size);
// "Fr 5.3.2004 um 14:05": weekday (0 = Sunday .. 6), day, month, year, hour, minute with two
// digits. A weekday outside 0..6 leaves the part before " um " empty.
QString formatFileDate(int year, int month, int dayOfWeek, int day, int hour, int minute);
QString formatFileDate(const QDateTime &time);

// True when a name from the server may be used as a file name in a local folder: not empty,
// not "." or "..", no '/', '\' or control characters.
bool isSafeLocalName(const QString &name);

} // namespace talvek::send
