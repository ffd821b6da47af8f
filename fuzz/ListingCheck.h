#pragma once
// The checks both listing targets make on the entries a parser gives: the sort keeps every
// entry, puts folders first and orders each group by lower-case name, and (for short
// listings) gives the panel's exchange procedure's order; the details format.

#include "FuzzCheck.h"
#include "send/RemoteListing.h"
#include "tests/support/PathChecks.h"

namespace talvek::fuzz {


inline void checkListing(const QList<send::RemoteEntry> &parsed)
{
    const QList<send::RemoteEntry> entries = send::withDotEntries(parsed);
    const QList<send::RemoteEntry> sorted = send::sortRemoteListing(entries);
    check(sorted.size() == entries.size(), "the sort lost entries");
    bool inFiles = false;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        const bool dir = sorted[i].isPlainDirectory();
        check(!(dir && inFiles), "a folder after the files");
        if (i > 0 && dir == sorted[i - 1].isPlainDirectory())
            check(QString::compare(sorted[i - 1].name.toLower(), sorted[i].name.toLower()) <= 0, "not sorted");
        inFiles = inFiles || !dir;
    }
    if (entries.size() <= 64)
        check(sorted == test::exchangeProcedure(entries), "order differs from the exchange procedure");
    const QStringList lines = send::listLines(sorted);
    check(lines.size() == sorted.size(), "one line per entry");
    for (const send::RemoteEntry &e : sorted) {
        send::attributeLetters(e.attributes);
        send::sizeText(e.size);
        send::formatFileDate(e.lastWrite);
        if (send::isSafeLocalName(e.name))
            check(!e.name.contains(u'/') && e.name != u".." && e.name != u".", "unsafe local name passes", e.name);
    }
}

} // namespace talvek::fuzz
