// The keys of the index (dictionary/IndexKeys.h) and Dictionary::foldKey, which folds a
// text into one.
#include "dictionary/IndexKeys.h"
#include "dictionary/Dictionary.h"
#include "dictionary/IndexFormat.h"

#include <QStringList>

#include <array>

namespace talvek::dictionary {

namespace detail {

namespace {

// The field without its notes in (), [] and {}.
QString withoutNotes(const QString &field)
{
    QString out;
    out.reserve(field.size());
    int depth = 0;
    for (QChar c : field) {
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if ((c == u')' || c == u']' || c == u'}') && depth > 0)
            --depth;
        else if (depth == 0)
            out.append(c);
    }
    return out;
}

} // namespace

// A leading article or the "to" of an English verb, which a field's own word is found
// without ("to go" is the word "go", "der Hund" the word "Hund", "la casa" the word "casa",
// "l'eau" the word "eau"), where one word follows it; a German article only before a noun
// ("das ist" stays as it is).
QString withoutArticle(const QString &text)
{
    static const char16_t *const articles[] = {u"to",  u"the", u"a",  u"an", u"le",  u"la", u"les",
                                               u"un",  u"une", u"il", u"lo", u"gli", u"el", u"los",
                                               u"las", u"una", u"ο",  u"η",  u"το",  u"οι", u"τα"};
    static const char16_t *const germanArticles[] = {u"der", u"die",  u"das",   u"den",   u"dem",   u"des",
                                                     u"ein", u"eine", u"einen", u"einem", u"einer", u"eines"};
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        const bool elided =
            text.size() > 2 && (text[0] == u'l' || text[0] == u'L') && (text[1] == u'\'' || text[1] == QChar(0x2019));
        return elided ? text.mid(2) : text;
    }
    if (blank == 0 || blank > 5 || blank + 1 >= text.size() || text.indexOf(QLatin1Char(' '), blank + 1) >= 0)
        return text;
    const QStringView first = QStringView(text).left(blank);
    for (const char16_t *a : articles)
        if (first.compare(QStringView(a), Qt::CaseInsensitive) == 0)
            return text.mid(blank + 1);
    if (text[blank + 1].isUpper())
        for (const char16_t *a : germanArticles)
            if (first.compare(QStringView(a), Qt::CaseInsensitive) == 0)
                return text.mid(blank + 1);
    return text;
}

// A field's own word: its notes in brackets left out, blanks simplified.
QString headwordOf(const QString &field) { return withoutNotes(field).simplified(); }

// The keys a field is found by, each with its order: the field itself (also without its
// notes and without a leading article or "to") as kWhole, and each word of a list in it
// ("das/sein Gesicht verlieren", "hello, hi"), the first as kStarts, the others kInside.
std::vector<std::pair<QByteArray, std::uint32_t>> keysOf(const QString &field)
{
    std::vector<std::pair<QByteArray, std::uint32_t>> keys;
    const QString plain = headwordOf(field);
    // Its length as the word it is: "to go" is as long as "go".
    const qsizetype length = withoutArticle(plain).size();
    QString last;
    auto add = [&keys, &last, length](const QString &text, std::uint32_t rank) {
        if (text == last)
            return; // folds as the one before
        last = text;
        const QByteArray key = Dictionary::foldKey(text);
        if (key.isEmpty() || key.size() > Dictionary::kMaxKeyBytes)
            return;
        for (const auto &k : keys)
            if (k.first == key)
                return;
        keys.emplace_back(key, orderOf(rank, length));
    };
    // A field that is nothing but a note ("(Wasser)") only mentions the word.
    add(field, plain.isEmpty() ? kInside : kWhole);
    add(plain, kWhole);
    add(withoutArticle(plain), kWhole);
    std::uint32_t rank = kStarts;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= plain.size(); ++i) {
        if (i < plain.size()) {
            const QChar c = plain[i];
            if (c != u',' && c != u';' && c != u'|' && c != u'/')
                continue;
        } else if (from == 0) {
            break; // no list
        }
        if (i > from) {
            const QString word = plain.mid(from, i - from).simplified();
            add(word, rank);
            add(withoutArticle(word), rank);
            rank = kInside;
        }
        from = i + 1;
    }
    return keys;
}

// '*' matches any run of bytes; everything else itself.
bool globMatch(std::string_view text, std::string_view pattern)
{
    size_t t = 0, p = 0, starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// A query with "*": each part between the stars folded as a key, the stars kept.
QByteArray foldPattern(const QString &query)
{
    QByteArray out;
    const QStringList parts = query.split(QLatin1Char('*'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += '*';
        out += Dictionary::foldKey(parts[i]);
    }
    return out;
}

} // namespace detail

QByteArray Dictionary::foldKey(const QString &text)
{
    // Plain ASCII, as most fields are: folded byte by byte, with the same punctuation and
    // blanks as below (a table made from QChar's own classes).
    static const auto ascii = [] {
        std::array<char, 128> map{}; // 0: dropped, ' ': a blank, otherwise the folded byte
        for (int c = 0; c < 128; ++c) {
            const QChar q(c);
            if (q.isSpace())
                map[c] = ' ';
            else if (q.isPunct())
                map[c] = 0;
            else
                map[c] = char(q.toCaseFolded().unicode());
        }
        return map;
    }();
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80 || c.unicode() == 0) {
            plain = false;
            break;
        }
    if (plain) {
        QByteArray out;
        out.reserve(text.size());
        bool blank = false;
        for (QChar c : text) {
            const char m = ascii[c.unicode()];
            if (m == 0)
                continue;
            if (m == ' ') {
                blank = !out.isEmpty();
                continue;
            }
            if (blank)
                out += ' ';
            blank = false;
            out += m;
        }
        return out;
    }
    QString out;
    out.reserve(text.size());
    for (QChar c : text.toCaseFolded())
        if (!c.isPunct())
            out.append(c);
    return out.simplified().toUtf8();
}

} // namespace talvek::dictionary
