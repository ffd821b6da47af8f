#include "dictionary/Dictionary.h"
#include "files/TextFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstring>
#include <queue>
#include <string_view>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <zlib.h>

namespace talvek::dictionary {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'D', 'I', 'C', 'T', 'I', 'X'};
constexpr std::uint32_t kVersion = 4;
// Records per block: a lookup reads one block (a kB or two) after searching the fence.
constexpr std::uint32_t kBlock = 64;
// Bytes of keys held in memory per direction while an index is made; beyond that the
// sorted keys go to a run file on disk and are merged at the end.
constexpr qsizetype kRunBytes = 8 << 20;

// One direction: blocks of records ([u16 key length][key][u32 order][u32 entry offset],
// sorted by key, then order, then list order), and a fence entry and the first key of
// every block. The order of a record says how the key stands in its field: the field
// itself (kWhole), the field's first word of a list (kStarts) or a later one (kInside), in
// the top bits; the field's length in the others, so that among equals the shorter field
// comes first.
constexpr std::uint32_t kWhole = 0, kStarts = 1, kInside = 2;
constexpr int kRankShift = 28;
constexpr std::uint32_t kLengthMask = (1u << kRankShift) - 1;
constexpr std::uint32_t orderOf(std::uint32_t rank, qsizetype length)
{
    return (rank << kRankShift) | std::uint32_t(std::min<qsizetype>(length, kLengthMask));
}
// The smallest record: a key of one byte, its order and its entry.
constexpr std::uint64_t kMinRecord = 2 + 1 + 4 + 4;
// The largest block: kBlock records of the longest key.
constexpr std::uint64_t kMaxBlockBytes = kBlock * (2 + std::uint64_t(Dictionary::kMaxKeyBytes) + 4 + 4);
// How many more of a word's own fields a lookup reads than it answers with, to find the
// one written as the query.
constexpr std::size_t kGatherWhole = 64;
struct Section {
    std::uint64_t blocksOff, blocksLen, count;
    std::uint64_t fenceOff, fenceCount; // FenceEntry[fenceCount]
    std::uint64_t fenceKeysOff, fenceKeysLen; // per block: [u16 length][key]
};

struct FenceEntry {
    std::uint64_t off; // from blocksOff
    std::uint32_t len;
    std::uint32_t crc;
};
static_assert(sizeof(FenceEntry) == 16);

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t headerCrc; // of the header with this field zero
    std::uint64_t fileSize;
    std::int64_t listSize; // -1: a standalone index, no list to compare
    std::int64_t listMtimeNs;
    std::uint64_t listInode;
    std::int64_t builtNs; // when the list was read
    char listHash[20];    // SHA-1 of the list's bytes
    std::uint32_t fenceCrc; // of both directions' fences and fence keys
    std::uint64_t entriesOff, entriesLen; // each entry: three 32-bit lengths, a CRC, the texts
    Section german, foreign;
};

// Modification times have the file system's coarse clock: an edit in the same tick as the
// read that built an index leaves size and time alike. Such an index ("racy") is checked
// against the list's content until the list is older than this.
constexpr std::int64_t kRacyNs = 2'000'000'000;

std::int64_t nowNs()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// CRC-32 as zlib's crc32, eight bytes a step from tables: faster than zlib's for the short
// texts of an entry, where zlib's set-up outweighs its speed.
struct CrcTables {
    std::uint32_t t[8][256];
    CrcTables()
    {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (int k = 1; k < 8; ++k)
            for (int i = 0; i < 256; ++i)
                t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
    }
};

std::uint32_t crcShort(const char *data, std::size_t len, std::uint32_t crc)
{
    static const CrcTables tables;
    const auto &t = tables.t;
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    crc = ~crc;
    for (; len >= 8; p += 8, len -= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        if constexpr (std::endian::native != std::endian::little)
            v = __builtin_bswap64(v);
        v ^= crc;
        crc = t[7][v & 0xFF] ^ t[6][(v >> 8) & 0xFF] ^ t[5][(v >> 16) & 0xFF] ^ t[4][(v >> 24) & 0xFF]
            ^ t[3][(v >> 32) & 0xFF] ^ t[2][(v >> 40) & 0xFF] ^ t[1][(v >> 48) & 0xFF] ^ t[0][v >> 56];
    }
    while (len-- > 0)
        crc = t[0][(crc ^ *p++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t crcOf(const char *data, std::uint64_t len, std::uint32_t crc = 0)
{
    if (len < 512)
        return crcShort(data, std::size_t(len), crc);
    if (crc == 0)
        crc = std::uint32_t(::crc32(0, nullptr, 0));
    while (len > 0) {
        const uInt n = uInt(std::min<std::uint64_t>(len, 1u << 30));
        crc = std::uint32_t(::crc32(crc, reinterpret_cast<const Bytef *>(data), n));
        data += n;
        len -= n;
    }
    return crc;
}

// A text kept as UTF-8, as it was kept: a zero-width no-break space at its start stays
// (QString::fromUtf8 takes it for a byte-order mark and drops it).
QString textOf(const char *data, qsizetype len)
{
    if (len < 3 || std::memcmp(data, "\xEF\xBB\xBF", 3) != 0)
        return QString::fromUtf8(data, len);
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(data, len));
}

std::uint32_t headerCrc(Header h)
{
    h.headerCrc = 0;
    return crcOf(reinterpret_cast<const char *>(&h), sizeof(Header));
}

QByteArray hashOfFile(const QString &path)
{
    QFile f;
    if (!files::openOrdinaryFile(f, path))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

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

} // namespace

// ---------------------------------------------------------------------------------------
// Reading an index

// An open index file, read in place with pread. Only the header and the two fences are
// held in memory. Reading with pread rather than through a mapping keeps the index out
// of the process's resident memory and cannot fault on a file that someone shortens
// under it.
struct Dictionary::OpenIndex {
    int fd = -1;
    std::uint64_t size = 0;
    Header header{};
    bool damaged = false;
    std::unique_ptr<QTemporaryFile> temporary; // an index kept in a temporary file
    struct Fence {
        std::vector<FenceEntry> blocks;
        QByteArray keyBytes;
        std::vector<std::string_view> keys;
    } fences[2];

    struct Rec {
        std::string_view key;
        std::uint32_t order;
        std::uint32_t entry;
    };
    struct Block {
        std::uint64_t index = ~std::uint64_t(0);
        std::uint64_t first = 0; // record number of the block's first record
        QByteArray bytes;
        std::vector<Rec> records;
    };

    ~OpenIndex()
    {
        if (fd >= 0)
            ::close(fd);
    }

    bool fits(std::uint64_t off, std::uint64_t len) const { return off <= size && len <= size - off; }

    bool read(std::uint64_t off, std::uint64_t len, char *out) const
    {
        if (!fits(off, len))
            return false;
        while (len > 0) {
            const ssize_t n = ::pread(fd, out, len, off_t(off));
            if (n <= 0)
                return false;
            out += n;
            off += std::uint64_t(n);
            len -= std::uint64_t(n);
        }
        return true;
    }

    const Section &section(Direction d) const { return d == Direction::German ? header.german : header.foreign; }
    const Fence &fence(Direction d) const { return fences[d == Direction::German ? 0 : 1]; }

    // Every size of a direction checked against the file before anything is read or
    // reserved for it: the records must fit their blocks (each at least kMinRecord bytes),
    // one fence entry per block, each fence key no longer than a key. So a header that
    // claims more than the file holds is refused, and an open reserves no more than a
    // real index of that file would.
    bool fitsSection(const Section &s) const
    {
        if (!fits(s.blocksOff, s.blocksLen) || s.count > s.blocksLen / kMinRecord)
            return false;
        const std::uint64_t blocks = s.count / kBlock + (s.count % kBlock != 0 ? 1 : 0);
        return s.fenceCount == blocks && s.fenceCount <= size / sizeof(FenceEntry)
            && fits(s.fenceOff, s.fenceCount * sizeof(FenceEntry)) && fits(s.fenceKeysOff, s.fenceKeysLen)
            && s.fenceKeysLen <= s.fenceCount * (2 + std::uint64_t(kMaxKeyBytes));
    }

    // Reads and checks the header and the fences; stamp (when given) must match the
    // list the index was made from.
    bool load(const Stamp *stamp)
    {
        if (size < sizeof(Header) || !read(0, sizeof(Header), reinterpret_cast<char *>(&header)))
            return false;
        if (std::memcmp(header.magic, kMagic, 8) != 0 || header.version != kVersion
            || header.headerCrc != headerCrc(header) || header.fileSize != size)
            return false;
        if (stamp
            && (header.listSize != stamp->size || header.listMtimeNs != stamp->mtimeNs
                || header.listInode != stamp->inode))
            return false;
        if (!fits(header.entriesOff, header.entriesLen) || !fitsSection(header.german) || !fitsSection(header.foreign))
            return false;
        std::uint32_t crc = 0;
        for (Direction d : {Direction::German, Direction::Foreign}) {
            const Section &s = section(d);
            Fence &f = fences[d == Direction::German ? 0 : 1];
            f.blocks.resize(s.fenceCount);
            f.keyBytes.resize(qsizetype(s.fenceKeysLen));
            if (!read(s.fenceOff, s.fenceCount * sizeof(FenceEntry), reinterpret_cast<char *>(f.blocks.data()))
                || !read(s.fenceKeysOff, s.fenceKeysLen, f.keyBytes.data()))
                return false;
            crc = crcOf(reinterpret_cast<const char *>(f.blocks.data()), s.fenceCount * sizeof(FenceEntry), crc);
            crc = crcOf(f.keyBytes.constData(), s.fenceKeysLen, crc);
            f.keys.clear();
            f.keys.reserve(s.fenceCount);
            std::uint64_t off = 0;
            for (std::uint64_t i = 0; i < s.fenceCount; ++i) {
                std::uint16_t len;
                if (s.fenceKeysLen - off < 2)
                    return false;
                std::memcpy(&len, f.keyBytes.constData() + off, 2);
                if (s.fenceKeysLen - off - 2 < len)
                    return false;
                f.keys.emplace_back(f.keyBytes.constData() + off + 2, len);
                off += 2 + len;
                const FenceEntry &b = f.blocks[i];
                if (b.off > s.blocksLen || b.len > s.blocksLen - b.off || b.len > kMaxBlockBytes)
                    return false;
            }
        }
        return crc == header.fenceCrc;
    }

    // Loads block i of direction d; false (and the index marked damaged) when it cannot
    // be read or its checksum does not match.
    bool loadBlock(Direction d, std::uint64_t i, Block *b)
    {
        const Section &s = section(d);
        const Fence &f = fence(d);
        b->records.clear();
        b->index = i;
        b->first = i * kBlock;
        if (i >= f.blocks.size())
            return false;
        const FenceEntry &e = f.blocks[i];
        b->bytes.resize(qsizetype(e.len));
        if (!read(s.blocksOff + e.off, e.len, b->bytes.data()) || crcOf(b->bytes.constData(), e.len) != e.crc) {
            damaged = true;
            return false;
        }
        const std::uint64_t count = std::min<std::uint64_t>(kBlock, s.count - b->first);
        std::uint64_t off = 0;
        for (std::uint64_t k = 0; k < count; ++k) {
            std::uint16_t len;
            std::uint32_t order, entry;
            if (e.len - off < 2) {
                damaged = true;
                return false;
            }
            std::memcpy(&len, b->bytes.constData() + off, 2);
            if (e.len - off - 2 < std::uint64_t(len) + 8) {
                damaged = true;
                return false;
            }
            std::memcpy(&order, b->bytes.constData() + off + 2 + len, 4);
            std::memcpy(&entry, b->bytes.constData() + off + 2 + len + 4, 4);
            b->records.push_back({std::string_view(b->bytes.constData() + off + 2, len), order, entry});
            off += 2 + len + 8;
        }
        return true;
    }

    bool entry(std::uint64_t off, DictionaryEntry *e)
    {
        std::uint32_t len[4];
        if (off > header.entriesLen || header.entriesLen - off < 16
            || !read(header.entriesOff + off, 16, reinterpret_cast<char *>(len))) {
            damaged = true;
            return false;
        }
        const std::uint64_t total = std::uint64_t(len[0]) + len[1] + len[2];
        if (total > header.entriesLen - off - 16) {
            damaged = true;
            return false;
        }
        QByteArray text(qsizetype(total), Qt::Uninitialized);
        if (!read(header.entriesOff + off + 16, total, text.data()) || crcOf(text.constData(), total) != len[3]) {
            damaged = true;
            return false;
        }
        const char *p = text.constData();
        e->german = textOf(p, len[0]);
        e->foreign = textOf(p + len[0], len[1]);
        e->additional = textOf(p + len[0] + len[1], len[2]);
        return true;
    }

    // Calls accept(key, scanned) for the records from the first key not less than start,
    // in order, while it returns >= 0; a record it answers with 1 is taken.
    template <class Accept, class Take>
    void walk(Direction d, std::string_view start, Accept &&accept, Take &&take)
    {
        const Fence &f = fence(d);
        if (f.blocks.empty())
            return;
        // The last block whose first key is less than start holds the first key not less
        // than it (or that key opens the next block).
        std::uint64_t lo = 0, hi = f.keys.size();
        while (lo < hi) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            if (f.keys[mid] < start)
                lo = mid + 1;
            else
                hi = mid;
        }
        Block b;
        std::uint64_t blockNo = lo == 0 ? 0 : lo - 1;
        int scanned = 0;
        bool begun = false;
        for (; blockNo < f.blocks.size(); ++blockNo) {
            if (!loadBlock(d, blockNo, &b))
                return;
            for (const Rec &r : b.records) {
                if (!begun) {
                    if (r.key < start)
                        continue;
                    begun = true;
                }
                const int verdict = accept(r.key, scanned++);
                if (verdict < 0)
                    return;
                if (verdict > 0 && !take(r.entry, r.order))
                    return;
            }
        }
    }
};

// ---------------------------------------------------------------------------------------
// Making an index with bounded memory

namespace {

// Keys of one direction of one piece of the list, as a "run": records as a block holds them
// ([u16 length][key][u32 order][u32 entry]), sorted by key bytes, then order, then entry,
// with the entries counted from the piece's first (base). A run is kept in memory, or for a
// large list in an unnamed file of its own, mapped while the runs are merged. Every kMark-th
// record's place is noted, so that the runs can be cut into parts of like key ranges that
// are merged side by side.
constexpr std::uint64_t kMark = 64;

std::uint64_t tieOf(std::uint32_t order, std::uint32_t entry) { return std::uint64_t(order) << 32 | entry; }

// Eight bytes of key from "from" on as one number, the first byte the highest, zeros
// behind the key's end: comparing these first compares the keys by their bytes.
std::uint64_t prefixOf(std::string_view key, size_t from)
{
    std::uint64_t p = 0;
    const size_t n = key.size() > from ? std::min<size_t>(key.size() - from, 8) : 0;
    for (size_t i = 0; i < n; ++i)
        p |= std::uint64_t(static_cast<unsigned char>(key[from + i])) << (56 - 8 * i);
    return p;
}

struct Run {
    std::string bytes; // the records, where kept in memory
    int fd = -1;       // otherwise the file that holds them
    void *map = nullptr;
    const char *data = nullptr;
    std::uint64_t size = 0, count = 0;
    std::uint32_t base = 0;
    std::vector<std::uint64_t> marks; // the place of records 0, kMark, 2 kMark, ...

    Run() = default;
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;
    ~Run()
    {
        if (map)
            ::munmap(map, size);
        if (fd >= 0)
            ::close(fd);
    }
    bool mapData()
    {
        if (fd < 0 || size == 0) {
            data = bytes.data();
            return true;
        }
        if (!map) {
            map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (map == MAP_FAILED) {
                map = nullptr;
                return false;
            }
        }
        data = static_cast<const char *>(map);
        return true;
    }
};

// A record of a run: its key, its order and (absolute) entry as one number, and where the
// next record begins.
struct RunRecord {
    std::string_view key;
    std::uint64_t tie;
    std::uint64_t next;
};

RunRecord recordAt(const Run &run, std::uint64_t off)
{
    std::uint16_t len;
    std::memcpy(&len, run.data + off, 2);
    std::uint32_t order, entry;
    std::memcpy(&order, run.data + off + 2 + len, 4);
    std::memcpy(&entry, run.data + off + 2 + len + 4, 4);
    return {std::string_view(run.data + off + 2, len), tieOf(order, entry + run.base), off + 2 + len + 8};
}

bool recordBefore(const RunRecord &a, const RunRecord &b)
{
    const int c = a.key.compare(b.key);
    return c != 0 ? c < 0 : a.tie < b.tie;
}

// The keys of one direction of a piece, gathered and then written as a run. Keys are sorted
// by their first sixteen bytes as two numbers first, and only where those are equal by
// their bytes.
class PieceKeys
{
public:
    void add(std::string_view key, std::uint32_t order, std::uint32_t entry)
    {
        m_items.push_back({prefixOf(key, 0), prefixOf(key, 8), tieOf(order, entry), std::uint32_t(m_arena.size()),
                           std::uint32_t(key.size())});
        m_arena.append(key);
    }

    // Sorts the keys into run: in memory, or where folder is given in an unnamed file there.
    bool finish(Run *run, const QString &folder)
    {
        sortItems();
        run->count = m_items.size();
        run->marks.reserve((m_items.size() + kMark - 1) / kMark);
        std::string &out = run->bytes;
        std::uint64_t written = 0;
        if (!folder.isEmpty()) {
            QByteArray name = QFile::encodeName(folder + QStringLiteral("/.keys-XXXXXX"));
            run->fd = ::mkostemp(name.data(), O_CLOEXEC);
            if (run->fd < 0)
                return false;
            ::unlink(name.constData());
            out.reserve((1 << 20) + 2 + Dictionary::kMaxKeyBytes + 8);
        } else {
            out.reserve(m_arena.size() + m_items.size() * 10);
        }
        auto flush = [&] {
            if (run->fd < 0)
                return true;
            const char *p = out.data();
            size_t left = out.size();
            while (left > 0) {
                const ssize_t n = ::write(run->fd, p, left);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    return false;
                p += n;
                left -= size_t(n);
            }
            written += out.size();
            out.clear();
            return true;
        };
        for (std::uint64_t i = 0; i < m_items.size(); ++i) {
            const Item &it = m_items[i];
            if (i % kMark == 0)
                run->marks.push_back(written + out.size());
            const std::uint16_t len = std::uint16_t(it.len);
            const std::uint32_t order = std::uint32_t(it.tie >> 32), entry = std::uint32_t(it.tie);
            char head[2];
            std::memcpy(head, &len, 2);
            out.append(head, 2);
            out.append(m_arena.data() + it.off, it.len);
            char tail[8];
            std::memcpy(tail, &order, 4);
            std::memcpy(tail + 4, &entry, 4);
            out.append(tail, 8);
            if (out.size() >= (1 << 20) && !flush())
                return false;
        }
        if (!flush())
            return false;
        run->size = written + out.size();
        if (run->fd >= 0)
            std::string().swap(out);
        // The room stays for the next piece.
        m_items.clear();
        m_arena.clear();
        return true;
    }

private:
    struct Item {
        std::uint64_t prefix, prefix2; // the key's first and second eight bytes
        std::uint64_t tie;             // order, entry
        std::uint32_t off;
        std::uint32_t len;
    };
    std::string_view keyOf(const Item &it) const { return {m_arena.data() + it.off, it.len}; }

    void sortItems()
    {
        // Keys that agree in their first sixteen bytes differ in their bytes behind them or,
        // where those are zeros, in their length.
        std::sort(m_items.begin(), m_items.end(), [this](const Item &a, const Item &b) {
            if (a.prefix != b.prefix)
                return a.prefix < b.prefix;
            if (a.prefix2 != b.prefix2)
                return a.prefix2 < b.prefix2;
            if (a.len > 16 || b.len > 16) {
                const std::string_view ka = keyOf(a), kb = keyOf(b);
                if (ka != kb)
                    return ka < kb;
            } else if (a.len != b.len) {
                return a.len < b.len;
            }
            return a.tie < b.tie;
        });
    }

    std::string m_arena;
    std::vector<Item> m_items;
};

using Runs = std::vector<std::unique_ptr<Run>>;

// The threads an index is made with: the machine's cores, at most eight, unless set.
std::atomic<int> g_indexThreads{0};
int buildThreads()
{
    const int set = g_indexThreads.load();
    return set > 0 ? set : std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
}

// Runs job(0) .. job(n - 1) on up to threads threads, the calling one among them; returns
// when all are done.
void forEachOnThreads(size_t n, int threads, const std::function<void(size_t)> &job)
{
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < n;)
            job(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads && size_t(t) < n; ++t) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error &) {
            break; // no more threads to be had: fewer do it
        }
    }
    work();
    for (std::thread &t : helpers)
        t.join();
}

// The first record of run at or after bound: (record number, place).
std::pair<std::uint64_t, std::uint64_t> lowerBound(const Run &run, const RunRecord &bound)
{
    // The first mark not before bound; the record looked for lies behind the one before it.
    size_t lo = 0, hi = run.marks.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (recordBefore(recordAt(run, run.marks[mid]), bound))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == 0)
        return {0, 0};
    std::uint64_t index = (lo - 1) * kMark, off = run.marks[lo - 1];
    while (index < run.count) {
        const RunRecord r = recordAt(run, off);
        if (!recordBefore(r, bound))
            break;
        off = r.next;
        ++index;
    }
    return {index, off};
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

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
    ListRead next(QByteArrayView *line)
    {
        if (beyond())
            return ListRead::End;
        bool skipping = false;
        for (;;) {
            const qsizetype nl = m_buffer.indexOf('\n', m_scan);
            if (nl >= 0) {
                const qsizetype start = m_pos;
                m_pos = m_scan = nl + 1;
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
                if (start >= m_buffer.size())
                    return skipping ? ListRead::Skipped : ListRead::End;
                if (skipping || m_buffer.size() - start > Dictionary::kMaxLineBytes)
                    return ListRead::Skipped;
                *line = QByteArrayView(m_buffer.constData() + start, m_buffer.size() - start);
                return ListRead::Line;
            }
            if (m_buffer.size() - m_pos > Dictionary::kMaxLineBytes) {
                // No word pair: what was read of it is dropped, the rest read past.
                skipping = true;
                m_pos = m_scan = m_buffer.size();
            }
            if (!fill())
                return ListRead::Failed;
        }
    }
    // Bytes of the file taken as lines so far.
    qint64 consumed() const { return m_before + m_pos; }

private:
    bool fill()
    {
        // What was taken goes; the line begun moves to the front.
        if (m_pos > 0) {
            m_before += m_pos;
            m_buffer.remove(0, m_pos);
            m_scan -= m_pos;
            m_pos = 0;
        }
        // Within a range, no more than the range holds (and a line running past it is read on
        // in small pieces).
        qsizetype want = kPiece;
        if (m_to >= 0)
            want = m_next < m_to ? qsizetype(std::min<qint64>(kPiece, m_to - m_next)) : qsizetype(64 << 10);
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + want);
        qint64 n;
        do
            n = ::pread(m_fd, m_buffer.data() + old, size_t(want), off_t(m_next));
        while (n < 0 && errno == EINTR);
        if (n < 0) {
            m_buffer.resize(old);
            return false;
        }
        m_buffer.resize(old + qsizetype(n));
        m_next += n;
        if (m_hash)
            m_hash->addData(QByteArrayView(m_buffer.constData() + old, qsizetype(n)));
        if (n == 0)
            m_end = true;
        return true;
    }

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
ListRead nextPairLine(ListReader &reader, bool *first, QByteArrayView *line)
{
    for (;;) {
        const ListRead read = reader.next(line);
        if (read == ListRead::Failed || read == ListRead::End)
            return read;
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

// A word pair of the list: its fields in UTF-8, trimmed (German TAB foreign [TAB
// additional]), and the keys of the first two.
struct WordPair {
    QByteArray german, foreign, more;
    std::vector<std::pair<QByteArray, std::uint32_t>> germanKeys, foreignKeys;
};

// False for a line that holds no word pair: an empty line, a comment, a line without a
// tab, or one without a key in either field. line carries no line end.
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

struct CharInfo {
    char fold[9]; // the case fold in UTF-8, punctuation dropped, a blank as ' '
    std::uint8_t foldLen;
    char16_t simpleFold; // QChar::toCaseFolded, as a case-blind comparison folds
};

// What a character is (kSpace: QChar::isSpace, kUpper: QChar::isUpper), apart from the
// rest so that the loops over a field's characters touch a small table.
constexpr std::uint8_t kSpace = 1, kUpper = 2;

struct CharTable {
    std::vector<CharInfo> info;
    std::vector<std::uint8_t> kind;
};

// Never destroyed, deliberately: a build on its worker may still read it while the
// program ends (a build the end stopped but could not wait for, DictionaryBuilds).
const CharTable &charTable()
{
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
            for (QChar f : QString(q).toCaseFolded()) {
                if (f.isPunct())
                    continue;
                fold += f.isSpace() ? QByteArray(" ") : QString(f).toUtf8();
            }
            Q_ASSERT(fold.size() <= qsizetype(sizeof info.fold));
            info.foldLen = std::uint8_t(std::min<qsizetype>(fold.size(), sizeof info.fold));
            std::memcpy(info.fold, fold.constData(), info.foldLen);
        }
        return all;
    }());
    return table;
}

using Chars = std::u32string_view;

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

class PairParser {
public:
    PairParser() : m_table(charTable().info.data()), m_kind(charTable().kind.data())
    {
        // The fold of each ASCII character but NUL as one byte: 0 where it is dropped, ' ' a
        // blank.
        for (char32_t c = 1; c < 0x80; ++c) {
            const CharInfo &info = m_table[c];
            Q_ASSERT(info.foldLen <= 1);
            m_ascii[c] = info.foldLen == 1 ? info.fold[0] : 0;
        }
    }

    // As parseWordPair: false for a line that holds no word pair.
    bool parse(QByteArrayView line, ParsedPair *out)
    {
        if (line.isEmpty() || line.startsWith('#'))
            return false;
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
                out->keys.keys[d].push_back({std::uint32_t(out->keys.size), std::uint32_t(k.size()), order});
                out->keys.append(k.constData(), size_t(k.size()));
            }
        out->german = std::string_view(out->slow.german.constData(), size_t(out->slow.german.size()));
        out->foreign = std::string_view(out->slow.foreign.constData(), size_t(out->slow.foreign.size()));
        out->more = std::string_view(out->slow.more.constData(), size_t(out->slow.more.size()));
        return true;
    }

private:
    // The next character of bytes at i (i moves past it); false where it lies beyond the
    // table or the bytes are no UTF-8.
    static bool next(const unsigned char *p, size_t n, size_t &i, char32_t &c)
    {
        const unsigned char b = p[i];
        if (b < 0x80) {
            c = b;
            i += 1;
        } else if (b >= 0xC2 && b < 0xE0) {
            if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80)
                return false;
            c = char32_t(b & 0x1F) << 6 | (p[i + 1] & 0x3F);
            i += 2;
        } else if ((b & 0xF0) == 0xE0) {
            if (i + 2 >= n || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80)
                return false;
            c = char32_t(b & 0x0F) << 12 | char32_t(p[i + 1] & 0x3F) << 6 | (p[i + 2] & 0x3F);
            if (c < 0x800)
                return false;
            i += 3;
        } else {
            return false;
        }
        return c < kTableEnd;
    }

    // A field's bytes trimmed of blanks, as decode() trims them, without keeping its
    // characters (the additional text is no key).
    bool trim(std::string_view bytes, std::string_view *trimmed) const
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

    // The characters of a field, trimmed of blanks, and its trimmed bytes; false where a
    // character lies beyond the table or the bytes are no UTF-8.
    bool decode(std::string_view bytes, Chars *chars, std::vector<char32_t> *buffer, std::string_view *trimmed)
    {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
        const size_t n = bytes.size();
        if (buffer->size() < n)
            buffer->resize(n);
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

    // QString::simplified of text into out (blanks at the ends dropped, runs of them one ' ').
    // text must not lie in buffer.
    Chars simplified(Chars text, std::vector<char32_t> *buffer) const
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

    bool sameIgnoringCase(Chars a, std::u16string_view b) const
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (b[i] >= kTableEnd || m_table[a[i]].simpleFold != m_table[b[i]].simpleFold)
                return false;
        return true;
    }

    // As withoutArticle().
    Chars withoutArticle(Chars text) const
    {
        static constexpr std::u16string_view articles[] = {u"to",  u"the", u"a",  u"an", u"le",  u"la", u"les",
                                                           u"un",  u"une", u"il", u"lo", u"gli", u"el", u"los",
                                                           u"las", u"una", u"ο",  u"η",  u"το",  u"οι", u"τα"};
        static constexpr std::u16string_view germanArticles[] = {
            u"der", u"die", u"das", u"den", u"dem", u"des", u"ein", u"eine", u"einen", u"einem", u"einer", u"eines"};
        const size_t blank = text.find(U' ');
        if (blank == Chars::npos) {
            const bool elided = text.size() > 2 && (text[0] == U'l' || text[0] == U'L')
                && (text[1] == U'\'' || text[1] == char32_t(0x2019));
            return elided ? text.substr(2) : text;
        }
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

    // As keysOf(), into keys of direction d.
    void keys(Chars field, LineKeys *out, int d)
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
            list = plain.find_first_of(U",;|/") != Chars::npos;
        }
        const Chars own = withoutArticle(plain);
        const std::size_t length = own.size();
        std::vector<LineKeys::Key> &keys = out->keys[d];
        const size_t firstKey = keys.size();
        Chars last;
        auto add = [&](Chars text, std::uint32_t rank) {
            if (text == last)
                return;
            last = text;
            const size_t start = out->size;
            // At most sizeof(CharInfo::fold) bytes and a blank for each character.
            char *const base = out->room(text.size() * (sizeof(CharInfo::fold) + 1)) + start;
            char *to = base;
            bool blank = false;
            for (char32_t c : text) {
                if (c - 1 < 0x7F) { // ASCII but NUL, which is kept
                    const char b = m_ascii[c];
                    if (b == ' ') {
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
            bool known = len == 0 || len > size_t(Dictionary::kMaxKeyBytes);
            for (size_t k = firstKey; !known && k < keys.size(); ++k)
                known = out->key(keys[k]) == key;
            if (known)
                return;
            out->size = start + len;
            keys.push_back({std::uint32_t(start), std::uint32_t(len), orderOf(rank, qsizetype(length))});
        };
        add(field, plain.empty() ? kInside : kWhole);
        add(plain, kWhole);
        add(own, kWhole);
        if (!list)
            return;
        std::uint32_t rank = kStarts;
        size_t from = 0;
        for (size_t i = 0; i <= plain.size(); ++i) {
            if (i < plain.size()) {
                const char32_t c = plain[i];
                if (c != U',' && c != U';' && c != U'|' && c != U'/')
                    continue;
            } else if (from == 0) {
                break; // no list
            }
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

    const CharInfo *m_table;
    const std::uint8_t *m_kind;
    char m_ascii[0x80] = {};
    std::vector<char32_t> m_chars[2], m_notes, m_plain;
    std::vector<std::uint32_t> m_offsets;
};

QString fromUtf8(std::string_view text) { return textOf(text.data(), qsizetype(text.size())); }

// The index file as it is written: every write moves the place on; the bytes are
// gathered and go out in large pieces. After a failed write nothing more is written (but
// still counted), and ok() stays false.
class IndexWriter
{
public:
    static constexpr size_t kPiece = 1 << 20;

    explicit IndexWriter(QFileDevice &out) : m_out(out) {}

    void write(const char *data, qsizetype len)
    {
        m_buffer.append(data, size_t(len));
        m_pos += std::uint64_t(len);
        if (m_buffer.size() >= kPiece)
            flush();
    }
    // What was gathered goes out.
    bool flush()
    {
        if (m_ok && !m_buffer.empty()
            && m_out.write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
            m_ok = false;
        m_buffer.clear();
        return m_ok;
    }
    std::uint64_t pos() const { return m_pos; }
    bool ok() const { return m_ok; }

    // One direction: the records of every run merged in key order, in blocks of kBlock,
    // then the fence (each block's place, size and CRC) and the first key of every block.
    // fenceCrc goes on over the fence and its keys. The runs are cut into parts of like key
    // ranges; each part is merged and written into its place on threads side by side.
    bool writeSection(Runs &runs, Section &s, std::uint32_t &fenceCrc, int threads)
    {
        std::uint64_t count = 0, bytes = 0;
        for (const auto &run : runs) {
            if (!run->mapData())
                return false;
            count += run->count;
            bytes += run->size;
        }
        if (!flush() || !m_out.flush())
            return false;
        s.blocksOff = m_pos;
        s.blocksLen = bytes;
        s.count = count;

        // The parts: cut where the marks of all runs, sorted, cut them into like shares.
        // Parts of at most about a MB, one per thread where there is enough for each (a
        // thread costs more than merging a small list): at most a few MB are held at a time.
        const size_t parts = count == 0
            ? 0
            : size_t(std::clamp<std::uint64_t>(std::max(bytes >> 20, std::min<std::uint64_t>(bytes >> 17, threads)), 1,
                                               4096));
        std::vector<RunRecord> marks;
        for (const auto &run : runs)
            for (std::uint64_t off : run->marks)
                marks.push_back(recordAt(*run, off));
        std::sort(marks.begin(), marks.end(), recordBefore);
        // cuts[p][r]: where part p begins in run r (record number, place).
        std::vector<std::vector<std::pair<std::uint64_t, std::uint64_t>>> cuts(parts + 1);
        for (size_t p = 0; p <= parts; ++p) {
            cuts[p].resize(runs.size());
            for (size_t r = 0; r < runs.size(); ++r)
                cuts[p][r] = p == 0 ? std::pair<std::uint64_t, std::uint64_t>(0, 0)
                    : p == parts    ? std::pair(runs[r]->count, runs[r]->size)
                                    : lowerBound(*runs[r], marks[p * marks.size() / parts]);
        }
        struct Part {
            std::uint64_t first = 0, count = 0, off = 0, bytes = 0; // records and bytes before it, its own
            std::uint32_t leadCrc = 0; // of its bytes before its first block begins
            std::uint64_t leadLen = 0;
            bool ok = true;
        };
        std::vector<Part> part(parts);
        for (size_t p = 0; p < parts; ++p) {
            for (size_t r = 0; r < runs.size(); ++r) {
                part[p].count += cuts[p + 1][r].first - cuts[p][r].first;
                part[p].bytes += cuts[p + 1][r].second - cuts[p][r].second;
            }
            if (p > 0) {
                part[p].first = part[p - 1].first + part[p - 1].count;
                part[p].off = part[p - 1].off + part[p - 1].bytes;
            }
        }
        const std::uint64_t blocks = (count + kBlock - 1) / kBlock;
        std::vector<FenceEntry> fence(blocks);
        std::vector<std::string> firstKeys(blocks);
        const int fd = m_out.handle();
        forEachOnThreads(parts, threads, [&](size_t p) {
            Part &me = part[p];
            // The runs' next records in a heap, the first in front: the record taken from the
            // front is replaced by its run's next, which then sinks to its place.
            struct Head {
                std::uint64_t prefix, prefix2;
                RunRecord rec;
                std::uint64_t end;
                size_t run;
            };
            auto before = [](const Head &x, const Head &y) {
                if (x.prefix != y.prefix)
                    return x.prefix < y.prefix;
                if (x.prefix2 != y.prefix2)
                    return x.prefix2 < y.prefix2;
                if (x.rec.key.size() <= 16 && y.rec.key.size() <= 16) {
                    if (x.rec.key.size() != y.rec.key.size())
                        return x.rec.key.size() < y.rec.key.size();
                    return x.rec.tie < y.rec.tie;
                }
                return recordBefore(x.rec, y.rec);
            };
            auto headOf = [](const RunRecord &rec, std::uint64_t end, size_t run) {
                return Head{prefixOf(rec.key, 0), prefixOf(rec.key, 8), rec, end, run};
            };
            std::vector<Head> heap;
            for (size_t r = 0; r < runs.size(); ++r) {
                const std::uint64_t from = cuts[p][r].second, to = cuts[p + 1][r].second;
                if (from < to)
                    heap.push_back(headOf(recordAt(*runs[r], from), to, r));
            }
            auto sink = [&heap, &before](size_t i) {
                const size_t n = heap.size();
                Head moving = heap[i];
                for (;;) {
                    size_t child = 2 * i + 1;
                    if (child >= n)
                        break;
                    if (child + 1 < n && before(heap[child + 1], heap[child]))
                        ++child;
                    if (!before(heap[child], moving))
                        break;
                    heap[i] = heap[child];
                    i = child;
                }
                heap[i] = moving;
            };
            for (size_t i = heap.size() / 2; i-- > 0;)
                sink(i);
            // The part's records take exactly the bytes of its slices.
            std::string out(me.bytes, '\0');
            char *to = out.data();
            std::vector<std::uint64_t> starts; // where its blocks begin in out
            std::uint64_t g = me.first;
            while (!heap.empty()) {
                Head &h = heap.front();
                if (g % kBlock == 0) {
                    starts.push_back(std::uint64_t(to - out.data()));
                    firstKeys[g / kBlock].assign(h.rec.key);
                }
                const std::uint16_t len = std::uint16_t(h.rec.key.size());
                const std::uint32_t order = std::uint32_t(h.rec.tie >> 32), entry = std::uint32_t(h.rec.tie);
                std::memcpy(to, &len, 2);
                std::memcpy(to + 2, h.rec.key.data(), len);
                std::memcpy(to + 2 + len, &order, 4);
                std::memcpy(to + 2 + len + 4, &entry, 4);
                to += 2 + len + 8;
                ++g;
                if (h.rec.next < h.end) {
                    h = headOf(recordAt(*runs[h.run], h.rec.next), h.end, h.run);
                } else {
                    h = heap.back();
                    heap.pop_back();
                }
                if (!heap.empty())
                    sink(0);
            }
            // Each block begun here up to the next one or the part's end; what comes before
            // the first belongs to a block begun in an earlier part.
            me.leadLen = starts.empty() ? out.size() : starts.front();
            me.leadCrc = crcOf(out.data(), me.leadLen);
            const std::uint64_t firstBlock = (me.first + kBlock - 1) / kBlock;
            for (size_t i = 0; i < starts.size(); ++i) {
                const std::uint64_t end = i + 1 < starts.size() ? starts[i + 1] : out.size();
                fence[firstBlock + i] = {me.off + starts[i], std::uint32_t(end - starts[i]),
                                         crcOf(out.data() + starts[i], end - starts[i])};
            }
            const char *data = out.data();
            std::uint64_t left = out.size(), at = s.blocksOff + me.off;
            while (left > 0) {
                const ssize_t n = ::pwrite(fd, data, left, off_t(at));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0) {
                    me.ok = false;
                    break;
                }
                data += n;
                at += std::uint64_t(n);
                left -= std::uint64_t(n);
            }
        });
        // A block that runs on into later parts: its CRC goes on over their leading bytes.
        std::uint64_t open = blocks;
        for (size_t p = 0; p < parts; ++p) {
            if (!part[p].ok)
                return false;
            if (open < blocks && part[p].leadLen > 0) {
                fence[open].crc = std::uint32_t(::crc32_combine(fence[open].crc, part[p].leadCrc, z_off_t(part[p].leadLen)));
                fence[open].len += std::uint32_t(part[p].leadLen);
            }
            const std::uint64_t end = part[p].first + part[p].count;
            if (end > part[p].first && (end - 1) / kBlock >= (part[p].first + kBlock - 1) / kBlock)
                open = (end - 1) / kBlock; // the last block begun in this part
        }
        m_pos += bytes;
        if (!m_out.seek(qint64(m_pos)))
            m_ok = false;

        std::string fenceKeys;
        for (const std::string &key : firstKeys) {
            const std::uint16_t len = std::uint16_t(key.size());
            char head[2];
            std::memcpy(head, &len, 2);
            fenceKeys.append(head, 2);
            fenceKeys.append(key);
        }
        s.fenceOff = m_pos;
        s.fenceCount = fence.size();
        write(reinterpret_cast<const char *>(fence.data()), qsizetype(fence.size() * sizeof(FenceEntry)));
        s.fenceKeysOff = m_pos;
        s.fenceKeysLen = std::uint64_t(fenceKeys.size());
        write(fenceKeys.data(), qsizetype(fenceKeys.size()));
        fenceCrc = crcOf(reinterpret_cast<const char *>(fence.data()), fence.size() * sizeof(FenceEntry), fenceCrc);
        fenceCrc = crcOf(fenceKeys.data(), std::uint64_t(fenceKeys.size()), fenceCrc);
        return m_ok;
    }

private:
    QFileDevice &m_out;
    std::string m_buffer;
    std::uint64_t m_pos = 0;
    bool m_ok = true;
};

} // namespace

// A list read for one lookup, for want of its index: the records of one direction whose
// keys a filter lets through, in the index's order, and their entries.
struct ListScan {
    struct Rec {
        QByteArray key;
        std::uint32_t order;
        std::uint32_t entry;
    };
    std::vector<DictionaryEntry> entries;
    std::vector<Rec> records;

    template <class Filter>
    bool read(const QString &path, Direction direction, Filter &&filter)
    {
        QFile list;
        if (!files::openOrdinaryFile(list, path) || list.size() > Dictionary::kMaxListBytes)
            return false;
        ListReader reader(list.handle(), 0, -1, nullptr);
        PairParser parser;
        ParsedPair pair;
        bool first = true;
        for (;;) {
            QByteArrayView line;
            const ListRead read = nextPairLine(reader, &first, &line);
            if (read == ListRead::Failed)
                return false;
            if (read == ListRead::End)
                break;
            if (!parser.parse(line, &pair))
                continue;
            bool taken = false;
            for (const LineKeys::Key &k : pair.keys.keys[direction == Direction::German ? 0 : 1])
                if (const std::string_view key = pair.keys.key(k); filter(key)) {
                    records.push_back(
                        {QByteArray(key.data(), qsizetype(key.size())), k.order, std::uint32_t(entries.size())});
                    taken = true;
                }
            if (taken)
                entries.push_back({fromUtf8(pair.german), fromUtf8(pair.foreign), fromUtf8(pair.more)});
        }
        std::sort(records.begin(), records.end(), [](const Rec &a, const Rec &b) {
            if (a.key != b.key)
                return a.key < b.key;
            return a.order != b.order ? a.order < b.order : a.entry < b.entry;
        });
        return true;
    }

    template <class Accept, class Take>
    void walk(std::string_view start, Accept &&accept, Take &&take)
    {
        int scanned = 0;
        for (const Rec &r : records) {
            const std::string_view k(r.key.constData(), size_t(r.key.size()));
            if (k < start)
                continue;
            const int verdict = accept(k, scanned++);
            if (verdict < 0)
                return;
            if (verdict > 0 && !take(r.entry, r.order))
                return;
        }
    }
};

namespace {

// A piece of a list, cut at line starts: from "from" to "to" (-1: to the list's end).
struct ListPiece {
    qint64 from, to;
};

// What the lines of a piece make: their entries, each as the index holds it and counted
// from the piece's first, and per direction the run of their keys.
struct PieceResult {
    std::string entries;
    std::unique_ptr<Run> runs[2];
    bool ok = true;
    bool done = false;
};

// The start of the first line that begins at or after at (at > 0), or -1 where none does.
qint64 lineStartFrom(int fd, qint64 at)
{
    std::vector<char> buffer(64 << 10);
    for (qint64 pos = at - 1;;) {
        qint64 n;
        do
            n = ::pread(fd, buffer.data(), buffer.size(), off_t(pos));
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return -1;
        if (const void *nl = std::memchr(buffer.data(), '\n', size_t(n)))
            return pos + (static_cast<const char *>(nl) - buffer.data()) + 1;
        pos += n;
    }
}

// Reads the word pairs of a piece into out; runs go to unnamed files in folder where it is
// given. False when the list cannot be read, a run cannot be written, or stop is set.
// What a thread reads pieces with, kept from piece to piece.
struct PieceReader {
    PairParser parser;
    ParsedPair pair;
    PieceKeys keys[2];
};

// hash (when given) gets the piece's bytes.
bool readPiece(int fd, const ListPiece &piece, qint64 pieceBytes, const QString &folder, const std::atomic_bool &stop,
               PieceReader &with, PieceResult *out, QCryptographicHash *hash = nullptr)
{
    ListReader reader(fd, piece.from, piece.to, hash);
    PairParser &parser = with.parser;
    ParsedPair &pair = with.pair;
    PieceKeys(&keys)[2] = with.keys;
    // An entry is its line's text and 16 bytes: room for most pieces at once.
    out->entries.reserve(size_t(piece.to < 0 ? pieceBytes : piece.to - piece.from) * 3 / 2 + 4096);
    bool first = piece.from == 0;
    for (std::uint32_t lines = 0;; ++lines) {
        if (lines % 1024 == 0 && stop.load(std::memory_order_relaxed))
            return false;
        QByteArrayView line;
        const ListRead read = nextPairLine(reader, &first, &line);
        if (read == ListRead::Failed)
            return false;
        if (read == ListRead::End)
            break;
        if (!parser.parse(line, &pair))
            continue;
        // Each entry: three 32-bit lengths, a CRC of the texts, the texts.
        const std::uint32_t entry = std::uint32_t(out->entries.size());
        const size_t texts = pair.german.size() + pair.foreign.size() + pair.more.size();
        std::uint32_t head[4] = {std::uint32_t(pair.german.size()), std::uint32_t(pair.foreign.size()),
                                 std::uint32_t(pair.more.size()), 0};
        out->entries.append(reinterpret_cast<const char *>(head), 16);
        out->entries.append(pair.german);
        out->entries.append(pair.foreign);
        out->entries.append(pair.more);
        head[3] = crcOf(out->entries.data() + entry + 16, texts);
        std::memcpy(out->entries.data() + entry + 12, &head[3], 4);
        for (int d = 0; d < 2; ++d)
            for (const LineKeys::Key &k : pair.keys.keys[d])
                keys[d].add(pair.keys.key(k), k.order, entry);
    }
    for (int d = 0; d < 2; ++d) {
        out->runs[d] = std::make_unique<Run>();
        if (!keys[d].finish(out->runs[d].get(), folder))
            return false;
    }
    return true;
}

} // namespace

void Dictionary::setIndexThreads(int threads) { g_indexThreads.store(std::max(threads, 0)); }

bool Dictionary::buildIndexFile(const QString &listPath, const QString &indexPath, bool standalone, QString *error,
                                const std::function<bool(int)> &progress)
{
    const QString cannotRead = QStringLiteral("Die Wortliste %1 kann nicht gelesen werden.").arg(listPath);
    const QString cannotWrite = QStringLiteral("Der Index %1 kann nicht geschrieben werden.").arg(indexPath);
    Stamp stamp;
    if (!statList(listPath, &stamp)) {
        setError(error, cannotRead);
        return false;
    }
    QFile list;
    if (!files::openOrdinaryFile(list, listPath) || list.size() > kMaxListBytes) {
        setError(error, cannotRead);
        return false;
    }
    const QString folder = QFileInfo(indexPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        setError(error, cannotWrite);
        return false;
    }
    // What a build of this index that was cut off (the program killed) left beside it goes
    // first; a build that still runs (another program's) holds its file and keeps it.
    files::removeCutTemporaries(folder, QFileInfo(indexPath).fileName());
    // A symbolic link under the index's name is replaced by the index, never written through.
    // An index is made again from its list whenever it is missing or fails its checksums,
    // so it is left to the system to write back: no wait for the disk.
    files::ReplacingFile out(indexPath, files::Durability::Volatile);
    if (!out.open()) {
        setError(error, cannotWrite);
        return false;
    }
    IndexWriter writer(out);
    Header h{};
    writer.write(reinterpret_cast<const char *>(&h), sizeof(Header));
    const std::int64_t built = nowNs();
    h.entriesOff = writer.pos();

    // The list is cut into pieces of whole lines, read on threads side by side; their entries
    // are written in the list's order, and the runs of their keys merged at the end, so the
    // index is the same byte for byte however many threads read it. At most a few pieces per
    // thread are held at a time; for a large list the runs wait in files.
    const int fd = list.handle();
    const qint64 size = list.size();
    const int threads = buildThreads();
    const qint64 pieceBytes = std::clamp<qint64>(size / (qint64(threads) * 4), 64 << 10, 512 << 10);
    std::vector<ListPiece> pieces;
    for (qint64 from = 0;;) {
        const qint64 at = from + pieceBytes;
        const qint64 next = at < size ? lineStartFrom(fd, at) : -1;
        if (next < 0 || next >= size) {
            pieces.push_back({from, -1});
            break;
        }
        pieces.push_back({from, next});
        from = next;
    }
    const QString runFolder = size > kRunBytes ? folder : QString();
    std::vector<PieceResult> results(pieces.size());
    std::mutex mutex;
    std::condition_variable changed;
    size_t taken = 0, written = 0;
    std::atomic_bool stop{false};
    const size_t ahead = size_t(threads) + 2; // pieces read ahead of the writing
    auto readPieces = [&] {
        PieceReader with;
        for (;;) {
            size_t i;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stop.load() || taken >= pieces.size() || taken < written + ahead; });
                if (stop.load() || taken >= pieces.size())
                    return;
                i = taken++;
            }
            PieceResult result;
            result.ok = readPiece(fd, pieces[i], pieceBytes, runFolder, stop, with, &result);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                result.done = true;
                results[i] = std::move(result);
            }
            changed.notify_all();
        }
    };
    // The readers end before this function does, however it returns.
    struct Readers {
        std::vector<std::thread> threads;
        std::mutex &mutex;
        std::condition_variable &changed;
        std::atomic_bool &stop;
        ~Readers()
        {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                stop.store(true);
            }
            changed.notify_all();
            for (std::thread &t : threads)
                t.join();
        }
    } readers{{}, mutex, changed, stop};
    size_t readerCount = std::min(size_t(threads), pieces.size());
    if (readerCount > 1) {
        for (size_t t = 0; t < readerCount; ++t) {
            try {
                readers.threads.emplace_back(readPieces);
            } catch (const std::system_error &) {
                break; // no more threads to be had: fewer read
            }
        }
        if (readers.threads.empty())
            readerCount = 1; // none at all: this thread reads
    }

    // The list's content is compared only while its modification time is too close to the
    // build to tell edits apart (see lookup()); otherwise its bytes need no hash.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const bool racy = !standalone && stamp.mtimeNs + kRacyNs >= built;
    if (racy && readerCount > 1) {
        // Read once more, meanwhile, on this thread (on one thread the pieces are hashed as
        // they are read, one after the other).
        std::vector<char> buffer(1 << 20);
        for (qint64 at = 0;;) {
            const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                setError(error, cannotRead);
                return false;
            }
            if (n == 0)
                break;
            hash.addData(QByteArrayView(buffer.data(), qsizetype(n)));
            at += n;
        }
    }

    Runs runs[2];
    std::uint64_t entries = 0;
    int lastPercent = -1;
    const qint64 total = std::max<qint64>(1, size);
    std::unique_ptr<PieceReader> own; // where this thread reads the pieces itself
    if (readerCount <= 1)
        own = std::make_unique<PieceReader>();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (own) {
            results[i].ok = readPiece(fd, pieces[i], pieceBytes, runFolder, stop, *own, &results[i], racy ? &hash : nullptr);
        } else {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return results[i].done; });
        }
        PieceResult &piece = results[i];
        if (!piece.ok) {
            setError(error, cannotRead);
            return false;
        }
        // A list within kMaxListBytes makes far less than 4 GB of entries.
        if (entries + piece.entries.size() > 0xFFFFFFFFu) {
            setError(error, cannotRead);
            return false;
        }
        writer.write(piece.entries.data(), qsizetype(piece.entries.size()));
        for (int d = 0; d < 2; ++d) {
            piece.runs[d]->base = std::uint32_t(entries);
            runs[d].push_back(std::move(piece.runs[d]));
        }
        entries += piece.entries.size();
        std::string().swap(piece.entries);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            written = i + 1;
        }
        changed.notify_all();
        if (progress) {
            const qint64 done = pieces[i].to < 0 ? size : pieces[i].to;
            const int percent = int(done * 80 / total);
            if (percent != lastPercent && !progress(lastPercent = percent))
                return false;
        }
    }
    list.close();
    h.entriesLen = entries;

    std::uint32_t fenceCrc = 0;
    const bool germanWritten = writer.writeSection(runs[0], h.german, fenceCrc, threads);
    runs[0].clear();
    if (!germanWritten || (progress && !progress(90)) || !writer.writeSection(runs[1], h.foreign, fenceCrc, threads)) {
        setError(error, cannotWrite);
        return false;
    }

    std::memcpy(h.magic, kMagic, 8);
    h.version = kVersion;
    h.fileSize = writer.pos();
    h.listSize = standalone ? -1 : stamp.size;
    h.listMtimeNs = standalone ? 0 : stamp.mtimeNs;
    h.listInode = standalone ? 0 : stamp.inode;
    h.builtNs = built;
    if (racy) {
        const QByteArray digest = hash.result();
        std::memcpy(h.listHash, digest.constData(), qMin<qsizetype>(digest.size(), 20));
    }
    h.fenceCrc = fenceCrc;
    h.headerCrc = headerCrc(h);
    if (!writer.flush() || !out.seek(0)
        || out.write(reinterpret_cast<const char *>(&h), sizeof(Header)) != sizeof(Header) || !out.commit()) {
        setError(error, cannotWrite);
        return false;
    }
    if (progress)
        progress(100);
    return true;
}

// ---------------------------------------------------------------------------------------
// The dictionary

namespace {

std::unique_ptr<Dictionary::OpenIndex> openIndexFile(const QString &path, const Dictionary::Stamp *stamp)
{
    // Opened without waiting: a pipe under the index's name is refused below, not waited on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    auto index = std::make_unique<Dictionary::OpenIndex>();
    index->fd = fd;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    index->size = std::uint64_t(st.st_size);
    if (!index->load(stamp))
        return nullptr;
    return index;
}

QString cacheIndexPath(const QString &listPath)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QByteArray hash = QCryptographicHash::hash(QFileInfo(listPath).absoluteFilePath().toUtf8(),
                                                     QCryptographicHash::Sha1).toHex();
    return cache + QStringLiteral("/talvek/") + QString::fromLatin1(hash) + QStringLiteral(".idx");
}

// Whether the list's first line says it holds only the user's own additions.
bool holdsAdditions(const QString &path)
{
    QFile f;
    if (!files::openOrdinaryFile(f, path))
        return false;
    QByteArray line = f.readLine(256);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return line.startsWith(Dictionary::kAdditionsMarker);
}

} // namespace

Dictionary::Dictionary(const QString &listPath, const QStringList &sharedIndexes)
    : m_listPath(listPath), m_sharedIndexes(sharedIndexes)
{
}

Dictionary::~Dictionary() = default;

bool Dictionary::isOpen() const { return m_index != nullptr || m_shared != nullptr || m_readList; }

bool Dictionary::listStandsAlone() const
{
    Stamp stamp;
    return statList(m_listPath, &stamp) && (m_sharedIndexes.isEmpty() || !holdsAdditions(m_listPath));
}

bool Dictionary::hasShared() const { return m_shared != nullptr; }

QString Dictionary::indexPathFor(const QString &listPath)
{
    const QFileInfo info(listPath);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".idx"));
}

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

QString Dictionary::cleanQuery(const QString &query)
{
    QString out;
    out.reserve(query.size());
    for (QChar c : query)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out.append(c);
    return out.trimmed();
}

bool Dictionary::lineReadAlike(QByteArrayView line, QString *difference)
{
    PairParser parser;
    ParsedPair fast;
    WordPair slow;
    const bool fastPair = parser.parse(line, &fast);
    const bool slowPair = parseWordPair(line, &slow);
    auto bytes = [](std::string_view t) { return QByteArrayView(t.data(), qsizetype(t.size())); };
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

bool Dictionary::indexIsSound(const QString &path) { return openIndexFile(path, nullptr) != nullptr; }

bool Dictionary::statList(const QString &path, Stamp *stamp)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp->size = st.st_size;
    stamp->mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp->inode = st.st_ino;
    return true;
}

void Dictionary::closeList()
{
    m_readList = false;
    m_index.reset();
    m_indexPath.clear();
    m_stamp = {};
    m_trusted = false;
}

bool Dictionary::openListIndex(const QString &path, const Stamp &stamp)
{
    auto index = openIndexFile(path, &stamp);
    if (!index)
        return false;
    m_index = std::move(index);
    m_indexPath = path;
    m_stamp = stamp;
    m_trusted = false;
    return true;
}

bool Dictionary::openShared()
{
    if (m_shared)
        return true;
    for (const QString &path : m_sharedIndexes)
        if (auto index = openIndexFile(path, nullptr); index && index->header.listSize < 0) {
            m_shared = std::move(index);
            m_sharedPath = path;
            return true;
        }
    return false;
}

bool Dictionary::open()
{
    closeList();
    Stamp stamp;
    const bool haveList = statList(m_listPath, &stamp);
    m_listAlone = haveList && (m_sharedIndexes.isEmpty() || !holdsAdditions(m_listPath));
    if (!m_listAlone)
        openShared();
    else
        m_shared.reset();
    if (haveList) {
        const QString beside = indexPathFor(m_listPath);
        const QString cached = cacheIndexPath(m_listPath);
        if (!openListIndex(beside, stamp) && (cached.isEmpty() || !openListIndex(cached, stamp)))
            indexList(stamp);
    }
    return isOpen();
}

void Dictionary::indexList(const Stamp &stamp)
{
    if (!m_indexLater) {
        buildListIndex(stamp);
        return;
    }
    m_readList = true;
    m_stamp = stamp;
    m_indexLater(m_listPath);
}

bool Dictionary::buildListIndex(const Stamp &stamp)
{
    for (const QString &path : {indexPathFor(m_listPath), cacheIndexPath(m_listPath)})
        if (!path.isEmpty() && buildIndexFile(m_listPath, path, false, nullptr) && openListIndex(path, stamp))
            return true;
    // No folder takes the index: a temporary file holds it for this open.
    auto temporary = std::make_unique<QTemporaryFile>();
    if (!temporary->open())
        return false;
    const QString path = temporary->fileName();
    if (!buildIndexFile(m_listPath, path, false, nullptr) || !openListIndex(path, stamp))
        return false;
    m_index->temporary = std::move(temporary);
    m_indexPath.clear();
    return true;
}

QList<DictionaryEntry> Dictionary::lookup(Direction direction, const QString &query, int maxHits)
{
    Stamp now;
    const bool haveList = statList(m_listPath, &now);
    if (!haveList) {
        if (m_index || m_listAlone || (!m_shared && !m_sharedIndexes.isEmpty()))
            open();
    } else if ((!m_index && !m_readList) || !(now == m_stamp) || (m_readList && m_indexLater)) {
        // A list read for want of its index: its index may be there by now.
        open();
    } else if (!m_trusted && m_index->header.listMtimeNs + kRacyNs >= m_index->header.builtNs) {
        // Racy: an edit may hide behind an unchanged stamp. Once the list is past the
        // clock's tick and its content is still the one indexed, the stamp is trusted.
        const QByteArray digest = hashOfFile(m_listPath);
        const bool same = digest.size() == 20 && std::memcmp(digest.constData(), m_index->header.listHash, 20) == 0;
        if (!same) {
            closeList();
            indexList(now);
        } else if (nowNs() > now.mtimeNs + kRacyNs) {
            m_trusted = true;
        }
    }
    if (!m_listAlone && !m_shared)
        openShared();

    QList<DictionaryEntry> hits;
    if (maxHits <= 0)
        return hits;
    const QString q = cleanQuery(query);
    const int star = q.indexOf(QLatin1Char('*'));
    QByteArray key, prefix, pattern;
    if (star < 0) {
        key = foldKey(q);
        if (key.isEmpty() || key.size() > kMaxKeyBytes)
            return hits;
    } else {
        prefix = foldKey(q.left(star));
        pattern = foldPattern(q);
        while (pattern.contains("**"))
            pattern.replace("**", "*");
        if (prefix.isEmpty() || pattern.size() > kMaxPatternBytes || !pattern.startsWith(prefix))
            return hits;
    }

    // The query's own word, as a field's own word is compared with it: an entry whose word is
    // written just as the query ("gehen", not "Gehen") comes first among the fields that
    // are the word.
    const QString asWritten = q.simplified();
    auto writtenAsQuery = [&](const DictionaryEntry &e) {
        const QString head = headwordOf(direction == Direction::German ? e.german : e.foreign);
        return head == asWritten || withoutArticle(head) == asWritten;
    };
    // An answer that is a phrase rather than a word ("eau plate" for "Wasser", where "eau"
    // is there too) comes after the one-word answers of the word's own fields.
    auto phrase = [&](const DictionaryEntry &e) {
        return withoutArticle(headwordOf(direction == Direction::German ? e.foreign : e.german))
            .contains(QLatin1Char(' '));
    };
    struct Found {
        DictionaryEntry entry;
        std::uint32_t rank;
        std::uint32_t length;
        bool written;
        bool phrase;
    };
    // One source: its walk over the records from a key on (as OpenIndex::walk), its
    // entries, and whether it was found damaged.
    auto search = [&](auto &&walk, auto &&readEntry, const bool &damaged) {
        std::vector<Found> found;
        QSet<std::uint32_t> seen;
        const std::size_t room = std::size_t(maxHits - hits.size());
        auto take = [&](std::uint32_t entry, std::uint32_t order) {
            const std::uint32_t rank = order >> kRankShift;
            // Enough: the fields that are the word are gathered a little beyond the hits
            // asked for, so that the one written as the query can be put first.
            if (found.size() >= room && (star >= 0 || rank != kWhole || found.size() >= room + kGatherWhole))
                return false;
            if (seen.contains(entry))
                return true;
            DictionaryEntry e;
            if (!readEntry(entry, &e))
                return false;
            seen.insert(entry);
            if (hits.contains(e))
                return true;
            for (const Found &f : found)
                if (f.entry == e)
                    return true;
            const bool whole = star < 0 && rank == kWhole;
            found.push_back({e, rank, order & kLengthMask, whole && writtenAsQuery(e), whole && phrase(e)});
            return true;
        };
        if (star < 0) {
            const std::string_view k(key.constData(), size_t(key.size()));
            walk(
                k, [&](std::string_view found, int) { return found == k ? 1 : -1; }, take);
            // The word itself first, then the fields it begins, then those that only hold
            // it; among the word's own fields the one written as the query first, then the
            // shorter field, and a word for an answer before a phrase.
            std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) {
                if (a.rank != b.rank)
                    return a.rank < b.rank;
                if (a.written != b.written)
                    return a.written;
                if (a.length != b.length)
                    return a.length < b.length;
                return !a.phrase && b.phrase;
            });
        } else {
            const std::string_view pre(prefix.constData(), size_t(prefix.size()));
            const std::string_view pat(pattern.constData(), size_t(pattern.size()));
            const bool plainPrefix = pattern.size() == prefix.size() + 1; // "hall*"
            walk(
                pre,
                [&](std::string_view found, int scanned) {
                    if (scanned >= kMaxScan || found.substr(0, pre.size()) != pre)
                        return -1;
                    return plainPrefix || globMatch(found, pat) ? 1 : 0;
                },
                take);
        }
        // A damaged index gives no hits at all: none of them can be trusted.
        if (damaged)
            return;
        for (const Found &f : found) {
            if (hits.size() >= maxHits)
                break;
            hits.append(f.entry);
        }
    };
    auto searchIndex = [&](OpenIndex &index) {
        search([&](std::string_view start, auto &&accept, auto &&take) { index.walk(direction, start, accept, take); },
               [&](std::uint32_t entry, DictionaryEntry *e) { return index.entry(entry, e); }, index.damaged);
    };
    // The list read itself, for want of its index: only the records of the query's keys.
    auto searchList = [&]() {
        ListScan scan;
        const bool none = false;
        if (!scan.read(m_listPath, direction, [&](std::string_view k) {
                return star < 0 ? k == std::string_view(key.constData(), size_t(key.size()))
                                : k.starts_with(std::string_view(prefix.constData(), size_t(prefix.size())));
            }))
            return;
        search([&](std::string_view start, auto &&accept, auto &&take) { scan.walk(start, accept, take); },
               [&](std::uint32_t entry, DictionaryEntry *e) {
                   *e = scan.entries[entry];
                   return true;
               },
               none);
    };
    if (m_index) {
        searchIndex(*m_index);
        if (m_index->damaged) {
            // Made again from the list, which is the truth of it, and asked again: the
            // lookup that found the damage answers from the list all the same.
            closeList();
            indexList(now);
            if (m_index)
                searchIndex(*m_index);
        }
    }
    if (!m_index && m_readList)
        searchList();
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
