#include "dictionary/Dictionary.h"
#include "files/TextFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <queue>
#include <string_view>
#include <vector>

#include <fcntl.h>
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

std::uint32_t crcOf(const char *data, std::uint64_t len, std::uint32_t crc = 0)
{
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
        e->german = QString::fromUtf8(p, len[0]);
        e->foreign = QString::fromUtf8(p + len[0], len[1]);
        e->additional = QString::fromUtf8(p + len[0] + len[1], len[2]);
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

// Keys of one direction: sorted runs of [u16 length][key][u32 entry] on disk, and the
// run being filled in memory.
class KeyRuns
{
public:
    explicit KeyRuns(const QString &folder) : m_folder(folder) {}

    bool add(const QByteArray &key, std::uint32_t order, std::uint32_t entry)
    {
        m_items.push_back({std::uint32_t(m_arena.size()), std::uint16_t(key.size()), order, entry});
        m_arena.append(key);
        if (m_arena.size() + qsizetype(m_items.size() * sizeof(Item)) > kRunBytes)
            return spill();
        return true;
    }

    // Merges the runs; out gets each record in order.
    template <class Out>
    bool merge(Out &&out)
    {
        sortItems();
        struct Reader {
            QFile *file = nullptr;
            QByteArray buffer;
            qsizetype pos = 0;
            bool next(QByteArray *key, std::uint32_t *order, std::uint32_t *entry)
            {
                auto need = [&](qsizetype n) {
                    if (buffer.size() - pos >= n)
                        return true;
                    buffer.remove(0, pos);
                    pos = 0;
                    const QByteArray more = file->read(std::max<qsizetype>(n, 256 << 10));
                    buffer.append(more);
                    return buffer.size() >= n;
                };
                if (!need(2))
                    return false;
                std::uint16_t len;
                std::memcpy(&len, buffer.constData() + pos, 2);
                if (!need(2 + len + 8))
                    return false;
                *key = QByteArray(buffer.constData() + pos + 2, len);
                std::memcpy(order, buffer.constData() + pos + 2 + len, 4);
                std::memcpy(entry, buffer.constData() + pos + 2 + len + 4, 4);
                pos += 2 + len + 8;
                return true;
            }
        };
        std::vector<Reader> readers(m_runs.size());
        struct Head {
            QByteArray key;
            std::uint32_t order;
            std::uint32_t entry;
            std::size_t run; // m_runs.size(): the run in memory
        };
        auto later = [](const Head &a, const Head &b) {
            const int c = a.key.compare(b.key);
            if (c != 0)
                return c > 0;
            return a.order != b.order ? a.order > b.order : a.entry > b.entry;
        };
        std::priority_queue<Head, std::vector<Head>, decltype(later)> heap(later);
        for (std::size_t i = 0; i < m_runs.size(); ++i) {
            if (!m_runs[i]->seek(0))
                return false;
            readers[i].file = m_runs[i].get();
            Head h{{}, 0, 0, i};
            if (readers[i].next(&h.key, &h.order, &h.entry))
                heap.push(std::move(h));
        }
        std::size_t memoryPos = 0;
        auto nextMemory = [&](Head *h) {
            if (memoryPos >= m_items.size())
                return false;
            const Item &it = m_items[memoryPos++];
            h->key = QByteArray(m_arena.constData() + it.off, it.len);
            h->order = it.order;
            h->entry = it.entry;
            h->run = m_runs.size();
            return true;
        };
        if (Head h; nextMemory(&h))
            heap.push(std::move(h));
        while (!heap.empty()) {
            Head h = heap.top();
            heap.pop();
            if (!out(h.key, h.order, h.entry))
                return false;
            const std::size_t run = h.run;
            if (run == m_runs.size() ? nextMemory(&h) : readers[run].next(&h.key, &h.order, &h.entry)) {
                h.run = run;
                heap.push(std::move(h));
            }
        }
        return true;
    }

private:
    struct Item {
        std::uint32_t off;
        std::uint16_t len;
        std::uint32_t order;
        std::uint32_t entry;
    };

    void sortItems()
    {
        std::sort(m_items.begin(), m_items.end(), [this](const Item &a, const Item &b) {
            const std::string_view ka(m_arena.constData() + a.off, a.len), kb(m_arena.constData() + b.off, b.len);
            if (ka != kb)
                return ka < kb;
            return a.order != b.order ? a.order < b.order : a.entry < b.entry;
        });
    }

    bool spill()
    {
        sortItems();
        auto file = std::make_unique<QTemporaryFile>(m_folder + QStringLiteral("/.keys-XXXXXX"));
        if (!file->open())
            return false;
        QByteArray chunk;
        for (const Item &it : m_items) {
            chunk.append(reinterpret_cast<const char *>(&it.len), 2);
            chunk.append(m_arena.constData() + it.off, it.len);
            chunk.append(reinterpret_cast<const char *>(&it.order), 4);
            chunk.append(reinterpret_cast<const char *>(&it.entry), 4);
            if (chunk.size() >= (1 << 20)) {
                if (file->write(chunk) != chunk.size())
                    return false;
                chunk.clear();
            }
        }
        if (file->write(chunk) != chunk.size() || !file->flush())
            return false;
        m_runs.push_back(std::move(file));
        m_items.clear();
        m_items.shrink_to_fit();
        m_arena = QByteArray();
        return true;
    }

    QString m_folder;
    QByteArray m_arena;
    std::vector<Item> m_items;
    std::vector<std::unique_ptr<QTemporaryFile>> m_runs;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// How reading the next line of a word list went.
enum class ListRead { Line, Skipped, End, Failed };

// The lines of a word list, read in large pieces into one buffer that serves every line
// (a line is a view into it, good until the next one), and hashed as they are read. A line
// longer than any word pair is read past and skipped; at most kMaxLineBytes and one piece
// are held at a time.
class ListReader {
public:
    static constexpr qsizetype kPiece = 1 << 20;

    ListReader(QFile &file, QCryptographicHash &hash) : m_file(file), m_hash(hash) {}

    // The next line, without its line end.
    ListRead next(QByteArrayView *line)
    {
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
        const qsizetype old = m_buffer.size();
        m_buffer.resize(old + kPiece);
        const qint64 n = m_file.read(m_buffer.data() + old, kPiece);
        if (n < 0) {
            m_buffer.resize(old);
            return false;
        }
        m_buffer.resize(old + qsizetype(n));
        m_hash.addData(QByteArrayView(m_buffer.constData() + old, qsizetype(n)));
        if (n == 0)
            m_end = true;
        return true;
    }

    QFile &m_file;
    QCryptographicHash &m_hash;
    QByteArray m_buffer;
    qsizetype m_pos = 0;  // start of the next line
    qsizetype m_scan = 0; // where the search for its end goes on
    qint64 m_before = 0;  // bytes dropped from the buffer's front
    bool m_end = false;
};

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

// The index file as it is written: every write moves the place on; after a failed write
// nothing more is written (but still counted), and ok() stays false.
class IndexWriter
{
public:
    explicit IndexWriter(QIODevice &out) : m_out(out) {}

    void write(const char *data, qsizetype len)
    {
        if (m_ok && m_out.write(data, len) != len)
            m_ok = false;
        m_pos += std::uint64_t(len);
    }
    std::uint64_t pos() const { return m_pos; }
    bool ok() const { return m_ok; }

    // One direction: its records in key order, in blocks of kBlock, then the fence (each
    // block's place, size and CRC) and the first key of every block. fenceCrc goes on
    // over the fence and its keys.
    bool writeSection(KeyRuns &runs, Section &s, std::uint32_t &fenceCrc)
    {
        std::vector<FenceEntry> fence;
        QByteArray fenceKeys, block;
        std::uint64_t count = 0, blockStart = 0;
        s.blocksOff = m_pos;
        auto flush = [&]() {
            if (block.isEmpty())
                return;
            fence.push_back({blockStart, std::uint32_t(block.size()), crcOf(block.constData(), std::uint64_t(block.size()))});
            write(block.constData(), block.size());
            blockStart += std::uint64_t(block.size());
            block.clear();
        };
        const bool merged = runs.merge([&](const QByteArray &key, std::uint32_t order, std::uint32_t entry) {
            if (count % kBlock == 0) {
                flush();
                const std::uint16_t len = std::uint16_t(key.size());
                fenceKeys.append(reinterpret_cast<const char *>(&len), 2);
                fenceKeys.append(key);
            }
            const std::uint16_t len = std::uint16_t(key.size());
            block.append(reinterpret_cast<const char *>(&len), 2);
            block.append(key);
            block.append(reinterpret_cast<const char *>(&order), 4);
            block.append(reinterpret_cast<const char *>(&entry), 4);
            ++count;
            return m_ok;
        });
        flush();
        s.blocksLen = m_pos - s.blocksOff;
        s.count = count;
        s.fenceOff = m_pos;
        s.fenceCount = fence.size();
        write(reinterpret_cast<const char *>(fence.data()), qsizetype(fence.size() * sizeof(FenceEntry)));
        s.fenceKeysOff = m_pos;
        s.fenceKeysLen = std::uint64_t(fenceKeys.size());
        write(fenceKeys.constData(), fenceKeys.size());
        fenceCrc = crcOf(reinterpret_cast<const char *>(fence.data()), fence.size() * sizeof(FenceEntry), fenceCrc);
        fenceCrc = crcOf(fenceKeys.constData(), std::uint64_t(fenceKeys.size()), fenceCrc);
        return merged;
    }

private:
    QIODevice &m_out;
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
        QCryptographicHash hash(QCryptographicHash::Sha1);
        ListReader reader(list, hash);
        bool first = true;
        for (;;) {
            QByteArrayView line;
            const ListRead read = reader.next(&line);
            if (read == ListRead::Failed)
                return false;
            if (read == ListRead::End)
                break;
            if (first) {
                first = false;
                if (read == ListRead::Line && line.startsWith("\xEF\xBB\xBF"))
                    line = line.sliced(3);
            }
            if (read == ListRead::Skipped)
                continue;
            while (line.endsWith('\r'))
                line.chop(1);
            WordPair pair;
            if (!parseWordPair(line, &pair))
                continue;
            bool taken = false;
            for (const auto &[k, order] : direction == Direction::German ? pair.germanKeys : pair.foreignKeys)
                if (filter(k)) {
                    records.push_back({k, order, std::uint32_t(entries.size())});
                    taken = true;
                }
            if (taken)
                entries.push_back(
                    {QString::fromUtf8(pair.german), QString::fromUtf8(pair.foreign), QString::fromUtf8(pair.more)});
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
    // A symbolic link under the index's name is replaced by the index, never written through.
    files::ReplacingFile out(indexPath);
    if (!out.open()) {
        setError(error, cannotWrite);
        return false;
    }
    IndexWriter writer(out);
    Header h{};
    writer.write(reinterpret_cast<const char *>(&h), sizeof(Header));

    KeyRuns german(folder), foreign(folder);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const std::int64_t built = nowNs();
    h.entriesOff = writer.pos();
    std::uint64_t entries = 0;
    bool first = true;
    int lastPercent = -1;
    const qint64 total = std::max<qint64>(1, list.size());
    ListReader reader(list, hash);
    for (;;) {
        QByteArrayView line;
        const ListRead read = reader.next(&line);
        if (read == ListRead::Failed) {
            setError(error, cannotRead);
            return false;
        }
        if (read == ListRead::End)
            break;
        if (first) {
            first = false;
            if (read == ListRead::Line && line.startsWith("\xEF\xBB\xBF"))
                line = line.sliced(3);
        }
        if (read == ListRead::Skipped)
            continue;
        if (progress) {
            const int percent = int(reader.consumed() * 80 / total);
            if (percent != lastPercent && !progress(lastPercent = percent))
                return false;
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        WordPair pair;
        if (!parseWordPair(line, &pair))
            continue;
        const std::uint64_t size = 16 + std::uint64_t(pair.german.size()) + pair.foreign.size() + pair.more.size();
        if (entries + size > 0xFFFFFFFFu)
            break; // a list beyond 4 GB: the rest is not indexed
        const std::uint32_t entryOff = std::uint32_t(entries);
        const QByteArray text = pair.german + pair.foreign + pair.more;
        const std::uint32_t head[4] = {std::uint32_t(pair.german.size()), std::uint32_t(pair.foreign.size()),
                                       std::uint32_t(pair.more.size()),
                                       crcOf(text.constData(), std::uint64_t(text.size()))};
        writer.write(reinterpret_cast<const char *>(head), 16);
        writer.write(text.constData(), text.size());
        entries += size;
        const auto addKeys = [entryOff](KeyRuns &runs, const auto &keys) {
            for (const auto &[k, order] : keys)
                if (!runs.add(k, order, entryOff))
                    return false;
            return true;
        };
        if (!addKeys(german, pair.germanKeys) || !addKeys(foreign, pair.foreignKeys)) {
            setError(error, cannotWrite);
            return false;
        }
    }
    list.close();
    h.entriesLen = entries;

    std::uint32_t fenceCrc = 0;
    if (!writer.writeSection(german, h.german, fenceCrc) || (progress && !progress(90))
        || !writer.writeSection(foreign, h.foreign, fenceCrc)) {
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
    const QByteArray digest = hash.result();
    std::memcpy(h.listHash, digest.constData(), qMin<qsizetype>(digest.size(), 20));
    h.fenceCrc = fenceCrc;
    h.headerCrc = headerCrc(h);
    if (!writer.ok() || !out.seek(0) || out.write(reinterpret_cast<const char *>(&h), sizeof(Header)) != sizeof(Header)
        || !out.commit()) {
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
        if (!scan.read(m_listPath, direction,
                       [&](const QByteArray &k) { return star < 0 ? k == key : k.startsWith(prefix); }))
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
