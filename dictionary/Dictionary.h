#pragma once
// Word lookup in the word lists of dictionary/WordLists.h, in both directions.
//
// A dictionary has up to two sources, searched in this order:
//  - the list at listPath (the user's list in the program folder), through an index of
//    its own kept beside it as ".<list name>.idx" (for "TranslateDeGb/DeEn.txt":
//    "TranslateDeGb/.DeEn.txt.idx"; where that folder cannot be written, in the user's
//    cache folder, and failing that in a temporary file). The index is built when it is
//    missing or stale. The index records the list's size, modification time and inode,
//    and a hash of the list while the modification time is too close to the build to
//    tell edits apart; every lookup compares them with the list on disk and builds the
//    index again when the user has edited the list, so an edit counts at the next
//    lookup. A list whose content is unchanged is never built twice.
//  - a shared index (the first of sharedIndexes that opens): made once from Debian's
//    dictionaries, at build time into the installed read-only data, or, where the
//    dictionary was installed later, into the user's folder (dictionary/WordLists.h).
//    It is used where the list at listPath is missing or holds only the user's own
//    additions (its first line is kAdditionsMarker); any other list stands alone, as
//    lists made whole on the user's machine did before.
//
// Index file: a header (with the file's size and checksums), the entries themselves, and
// per direction the keys sorted by their UTF-8 bytes in blocks of 64 records, each block
// with its own checksum, and a small fence of every block's first key. An open reads the
// header and the fences (a few hundred kB for a full list); a lookup searches the fence
// in memory and reads one block and the entries it finds in place from the file (pread),
// so the index never enters the process's memory as a whole and a lookup touches a few
// kB. A short file, one with holes (blocks it does not hold on disk), a damaged header or
// fence is refused at open, before anything is reserved for it; a block or entry whose
// checksum does not match gives no hits and drops the source (never a wrong hit). The
// index is made on several threads with bounded memory: the list is cut into pieces of
// whole lines, read side by side, and the keys of each piece sorted into a run (on disk
// for a large list) that are merged in parts of like key ranges, so a list of any size is
// indexed in a few tens of MB. Indexes are written to a temporary file and renamed, so an
// open index is never changed under a reader.
//
// Keys: a field is case folded, its punctuation dropped and its blanks simplified
// ("Hallo!" is found by "hallo"); text in (), [] and {} (gender, field notes) is left
// out, a leading article or the "to" of an English verb before a single word too ("to go"
// and "der Hund" are the words "go" and "Hund"; "das ist" stays), and a field listing
// several words ("hello, hi; greeting", "das/sein Gesicht verlieren") is also found by each
// of its words. Each key records how it stands in its field: the field itself, the first
// word of its list, or a later one, and the field's length. Fields longer than
// kMaxKeyBytes are not keys. Entries keep their text.
//
// Queries: leading and trailing blanks and control characters are dropped, then the
// query is folded as the keys are ("haus" finds "Haus").
//  - without "*": the entries whose key equals the query: first those whose field is the
//    word, then those whose list begins with it, then those that only hold it. Among the
//    word's own entries the one written just as the query ("gehen", not "Gehen") comes
//    first, then the shorter field, then one whose answer is a word before a phrase;
//    otherwise list order;
//  - with "*": "*" stands for any rest of a word. The text before the first "*" is a
//    prefix that must not be empty: "hall*" finds "hallo", "ha*o" finds "hallo" and
//    "hallo"'s neighbours ending in "o". "*", "**" and "*a" find nothing, since they would
//    have to go through the whole list rather than look a word up. Hits come in key
//    order, the exact word first; at most kMaxScan keys of the prefix are examined.
//  - an empty query, one longer than kMaxKeyBytes, or one with "*" longer than
//    kMaxPatternBytes finds nothing (so that matching stays cheap on any list).
// Hits of the list at listPath come before those of the shared index; an entry found in
// both is given once.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

namespace talvek::dictionary {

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
    // The largest word list indexed (the largest one made from the installed dictionaries
    // is a small part of it); a larger one is taken for unreadable. A line longer than
    // kMaxLineBytes is no word pair and is passed over without being held in memory.
    static constexpr qint64 kMaxListBytes = qint64(512) << 20;
    static constexpr int kMaxLineBytes = 4 * 1024 * 1024;
    // The first line of a list that holds only the user's own additions to a shared index.
    static constexpr const char *kAdditionsMarker = "# Eigene Einträge";

    explicit Dictionary(const QString &listPath, const QStringList &sharedIndexes = {});
    ~Dictionary();
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    QString listPath() const { return m_listPath; }
    // Opens the sources: the list's index (building it first when it is missing or stale)
    // and the shared index. False when there is nothing to look words up in (no list
    // and no shared index); lookups then find nothing until one is there. With
    // openElsewhere set, the open is handed to it (keeping the sources that answer now) and
    // the result says what is open so far.
    bool open();
    bool isOpen() const;
    // Whether the list at listPath stands alone (exists and holds more than additions).
    bool listStandsAlone() const;
    // Whether a shared index is open, and whether one of them was found damaged.
    bool hasShared() const;
    bool sharedDamaged() const { return m_sharedDamaged; }
    // Where the index of the list is kept (beside the list).
    static QString indexPathFor(const QString &listPath);
    // Where the list's index was actually put ("" when none is open or it is temporary).
    QString indexPath() const { return m_indexPath; }
    // The shared index in use ("" when none).
    QString sharedPath() const { return m_sharedPath; }

    // The entries the query finds, at most maxHits, as described above. Checks the list
    // first and reopens it when it changed, appeared or vanished.
    QList<DictionaryEntry> lookup(Direction direction, const QString &query, int maxHits = 50);

    // The key of a text as the index keeps it (case folded, punctuation dropped, blanks
    // simplified).
    static QByteArray foldKey(const QString &text);
    // A query as it is searched: control characters and the outer blanks dropped.
    static QString cleanQuery(const QString &query);

    // Whether a line of a list (without its line end) gives the same entry and keys when
    // read straight from its bytes, as an index is made, as when read through QString, the
    // reference the keys above are defined by; where not, difference says how. For tests
    // and the fuzz target.
    static bool lineReadAlike(QByteArrayView line, QString *difference = nullptr);

    // Whether the index file at path opens and its header and fences are sound.
    static bool indexIsSound(const QString &path);
    // Builds the index of the list at listPath into indexPath (a temporary file renamed
    // at the end). A standalone index (for a shared index) records no stamp of its list.
    // progress (when given) gets 0..100 now and then and may return false to cancel.
    // False with a German sentence in error when the list cannot be read or the index
    // cannot be written.
    static bool buildIndexFile(const QString &listPath, const QString &indexPath, bool standalone, QString *error,
                               const std::function<bool(int)> &progress = {});

    // An index is made on up to as many threads as the machine has cores, at most eight,
    // and is the same byte for byte on any number of them. threads > 0 sets the number
    // instead (for tests and benchmarks), 0 goes back to the machine's.
    static void setIndexThreads(int threads);

    // Where set, the list's index is never made inside open() or a lookup: where it is
    // missing, stale or found damaged, indexLater(listPath) is called to have it made
    // elsewhere (dictionary/DictionaryBuilds.h makes it on a worker), and until it is
    // there the list gives no hits (listPending()): the list is never read by a lookup. The
    // shared index still answers where the list holds only the user's additions. The next
    // open (or, without openElsewhere, the next lookup) takes the index once it is made.
    void setIndexLater(std::function<void(const QString &listPath)> indexLater)
    {
        m_indexLater = std::move(indexLater);
    }
    // Whether the list's index is being made elsewhere, the list giving no hits meanwhile.
    bool listPending() const { return m_listPending; }

    // Where set, the sources are never opened on the calling thread: open() and a lookup
    // that finds the list changed, its index made or a shared index missing hand a job to
    // openElsewhere, which runs it on another thread. The job opens the sources into an
    // object of its own (it touches no dictionary: the dictionary may be gone by the time
    // it ends); takeOpened(), called by each lookup and by the owner when the job has
    // ended, adopts them on the dictionary's own thread. Until the sources of a changed
    // list are known the list gives no hits (opening()); a reopen that only looks for a
    // newly made index keeps the sources that answer meanwhile. A racy index is compared
    // with its list's content by the job too, never by a lookup.
    void setOpenElsewhere(std::function<void(std::function<void()> job)> openElsewhere)
    {
        m_openElsewhere = std::move(openElsewhere);
    }
    // Adopts the sources an open elsewhere made, if its job has ended; true when it took
    // them. The sources of an earlier request are never taken.
    bool takeOpened();
    // Whether the sources are being opened and what the list holds is not known yet.
    bool opening() const { return m_opening && !m_known; }
    // Whether the sources have been opened (or looked for) since the list last changed.
    bool sourcesKnown() const { return m_known; }
    // Whether the list stood alone at the last open (listStandsAlone() as then found,
    // without reading the list again).
    bool listAlone() const { return m_listAlone; }
    // Whether the list's words are not there yet: its index is being made, or the sources
    // of a changed list are being opened.
    bool listPreparing() const { return m_listPending || opening(); }

    struct Stamp {
        std::int64_t size = -1;
        std::int64_t mtimeNs = 0;
        std::uint64_t inode = 0;
        bool operator==(const Stamp &) const = default;
    };
    struct OpenIndex;
    // The sources as one open found them (made by openSources, taken by takeSources).
    struct Opened;

private:
    // A hit of one query: its entry, how its field stands to the query (its rank: the whole
    // field, the start of a list in it or inside it, as the index orders them), and whether
    // the field is the query's word written just as the query (only for whole fields of a
    // query without "*").
    struct Hit {
        DictionaryEntry entry;
        std::uint32_t rank;
        bool written;
    };
    // The start of every lookup: the list checked against what was opened and the sources
    // opened again where it changed, appeared or vanished.
    void refreshSources();
    void refreshElsewhere();
    // The hits of one query (as cleanQuery gives it) over all sources in their order, at
    // most maxHits: the list's (from its index) before the shared index's,
    // each source's in the order described above, an entry given once. An index found
    // damaged here is made again or dropped. Called after refreshSources().
    QList<Hit> collect(Direction direction, const QString &cleanedQuery, int maxHits);
    // The hits of a single word with its forms and base forms put in their places among
    // them (dictionary/DictionaryForms.cpp, dictionary/WordForms.h).
    QList<Hit> withForms(Direction direction, const QString &word, QList<Hit> hits, int maxHits);
    // The entries word is a form in, each given as that form and the answer at its place.
    QList<Hit> formsOf(Direction direction, const QString &word, int maxHits);
    // The own entries of the first of bases (German words) that has any; with adjectives,
    // those written just as the base, of the first base that is an adjective.
    QList<Hit> baseFormsOf(const QStringList &bases, bool adjectives, int maxHits);

    static bool statList(const QString &path, Stamp *stamp);
    // The sources of the list at listPath and of sharedIndexes as an open finds them (a
    // shared index only where wantShared), without making any index; touches no dictionary,
    // so it may run on any thread. With verify, a racy index of the list is compared with
    // the list's content and left out where they differ.
    static std::unique_ptr<Opened> openSources(const QString &listPath, const QStringList &sharedIndexes,
                                               bool wantShared, bool verify);
    // Takes the sources opened: the list's index, or (where it is missing) the list's index
    // made here or asked for, and the shared index.
    void takeSources(Opened &opened);
    // Hands an open to openElsewhere; without keep, the list gives no hits until it ends.
    void openElsewhere(bool keep);
    bool openListIndex(const QString &path, const Stamp &stamp);
    bool buildListIndex(const Stamp &stamp);
    // The list's index made here, or (with indexLater) asked for, the list giving no hits.
    void indexList(const Stamp &stamp);
    bool openShared();
    void closeList();

    QString m_listPath;
    QStringList m_sharedIndexes;
    QString m_indexPath;
    QString m_sharedPath;
    Stamp m_stamp;
    bool m_listAlone = false;
    bool m_trusted = false; // the list's index was checked against the list's content
    bool m_sharedDamaged = false;
    bool m_listPending = false; // the list's index is being made elsewhere
    bool m_opening = false;     // an open was handed to openElsewhere
    bool m_known = false;       // the sources were opened since the list last changed
    std::function<void(const QString &)> m_indexLater;
    std::function<void(std::function<void()>)> m_openElsewhere;
    struct OpenSlot;
    std::shared_ptr<OpenSlot> m_slot; // where the open handed elsewhere puts its sources
    std::unique_ptr<OpenIndex> m_index;
    std::unique_ptr<OpenIndex> m_shared;
};

} // namespace talvek::dictionary

