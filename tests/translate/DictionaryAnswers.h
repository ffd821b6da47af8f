#pragma once
// What the dictionary tests compare: the shared indexes the build made, an answer as a
// user would accept it, and hits as "German=foreign" lines.
#include "dictionary/Dictionary.h"
#include "dictionary/WordLists.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace talvek::test {

// The shared index of pair in the installed data the build made.
inline QString sharedIndex(dictionary::LanguagePair pair)
{
    return qEnvironmentVariable("TALVEK_DATA_DIR") + QLatin1Char('/') + QLatin1String(dictionary::kSharedFolder)
        + QLatin1Char('/') + dictionary::sharedIndexName(pair);
}

// An answer as it is compared: its notes in brackets left out, a leading "to" of an
// English verb dropped, case ignored.
inline QString comparable(const QString &answer)
{
    QString out;
    int depth = 0;
    for (QChar c : answer) {
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if ((c == u')' || c == u']' || c == u'}') && depth > 0)
            --depth;
        else if (depth == 0)
            out += c;
    }
    out = out.simplified();
    if (out.startsWith(QLatin1String("to ")))
        out = out.mid(3);
    return out.toCaseFolded();
}

// Hits as "German=foreign".
inline QStringList pairs(const QList<dictionary::DictionaryEntry> &hits)
{
    QStringList out;
    for (const dictionary::DictionaryEntry &e : hits)
        out << e.german + QLatin1Char('=') + e.foreign;
    return out;
}

} // namespace talvek::test
