// The reading of word lists (dictionary/PairParser.h): their lines, and their word pairs
// through QString (parseWordPair) and straight from their bytes (PairParser), and
// Dictionary::lineReadAlike, which compares the two.
#include "dictionary/PairParser.h"
#include "dictionary/Dictionary.h"
#include "dictionary/IndexFormat.h"
#include "dictionary/IndexKeys.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace talvek::dictionary {

namespace detail {

// Hands out the next line without its '\n'. m_pos is where that line begins in m_buffer, m_scan
// where the search for its end goes on. The line is a view into m_buffer, and the next call may
// move or overwrite those bytes through fill(), so a caller is done with it, or has copied it, by
// then.
ListRead ListReader::next(QByteArrayView *line)
{
    // Asked once for a line and not inside the loop, so a line already begun is read to its end.
    if (beyond())
        return ListRead::End;
    bool skipping = false;
    for (;;) {
        // The search goes on at m_scan and not at m_pos, so the part of a long line that has been
        // searched is not gone through again after each fill().
        const qsizetype nl = m_buffer.indexOf('\n', m_scan);
        if (nl >= 0) {
            const qsizetype start = m_pos;
            m_pos = m_scan = nl + 1;
            // Both tests are needed: a line can be too long with its end already in the buffer,
            // and after a drop nl - start counts the tail alone, which may be short.
            if (skipping || nl - start > Dictionary::kMaxLineBytes)
                return ListRead::Skipped;
            *line = QByteArrayView(m_buffer.constData() + start, nl - start);
            return ListRead::Line;
        }
        m_scan = m_buffer.size();
        if (m_end) {
            // The last line, without a line end.
            const qsizetype start = m_pos;
            m_pos = m_scan;
            // Where the file ends with '\n' nothing is left here, and that is the end and not an
            // empty line. If the front of an overlong last line was dropped, it is still reported
            // once as Skipped; the call after it gives End.
            if (start >= m_buffer.size())
                return skipping ? ListRead::Skipped : ListRead::End;
            if (skipping || m_buffer.size() - start > Dictionary::kMaxLineBytes)
                return ListRead::Skipped;
            *line = QByteArrayView(m_buffer.constData() + start, m_buffer.size() - start);
            return ListRead::Line;
        }
        // This bounds the buffer: it holds no more of an unfinished line than kMaxLineBytes plus
        // one piece. A line of exactly kMaxLineBytes still passes.
        if (m_buffer.size() - m_pos > Dictionary::kMaxLineBytes) {
            // No word pair: what was read of it is dropped, the rest read past.
            skipping = true;
            m_pos = m_scan = m_buffer.size();
        }
        if (!fill())
            return ListRead::Failed;
    }
}

// Appends one piece of the file, read at m_next, to the buffer; false on a read error, with the
// buffer cut back to what it held. Reaching the end is no error: it sets m_end and returns true,
// and next() then deals with what is left.
bool ListReader::fill()
{
    // What was taken goes; the line begun moves to the front.
    if (m_pos > 0) {
        // m_before takes up what is removed, so m_before + m_pos names the same place in the file
        // before and after the move. m_scan goes back by as much to stay on its byte.
        m_before += m_pos;
        m_buffer.remove(0, m_pos);
        m_scan -= m_pos;
        m_pos = 0;
    }
    // Within a range, no more than the range holds (and a line running past it is read on
    // in small pieces).
    qsizetype want = kPiece;
    // A negative m_to means that there is no range.
    if (m_to >= 0)
        want = m_next < m_to ? qsizetype(std::min<qint64>(kPiece, m_to - m_next)) : qsizetype(64 << 10);
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + want);
    qint64 n;
    // pread is given its offset, so the descriptor's own position is neither used nor moved. A
    // call broken off by a signal before it read anything is made again.
    do
        n = ::pread(m_fd, m_buffer.data() + old, size_t(want), off_t(m_next));
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        m_buffer.resize(old);
        return false;
    }
    // A read may bring less than was asked for; the buffer is cut to what came, and the next
    // fill() goes on from there. Nothing but 0 bytes counts as the end.
    m_buffer.resize(old + qsizetype(n));
    m_next += n;
    // The hash takes the bytes as they are read, in file order, so those of skipped lines and line
    // ends are in it too.
    if (m_hash)
        m_hash->addData(QByteArrayView(m_buffer.constData() + old, qsizetype(n)));
    if (n == 0)
        m_end = true;
    return true;
}

// Passes over the lines next() skipped and takes off a byte order mark and the '\r' of a line end.
// Empty lines and those with '#' still come back from here; the parsers refuse them. The caller
// keeps *first from call to call and sets it to true before the file's first line.
ListRead nextPairLine(ListReader &reader, bool *first, QByteArrayView *line)
{
    for (;;) {
        const ListRead read = reader.next(line);
        if (read == ListRead::Failed || read == ListRead::End)
            return read;
        // Cleared even where the first line was skipped, so that a mark is not looked for on a
        // later line.
        if (*first) {
            *first = false;
            if (read == ListRead::Line && line->startsWith("\xEF\xBB\xBF"))
                *line = line->sliced(3);
        }
        if (read == ListRead::Skipped)
            continue;
        while (line->endsWith('\r'))
            line->chop(1);
        return ListRead::Line;
    }
}

// In "Hund\tdog\tnoun" the tabs are at 4 and 8, so the fields are bytes 0 to 3, 5 to 7 and 9 to
// 12. Further tabs stay in the third field. After false, pair may hold new keys beside old texts
// and is not to be used.
bool parseWordPair(QByteArrayView line, WordPair *pair)
{
    if (line.isEmpty() || line.startsWith('#'))
        return false;
    const int tab = line.indexOf('\t');
    if (tab < 0)
        return false;
    const int tab2 = line.indexOf('\t', tab + 1);
    const QString g = QString::fromUtf8(line.constData(), tab).trimmed();
    const QString f =
        QString::fromUtf8(line.constData() + tab + 1, (tab2 < 0 ? line.size() : tab2) - tab - 1).trimmed();
    const QString a =
        tab2 < 0 ? QString() : QString::fromUtf8(line.constData() + tab2 + 1, line.size() - tab2 - 1).trimmed();
    pair->germanKeys = keysOf(g);
    pair->foreignKeys = keysOf(f);
    // Keys on one side are enough; the line is refused where neither field gives one.
    if (pair->germanKeys.empty() && pair->foreignKeys.empty())
        return false;
    pair->german = g.toUtf8();
    pair->foreign = f.toUtf8();
    pair->more = a.toUtf8();
    return true;
}

// ---------------------------------------------------------------------------------------
// Reading word pairs straight from their bytes
//
// Most lines hold only characters of the first few Unicode blocks (Latin, Greek, Cyrillic,
// general punctuation). Such a line is decoded, trimmed and keyed here without a QString:
// what Qt says of each of these characters (blank, punctuation, capital, case fold) is put
// in a table once, so the keys are byte for byte those of keysOf. Any other line (another
// character, a byte that is no UTF-8) takes parseWordPair.

// Characters below this are in the table.
constexpr char32_t kTableEnd = 0x2100;

// Full case folding gives at most three characters, and none here needs more than three bytes of
// UTF-8, hence nine. simpleFold is kept apart because it maps one character to one: 'ß' is "ss" in
// fold but stays 'ß' in simpleFold.
struct CharInfo {
    char fold[9]; // the case fold in UTF-8, punctuation dropped, a blank as ' '
    std::uint8_t foldLen;
    char16_t simpleFold; // QChar::toCaseFolded, as a case-blind comparison folds
};

// What a character is (kSpace: QChar::isSpace, kUpper: QChar::isUpper), apart from the
// rest so that the loops over a field's characters touch a small table.
constexpr std::uint8_t kSpace = 1, kUpper = 2;

// Both vectors are indexed by the character itself, without a check, so a character must be below
// kTableEnd before it is looked up; PairParser::next() refuses the others.
struct CharTable {
    std::vector<CharInfo> info;
    std::vector<std::uint8_t> kind;
};

// Never destroyed, deliberately: a build on its worker may still read it while the
// program ends (a build the end stopped but could not wait for, DictionaryBuilds).
const CharTable &charTable()
{
    // The language has a local static set up once even when several threads come here first; the
    // others wait for it.
    static const CharTable &table = *new CharTable([] {
        CharTable all;
        all.info.resize(kTableEnd);
        all.kind.resize(kTableEnd);
        for (char32_t c = 0; c < kTableEnd; ++c) {
            const QChar q{char16_t(c)};
            CharInfo &info = all.info[c];
            all.kind[c] = (q.isSpace() ? kSpace : 0) | (q.isUpper() ? kUpper : 0);
            info.simpleFold = q.toCaseFolded().unicode();
            QByteArray fold;
            // The character is folded as a string, since QChar's own fold cannot give more than
            // one. Punctuation and blanks are then judged on the folded characters.
            for (QChar f : QString(q).toCaseFolded()) {
                if (f.isPunct())
                    continue;
                fold += f.isSpace() ? QByteArray(" ") : QString(f).toUtf8();
            }
            Q_ASSERT(fold.size() <= qsizetype(sizeof info.fold));
            // The assert is there in debug builds alone; the min keeps the copy within the array
            // in the others too.
            info.foldLen = std::uint8_t(std::min<qsizetype>(fold.size(), sizeof info.fold));
            std::memcpy(info.fold, fold.constData(), info.foldLen);
        }
        return all;
    }());
    return table;
}

PairParser::PairParser() : m_table(charTable().info.data()), m_kind(charTable().kind.data())
{
    // The fold of each ASCII character but NUL as one byte: 0 where it is dropped, ' ' a
    // blank.
    for (char32_t c = 1; c < 0x80; ++c) {
        // So 'A' becomes 'a', '-' becomes 0 and a tab becomes ' '. NUL is left out because its own
        // fold is a byte 0, which here would read as dropped.
        const CharInfo &info = m_table[c];
        Q_ASSERT(info.foldLen <= 1);
        m_ascii[c] = info.foldLen == 1 ? info.fold[0] : 0;
    }
}

// Reads a line as parseWordPair does, with the same verdict, texts and keys. On the quick way the
// texts in out are views into line, so line must stay as it is while they are used; on the slow
// way they point into out->slow.
bool PairParser::parse(QByteArrayView line, ParsedPair *out)
{
    if (line.isEmpty() || line.startsWith('#'))
        return false;
    // Tabs can be looked for before anything is decoded: in UTF-8 no byte of a longer character
    // has the value of an ASCII one.
    const qsizetype tab = line.indexOf('\t');
    if (tab < 0)
        return false;
    const qsizetype tab2 = line.indexOf('\t', tab + 1);
    const std::string_view all(line.constData(), size_t(line.size()));
    const std::string_view g = all.substr(0, size_t(tab));
    const std::string_view f = all.substr(size_t(tab) + 1, size_t((tab2 < 0 ? line.size() : tab2) - tab - 1));
    const std::string_view a = tab2 < 0 ? std::string_view() : all.substr(size_t(tab2) + 1);
    out->keys.clear();
    Chars german, foreign;
    // All three fields are decoded before a key is made, so one odd character in any of them sends
    // the whole line the slow way. The two fields have a buffer each because both are still needed
    // when the keys are made.
    if (decode(g, &german, &m_chars[0], &out->german) && decode(f, &foreign, &m_chars[1], &out->foreign)
        && trim(a, &out->more)) {
        keys(german, &out->keys, 0);
        keys(foreign, &out->keys, 1);
        return !out->keys.keys[0].empty() || !out->keys.keys[1].empty();
    }
    // A character beyond the table, or no UTF-8: as QString reads it.
    out->keys.clear();
    if (!parseWordPair(line, &out->slow))
        return false;
    for (int d = 0; d < 2; ++d)
        for (const auto &[k, order] : d == 0 ? out->slow.germanKeys : out->slow.foreignKeys) {
            // The key's start is the size before its bytes are appended, so the entry has to be
            // pushed first.
            out->keys.keys[d].push_back({std::uint32_t(out->keys.size), std::uint32_t(k.size()), order});
            out->keys.append(k.constData(), size_t(k.size()));
        }
    out->german = std::string_view(out->slow.german.constData(), size_t(out->slow.german.size()));
    out->foreign = std::string_view(out->slow.foreign.constData(), size_t(out->slow.foreign.size()));
    out->more = std::string_view(out->slow.more.constData(), size_t(out->slow.more.size()));
    return true;
}

// Decodes the character at i, which must be less than n, and moves i past it. C3 A4 gives 3 << 6 |
// 0x24 = 0xE4, 'ä'. False means malformed UTF-8 or a character from kTableEnd on; in the latter
// case i has already moved, so a caller stops there.
bool PairParser::next(const unsigned char *p, size_t n, size_t &i, char32_t &c)
{
    const unsigned char b = p[i];
    if (b < 0x80) {
        c = b;
        i += 1;
    } else if (b >= 0xC2 && b < 0xE0) {
        // Lead bytes C0 and C1 are not let in here: they could only spell an ASCII character in
        // two bytes.
        if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80)
            return false;
        c = char32_t(b & 0x1F) << 6 | (p[i + 1] & 0x3F);
        i += 2;
    } else if ((b & 0xF0) == 0xE0) {
        if (i + 2 >= n || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80)
            return false;
        c = char32_t(b & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
        // Below 0x800 two bytes would have done, and UTF-8 allows the shortest form alone.
        // Surrogates need no test, as they lie beyond the table.
        if (c < 0x800)
            return false;
        i += 3;
    } else {
        return false;
    }
    return c < kTableEnd;
}

// Goes through every character, even after the text's last one, because a single bad one must make
// it fail. For " ab " from becomes 1 and to 3; in a field of blanks from stays at n and to at 0,
// which gives an empty view.
bool PairParser::trim(std::string_view bytes, std::string_view *trimmed) const
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    size_t from = n, to = 0;
    for (size_t i = 0; i < n;) {
        const size_t at = i;
        char32_t c;
        if (!next(p, n, i, c))
            return false;
        if (!(m_kind[c] & kSpace)) {
            from = std::min(from, at);
            to = i;
        }
    }
    *trimmed = from < to ? bytes.substr(from, to - from) : std::string_view();
    return true;
}

// Fills buffer with the field's characters and gives the trimmed field twice, as characters and as
// bytes. chars points into buffer and holds until that is used again. The buffers only grow, so
// later lines seldom allocate.
bool PairParser::decode(std::string_view bytes, Chars *chars, std::vector<char32_t> *buffer, std::string_view *trimmed)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const size_t n = bytes.size();
    if (buffer->size() < n)
        buffer->resize(n);
    // One offset more than there can be characters: the last marks the end of the bytes.
    if (m_offsets.size() < n + 1)
        m_offsets.resize(n + 1);
    char32_t *out = buffer->data();
    std::uint32_t *offsets = m_offsets.data();
    size_t count = 0;
    for (size_t i = 0; i < n;) {
        offsets[count] = std::uint32_t(i);
        char32_t c;
        if (!next(p, n, i, c))
            return false;
        out[count++] = c;
    }
    // For " Tür", 5 bytes, the offsets are 0, 1, 2, 4, 5. The leading blank moves from to 1 while
    // to stays 4, so the trimmed text is bytes 1 to 4 and three characters.
    offsets[count] = std::uint32_t(n);
    size_t from = 0, to = count;
    while (from < to && (m_kind[out[from]] & kSpace))
        ++from;
    while (to > from && (m_kind[out[to - 1]] & kSpace))
        --to;
    *trimmed = bytes.substr(offsets[from], offsets[to] - offsets[from]);
    *chars = Chars(out + from, to - from);
    return true;
}

// A blank is noted and written only before the next other character, so blanks at the end never
// appear and n > 0 drops those at the front: "  a \t b " gives "a b". The result never outgrows
// text, as each ' ' written stands for at least one blank read.
Chars PairParser::simplified(Chars text, std::vector<char32_t> *buffer) const
{
    if (buffer->size() < text.size())
        buffer->resize(text.size());
    char32_t *out = buffer->data();
    size_t n = 0;
    bool blank = false;
    for (char32_t c : text) {
        if (m_kind[c] & kSpace) {
            blank = n > 0;
            continue;
        }
        if (blank)
            out[n++] = U' ';
        blank = false;
        out[n++] = c;
    }
    return Chars(out, n);
}

// Compares character by character, which the one-to-one simpleFold allows. a comes from decode()
// and so lies within the table; b is checked here.
bool PairParser::sameIgnoringCase(Chars a, std::u16string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (b[i] >= kTableEnd || m_table[a[i]].simpleFold != m_table[b[i]].simpleFold)
            return false;
    return true;
}

// Expects single blanks between words, as simplified() leaves them, and returns a part of text
// itself.
Chars PairParser::withoutArticle(Chars text) const
{
    static constexpr std::u16string_view articles[] = {u"to",  u"the", u"a",  u"an", u"le",  u"la", u"les",
                                                       u"un",  u"une", u"il", u"lo", u"gli", u"el", u"los",
                                                       u"las", u"una", u"ο",  u"η",  u"το",  u"οι", u"τα"};
    static constexpr std::u16string_view germanArticles[] = {
        u"der", u"die", u"das", u"den", u"dem", u"des", u"ein", u"eine", u"einen", u"einem", u"einer", u"eines"};
    const size_t blank = text.find(U' ');
    if (blank == Chars::npos) {
        // "l'eau" gives "eau", while "l'" alone stays, since nothing would be left of it.
        const bool elided = text.size() > 2 && (text[0] == U'l' || text[0] == U'L')
            && (text[1] == U'\'' || text[1] == char32_t(0x2019));
        return elided ? text.substr(2) : text;
    }
    // The longest articles have five letters ("einen"), so a blank further on ends it at once. A
    // second blank means more than one word follows: "to give up" stays whole.
    if (blank == 0 || blank > 5 || blank + 1 >= text.size() || text.find(U' ', blank + 1) != Chars::npos)
        return text;
    const Chars first = text.substr(0, blank);
    for (std::u16string_view a : articles)
        if (sameIgnoringCase(first, a))
            return text.substr(blank + 1);
    if (m_kind[text[blank + 1]] & kUpper)
        for (std::u16string_view a : germanArticles)
            if (sameIgnoringCase(first, a))
                return text.substr(blank + 1);
    return text;
}

// Adds the keys of one field to out->keys[d] in falling rank: the field, the field without notes,
// that without its article, then the words of a list. A key already there is not added again, so
// this order decides which rank it keeps.
void PairParser::keys(Chars field, LineKeys *out, int d)
{
    // withoutNotes(), then simplified(): the field's own word. Most fields hold no note,
    // no blank but single ' ' and no list: they are their own word, and have no words.
    bool notes = false, blanks = false, list = false;
    char32_t before = 0;
    for (char32_t c : field) {
        notes |= c == U'(' || c == U'[' || c == U'{';
        blanks |= (m_kind[c] & kSpace) && (c != U' ' || before == U' ');
        list |= c == U',' || c == U';' || c == U'|' || c == U'/';
        before = c;
    }
    Chars plain = field;
    if (notes || blanks) {
        if (m_notes.size() < field.size())
            m_notes.resize(field.size());
        // The three kinds of bracket share one depth: "(a [b] c)" goes as a whole, an opening one
        // without its end takes the rest of the field with it, and a closing one without a start
        // is kept.
        size_t kept = 0;
        int depth = 0;
        for (char32_t c : field) {
            if (c == U'(' || c == U'[' || c == U'{')
                ++depth;
            else if ((c == U')' || c == U']' || c == U'}') && depth > 0)
                --depth;
            else if (depth == 0)
                m_notes[kept++] = c;
        }
        plain = simplified(Chars(m_notes.data(), kept), &m_plain);
        // Looked for again, since the separator may have stood in a note: "Hund (m., sg.)" is no
        // list once the note is gone.
        list = plain.find_first_of(U",;|/") != Chars::npos;
    }
    const Chars own = withoutArticle(plain);
    // Every key of the field gets the length of the field's own word in its order, not the key's
    // own length.
    const std::size_t length = own.size();
    std::vector<LineKeys::Key> &keys = out->keys[d];
    const size_t firstKey = keys.size();
    Chars last;
    auto add = [&](Chars text, std::uint32_t rank) {
        // Most fields are their own word, so the same text comes three times in a row; this spares
        // folding it again.
        if (text == last)
            return;
        last = text;
        // The key is written behind the bytes in use, and out->size moves on only once it is
        // accepted. A refused key is simply overwritten by the next.
        const size_t start = out->size;
        // At most sizeof(CharInfo::fold) bytes and a blank for each character.
        char *const base = out->room(text.size() * (sizeof(CharInfo::fold) + 1)) + start;
        char *to = base;
        bool blank = false;
        for (char32_t c : text) {
            // c is unsigned, so for NUL c - 1 wraps to the largest value and fails the test; NUL
            // then takes the table's way below.
            if (c - 1 < 0x7F) { // ASCII but NUL, which is kept
                const char b = m_ascii[c];
                if (b == ' ') {
                    // As in simplified(), a blank waits for the next byte kept. Dropped
                    // punctuation does not end the wait, so "a - b" becomes "a b" with one blank.
                    blank = to > base;
                } else if (b != 0) {
                    if (blank)
                        *to++ = ' ';
                    blank = false;
                    *to++ = b;
                }
                continue;
            }
            const CharInfo &info = m_table[c];
            for (std::uint8_t i = 0; i < info.foldLen; ++i) {
                const char b = info.fold[i];
                if (b == ' ') {
                    blank = to > base;
                    continue;
                }
                if (blank)
                    *to++ = ' ';
                blank = false;
                *to++ = b;
            }
        }
        const size_t len = size_t(to - base);
        const std::string_view key(base, len);
        // A text of nothing but punctuation folds to nothing and gives no key, nor does one that
        // is too long. In "go, to go" the second word gives "go" again without its "to"; it is
        // known by then and keeps kStarts.
        bool known = len == 0 || len > size_t(Dictionary::kMaxKeyBytes);
        for (size_t k = firstKey; !known && k < keys.size(); ++k)
            known = out->key(keys[k]) == key;
        if (known)
            return;
        out->size = start + len;
        keys.push_back({std::uint32_t(start), std::uint32_t(len), orderOf(rank, qsizetype(length))});
    };
    // A field that is all note, such as "(veraltet)", has no own word; it can still be found by
    // the note, but ranks as kInside.
    add(field, plain.empty() ? kInside : kWhole);
    add(plain, kWhole);
    add(own, kWhole);
    if (!list)
        return;
    std::uint32_t rank = kStarts;
    size_t from = 0;
    // Runs one step past the end, so that the last word is closed like the others. "hello, hi" has
    // "hello hi" as kWhole from above and gets "hello" as kStarts and "hi" as kInside here.
    for (size_t i = 0; i <= plain.size(); ++i) {
        if (i < plain.size()) {
            const char32_t c = plain[i];
            if (c != U',' && c != U';' && c != U'|' && c != U'/')
                continue;
        } else if (from == 0) {
            break; // no list
        }
        // Nothing between two separators is no word and leaves the rank alone. Any other piece
        // uses up kStarts, even if no key comes of it.
        if (i > from) {
            // plain is simplified: a word's blanks are a single ' ' at either end.
            Chars word = plain.substr(from, i - from);
            while (!word.empty() && word.front() == U' ')
                word.remove_prefix(1);
            while (!word.empty() && word.back() == U' ')
                word.remove_suffix(1);
            add(word, rank);
            add(withoutArticle(word), rank);
            rank = kInside;
        }
        from = i + 1;
    }
}

QString fromUtf8(std::string_view text) { return textOf(text.data(), qsizetype(text.size())); }

} // namespace detail

using namespace detail;

// Runs the line through both ways of reading and compares verdict, texts and keys. difference may
// be null, and is left untouched when they agree. A line that parse() itself hands to
// parseWordPair agrees by its nature.
bool Dictionary::lineReadAlike(QByteArrayView line, QString *difference)
{
    PairParser parser;
    ParsedPair fast;
    WordPair slow;
    const bool fastPair = parser.parse(line, &fast);
    const bool slowPair = parseWordPair(line, &slow);
    auto bytes = [](std::string_view t) { return QByteArrayView(t.data(), qsizetype(t.size())); };
    // Keys are compared place by place, so the same keys in another sequence count as a
    // difference.
    auto sameKeys = [&](int d) {
        const auto &a = fast.keys.keys[d];
        const auto &b = d == 0 ? slow.germanKeys : slow.foreignKeys;
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].order != b[i].second || bytes(fast.keys.key(a[i])) != QByteArrayView(b[i].first))
                return false;
        return true;
    };
    // Two refusals agree; the texts and keys are then not looked at, as they mean nothing.
    if (fastPair == slowPair
        && (!fastPair
            || (bytes(fast.german) == QByteArrayView(slow.german) && bytes(fast.foreign) == QByteArrayView(slow.foreign)
                && bytes(fast.more) == QByteArrayView(slow.more) && sameKeys(0) && sameKeys(1))))
        return true;
    if (difference) {
        QStringList differs;
        if (fastPair != slowPair)
            differs << QStringLiteral("pair %1 / %2").arg(fastPair).arg(slowPair);
        else if (bytes(fast.german) != QByteArrayView(slow.german)
                 || bytes(fast.foreign) != QByteArrayView(slow.foreign)
                 || bytes(fast.more) != QByteArrayView(slow.more))
            differs << QStringLiteral("fields");
        // Keys are listed only where the verdicts agree, and in hex because they are raw bytes:
        // "hund" shows as 68756e64, then ':' and its order in hex.
        for (int d = 0; fastPair == slowPair && d < 2; ++d) {
            QStringList a, b;
            for (const LineKeys::Key &k : fast.keys.keys[d])
                a << QString::fromLatin1(bytes(fast.keys.key(k)).toByteArray().toHex()) + QLatin1Char(':')
                        + QString::number(k.order, 16);
            for (const auto &[k, order] : d == 0 ? slow.germanKeys : slow.foreignKeys)
                b << QString::fromLatin1(k.toHex()) + QLatin1Char(':') + QString::number(order, 16);
            if (a != b)
                differs << QStringLiteral("keys %1 / %2").arg(a.join(QLatin1Char(' ')), b.join(QLatin1Char(' ')));
        }
        *difference = differs.join(QStringLiteral("; "));
    }
    return false;
}

} // namespace talvek::dictionary
