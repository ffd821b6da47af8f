#pragma once
// The reading of a word list's lines and word pairs, as an index is made from them and as a
// lookup reads a list whose index is not made yet: ListReader gives the lines, PairParser
// the fields and keys of a pair straight from its bytes, and parseWordPair the same through
// QString, the reference the keys are defined by. Private to the dictionary layer.

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace talvek::dictionary::detail {

// How reading the next line of a word list went.
enum class ListRead { Line, Skipped, End, Failed };

// The lines of a word list from byte "from" on, read in large pieces into one buffer that
// serves every line (a line is a view into it, good until the next one), and hashed as they
// are read. A line longer than any word pair is read past and skipped; at most
// kMaxLineBytes and one piece are held at a time. With "to" (not -1) only the lines that
// begin before it are read, and the last of them is read up to its end.
class ListReader {
public:
    static constexpr qsizetype kPiece = 1 << 20;

    // hash (when given) gets the bytes read.
    ListReader(int fd, qint64 from, qint64 to, QCryptographicHash *hash)
        : m_fd(fd), m_hash(hash), m_next(from), m_before(from), m_to(to)
    {
    }

    // The next line, without its line end.
    ListRead next(QByteArrayView *line);
    // Bytes of the file taken as lines so far.
    qint64 consumed() const { return m_before + m_pos; }

private:
    // Reads on into the buffer; false when the file cannot be read.
    bool fill();

    // Whether the line beginning at m_pos lies beyond the range.
    bool beyond() const { return m_to >= 0 && m_before + m_pos >= m_to; }

    int m_fd;
    QCryptographicHash *m_hash;
    qint64 m_next; // where the next piece is read
    QByteArray m_buffer;
    qsizetype m_pos = 0;  // start of the next line
    qsizetype m_scan = 0; // where the search for its end goes on
    qint64 m_before;      // bytes of the file before the buffer's front
    qint64 m_to;          // where the range ends (-1: at the file's end)
    bool m_end = false;
};

// The next line of a list that may hold a pair, without the list's byte-order mark and the
// line's carriage returns; lines too long to be one are passed over. *first says whether
// the reader is at the list's first line.
ListRead nextPairLine(ListReader &reader, bool *first, QByteArrayView *line);

// A word pair of the list: its fields in UTF-8, trimmed (German TAB foreign [TAB
// additional]), and the keys of the first two.
struct WordPair {
    QByteArray german, foreign, more;
    std::vector<std::pair<QByteArray, std::uint32_t>> germanKeys, foreignKeys;
};

// False for a line that holds no word pair: an empty line, a comment, a line without a
// tab, or one without a key in either field. line carries no line end.
bool parseWordPair(QByteArrayView line, WordPair *pair);

// Characters of the fields read straight from their bytes.
using Chars = std::u32string_view;
struct CharInfo;

// The keys of one line: the bytes of every key one after the other, and where each is.
struct LineKeys {
    struct Key {
        std::uint32_t off, len, order;
    };
    std::vector<char> bytes; // used up to size
    size_t size = 0;
    std::vector<Key> keys[2]; // German, foreign

    void clear()
    {
        size = 0;
        keys[0].clear();
        keys[1].clear();
    }
    // Room for more bytes behind size.
    char *room(size_t more)
    {
        if (bytes.size() < size + more)
            bytes.resize(std::max(bytes.size() * 2, size + more));
        return bytes.data();
    }
    void append(const char *data, size_t len)
    {
        std::memcpy(room(len) + size, data, len);
        size += len;
    }
    std::string_view key(const Key &k) const { return {bytes.data() + k.off, k.len}; }
};

// A word pair as read: its three fields (views into the line, or into own bytes where
// parseWordPair read it) and its keys.
struct ParsedPair {
    std::string_view german, foreign, more;
    LineKeys keys;
    WordPair slow;
};

// Reads word pairs straight from their bytes (see PairParser.cpp), as parseWordPair reads
// them through QString.
class PairParser {
public:
    PairParser();

    // As parseWordPair: false for a line that holds no word pair.
    bool parse(QByteArrayView line, ParsedPair *out);

private:
    // The next character of bytes at i (i moves past it); false where it lies beyond the
    // table or the bytes are no UTF-8.
    static bool next(const unsigned char *p, size_t n, size_t &i, char32_t &c);

    // A field's bytes trimmed of blanks, as decode() trims them, without keeping its
    // characters (the additional text is no key).
    bool trim(std::string_view bytes, std::string_view *trimmed) const;

    // The characters of a field, trimmed of blanks, and its trimmed bytes; false where a
    // character lies beyond the table or the bytes are no UTF-8.
    bool decode(std::string_view bytes, Chars *chars, std::vector<char32_t> *buffer, std::string_view *trimmed);

    // QString::simplified of text into out (blanks at the ends dropped, runs of them one ' ').
    // text must not lie in buffer.
    Chars simplified(Chars text, std::vector<char32_t> *buffer) const;

    bool sameIgnoringCase(Chars a, std::u16string_view b) const;

    // As withoutArticle().
    Chars withoutArticle(Chars text) const;

    // As keysOf(), into keys of direction d.
    void keys(Chars field, LineKeys *out, int d);

    const CharInfo *m_table;
    const std::uint8_t *m_kind;
    char m_ascii[0x80] = {};
    std::vector<char32_t> m_chars[2], m_notes, m_plain;
    std::vector<std::uint32_t> m_offsets;
};

// A text of a word pair as the index keeps it (textOf).
QString fromUtf8(std::string_view text);

} // namespace talvek::dictionary::detail
