/*
 * Works out which texts to look for when a word may be an inflected form, and takes pronouns off
 * the fields found. A pronoun table per language, built at its first use and constant afterwards,
 * is the only thing the functions share besides a small table of short forms. For pronoun forms,
 * probes joins pronouns to a word, formWord checks a field against that word, and withoutPronouns
 * strips a field. The German endings work apart from this, by cutting letters off and sometimes
 * adding an infinitive ending, so their results are guesses that still have to be looked up.
 */
#include "dictionary/WordForms.h"

#include "dictionary/Dictionary.h"
#include "dictionary/IndexKeys.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace talvek::dictionary::forms {

namespace {

QStringList listOf(std::initializer_list<const char16_t *> words)
{
    QStringList out;
    for (const char16_t *w : words)
        out << QString::fromUtf16(w);
    return out;
}

const QStringList &germanPronouns()
{
    static const QStringList list = listOf({u"ich", u"du", u"er", u"sie", u"es", u"wir", u"ihr", u"man"});
    return list;
}

const QStringList &foreignPronouns(Language language)
{
    static const QStringList english = listOf({u"I", u"you", u"he", u"she", u"it", u"we", u"they", u"one"});
    static const QStringList italian = listOf({u"io", u"tu", u"lui", u"lei", u"egli", u"ella", u"esso", u"essa",
                                               u"noi", u"voi", u"loro", u"essi", u"esse"});
    static const QStringList french =
        listOf({u"je", u"j'", u"tu", u"il", u"elle", u"on", u"nous", u"vous", u"ils", u"elles"});
    static const QStringList spanish = listOf({u"yo", u"tú", u"él", u"ella", u"usted", u"nosotros", u"nosotras",
                                               u"vosotros", u"vosotras", u"ellos", u"ellas", u"ustedes"});
    static const QStringList greek =
        listOf({u"εγώ", u"εσύ", u"αυτός", u"αυτή", u"αυτό", u"εμείς", u"εσείς", u"αυτοί", u"αυτές", u"αυτά"});
    // Starts with the German pronouns and adds the others in turn. Words that two languages share,
    // such as "tu" in Italian and French, go in once, so probes gives no text twice.
    static const QStringList all = [] {
        QStringList a = germanPronouns();
        for (const QStringList *l : {&english, &italian, &french, &spanish, &greek})
            for (const QString &p : *l)
                if (!a.contains(p))
                    a << p;
        return a;
    }();
    switch (language) {
    case Language::German: return germanPronouns();
    case Language::English: return english;
    case Language::Italian: return italian;
    case Language::French: return french;
    case Language::Spanish: return spanish;
    case Language::Greek: return greek;
    case Language::Unknown: break;
    }
    return all;
}

// Compares the whole word without regard to case, so "Sie" at the start of a field counts as
// "sie".
bool isPronoun(QStringView word, Language language)
{
    for (const QString &p : pronouns(language))
        if (word.compare(p, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Where plain is pronouns joined by "/", a blank and one word: that word; otherwise "".
// French writes "j'" against its word ("j'ai").
QString wordAfterPronouns(const QString &plain, Language language)
{
    // The last blank splits the field, so only one word can follow the pronouns: "er/sie/es ist"
    // gives "ist", while "ich bin alt" leaves "ich bin" as the head, which is no pronoun, and
    // gives "".
    qsizetype blank = plain.lastIndexOf(QLatin1Char(' '));
    QStringView head, word;
    if (blank > 0) {
        head = QStringView(plain).left(blank);
        word = QStringView(plain).mid(blank + 1);
    } else {
        const qsizetype apostrophe = plain.indexOf(QLatin1Char('\''));
        if (apostrophe <= 0 || apostrophe + 1 >= plain.size())
            return {};
        // The apostrophe stays with the head because the French table holds "j'" with it. "j'ai"
        // splits into "j'" and "ai"; "l'ami" fails since "l'" is not in the table.
        head = QStringView(plain).left(apostrophe + 1);
        word = QStringView(plain).mid(apostrophe + 1);
    }
    if (word.isEmpty() || word.contains(u'/'))
        return {};
    for (QStringView p : head.split(u'/'))
        if (!isPronoun(p.trimmed(), language))
            return {};
    return word.toString();
}

} // namespace

// Only the last suffix is dropped and case is ignored, so "DeEn.idx" gives "deen", but
// "DeEn.idx.list" gives "deen.idx" and so Unknown. The names must stay in step with
// wordListFileName: a pair without a branch here falls back to the mixed pronoun table.
Language foreignLanguageOf(const QString &path)
{
    const QString base = QFileInfo(path).completeBaseName().toLower();
    if (base == QLatin1String("deen"))
        return Language::English;
    if (base == QLatin1String("deit"))
        return Language::Italian;
    if (base == QLatin1String("defr"))
        return Language::French;
    if (base == QLatin1String("desp"))
        return Language::Spanish;
    if (base == QLatin1String("degr"))
        return Language::Greek;
    return Language::Unknown;
}

const QStringList &pronouns(Language language)
{
    return language == Language::German ? germanPronouns() : foreignPronouns(language);
}

bool mayBeForm(const QString &query)
{
    if (query.isEmpty())
        return false;
    for (qsizetype i = 0; i < query.size(); ++i) {
        const QChar c = query.at(i);
        // True only between the first and last character, so "j'ai" passes and "geht-" does not.
        const bool inside = i > 0 && i + 1 < query.size();
        if (!c.isLetter() && !c.isMark() && !(inside && (c == u'\'' || c == u'-' || c == QChar(0x2019))))
            return false;
    }
    return true;
}

QStringList probes(const QString &word, Language language)
{
    QStringList out;
    // A pronoun ending in an apostrophe takes the word without a blank, as the lists write it:
    // "j'" and "ai" make "j'ai", "il" and "a" make "il a".
    for (const QString &p : pronouns(language))
        out << (p.endsWith(QLatin1Char('\'')) ? p + word : p + QLatin1Char(' ') + word);
    return out;
}

QString formWord(const QString &field, const QString &word, Language language)
{
    // Both words are folded before they are compared, but the field's own spelling is returned,
    // not the query's.
    const QString found = wordAfterPronouns(detail::headwordOf(field), language);
    if (found.isEmpty() || Dictionary::foldKey(found) != Dictionary::foldKey(word))
        return {};
    return found;
}

QString withoutPronouns(const QString &field, Language language, bool *stripped)
{
    const QString plain = detail::headwordOf(field);
    const qsizetype blank = plain.indexOf(QLatin1Char(' '));
    bool pronouns = blank > 0;
    if (pronouns)
        for (QStringView p : QStringView(plain).left(blank).split(u'/'))
            pronouns = pronouns && isPronoun(p, language);
    if (stripped)
        *stripped = pronouns;
    return pronouns ? plain.mid(blank + 1) : plain;
}

namespace {

bool lettersOnly(const QString &word)
{
    return !word.isEmpty() && std::all_of(word.cbegin(), word.cend(), [](QChar c) { return c.isLetter(); });
}

// The word without one of endings where it ends so, leaving at least three letters.
QStringList stems(const QString &word, std::initializer_list<const char *> endings)
{
    QStringList out;
    for (const char *ending : endings) {
        const QLatin1String e(ending);
        // Sizes are signed, so an ending longer than the word gives a negative number and fails
        // the test. "alten" loses "en" and leaves "alt"; "oben" would leave "ob" and is refused.
        if (word.size() - e.size() >= 3 && word.endsWith(e, Qt::CaseInsensitive) && !out.contains(word.chopped(e.size())))
            out << word.chopped(e.size());
    }
    return out;
}

} // namespace

QStringList adjectiveBases(const QString &word)
{
    return word.size() >= 4 && lettersOnly(word) ? stems(word, {"e", "en", "er", "es", "em"}) : QStringList();
}

QString bareWord(const QString &query)
{
    // The lists' own short forms of "jemand" and "etwas" stand for the words themselves.
    static const QHash<QString, QString> &shortForms = *new QHash<QString, QString>{
        {QStringLiteral("jd."), QStringLiteral("jemand")},   {QStringLiteral("jdn."), QStringLiteral("jemanden")},
        {QStringLiteral("jdm."), QStringLiteral("jemandem")}, {QStringLiteral("jds."), QStringLiteral("jemandes")},
        {QStringLiteral("etw."), QStringLiteral("etwas")},   {QStringLiteral("sb."), QStringLiteral("somebody")},
        {QStringLiteral("sth."), QStringLiteral("something")}};
    // This must come before the marks are cut off, since the keys end in a full stop: "Jdn." is
    // found as "jdn." and becomes "jemanden".
    if (const auto it = shortForms.constFind(query.trimmed().toLower()); it != shortForms.constEnd())
        return *it;
    const QString plain = detail::headwordOf(query);
    if (plain.isEmpty())
        return plain; // only notes: no word to look for
    qsizetype from = 0, to = plain.size();
    // "*" counts as part of the word, so "Haus*" keeps its star, and combining marks stay with
    // their letters.
    const auto mark = [](QChar c) { return !c.isLetterOrNumber() && !c.isMark() && c != u'*'; };
    while (from < to && mark(plain.at(from)))
        ++from;
    while (to > from && mark(plain.at(to - 1)))
        --to;
    // With nothing but marks, from has reached to and the query goes back unchanged.
    return from < to ? plain.mid(from, to - from) : query;
}

QStringList baseCandidates(const QString &word)
{
    QStringList out;
    if (word.size() < 4)
        return out;
    for (QChar c : word)
        if (!c.isLetter())
            return out;
    // Keeps the order of first finding, which is the order of likelihood, and drops repeats and
    // stems under three letters.
    auto add = [&](const QString &candidate) {
        if (candidate.size() >= 3 && candidate != word && !out.contains(candidate))
            out << candidate;
    };
    // An empty result stands for "does not end so"; the loops below rely on that to skip an
    // ending.
    auto stem = [&](const char *ending) -> QString {
        const QLatin1String e(ending);
        return word.endsWith(e, Qt::CaseInsensitive) ? word.chopped(e.size()) : QString();
    };
    // Nouns and adjectives: the shortest ending first, so that the longest stem is tried
    // first ("Kindern" is "Kinder" before it is "Kind", "Katzen" "Katze").
    for (const char *ending : {"n", "s", "e", "en", "er", "es", "em", "ern"})
        if (const QString s = stem(ending); !s.isEmpty())
            add(s);
    // Verbs: present and weak past endings, the infinitive made of the stem.
    for (const char *ending : {"e", "st", "t", "et", "est", "te", "test", "ten", "tet"})
        if (const QString s = stem(ending); s.size() >= 2) {
            // "sagte" without "te" is "sag" and gives "sagen". Stems in "e", "l" or "r" also get a
            // bare "n": "rudert" gives "ruderen" and then "rudern".
            add(s + QLatin1String("en"));
            if (s.endsWith(QLatin1Char('e')) || s.endsWith(QLatin1Char('l')) || s.endsWith(QLatin1Char('r')))
                add(s + QLatin1String("n"));
        }
    return out;
}

} // namespace talvek::dictionary::forms
