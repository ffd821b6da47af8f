#pragma once
// Reference checks shared by the tests and the fuzz targets (fuzz/).

#include "send/RemoteListing.h"

#include <QDir>
#include <QList>
#include <QString>

namespace talvek::test {

// True when path is folder followed by folder names only: none empty, "." or "..", no
// '\\', so that no server, whatever it makes of dot folders, leaves folder.
inline bool staysInside(const QString &path, const QString &folder)
{
    if (!path.startsWith(folder) || QDir::cleanPath(path) != path)
        return false;
    for (const QString &part : path.mid(folder.size()).split(u'/'))
        if (part.isEmpty() || part == u"." || part == u".." || part.contains(u'\\'))
            return false;
    return true;
}

// The remote listing's order as the exchange procedure makes it, the slow way: folders
// first, then the rest, each exchanged pairwise by name without regard to case. The
// reference that the n log n sort must match entry for entry.
inline QList<send::RemoteEntry> exchangeProcedure(const QList<send::RemoteEntry> &entries)
{
    QList<send::RemoteEntry> dirs, others;
    for (const send::RemoteEntry &e : entries)
        (e.isPlainDirectory() ? dirs : others) << e;
    for (QList<send::RemoteEntry> *list : {&dirs, &others}) {
        const qsizetype n = list->size();
        for (qsizetype i = 0; i < n; ++i)
            for (qsizetype j = 0; j < n; ++j)
                if (QString::compare((*list)[j].name.toLower(), (*list)[i].name.toLower()) > 0)
                    list->swapItemsAt(i, j);
    }
    return dirs + others;
}

} // namespace talvek::test
