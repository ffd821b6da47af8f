// The word lists of the dictionary pages, made from Debian's dictionaries.
//
// Sources per pair (all must be installed):
//   English: ding's German-English list, FreeDict deu-eng, FreeDict eng-deu (reversed)
//   Italian, French, Spanish: FreeDict deu-xxx, FreeDict xxx-deu (reversed)
//   Greek: FreeDict deu-ell, and the same dictionary inverted (there is no ell-deu)
//
// Each source gives lines "German <TAB> foreign <TAB> additional text". A forward source
// (German headword) gives one line per sense of each headword: the first translation of
// the sense is the foreign word, the grammar of the German word, the subject labels and the
// further translations of the sense go into the additional text. A reversed or inverted
// source gives one line per translation word, so that every foreign word of the
// dictionaries stands in the foreign column once. The first line of a German/foreign pair
// wins (the German word as written, since "Gut" and "gut" are two words with their own
// first senses; the foreign word without regard to case); the sources are read one after the other in the
// order above, each as a stream (a FreeDict text is inflated forward and its entries taken
// in the order of their offsets), so a German word's first line is its first sense in the
// first source and memory stays small. Nothing is written unless every source could be
// read.

#include "dictionary/WordLists.h"
#include "files/ProgramFolder.h"
#include "dictionary/Dictionary.h"
#include "files/TextFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#include <vector>

#include <unistd.h>
#include <zlib.h>

namespace talvek::dictionary {

QString wordListFileName(LanguagePair pair)
{
    switch (pair) {
    case LanguagePair::English: return QStringLiteral("DeEn.txt");
    case LanguagePair::Italian: return QStringLiteral("DeIt.txt");
    case LanguagePair::French: return QStringLiteral("DeFr.txt");
    case LanguagePair::Greek: return QStringLiteral("DeGr.txt");
    case LanguagePair::Spanish: return QStringLiteral("DeSp.txt");
    }
    return {};
}

QString wordListPath(LanguagePair pair) { return files::programFile(QStringLiteral("TranslateDeGb/") + wordListFileName(pair)); }

bool languagePairOfFile(const QString &fileName, LanguagePair *pair)
{
    const QString name = QFileInfo(fileName).fileName();
    for (LanguagePair p : {LanguagePair::English, LanguagePair::Italian, LanguagePair::French, LanguagePair::Greek,
                           LanguagePair::Spanish})
        if (name.compare(wordListFileName(p), Qt::CaseInsensitive) == 0) {
            if (pair)
                *pair = p;
            return true;
        }
    return false;
}

namespace {

// ---------------------------------------------------------------------------------------
// Text helpers

// Tabs, line ends and runs of blanks become one blank; no blank at either end.
QString cleanField(QStringView s)
{
    QString out;
    out.reserve(s.size());
    bool blank = false;
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r' || u == u' ' || u == 0xA0 || u == 0xFEFF) {
            blank = !out.isEmpty();
            continue;
        }
        if ((u < 0x20 || (u >= 0x7F && u < 0xA0)) && c.category() == QChar::Other_Control)
            continue;
        if (blank)
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

// Splits s at every sep that stands outside brackets. Round, square and curly brackets
// nest; angle brackets only where the source uses them for grammar (FreeDict).
QList<QStringView> splitTop(QStringView s, QStringView sep, bool angle)
{
    QList<QStringView> parts;
    int depth = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'(' || c == u'[' || c == u'{' || (angle && c == u'<'))
            ++depth;
        else if (c == u')' || c == u']' || c == u'}' || (angle && c == u'>'))
            depth = depth > 0 ? depth - 1 : 0;
        else if (depth == 0 && c == sep.front() && s.sliced(i).startsWith(sep)) {
            parts << s.mid(start, i - start);
            i += sep.size() - 1;
            start = i + 1;
        }
    }
    parts << s.mid(start);
    return parts;
}

// One word or phrase of a source with its annotations taken out.
struct Word {
    QString text;       // the word itself, without annotations
    QStringList grammar; // {m}, <neut, n> ...
    QStringList labels; // [ugs.], [mus.] ...
    QStringList notes;  // (bewohner Aachens) ...
};

// What angle brackets hold: grammar in FreeDict ("Haus <neut>"), other spellings in ding
// ("tow bar <tow-bar> <towbar>").
enum class Angle { Grammar, Spelling };

// Takes the bracketed parts out of s: "{}" and FreeDict's "<>" are grammar, "[]" labels,
// "()" notes, ding's "<>" other spellings (a note). A bracket without its closing partner
// is kept as text.
Word splitWord(QStringView s, Angle kind)
{
    constexpr bool angle = true;
    Word w;
    QString rest;
    rest.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        QChar close;
        if (c == u'(')
            close = u')';
        else if (c == u'[')
            close = u']';
        else if (c == u'{')
            close = u'}';
        else if (angle && c == u'<')
            close = u'>';
        if (close.isNull()) {
            rest += c;
            continue;
        }
        int depth = 1;
        qsizetype j = i + 1;
        for (; j < s.size(); ++j) {
            if (s[j] == c)
                ++depth;
            else if (s[j] == close && --depth == 0)
                break;
        }
        if (j >= s.size()) {
            rest += c;
            continue;
        }
        const QString inner = cleanField(s.mid(i + 1, j - i - 1));
        if (!inner.isEmpty()) {
            if (c == u'(')
                w.notes << QLatin1Char('(') + inner + QLatin1Char(')');
            else if (c == u'<' && kind == Angle::Spelling)
                w.notes << QStringLiteral("(auch ") + inner + QLatin1Char(')');
            else if (c == u'[')
                w.labels << inner;
            else
                for (QStringView t : splitTop(inner, u",", false))
                    if (QString tag = cleanField(t); !tag.isEmpty())
                        w.grammar << tag;
        }
        rest += QLatin1Char(' ');
        i = j;
    }
    w.text = cleanField(rest);
    // A word that is nothing but a note ("(allein)") keeps it as its text.
    if (w.text.isEmpty() && !w.notes.isEmpty())
        w.text = w.notes.takeFirst();
    return w;
}

// Grammar tags in German words. ding writes {m} {f} {n} for the genders, FreeDict <masc>
// <fem> <neut> for them and <n> for a noun.
QString grammarText(const QStringList &tags, bool ding)
{
    // Never destroyed: a build on its worker may still use it while the program ends.
    static const QHash<QString, QString> &common = *new QHash<QString, QString>{
        {QStringLiteral("masc"), QStringLiteral("männlich")}, {QStringLiteral("fem"), QStringLiteral("weiblich")},
        {QStringLiteral("neut"), QStringLiteral("sächlich")}, {QStringLiteral("m"), QStringLiteral("männlich")},
        {QStringLiteral("f"), QStringLiteral("weiblich")},    {QStringLiteral("pl"), QStringLiteral("Plural")},
        {QStringLiteral("sg"), QStringLiteral("Singular")},  {QStringLiteral("adj"), QStringLiteral("Adjektiv")},
        {QStringLiteral("adv"), QStringLiteral("Adverb")},   {QStringLiteral("v"), QStringLiteral("Verb")},
        {QStringLiteral("vt"), QStringLiteral("Verb")},      {QStringLiteral("vi"), QStringLiteral("Verb")},
        {QStringLiteral("vr"), QStringLiteral("Verb, reflexiv")},
        {QStringLiteral("prep"), QStringLiteral("Präposition")}, {QStringLiteral("prp"), QStringLiteral("Präposition")},
        {QStringLiteral("conj"), QStringLiteral("Konjunktion")}, {QStringLiteral("pron"), QStringLiteral("Pronomen")},
        {QStringLiteral("ppron"), QStringLiteral("Pronomen")}, {QStringLiteral("interj"), QStringLiteral("Ausruf")},
        {QStringLiteral("num"), QStringLiteral("Zahlwort")},  {QStringLiteral("art"), QStringLiteral("Artikel")},
        {QStringLiteral("abbreviation"), QStringLiteral("Abkürzung")}, {QStringLiteral("abbr"), QStringLiteral("Abkürzung")},
        {QStringLiteral("prefix"), QStringLiteral("Vorsilbe")}, {QStringLiteral("suffix"), QStringLiteral("Nachsilbe")},
        {QStringLiteral("propn"), QStringLiteral("Eigenname")}, {QStringLiteral("pn"), QStringLiteral("Eigenname")},
    };
    QStringList out;
    for (const QString &t : tags) {
        QString word;
        if (t == QLatin1String("n"))
            word = ding ? QStringLiteral("sächlich") : QStringLiteral("Substantiv");
        else
            word = common.value(t, t);
        if (!out.contains(word))
            out << word;
    }
    return out.join(QStringLiteral(", "));
}

// The additional text of a line: grammar, labels, notes, further translations.
QString additional(const QString &grammar, const QStringList &labels, const QStringList &notes, const QStringList &more)
{
    QStringList parts;
    if (!grammar.isEmpty())
        parts << grammar;
    QStringList uniqueLabels;
    for (const QString &l : labels)
        if (!uniqueLabels.contains(l))
            uniqueLabels << l;
    if (!uniqueLabels.isEmpty())
        parts << uniqueLabels.join(QStringLiteral(", "));
    for (const QString &n : notes)
        parts << n;
    if (!more.isEmpty())
        parts << QStringLiteral("auch: ") + more.join(QStringLiteral(", "));
    return cleanField(parts.join(QStringLiteral("; ")));
}

// ---------------------------------------------------------------------------------------
// The list being made

// The hashes of the German/foreign pairs written so far (case ignored): an open-addressing
// table of 64-bit hashes, a few MB even for the largest list.
class PairSet
{
public:
    bool insert(quint64 h)
    {
        if (h == 0)
            h = 1;
        if ((m_count + 1) * 4 > m_slots.size() * 3)
            grow();
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = std::size_t(h) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == h)
                return false;
            if (m_slots[i] == 0) {
                m_slots[i] = h;
                ++m_count;
                return true;
            }
        }
    }

private:
    void grow()
    {
        std::vector<quint64> old(std::max<std::size_t>(m_slots.size() * 2, 1 << 16), 0);
        old.swap(m_slots);
        m_count = 0;
        for (quint64 h : old)
            if (h != 0)
                insert(h);
    }
    std::vector<quint64> m_slots;
    std::size_t m_count = 0;
};

quint64 pairHash(const QString &german, const QString &foreign)
{
    QString key;
    key.reserve(german.size() + foreign.size() + 1);
    key += german;
    key += QLatin1Char('\t');
    key += foreign.toLower();
    // Two seeds: a 64-bit hash whose collisions do not matter in lists of a few million lines.
    return (quint64(qHash(key, 0x5bd1e995u)) << 32) ^ quint64(qHash(key, 0x9e3779b9u));
}

// The lines of the list in the order the sources give them, written out at once; the
// first line of a German/foreign pair wins.
// Thrown out of a list's making when the one who asked for it no longer wants it (the
// program ends); caught where the making began.
struct ListStopped {};

class ListWriter
{
public:
    explicit ListWriter(QIODevice &out) : m_out(out) {}

    // Asked every few thousand pairs whether to go on; false stops the making (ListStopped).
    void setGoOn(std::function<bool()> goOn) { m_goOn = std::move(goOn); }

    void add(const QString &german, const QString &foreign, const QString &extra)
    {
        if (m_goOn && (++m_asked & 4095) == 0 && !m_goOn())
            throw ListStopped{};
        if (german.isEmpty() || foreign.isEmpty() || !m_pairs.insert(pairHash(german, foreign)))
            return;
        QByteArray line = german.toUtf8();
        line += '\t';
        line += foreign.toUtf8();
        if (!extra.isEmpty()) {
            line += '\t';
            line += extra.toUtf8();
        }
        line += '\n';
        write(line);
    }
    void write(const QByteArray &bytes)
    {
        m_buffer += bytes;
        if (m_buffer.size() >= (1 << 20))
            flush();
    }
    bool flush()
    {
        if (!m_buffer.isEmpty() && m_out.write(m_buffer) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
        return m_ok;
    }

private:
    QIODevice &m_out;
    QByteArray m_buffer;
    PairSet m_pairs;
    bool m_ok = true;
    std::function<bool()> m_goOn;
    quint64 m_asked = 0;
};

// ---------------------------------------------------------------------------------------
// ding's list: "German :: English", senses separated by " | ", alternatives by "; ".

// A German word that is the first alternative of a sense is a headword there ("Haus {n} |
// Häuser {pl} :: house | houses"); one that stands later ("Einrichtung {f}; Haus {n} ::
// establishment") is a synonym. Headword lines come first, so that the first line of
// "Haus" gives its own first sense.
bool readDing(QFile &in, ListWriter &out, const QString &scratchFolder)
{
    // The synonym lines wait in a scratch file until every headword line is written (one
    // without a name: a build cut off leaves nothing of it).
    QFile later;
    if (const int fd = files::openScratchFile(scratchFolder);
        fd < 0 || !later.open(fd, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    QByteArray waiting;
    while (!in.atEnd()) {
        QByteArray raw = in.readLine();
        if (raw.isEmpty() && in.error() != QFile::NoError)
            return false;
        while (raw.endsWith('\n') || raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty() || raw.front() == '#')
            continue;
        const QString line = QString::fromUtf8(raw);
        const qsizetype sep = line.indexOf(QLatin1String(" :: "));
        if (sep < 0)
            continue;
        const QList<QStringView> de = splitTop(QStringView(line).left(sep), u" | ", false);
        const QList<QStringView> en = splitTop(QStringView(line).mid(sep + 4), u" | ", false);
        const qsizetype senses = qMin(de.size(), en.size());
        for (qsizetype i = 0; i < senses; ++i) {
            QList<Word> foreign;
            for (QStringView f : splitTop(en[i], u";", false))
                if (Word w = splitWord(f, Angle::Spelling); !w.text.isEmpty())
                    foreign << w;
            if (foreign.isEmpty())
                continue;
            QStringList more;
            for (qsizetype k = 1; k < foreign.size(); ++k)
                more << foreign[k].text;
            bool firstAlternative = true;
            for (QStringView g : splitTop(de[i], u";", false)) {
                const Word german = splitWord(g, Angle::Spelling);
                if (german.text.isEmpty())
                    continue;
                QString extra = additional(grammarText(german.grammar, true), german.labels + foreign[0].labels,
                                           german.notes + foreign[0].notes, more);
                if (firstAlternative)
                    out.add(german.text, foreign[0].text, extra);
                else
                    waiting += (german.text + QLatin1Char('\t') + foreign[0].text + QLatin1Char('\t') + extra
                                + QLatin1Char('\n'))
                                   .toUtf8();
                firstAlternative = false;
            }
        }
        if (waiting.size() >= (1 << 20)) {
            if (later.write(waiting) != waiting.size())
                return false;
            waiting.clear();
        }
    }
    if (later.write(waiting) != waiting.size() || !later.seek(0))
        return false;
    while (!later.atEnd()) {
        const QByteArray line = later.readLine().chopped(1);
        const QList<QByteArray> f = line.split('\t');
        if (f.size() == 3)
            out.add(QString::fromUtf8(f[0]), QString::fromUtf8(f[1]), QString::fromUtf8(f[2]));
    }
    return later.error() == QFile::NoError;
}

// ---------------------------------------------------------------------------------------
// FreeDict in dictd's format: an index of "headword <TAB> offset <TAB> length" (numbers in
// dictd's base64) into the uncompressed text of the .dict.dz (gzip with random-access data).

// The uncompressed text of a .dict.dz, read forward: the entries are taken in the order
// of their offsets, so only a window of a few MB is ever held.
class DictStream
{
public:
    explicit DictStream(QFile &file) : m_file(file)
    {
        m_ok = inflateInit2(&m_z, 16 + MAX_WBITS) == Z_OK;
    }
    ~DictStream() { inflateEnd(&m_z); }
    DictStream(const DictStream &) = delete;
    DictStream &operator=(const DictStream &) = delete;

    // The text at [offset, offset + length); false when it lies before the last one taken
    // or beyond the end.
    bool get(qint64 offset, qint64 length, QByteArray *out)
    {
        if (offset < m_start)
            return false;
        for (;;) {
            const qint64 skip = std::min<qint64>(offset - m_start, m_window.size() - m_pos);
            m_pos += skip;
            m_start += skip;
            if (m_start == offset && m_window.size() - m_pos >= length)
                break;
            if (m_pos > 0 && (m_pos > (4 << 20) || m_pos == m_window.size())) {
                m_window.remove(0, m_pos);
                m_pos = 0;
            }
            if (!more())
                return false;
        }
        *out = m_window.mid(m_pos, length);
        return true;
    }
    // Whether the whole stream was read and ended where gzip says it ends.
    bool readToEnd()
    {
        while (!m_ended)
            if (!more())
                break;
        return m_ended && m_ok;
    }
    bool ok() const { return m_ok; }

private:
    bool more()
    {
        if (!m_ok || m_ended)
            return false;
        if (m_z.avail_in == 0) {
            m_in = m_file.read(256 << 10);
            if (m_in.isEmpty()) {
                m_ok = false; // cut short
                return false;
            }
            m_z.next_in = reinterpret_cast<Bytef *>(m_in.data());
            m_z.avail_in = uInt(m_in.size());
        }
        const qsizetype before = m_window.size();
        m_window.resize(before + (1 << 20));
        m_z.next_out = reinterpret_cast<Bytef *>(m_window.data() + before);
        m_z.avail_out = 1 << 20;
        const int rc = inflate(&m_z, Z_NO_FLUSH);
        m_window.resize(m_window.size() - qsizetype(m_z.avail_out));
        if (rc == Z_STREAM_END)
            m_ended = true;
        else if (rc != Z_OK && !(rc == Z_BUF_ERROR && m_z.avail_in == 0))
            m_ok = false;
        return m_ok;
    }

    QFile &m_file;
    z_stream m_z{};
    QByteArray m_in;
    QByteArray m_window;
    qsizetype m_pos = 0;   // where m_start lies in the window
    qint64 m_start = 0;    // stream offset of m_window[m_pos]
    bool m_ok = false;
    bool m_ended = false;
};

bool decodeDictNumber(QByteArrayView s, qint64 *value)
{
    if (s.isEmpty() || s.size() > 10)
        return false;
    qint64 v = 0;
    for (char c : s) {
        int d;
        if (c >= 'A' && c <= 'Z')
            d = c - 'A';
        else if (c >= 'a' && c <= 'z')
            d = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            d = c - '0' + 52;
        else if (c == '+')
            d = 62;
        else if (c == '/')
            d = 63;
        else
            return false;
        v = v * 64 + d;
    }
    *value = v;
    return true;
}

struct Sense {
    QList<Word> words;
    QStringList labels;
};

struct DictEntry {
    QStringList headwords;
    QStringList labels;
    QStringList grammar;
    QList<Sense> senses;
};

bool isNumbered(QStringView line, qsizetype *after)
{
    qsizetype i = 0;
    while (i < line.size() && line[i].isDigit())
        ++i;
    if (i == 0 || i + 1 >= line.size() || line[i] != u'.' || line[i + 1] != u' ')
        return false;
    *after = i + 2;
    return true;
}

// A translation's text without the labels and grammar at its ends ("[coll.] kleine",
// "Brötchen [cook.]", "Ruderboot <neut>").
QStringView withoutLabels(QStringView t)
{
    t = t.trimmed();
    while (t.startsWith(u'[') && t.indexOf(u']') > 0)
        t = t.mid(t.indexOf(u']') + 1).trimmed();
    while (t.endsWith(u']') && t.lastIndexOf(u'[') > 0)
        t = t.left(t.lastIndexOf(u'[')).trimmed();
    while (t.endsWith(u'>') && t.lastIndexOf(u'<') > 0)
        t = t.left(t.lastIndexOf(u'<')).trimmed();
    return t;
}

// The commas inside a translation rather than between two: single lower-case words before
// the rest of a noun phrase ("kleines, ovales, geflochtenes Ruderboot"), and a word before a
// relative clause ("jd., der auf Arbeit nur seine Stunden absitzt", "Hunde, die bellen,
// beißen nicht") belong to it; "gab, erteilte" and "Hund, die Hunde" are two. Joins such
// parts of a line split at its commas.
void joinPhrases(QList<QStringView> &parts)
{
    static const char16_t *const relatives[] = {u"der", u"die", u"das", u"den", u"dem", u"dessen", u"deren",
                                                u"denen", u"welcher", u"welche", u"welches", u"wo", u"was"};
    static const char16_t *const prepositions[] = {u"mit", u"in", u"an", u"auf", u"für", u"von", u"zu", u"bei",
                                                   u"aus", u"über", u"unter", u"nach", u"um", u"durch", u"gegen"};
    const auto among = [](QStringView word, const auto &list) {
        return std::any_of(std::begin(list), std::end(list), [&](const char16_t *w) { return word == QStringView(w); });
    };
    const auto single = [](QStringView t) {
        t = withoutLabels(t);
        return !t.isEmpty() && !t.contains(u' ');
    };
    const auto lower = [](QStringView t) { return withoutLabels(t).front().isLower(); };
    // A relative clause: "der ...", "mit dem ...", ending in its verb ("die Hunde" is none).
    const auto relative = [&](QStringView t) {
        t = withoutLabels(t);
        const QList<QStringView> words = t.split(u' ');
        if (words.size() < 2 || words.last().isEmpty() || !words.last().front().isLower())
            return false;
        return among(words[0], relatives) ||
            (words.size() > 2 && among(words[0], prepositions) && among(words[1], relatives));
    };
    // The end of a noun phrase: words, the last a noun ("rundes Brötchen").
    const auto nounPhrase = [](QStringView t) {
        t = withoutLabels(t);
        const QStringView last = t.mid(t.lastIndexOf(u' ') + 1);
        return t.contains(u' ') && !last.isEmpty() && last.front().isUpper();
    };
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (!single(parts[i]))
            continue;
        // A noun, an abbreviation or a lower-case word before a relative clause; lower-case
        // words before a noun phrase.
        qsizetype j = i + 1;
        if (!relative(parts[j])) {
            if (!lower(parts[i]))
                continue;
            while (j < parts.size() && single(parts[j]) && lower(parts[j]))
                ++j;
            if (j == parts.size() || !(nounPhrase(parts[j]) || relative(parts[j])))
                continue;
        }
        parts[i] = QStringView(parts[i].data(), parts[j].data() + parts[j].size());
        parts.remove(i + 1, j - i);
    }
}

// One translation line: "[adm.] establishment <n>, institution <n>", "1. casa 2.",
// "Geschlecht <neut>, Familie <fem>".
Sense parseSense(QStringView line)
{
    Sense s;
    // A number of the next sub-sense may close the line ("1. maison 2.").
    qsizetype end = line.size();
    while (end > 0 && line[end - 1] == u' ')
        --end;
    if (end > 0 && line[end - 1] == u'.') {
        qsizetype k = end - 1;
        while (k > 0 && line[k - 1].isDigit())
            --k;
        if (k < end - 1 && k > 0 && line[k - 1] == u' ')
            end = k - 1;
    }
    line = line.left(end);
    QList<QStringView> parts = splitTop(line, u",", true);
    joinPhrases(parts);
    for (QStringView part : parts)
        for (QStringView piece : splitTop(part, u"|", true)) {
            Word w = splitWord(piece, Angle::Grammar);
            s.labels += w.labels;
            w.labels.clear();
            if (!w.text.isEmpty())
                s.words << w;
        }
    return s;
}

bool isLabelLine(QStringView t)
{
    // "Synonyms: {...}", "see: {...}", "Note: ..."
    qsizetype i = 0;
    while (i < t.size() && t[i].isLetter())
        ++i;
    return i > 0 && i < t.size() && t[i] == u':';
}

DictEntry parseEntry(const QString &text)
{
    DictEntry e;
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    if (lines.isEmpty())
        return e;
    // Headword line: "Haus /hˈaʊs/ <neut, n, sg>", "modisto, | modista /.../", "Aachen".
    QStringView head = lines[0];
    qsizetype cut = head.indexOf(QLatin1String(" /"));
    if (cut < 0)
        cut = head.indexOf(QLatin1String(" <"));
    const QStringView tail = cut < 0 ? QStringView() : head.mid(cut);
    if (cut >= 0)
        head = head.left(cut);
    // A headword may carry labels (" [pey.] casucha") and notes; its grammar stands after
    // the pronunciation.
    for (QStringView h : head.split(u'|')) {
        Word w = splitWord(h, Angle::Grammar);
        QString word = w.text;
        while (word.endsWith(QLatin1Char(',')))
            word = cleanField(QStringView(word).chopped(1));
        if (!word.isEmpty())
            e.headwords << word;
        e.labels += w.labels;
    }
    for (qsizetype i = tail.indexOf(u'<'); i >= 0; i = tail.indexOf(u'<', i + 1)) {
        const qsizetype j = tail.indexOf(u'>', i);
        if (j < 0)
            break;
        for (QStringView t : tail.mid(i + 1, j - i - 1).split(u','))
            if (QString tag = cleanField(t); !tag.isEmpty())
                e.grammar << tag;
        i = j;
    }
    // Body: the first line with text is a translation, so is every line that begins with a
    // sense number; examples ("..."), cross references ("see:", "Synonym:") and the
    // definitions of the newer dictionaries are left out.
    bool first = true;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QStringView line = lines[n];
        const QStringView t = line.trimmed();
        if (t.isEmpty() || t.front() == u'"' || isLabelLine(t))
            continue;
        qsizetype after = 0;
        if (isNumbered(line, &after)) {
            e.senses << parseSense(line.mid(after));
        } else if (first) {
            e.senses << parseSense(line);
        }
        first = false;
    }
    return e;
}

enum class Reading { Forward, Inverted, Reversed };

// Whether a headword is a sentence (an example of use) rather than a word or phrase: three
// words or more, closed by a full stop, a question or exclamation mark or an ellipsis.
bool isSentence(const QString &text)
{
    const QString t = text.trimmed();
    if (t.count(QLatin1Char(' ')) < 2)
        return false;
    return t.endsWith(QLatin1Char('.')) || t.endsWith(QLatin1Char('?')) || t.endsWith(QLatin1Char('!'))
        || t.endsWith(QChar(0x2026));
}

// Adds the lines of one FreeDict dictionary. Forward: German headwords, first translation
// of each sense. Inverted: German headwords, every translation. Reversed: foreign
// headwords, every German translation.
bool addDictionary(const QByteArray &index, DictStream &dict, Reading dir, ListWriter &out)
{
    // The entries the index names, each once, in the order of their offsets.
    std::vector<std::pair<qint64, qint64>> entries;
    const QByteArrayView all(index);
    qsizetype pos = 0;
    while (pos < all.size()) {
        qsizetype end = all.indexOf('\n', pos);
        if (end < 0)
            end = all.size();
        const QByteArrayView line = all.sliced(pos, end - pos);
        pos = end + 1;
        const qsizetype t2 = line.lastIndexOf('\t');
        const qsizetype t1 = t2 > 0 ? line.lastIndexOf('\t', t2 - 1) : -1;
        if (t1 < 0)
            continue;
        const QByteArrayView key = line.first(t1);
        if (key.startsWith("00database") || key.startsWith("00-database"))
            continue;
        qint64 offset = 0, length = 0;
        if (!decodeDictNumber(line.sliced(t1 + 1, t2 - t1 - 1), &offset)
            || !decodeDictNumber(line.sliced(t2 + 1).trimmed(), &length))
            continue;
        if (offset < 0 || length <= 0 || length > (16 << 20))
            continue;
        entries.emplace_back(offset, length);
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    QByteArray text;
    for (const auto &[offset, length] : entries) {
        if (!dict.get(offset, length, &text)) {
            if (!dict.ok())
                return false;
            continue; // beyond the end of the text, or overlapping the one before
        }
        const DictEntry e = parseEntry(QString::fromUtf8(text));
        if (dir == Reading::Reversed) {
            for (const QString &foreign : e.headwords)
                for (const Sense &s : e.senses) {
                    // A sentence is translated by a sentence, whose commas part no words:
                    // "Was mir ein Rätsel ist, ist, warum …" is one German text, never the
                    // German word "ist".
                    if (isSentence(foreign) && s.words.size() > 1) {
                        QStringList texts;
                        for (const Word &g : s.words)
                            texts << g.text;
                        out.add(texts.join(QStringLiteral(", ")), foreign, additional({}, e.labels + s.labels, {}, {}));
                        continue;
                    }
                    for (const Word &g : s.words)
                        out.add(g.text, foreign, additional(grammarText(g.grammar, false), e.labels + s.labels, g.notes, {}));
                }
            continue;
        }
        const QString grammar = grammarText(e.grammar, false);
        for (const QString &german : e.headwords)
            for (const Sense &s : e.senses) {
                if (s.words.isEmpty())
                    continue;
                if (dir == Reading::Forward) {
                    QStringList more;
                    for (qsizetype k = 1; k < s.words.size(); ++k)
                        more << s.words[k].text;
                    out.add(german, s.words[0].text, additional(grammar, e.labels + s.labels, s.words[0].notes, more));
                } else {
                    for (const Word &w : s.words)
                        out.add(german, w.text, additional(grammar, e.labels + s.labels, w.notes, {}));
                }
            }
    }
    // A text cut short or damaged behind the last entry is a damaged dictionary all the same.
    return dict.readToEnd();
}

// ---------------------------------------------------------------------------------------
// Sources of each pair

struct Source {
    enum Kind { Ding, FreeDict } kind;
    QString name;     // "deu-eng"
    QString title;    // "Deutsch-Englisch"
    QString package;  // Debian package
    Reading dir = Reading::Forward;
};

QString languageName(const QString &code)
{
    // Never destroyed: a build on its worker may still use it while the program ends.
    static const QHash<QString, QString> &names = *new QHash<QString, QString>{
        {QStringLiteral("deu"), QStringLiteral("Deutsch")},   {QStringLiteral("eng"), QStringLiteral("Englisch")},
        {QStringLiteral("ita"), QStringLiteral("Italienisch")}, {QStringLiteral("fra"), QStringLiteral("Französisch")},
        {QStringLiteral("spa"), QStringLiteral("Spanisch")},  {QStringLiteral("ell"), QStringLiteral("Griechisch")},
    };
    return names.value(code, code);
}

Source freeDict(const QString &from, const QString &to, Reading dir)
{
    return {Source::FreeDict, from + QLatin1Char('-') + to, languageName(from) + QLatin1Char('-') + languageName(to),
            QStringLiteral("dict-freedict-") + from + QLatin1Char('-') + to, dir};
}

QList<Source> sourcesOf(LanguagePair pair)
{
    switch (pair) {
    case LanguagePair::English:
        return {{Source::Ding, QStringLiteral("de-en"), QStringLiteral("Deutsch-Englisch (ding)"),
                 QStringLiteral("trans-de-en"), Reading::Forward},
                freeDict(QStringLiteral("deu"), QStringLiteral("eng"), Reading::Forward),
                freeDict(QStringLiteral("eng"), QStringLiteral("deu"), Reading::Reversed)};
    case LanguagePair::Italian:
        return {freeDict(QStringLiteral("deu"), QStringLiteral("ita"), Reading::Forward),
                freeDict(QStringLiteral("ita"), QStringLiteral("deu"), Reading::Reversed)};
    case LanguagePair::French:
        return {freeDict(QStringLiteral("deu"), QStringLiteral("fra"), Reading::Forward),
                freeDict(QStringLiteral("fra"), QStringLiteral("deu"), Reading::Reversed)};
    case LanguagePair::Spanish:
        return {freeDict(QStringLiteral("deu"), QStringLiteral("spa"), Reading::Forward),
                freeDict(QStringLiteral("spa"), QStringLiteral("deu"), Reading::Reversed)};
    case LanguagePair::Greek:
        return {freeDict(QStringLiteral("deu"), QStringLiteral("ell"), Reading::Forward),
                freeDict(QStringLiteral("deu"), QStringLiteral("ell"), Reading::Inverted)};
    }
    return {};
}

QStringList filesOf(const Source &s, const DebianSources &where)
{
    if (s.kind == Source::Ding)
        return {where.dingFile};
    const QString base = QDir(where.dictdFolder).filePath(QStringLiteral("freedict-") + s.name);
    return {base + QStringLiteral(".index"), base + QStringLiteral(".dict.dz")};
}

bool readWhole(const QString &path, QByteArray *data)
{
    QFile f;
    if (!files::openOrdinaryFile(f, path))
        return false;
    *data = f.readAll();
    return f.error() == QFile::NoError;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool sourcesInstalled(LanguagePair pair, const DebianSources &sources, QString *missing)
{
    for (const Source &s : sourcesOf(pair))
        for (const QString &file : filesOf(s, sources))
            if (!QFileInfo(file).isFile()) {
                setError(missing, QStringLiteral("Das Wörterbuch %1 ist nicht installiert (Paket %2).").arg(s.title, s.package));
                return false;
            }
    return true;
}

bool buildWordList(LanguagePair pair, const QString &target, const DebianSources &sources, QString *error,
                   const std::function<bool(int)> &progress)
{
    // Every dictionary of the pair must be there before anything is read or written.
    if (!sourcesInstalled(pair, sources, error))
        return false;
    const QList<Source> list = sourcesOf(pair);
    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath())) {
        setError(error, QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(info.absolutePath()));
        return false;
    }
    const QString cannotWrite = QStringLiteral("Die Wortliste %1 kann nicht geschrieben werden.").arg(target);
    // What a build of this list that was cut off left beside it goes first (one that still
    // runs holds its file and keeps it).
    files::removeCutTemporaries(info.absolutePath(), info.fileName());
    // A symbolic link under the list's name is replaced by the list, never written through.
    files::ReplacingFile file(target);
    if (!file.open()) {
        setError(error, cannotWrite);
        return false;
    }
    ListWriter out(file);
    int lastPercent = 0;
    if (progress)
        out.setGoOn([&] { return progress(lastPercent); });
    const QString language = pair == LanguagePair::English ? languageName(QStringLiteral("eng"))
                                                           : languageName(list.first().name.section(QLatin1Char('-'), 1));
    QStringList made;
    for (const Source &s : list)
        if (!made.contains(s.package))
            made << s.package;
    out.write(QStringLiteral("# Wortliste Deutsch-%1: Deutsch, Tabulator, %1, und wahlweise Tabulator und Zusatztext.\n"
                             "# Ein Eintrag je Zeile; Zeilen mit # am Anfang gelten nicht. Siehe hilfeT.txt.\n"
                             "# Gemacht aus den Debian-Paketen %2 (GNU GPL).\n")
                  .arg(language, made.join(QStringLiteral(", ")))
                  .toUtf8());

    // The sources one after the other, in their order (the first line of a pair wins),
    // each read as a stream, so that memory stays small whatever their size.
    try {
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Source &s = list[i];
            lastPercent = int(i * 100 / list.size());
            if (progress && !progress(lastPercent))
                return false;
            const QStringList files = filesOf(s, sources);
            const QString unreadable = QStringLiteral("Das Wörterbuch %1 kann nicht gelesen werden.").arg(s.title);
            const QString damaged = QStringLiteral("Das Wörterbuch %1 ist beschädigt (Paket %2).").arg(s.title, s.package);
            QFile first;
            if (!files::openOrdinaryFile(first, files[0])) {
                setError(error, unreadable);
                return false;
            }
            if (s.kind == Source::Ding) {
                if (!readDing(first, out, info.absolutePath())) {
                    setError(error, unreadable);
                    return false;
                }
                continue;
            }
            QByteArray index;
            QFile dz;
            if (!readWhole(files[0], &index) || !files::openOrdinaryFile(dz, files[1])) {
                setError(error, unreadable);
                return false;
            }
            DictStream dict(dz);
            if (!dict.ok() || !addDictionary(index, dict, s.dir, out)) {
                setError(error, damaged);
                return false;
            }
        }
    } catch (const ListStopped &) {
        return false; // the temporary file goes with `file`
    }
    if (!out.flush() || !file.commit()) {
        setError(error, cannotWrite);
        return false;
    }
    if (progress)
        progress(100);
    return true;
}

QString sharedIndexName(LanguagePair pair) { return QFileInfo(wordListFileName(pair)).completeBaseName() + QStringLiteral(".idx"); }

QStringList sharedIndexPaths(LanguagePair pair)
{
    const QString name = QStringLiteral("%1/%2").arg(QLatin1String(kSharedFolder), sharedIndexName(pair));
    QStringList paths;
    if (const QString installed = files::installedDataPath(); !installed.isEmpty())
        paths << QDir(installed).filePath(name);
    paths << files::programFile(name);
    return paths;
}

bool buildSharedIndex(LanguagePair pair, const QString &indexPath, const DebianSources &sources, QString *error,
                      const std::function<bool(int)> &progress)
{
    // The list is made beside the index, indexed, and dropped: the index holds the entries.
    const QString list = indexPath + QStringLiteral(".list");
    auto part = [&progress](int from, int to) -> std::function<bool(int)> {
        if (!progress)
            return {};
        return [&progress, from, to](int p) { return progress(from + p * (to - from) / 100); };
    };
    const bool ok = buildWordList(pair, list, sources, error, part(0, 60))
        && Dictionary::buildIndexFile(list, indexPath, true, error, part(60, 100));
    QFile::remove(list);
    return ok;
}

bool ensureUserWordList(LanguagePair pair, QString *error)
{
    const QString path = wordListPath(pair);
    // A list that exists is the user's: it is never written over, also when it was emptied.
    if (QFileInfo::exists(path))
        return true;
    const QString language = QStringLiteral("Deutsch-%1").arg(pairLanguage(pair));
    const QByteArray text = QStringLiteral(
        "%1 zum Wörterbuch %2.\n"
        "# Die Wörter der installierten Wörterbücher werden immer mit nachgeschlagen; Ihre Einträge hier\n"
        "# werden zuerst gefunden. Ein Eintrag je Zeile: Deutsch, Tabulator, %3, und wahlweise\n"
        "# Tabulator und Zusatztext. Zeilen mit # am Anfang gelten nicht. Siehe hilfeT.txt.\n")
                                .arg(QString::fromUtf8(Dictionary::kAdditionsMarker), language, pairLanguage(pair))
                                .toUtf8();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        setError(error, QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(QFileInfo(path).absolutePath()));
        return false;
    }
    // A dangling link under the name is replaced, never followed to make a file elsewhere.
    if (!files::writeBytes(path, text)) {
        setError(error, QStringLiteral("Die Wortliste %1 kann nicht geschrieben werden.").arg(path));
        return false;
    }
    return true;
}

QString pairLanguage(LanguagePair pair)
{
    switch (pair) {
    case LanguagePair::English: return QStringLiteral("Englisch");
    case LanguagePair::Italian: return QStringLiteral("Italienisch");
    case LanguagePair::French: return QStringLiteral("Französisch");
    case LanguagePair::Greek: return QStringLiteral("Griechisch");
    case LanguagePair::Spanish: return QStringLiteral("Spanisch");
    }
    return {};
}

std::unique_ptr<Dictionary> dictionaryFor(LanguagePair pair)
{
    return std::make_unique<Dictionary>(wordListPath(pair), sharedIndexPaths(pair));
}

} // namespace talvek::dictionary
