// A single word's forms and base forms among its hits (dictionary/WordForms.h): where they
// are looked for and where they stand in the answer.
//
// A form written just as the query comes first ("kam" in "ich/er/sie kam"): the lists give
// a verb's forms with their translation at the same place, which answers a word of a
// sentence better than an entry that merely has the same letters ("kam": "happened"). Then
// the word's own fields written as the query, the other forms, for a German word with
// nothing written as the query the own fields of its base by an adjective's ending
// ("alten" is "alt" before "die Alten"), the word's other own fields, the own fields of its
// base by any ending where it has neither own fields nor forms ("Hause" is "Haus"), and
// last the fields that begin with the word or hold it. An English verb found as written
// ("to come" for "come") answers as before: its forms ("I come") are not looked for.
#include "dictionary/Dictionary.h"
#include "dictionary/IndexFormat.h"
#include "dictionary/IndexKeys.h"
#include "dictionary/WordForms.h"

#include <algorithm>
#include <numeric>


namespace talvek::dictionary {

using namespace detail;

namespace {

// Words longer than this are no forms (and no form is looked for under them).
constexpr qsizetype kMaxFormChars = 40;
// How many hits of each key leading to forms are looked through.
constexpr int kProbeHits = 400;
// What the word lists made from Debian's dictionaries say of an adjective.
const QLatin1String kAdjective("Adjektiv");

forms::Language foreignLanguageOf(const QString &listPath, const QStringList &sharedIndexes)
{
    forms::Language language = forms::foreignLanguageOf(listPath);
    for (const QString &shared : sharedIndexes)
        if (language == forms::Language::Unknown)
            language = forms::foreignLanguageOf(shared);
    return language;
}

} // namespace

QList<Dictionary::Hit> Dictionary::formsOf(Direction direction, const QString &word, int maxHits)
{
    QList<Hit> found;
    QList<bool> answered; // of each found: its answer's pronouns were left out as the form's
    if (word.size() > kMaxFormChars)
        return found;
    const forms::Language foreign = foreignLanguageOf(m_listPath, m_sharedIndexes);
    const bool german = direction == Direction::German;
    const forms::Language asked = german ? forms::Language::German : foreign;
    const forms::Language answering = german ? foreign : forms::Language::German;
    for (const QString &probe : forms::probes(word, asked)) {
        for (const Hit &hit : collect(direction, probe, kProbeHits)) {
            const QString form = forms::formWord(german ? hit.entry.german : hit.entry.foreign, word, asked);
            if (form.isEmpty())
                continue;
            bool stripped = false;
            const QString answer =
                forms::withoutPronouns(german ? hit.entry.foreign : hit.entry.german, answering, &stripped);
            if (answer.isEmpty())
                continue;
            DictionaryEntry e = hit.entry;
            (german ? e.german : e.foreign) = form;
            (german ? e.foreign : e.german) = answer;
            const bool known = std::any_of(found.cbegin(), found.cend(), [&e](const Hit &f) {
                return f.entry.german == e.german && f.entry.foreign == e.foreign;
            });
            if (!known) {
                found.append({e, kWhole, form == word});
                answered.append(stripped);
            }
        }
    }
    // The forms written just as the query first; among them those whose answer stands at
    // the same place ("I am" rather than "I'm"), the shorter answer first (a verb's form
    // before an example sentence that begins with it), otherwise in the order found.
    const auto words = [&](int i) { return (german ? found[i].entry.foreign : found[i].entry.german).count(u' '); };
    QList<int> order(found.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (found[a].written != found[b].written)
            return found[a].written;
        if (answered[a] != answered[b])
            return bool(answered[a]);
        return words(a) < words(b);
    });
    QList<Hit> sorted;
    for (int i : order)
        if (sorted.size() < maxHits)
            sorted.append(found[i]);
    return sorted;
}

QList<Dictionary::Hit> Dictionary::baseFormsOf(const QStringList &bases, bool adjectives, int maxHits)
{
    for (const QString &base : bases) {
        QList<Hit> own;
        bool adjective = false;
        for (const Hit &hit : collect(Direction::German, base, adjectives ? kProbeHits : maxHits)) {
            // A word's part ("Geh-", "-er") is no base form of a word.
            const QString head = headwordOf(hit.entry.german);
            if (hit.rank != kWhole || (adjectives && !hit.written) || head.startsWith(u'-') || head.endsWith(u'-'))
                continue;
            adjective = adjective || hit.entry.additional.contains(kAdjective);
            if (own.size() < maxHits)
                own.append(hit);
        }
        if (!own.isEmpty() && (adjective || !adjectives))
            return own;
    }
    return {};
}

QList<Dictionary::Hit> Dictionary::withForms(Direction direction, const QString &word, QList<Hit> hits, int maxHits)
{
    const bool german = direction == Direction::German;
    const auto whole = [](const Hit &h) { return h.rank == kWhole; };
    const auto written = [](const Hit &h) { return h.written; };
    // An English verb found as written ("to come" for "come") is its own answer: its forms
    // ("I come") are not looked for.
    const bool verb = std::any_of(hits.cbegin(), hits.cend(), [&](const Hit &h) {
        return h.written && headwordOf(h.entry.foreign).startsWith(QLatin1String("to "));
    });
    if (!german && verb)
        return hits;
    const QList<Hit> formHits = formsOf(direction, word, maxHits);
    const bool anyWhole = std::any_of(hits.cbegin(), hits.cend(), whole);
    const bool anyWritten = std::any_of(hits.cbegin(), hits.cend(), written) ||
        std::any_of(formHits.cbegin(), formHits.cend(), written);
    // An adjective's ending before a noun of the same letters written otherwise ("alten" is
    // "alt" before "die Alten"), and any ending where the word has nothing of its own.
    QList<Hit> adjectiveHits, baseHits;
    if (german && !anyWritten)
        adjectiveHits = baseFormsOf(forms::adjectiveBases(word), true, maxHits);
    if (german && adjectiveHits.isEmpty() && formHits.isEmpty() && !anyWhole)
        baseHits = baseFormsOf(forms::baseCandidates(word), false, maxHits);
    if (formHits.isEmpty() && adjectiveHits.isEmpty() && baseHits.isEmpty())
        return hits;

    QList<Hit> ordered;
    auto take = [&](const QList<Hit> &from, auto &&which) {
        for (const Hit &h : from) {
            if (!which(h))
                continue;
            const bool known = std::any_of(ordered.cbegin(), ordered.cend(),
                                           [&h](const Hit &o) { return o.entry == h.entry; });
            if (!known && ordered.size() < maxHits)
                ordered.append(h);
        }
    };
    const auto all = [](const Hit &) { return true; };
    take(formHits, written);
    take(hits, written);
    take(formHits, all);
    take(adjectiveHits, all);
    take(hits, whole);
    take(baseHits, all);
    take(hits, all);
    return ordered;
}

} // namespace talvek::dictionary
