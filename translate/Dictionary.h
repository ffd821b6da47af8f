#pragma once
// Word lookup in one word list (the format of translate/WordLists.h), in both directions.
//
// The list is never held in memory. At the first open a sorted index is built from it and
// written beside it as ".<list name>.idx" (for "TranslateDeGb/DeEn.txt":
// "TranslateDeGb/.DeEn.txt.idx"; where that folder cannot be written, in the user's cache
// folder, and failing that in memory). The index holds the entries themselves and, per
// direction, the keys sorted by their UTF-8 bytes with a small fence of every 64th key.
// An open reads the header and the fences (a few hundred kB for a full list); a lookup
// searches the fence in memory and then reads one block of 64 keys and the entries it
// finds in place from the file (pread), so the index never enters the process's memory
// as a whole and a lookup touches a few kB. The index records the list's size,
// modification time and inode, and a hash of the list while the modification time is too
// close to the build to tell edits apart; every lookup compares them with the list on
// disk and rebuilds the index when the user has edited the list, so an edit counts at the
// next lookup. Indexes are written to a temporary file and renamed, so an open index is
// never changed under a reader.
//
// Keys: a field is case folded and its blanks simplified; text in (), [] and {} (gender,
// field notes) is left out, and a field listing several words ("hello, hi; greeting") is
// also found by each of its words. Fields longer than kMaxKeyBytes are not keys.
//
// Queries: leading and trailing blanks and control characters are dropped, then the
// query is case folded ("haus" finds "Haus").
//  - without "*": the entries whose key equals the query, in list order;
//  - with "*": "*" stands for any rest of a word. The text before the first "*" is a
//    prefix that must not be empty: "hall*" finds "hallo", "ha*o" finds "hallo" and
//    "hallo"'s neighbours ending in "o". "*", "**" and "*a" find nothing, since they would
//    have to go through the whole list rather than look a word up. Hits come in key
//    order, the exact word first; at most kMaxScan keys of the prefix are examined.
//  - an empty query, one longer than kMaxKeyBytes, or one with "*" longer than
//    kMaxPatternBytes finds nothing (so that matching stays cheap on any list).

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

namespace talvek::translate {

enum class Direction {
    German, // the query is a German word
    Foreign // the query is a word of the list's other language
};

struct DictionaryEntry {
    QString german;
    QString foreign;
    QString additional;
    bool operator==(const DictionaryEntry &) const = default;
};

class Dictionary {
public:
    static constexpr int kMaxKeyBytes = 1000;
    static constexpr int kMaxScan = 50000;
    static constexpr int kMaxPatternBytes = 100;

    explicit Dictionary(const QString &listPath);
    ~Dictionary();
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    QString listPath() const { return m_listPath; }
    // Opens the list's index, building it first when it is missing or stale. False when
    // the list cannot be read (a missing file); lookups then find nothing until it is there.
    bool open();
    bool isOpen() const;
    // Where the index of the list is kept (beside the list).
    static QString indexPathFor(const QString &listPath);
    // Where the index was actually put ("" when it is held in memory or not built).
    QString indexPath() const { return m_indexPath; }

    // The entries the query finds, at most maxHits, as described above. Checks the list
    // first and reopens it when it changed, appeared or vanished.
    QList<DictionaryEntry> lookup(Direction direction, const QString &query, int maxHits = 50);

    // The key of a text as the index keeps it (case folded, blanks simplified).
    static QByteArray foldKey(const QString &text);
    // A query as it is searched: control characters and the outer blanks dropped.
    static QString cleanQuery(const QString &query);

private:
    struct Stamp {
        std::int64_t size = -1;
        std::int64_t mtimeNs = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp &) const = default;
    };
    struct OpenIndex;

    static bool statList(const QString &path, Stamp *stamp);
    bool openIndex(const QString &path, const Stamp &stamp);
    bool buildIndex(const Stamp &stamp);
    void close();

    QString m_listPath;
    QString m_indexPath;
    Stamp m_stamp;
    std::unique_ptr<OpenIndex> m_index;
};

} // namespace talvek::translate
