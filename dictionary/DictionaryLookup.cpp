// Looking words up (Dictionary::lookup): the query read and folded, each source searched in
// its order (the list's index, then the shared index) and its hits ordered as
// dictionary/Dictionary.h describes.
#include "dictionary/Dictionary.h"
#include "dictionary/IndexFormat.h"
#include "dictionary/IndexKeys.h"
#include "dictionary/IndexReader.h"
#include "dictionary/WordForms.h"

#include <QSet>

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace talvek::dictionary {

using namespace detail;

namespace {

// How many more of a word's own fields a lookup reads than it answers with, to find the
// one written as the query.
constexpr std::size_t kGatherWhole = 64;

// A query as it is searched: without "*" the key its records must have; with "*" the
// prefix before the first "*" that their keys begin with and the pattern they match.
struct Query {
    Direction direction;
    bool star = false;
    QByteArray key, prefix, pattern;
    // The query's own word, as a field's own word is compared with it: an entry whose word
    // is written just as the query ("gehen", not "Gehen") comes first among the fields that
    // are the word.
    QString asWritten;

    std::string_view keyView() const { return {key.constData(), size_t(key.size())}; }
    std::string_view prefixView() const { return {prefix.constData(), size_t(prefix.size())}; }
};

// The query of a cleaned text; false where it finds nothing: an empty one, one longer than
// a key, and with "*" one with no prefix or longer than a pattern may be.
bool readQuery(Direction direction, const QString &q, Query *query)
{
    query->direction = direction;
    const int star = q.indexOf(QLatin1Char('*'));
    query->star = star >= 0;
    if (star < 0) {
        query->key = Dictionary::foldKey(q);
        if (query->key.isEmpty() || query->key.size() > Dictionary::kMaxKeyBytes)
            return false;
    } else {
        query->prefix = Dictionary::foldKey(q.left(star));
        query->pattern = foldPattern(q);
        while (query->pattern.contains("**"))
            query->pattern.replace("**", "*");
        if (query->prefix.isEmpty() || query->pattern.size() > Dictionary::kMaxPatternBytes
            || !query->pattern.startsWith(query->prefix))
            return false;
    }
    query->asWritten = q.simplified();
    return true;
}

// Whether the field the query was looked up in is the query's word written just as the query.
bool writtenAsQuery(const Query &query, const DictionaryEntry &e)
{
    const QString head = headwordOf(query.direction == Direction::German ? e.german : e.foreign);
    return head == query.asWritten || withoutArticle(head) == query.asWritten;
}

// An answer that is a phrase rather than a word ("eau plate" for "Wasser", where "eau"
// is there too) comes after the one-word answers of the word's own fields.
bool answersWithPhrase(const Query &query, const DictionaryEntry &e)
{
    return withoutArticle(headwordOf(query.direction == Direction::German ? e.foreign : e.german))
        .contains(QLatin1Char(' '));
}

// A hit of one source as it is ordered among the others of that source.
struct Found {
    DictionaryEntry entry;
    std::uint32_t rank;
    std::uint32_t length;
    bool written;
    bool phrase;
};

// The word itself first, then the fields it begins, then those that only hold it; among
// the word's own fields the one written as the query first, then the shorter field, and a
// word for an answer before a phrase.
bool foundBefore(const Found &a, const Found &b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.written != b.written)
        return a.written;
    if (a.length != b.length)
        return a.length < b.length;
    return !a.phrase && b.phrase;
}

// The hits of one source in their order, at most room of them: walk goes over the
// source's records from a key on (as Dictionary::OpenIndex::walk), readEntry reads an entry
// of it, and known(entry) says whether an earlier source gave the entry already.
template <class Walk, class ReadEntry, class Known>
std::vector<Found> searchSource(const Query &query, std::size_t room, Walk &&walk, ReadEntry &&readEntry,
                                Known &&known)
{
    std::vector<Found> found;
    QSet<std::uint32_t> seen;
    auto take = [&](std::uint32_t entry, std::uint32_t order) {
        const std::uint32_t rank = order >> kRankShift;
        // Enough: the fields that are the word are gathered a little beyond the hits
        // asked for, so that the one written as the query can be put first.
        if (found.size() >= room && (query.star || rank != kWhole || found.size() >= room + kGatherWhole))
            return false;
        if (seen.contains(entry))
            return true;
        DictionaryEntry e;
        if (!readEntry(entry, &e))
            return false;
        seen.insert(entry);
        if (known(e))
            return true;
        for (const Found &f : found)
            if (f.entry == e)
                return true;
        const bool whole = !query.star && rank == kWhole;
        found.push_back({e, rank, order & kLengthMask, whole && writtenAsQuery(query, e),
                         whole && answersWithPhrase(query, e)});
        return true;
    };
    if (!query.star) {
        const std::string_view k = query.keyView();
        walk(
            k, [&](std::string_view found, int) { return found == k ? 1 : -1; }, take);
        std::stable_sort(found.begin(), found.end(), foundBefore);
    } else {
        const std::string_view pre = query.prefixView();
        const std::string_view pat(query.pattern.constData(), size_t(query.pattern.size()));
        const bool plainPrefix = query.pattern.size() == query.prefix.size() + 1; // "hall*"
        walk(
            pre,
            [&](std::string_view found, int scanned) {
                if (scanned >= Dictionary::kMaxScan || found.substr(0, pre.size()) != pre)
                    return -1;
                return plainPrefix || globMatch(found, pat) ? 1 : 0;
            },
            take);
    }
    return found;
}

} // namespace

QString Dictionary::cleanQuery(const QString &query)
{
    QString out;
    out.reserve(query.size());
    for (QChar c : query)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out.append(c);
    return out.trimmed();
}

QList<DictionaryEntry> Dictionary::lookup(Direction direction, const QString &query, int maxHits)
{
    refreshSources();
    const QString cleaned = cleanQuery(query);
    QList<Hit> hits = collect(direction, cleaned, maxHits);
    // The query as a word ("ich/" is "ich", "jd." "jemand"): its hits first.
    const QString word = forms::bareWord(cleaned);
    if (!word.isEmpty() && word != cleaned) {
        QList<Hit> own = collect(direction, word, maxHits);
        for (const Hit &h : hits)
            if (own.size() < maxHits && std::none_of(own.cbegin(), own.cend(), [&h](const Hit &o) { return o.entry == h.entry; }))
                own.append(h);
        hits = std::move(own);
    }
    if (maxHits > 0 && forms::mayBeForm(word))
        hits = withForms(direction, word, std::move(hits), maxHits);
    QList<DictionaryEntry> entries;
    for (Hit &hit : hits)
        entries.append(std::move(hit.entry));
    return entries;
}

QList<Dictionary::Hit> Dictionary::collect(Direction direction, const QString &cleanedQuery, int maxHits)
{
    QList<Hit> hits;
    Query query;
    if (maxHits <= 0 || !readQuery(direction, cleanedQuery, &query))
        return hits;
    auto known = [&hits](const DictionaryEntry &e) {
        return std::any_of(hits.cbegin(), hits.cend(), [&e](const Hit &h) { return h.entry == e; });
    };
    // One source's hits behind those of the sources before it, as many as there is room for.
    auto add = [&](const std::vector<Found> &found) {
        for (const Found &f : found) {
            if (hits.size() >= maxHits)
                break;
            hits.append({f.entry, f.rank, f.written});
        }
    };
    auto searchIndex = [&](OpenIndex &index) {
        const std::vector<Found> found = searchSource(
            query, std::size_t(maxHits - hits.size()),
            [&](std::string_view start, auto &&accept, auto &&take) { index.walk(direction, start, accept, take); },
            [&](std::uint32_t entry, DictionaryEntry *e) { return index.entry(entry, e); }, known);
        // A damaged index gives no hits at all: none of them can be trusted.
        if (!index.damaged)
            add(found);
    };
    if (m_index) {
        searchIndex(*m_index);
        if (m_index->damaged) {
            // Made again from the list, which is the truth of it, and asked again where it
            // was made here; where it is made elsewhere, the list gives no hits until then.
            const Stamp stamp = m_stamp;
            closeList();
            indexList(stamp);
            if (m_index)
                searchIndex(*m_index);
        }
    }
    if (m_shared && hits.size() < maxHits) {
        searchIndex(*m_shared);
        if (m_shared->damaged) {
            // The next shared index in order, if any, serves from the next lookup on.
            m_sharedIndexes.removeAll(m_sharedPath);
            m_shared.reset();
            m_sharedPath.clear();
            m_sharedDamaged = true;
        }
    }
    return hits;
}

} // namespace talvek::dictionary
