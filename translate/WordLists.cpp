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
// wins (compared without regard to case); the sources are read side by side on threads of
// their own and merged in the order above, so a German word's first line is its first
// sense in the first source. Nothing is written unless every source could be read.

#include "translate/WordLists.h"
#include "files/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>

#include <future>
#include <vector>

#include <zlib.h>

namespace talvek::translate {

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
    static const QHash<QString, QString> common = {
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

// The lines that one source gives, in its order, each with a hash of its German/foreign
// pair (case ignored) for the merge. The sources are read side by side and merged in
// their fixed order: the first line of a pair wins.
class ListPart
{
public:
    struct Line {
        quint64 pair;
        qsizetype begin, end;
    };

    void add(const QString &german, const QString &foreign, const QString &extra)
    {
        if (german.isEmpty() || foreign.isEmpty())
            return;
        QString key;
        key.reserve(german.size() + foreign.size() + 1);
        key += german;
        key += QLatin1Char('\t');
        key += foreign;
        key = std::move(key).toLower();
        const qsizetype begin = text.size();
        text += german.toUtf8();
        text += '\t';
        text += foreign.toUtf8();
        if (!extra.isEmpty()) {
            text += '\t';
            text += extra.toUtf8();
        }
        text += '\n';
        lines.append({quint64(qHash(key, 0x5bd1e995u)), begin, text.size()});
    }

    QByteArray text;
    QList<Line> lines;
};

// ---------------------------------------------------------------------------------------
// ding's list: "German :: English", senses separated by " | ", alternatives by "; ".

// A German word that is the first alternative of a sense is a headword there ("Haus {n} |
// Häuser {pl} :: house | houses"); one that stands later ("Einrichtung {f}; Haus {n} ::
// establishment") is a synonym. Headword lines come first, so that the first line of
// "Haus" gives its own first sense.
void readDing(const QByteArray &data, ListPart &out)
{
    struct Line {
        QString german, foreign, extra;
    };
    QList<Line> later;
    const QByteArrayView all(data);
    qsizetype pos = 0;
    while (pos < all.size()) {
        qsizetype end = all.indexOf('\n', pos);
        if (end < 0)
            end = all.size();
        const QByteArrayView raw = all.sliced(pos, end - pos);
        pos = end + 1;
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
                    later.append({german.text, foreign[0].text, std::move(extra)});
                firstAlternative = false;
            }
        }
    }
    for (const auto &[german, foreign, extra] : later)
        out.add(german, foreign, extra);
}

// ---------------------------------------------------------------------------------------
// FreeDict in dictd's format: an index of "headword <TAB> offset <TAB> length" (numbers in
// dictd's base64) into the uncompressed text of the .dict.dz (gzip with random-access data).

bool inflateGzip(const QByteArray &in, QByteArray *out)
{
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    out->clear();
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    z.avail_in = uInt(in.size());
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(chunk.data());
        z.avail_out = uInt(chunk.size());
        rc = inflate(&z, Z_NO_FLUSH);
        out->append(chunk.constData(), chunk.size() - qsizetype(z.avail_out));
        if (rc == Z_BUF_ERROR && z.avail_in == 0)
            break; // cut short
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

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
    for (QStringView part : splitTop(line, u",", true))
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

enum class Direction { Forward, Inverted, Reversed };

// Adds the lines of one FreeDict dictionary. Forward: German headwords, first translation
// of each sense. Inverted: German headwords, every translation. Reversed: foreign
// headwords, every German translation.
void addDictionary(const QByteArray &index, const QByteArray &dict, Direction dir, ListPart &out)
{
    QSet<qint64> done;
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
        if (offset < 0 || length <= 0 || offset > dict.size() || length > dict.size() - offset)
            continue;
        // Several index keys may point at one entry.
        const qint64 id = (offset << 24) ^ length;
        if (done.contains(id))
            continue;
        done.insert(id);
        const DictEntry e = parseEntry(QString::fromUtf8(dict.constData() + offset, length));
        if (dir == Direction::Reversed) {
            for (const QString &foreign : e.headwords)
                for (const Sense &s : e.senses)
                    for (const Word &g : s.words)
                        out.add(g.text, foreign, additional(grammarText(g.grammar, false), e.labels + s.labels, g.notes, {}));
            continue;
        }
        const QString grammar = grammarText(e.grammar, false);
        for (const QString &german : e.headwords)
            for (const Sense &s : e.senses) {
                if (s.words.isEmpty())
                    continue;
                if (dir == Direction::Forward) {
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
}

// ---------------------------------------------------------------------------------------
// Sources of each pair

struct Source {
    enum Kind { Ding, FreeDict } kind;
    QString name;     // "deu-eng"
    QString title;    // "Deutsch-Englisch"
    QString package;  // Debian package
    Direction dir = Direction::Forward;
};

QString languageName(const QString &code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("deu"), QStringLiteral("Deutsch")},   {QStringLiteral("eng"), QStringLiteral("Englisch")},
        {QStringLiteral("ita"), QStringLiteral("Italienisch")}, {QStringLiteral("fra"), QStringLiteral("Französisch")},
        {QStringLiteral("spa"), QStringLiteral("Spanisch")},  {QStringLiteral("ell"), QStringLiteral("Griechisch")},
    };
    return names.value(code, code);
}

Source freeDict(const QString &from, const QString &to, Direction dir)
{
    return {Source::FreeDict, from + QLatin1Char('-') + to, languageName(from) + QLatin1Char('-') + languageName(to),
            QStringLiteral("dict-freedict-") + from + QLatin1Char('-') + to, dir};
}

QList<Source> sourcesOf(LanguagePair pair)
{
    switch (pair) {
    case LanguagePair::English:
        return {{Source::Ding, QStringLiteral("de-en"), QStringLiteral("Deutsch-Englisch (ding)"),
                 QStringLiteral("trans-de-en"), Direction::Forward},
                freeDict(QStringLiteral("deu"), QStringLiteral("eng"), Direction::Forward),
                freeDict(QStringLiteral("eng"), QStringLiteral("deu"), Direction::Reversed)};
    case LanguagePair::Italian:
        return {freeDict(QStringLiteral("deu"), QStringLiteral("ita"), Direction::Forward),
                freeDict(QStringLiteral("ita"), QStringLiteral("deu"), Direction::Reversed)};
    case LanguagePair::French:
        return {freeDict(QStringLiteral("deu"), QStringLiteral("fra"), Direction::Forward),
                freeDict(QStringLiteral("fra"), QStringLiteral("deu"), Direction::Reversed)};
    case LanguagePair::Spanish:
        return {freeDict(QStringLiteral("deu"), QStringLiteral("spa"), Direction::Forward),
                freeDict(QStringLiteral("spa"), QStringLiteral("deu"), Direction::Reversed)};
    case LanguagePair::Greek:
        return {freeDict(QStringLiteral("deu"), QStringLiteral("ell"), Direction::Forward),
                freeDict(QStringLiteral("deu"), QStringLiteral("ell"), Direction::Inverted)};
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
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

bool buildWordList(LanguagePair pair, const QString &target, const DebianSources &sources, QString *error)
{
    const QList<Source> list = sourcesOf(pair);
    // Every dictionary of the pair must be there before anything is read or written.
    for (const Source &s : list)
        for (const QString &file : filesOf(s, sources))
            if (!QFileInfo(file).isFile()) {
                setError(error, QStringLiteral("Das Wörterbuch %1 ist nicht installiert (Paket %2).").arg(s.title, s.package));
                return false;
            }

    // Each source is read and turned into lines on a thread of its own.
    struct Result {
        bool ok = true;
        QString error;
        ListPart part;
    };
    auto read = [&sources](const Source &s) {
        Result r;
        const QStringList files = filesOf(s, sources);
        QByteArray first, compressed; // ding's list or the index; the .dict.dz
        if (!readWhole(files[0], &first) || (s.kind == Source::FreeDict && !readWhole(files[1], &compressed))) {
            r.ok = false;
            r.error = QStringLiteral("Das Wörterbuch %1 kann nicht gelesen werden.").arg(s.title);
            return r;
        }
        if (s.kind == Source::Ding) {
            readDing(first, r.part);
            return r;
        }
        QByteArray dict;
        if (!inflateGzip(compressed, &dict)) {
            r.ok = false;
            r.error = QStringLiteral("Das Wörterbuch %1 ist beschädigt (Paket %2).").arg(s.title, s.package);
            return r;
        }
        compressed.clear();
        addDictionary(first, dict, s.dir, r.part);
        return r;
    };
    std::vector<std::future<Result>> running;
    for (const Source &s : list)
        running.push_back(std::async(std::launch::async, read, s));
    std::vector<Result> results;
    for (auto &f : running)
        results.push_back(f.get());
    for (const Result &r : results)
        if (!r.ok) {
            setError(error, r.error);
            return false;
        }

    QByteArray out;
    qsizetype size = 0;
    for (const Result &r : results)
        size += r.part.text.size();
    out.reserve(size + 512);
    const QString language = pair == LanguagePair::English ? languageName(QStringLiteral("eng"))
                                                           : languageName(list.first().name.section(QLatin1Char('-'), 1));
    QStringList made;
    for (const Source &s : list)
        if (!made.contains(s.package))
            made << s.package;
    out += QStringLiteral("# Wortliste Deutsch-%1: Deutsch, Tabulator, %1, und wahlweise Tabulator und Zusatztext.\n"
                          "# Ein Eintrag je Zeile; Zeilen mit # am Anfang gelten nicht. Siehe hilfeT.txt.\n"
                          "# Gemacht aus den Debian-Paketen %2 (GNU GPL).\n")
               .arg(language, made.join(QStringLiteral(", ")))
               .toUtf8();
    QSet<quint64> seen;
    seen.reserve(size / 40);
    for (const Result &r : results)
        for (const ListPart::Line &line : r.part.lines) {
            const qsizetype before = seen.size();
            seen.insert(line.pair);
            if (seen.size() != before)
                out.append(r.part.text.constData() + line.begin, line.end - line.begin);
        }

    const QFileInfo info(target);
    if (!QDir().mkpath(info.absolutePath())) {
        setError(error, QStringLiteral("Der Ordner %1 kann nicht angelegt werden.").arg(info.absolutePath()));
        return false;
    }
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        setError(error, QStringLiteral("Die Wortliste %1 kann nicht geschrieben werden.").arg(target));
        return false;
    }
    return true;
}

bool ensureWordList(LanguagePair pair, const DebianSources &sources, QString *error)
{
    const QString path = wordListPath(pair);
    // A list that exists is the user's: it is never made anew, also when it was emptied.
    if (QFileInfo::exists(path))
        return true;
    return buildWordList(pair, path, sources, error);
}

} // namespace talvek::translate
