// The making of an index file (dictionary/IndexFormat.h) from a word list with bounded
// memory: the list cut into pieces read on threads side by side, the keys of each piece
// sorted into a run, the runs merged into the blocks and fences of each direction
// (IndexWriter), and Dictionary::buildIndexFile, which does it all.
#include "dictionary/Dictionary.h"
#include "dictionary/IndexFormat.h"
#include "dictionary/PairParser.h"
#include "files/TextFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <zlib.h>

namespace talvek::dictionary {

using namespace detail;

namespace {

// Bytes of keys held in memory per direction while an index is made; beyond that the
// sorted keys go to a run file on disk and are merged at the end.
constexpr qsizetype kRunBytes = 8 << 20;

// ---------------------------------------------------------------------------------------
// Runs: the sorted keys of a piece of the list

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
            run->fd = files::openScratchFile(folder);
            if (run->fd < 0)
                return false;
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

// ---------------------------------------------------------------------------------------
// Merging the runs into the blocks and fences of a direction

// Where a part of the merge begins in each run: (record number, place).
using Cut = std::pair<std::uint64_t, std::uint64_t>;

// A part of the runs' records, merged and written on a thread of its own.
struct Part {
    std::uint64_t first = 0, count = 0, off = 0, bytes = 0; // records and bytes before it, its own
    std::uint32_t leadCrc = 0; // of its bytes before its first block begins
    std::uint64_t leadLen = 0;
    bool ok = true;
};

// The blocks of a direction as the parts make them: each block's fence entry and first key.
struct Blocks {
    std::vector<FenceEntry> fence;
    std::vector<std::string> firstKeys;
};

// The parts: cut where the marks of all runs, sorted, cut them into like shares. Parts of
// at most about a MB, one per thread where there is enough for each (a thread costs more
// than merging a small list): at most a few MB are held at a time. cuts[p][r]: where part
// p begins in run r; cuts[parts] is the runs' ends.
std::vector<std::vector<Cut>> cutIntoParts(const Runs &runs, std::uint64_t count, std::uint64_t bytes, int threads)
{
    const size_t parts = count == 0
        ? 0
        : size_t(std::clamp<std::uint64_t>(std::max(bytes >> 20, std::min<std::uint64_t>(bytes >> 17, threads)), 1,
                                           4096));
    std::vector<RunRecord> marks;
    for (const auto &run : runs)
        for (std::uint64_t off : run->marks)
            marks.push_back(recordAt(*run, off));
    std::sort(marks.begin(), marks.end(), recordBefore);
    std::vector<std::vector<Cut>> cuts(parts + 1);
    for (size_t p = 0; p <= parts; ++p) {
        cuts[p].resize(runs.size());
        for (size_t r = 0; r < runs.size(); ++r)
            cuts[p][r] = p == 0 ? Cut(0, 0)
                : p == parts    ? Cut(runs[r]->count, runs[r]->size)
                                : lowerBound(*runs[r], marks[p * marks.size() / parts]);
    }
    return cuts;
}

// Each part's records and bytes, and the records and bytes of the parts before it.
std::vector<Part> partsOf(const std::vector<std::vector<Cut>> &cuts, size_t runCount)
{
    const size_t parts = cuts.size() - 1;
    std::vector<Part> part(parts);
    for (size_t p = 0; p < parts; ++p) {
        for (size_t r = 0; r < runCount; ++r) {
            part[p].count += cuts[p + 1][r].first - cuts[p][r].first;
            part[p].bytes += cuts[p + 1][r].second - cuts[p][r].second;
        }
        if (p > 0) {
            part[p].first = part[p - 1].first + part[p - 1].count;
            part[p].off = part[p - 1].off + part[p - 1].bytes;
        }
    }
    return part;
}

// Writes len bytes of data at place at of fd; false where the file takes them not.
bool writeAt(int fd, const char *data, std::uint64_t len, std::uint64_t at)
{
    while (len > 0) {
        const ssize_t n = ::pwrite(fd, data, len, off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        at += std::uint64_t(n);
        len -= std::uint64_t(n);
    }
    return true;
}

// Merges the records of runs from cut "from" to cut "to" into their place in the file
// (fd, the direction's blocks beginning at blocksOff), noting the blocks begun in the part
// in blocks; me gets what comes before its first block and whether all went well.
void mergePart(const Runs &runs, const std::vector<Cut> &from, const std::vector<Cut> &to, int fd,
               std::uint64_t blocksOff, Part &me, Blocks &blocks)
{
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
    for (size_t r = 0; r < runs.size(); ++r)
        if (from[r].second < to[r].second)
            heap.push_back(headOf(recordAt(*runs[r], from[r].second), to[r].second, r));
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
    char *at = out.data();
    std::vector<std::uint64_t> starts; // where its blocks begin in out
    std::uint64_t g = me.first;
    while (!heap.empty()) {
        Head &h = heap.front();
        if (g % kBlock == 0) {
            starts.push_back(std::uint64_t(at - out.data()));
            blocks.firstKeys[g / kBlock].assign(h.rec.key);
        }
        const std::uint16_t len = std::uint16_t(h.rec.key.size());
        const std::uint32_t order = std::uint32_t(h.rec.tie >> 32), entry = std::uint32_t(h.rec.tie);
        std::memcpy(at, &len, 2);
        std::memcpy(at + 2, h.rec.key.data(), len);
        std::memcpy(at + 2 + len, &order, 4);
        std::memcpy(at + 2 + len + 4, &entry, 4);
        at += 2 + len + 8;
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
        blocks.fence[firstBlock + i] = {me.off + starts[i], std::uint32_t(end - starts[i]),
                                        crcOf(out.data() + starts[i], end - starts[i])};
    }
    me.ok = writeAt(fd, out.data(), out.size(), blocksOff + me.off);
}

// A block that runs on into later parts: its CRC goes on over their leading bytes. False
// where a part could not be written.
bool joinBlocks(const std::vector<Part> &part, std::vector<FenceEntry> &fence)
{
    const std::uint64_t blocks = fence.size();
    std::uint64_t open = blocks;
    for (const Part &p : part) {
        if (!p.ok)
            return false;
        if (open < blocks && p.leadLen > 0) {
            fence[open].crc = std::uint32_t(::crc32_combine(fence[open].crc, p.leadCrc, z_off_t(p.leadLen)));
            fence[open].len += std::uint32_t(p.leadLen);
        }
        const std::uint64_t end = p.first + p.count;
        if (end > p.first && (end - 1) / kBlock >= (p.first + kBlock - 1) / kBlock)
            open = (end - 1) / kBlock; // the last block begun in this part
    }
    return true;
}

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

        const std::vector<std::vector<Cut>> cuts = cutIntoParts(runs, count, bytes, threads);
        std::vector<Part> part = partsOf(cuts, runs.size());
        const std::uint64_t blocks = (count + kBlock - 1) / kBlock;
        Blocks made{std::vector<FenceEntry>(blocks), std::vector<std::string>(blocks)};
        const int fd = m_out.handle();
        forEachOnThreads(part.size(), threads,
                         [&](size_t p) { mergePart(runs, cuts[p], cuts[p + 1], fd, s.blocksOff, part[p], made); });
        if (!joinBlocks(part, made.fence))
            return false;
        m_pos += bytes;
        if (!m_out.seek(qint64(m_pos)))
            m_ok = false;
        writeFence(made, s, fenceCrc);
        return m_ok;
    }

private:
    // The fence and the first key of every block behind the blocks.
    void writeFence(const Blocks &made, Section &s, std::uint32_t &fenceCrc)
    {
        const std::vector<FenceEntry> &fence = made.fence;
        std::string fenceKeys;
        for (const std::string &key : made.firstKeys) {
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
    }

    QFileDevice &m_out;
    std::string m_buffer;
    std::uint64_t m_pos = 0;
    bool m_ok = true;
};

// ---------------------------------------------------------------------------------------
// Reading the list in pieces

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

// What a thread reads pieces with, kept from piece to piece.
struct PieceReader {
    PairParser parser;
    ParsedPair pair;
    PieceKeys keys[2];
};

// Reads the word pairs of a piece into out; runs go to unnamed files in folder where it is
// given. False when the list cannot be read, a run cannot be written, or stop is set.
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

// The list cut into pieces of about pieceBytes, each ending at a line's end.
std::vector<ListPiece> cutIntoPieces(int fd, qint64 size, qint64 pieceBytes)
{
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
    return pieces;
}

// The pieces of a list, read on threads of their own at most a few pieces ahead of the
// writing, or (where no thread is to be had, or there is one piece) by the thread that
// takes them. The readers end before this does, however the build returns.
class PieceReaders
{
public:
    PieceReaders(int fd, const std::vector<ListPiece> &pieces, qint64 pieceBytes, const QString &runFolder,
                 int threads)
        : m_fd(fd), m_pieces(pieces), m_pieceBytes(pieceBytes), m_runFolder(runFolder), m_results(pieces.size()),
          m_ahead(size_t(threads) + 2)
    {
        const size_t readers = std::min(size_t(threads), pieces.size());
        if (readers > 1) {
            for (size_t t = 0; t < readers; ++t) {
                try {
                    m_threads.emplace_back([this] { readPieces(); });
                } catch (const std::system_error &) {
                    break; // no more threads to be had: fewer read
                }
            }
        }
        if (m_threads.empty())
            m_own = std::make_unique<PieceReader>(); // none at all: the taking thread reads
    }
    ~PieceReaders()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop.store(true);
        }
        m_changed.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }
    PieceReaders(const PieceReaders &) = delete;
    PieceReaders &operator=(const PieceReaders &) = delete;

    // Whether threads of their own read the pieces.
    bool threaded() const { return !m_threads.empty(); }

    // Piece i, once read: read here where no thread reads (hash, when given, then gets its
    // bytes), otherwise waited for.
    PieceResult &take(size_t i, QCryptographicHash *hash)
    {
        if (m_own) {
            m_results[i].ok =
                readPiece(m_fd, m_pieces[i], m_pieceBytes, m_runFolder, m_stop, *m_own, &m_results[i], hash);
        } else {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_results[i].done; });
        }
        return m_results[i];
    }

    // Pieces up to i are written: the readers may read further ahead.
    void written(size_t i)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_written = i + 1;
        }
        m_changed.notify_all();
    }

private:
    void readPieces()
    {
        PieceReader with;
        for (;;) {
            size_t i;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [&] {
                    return m_stop.load() || m_taken >= m_pieces.size() || m_taken < m_written + m_ahead;
                });
                if (m_stop.load() || m_taken >= m_pieces.size())
                    return;
                i = m_taken++;
            }
            PieceResult result;
            result.ok = readPiece(m_fd, m_pieces[i], m_pieceBytes, m_runFolder, m_stop, with, &result);
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                result.done = true;
                m_results[i] = std::move(result);
            }
            m_changed.notify_all();
        }
    }

    const int m_fd;
    const std::vector<ListPiece> &m_pieces;
    const qint64 m_pieceBytes;
    const QString m_runFolder;
    std::vector<PieceResult> m_results;
    const size_t m_ahead; // pieces read ahead of the writing
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_taken = 0, m_written = 0;
    std::atomic_bool m_stop{false};
    std::vector<std::thread> m_threads;
    std::unique_ptr<PieceReader> m_own; // where the taking thread reads the pieces itself
};

// The list's bytes from its start into hash; false where it cannot be read.
bool hashList(int fd, QCryptographicHash *hash)
{
    std::vector<char> buffer(1 << 20);
    for (qint64 at = 0;;) {
        const ssize_t n = ::pread(fd, buffer.data(), buffer.size(), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        hash->addData(QByteArrayView(buffer.data(), qsizetype(n)));
        at += n;
    }
}

enum class EntriesWritten { Done, Unreadable, Cancelled };

// The entries of the list at fd written behind the header, and the runs of their keys
// gathered per direction (German, foreign). The list is cut into pieces of whole lines,
// read on threads side by side; their entries are written in the list's order, and the
// runs of their keys merged at the end, so the index is the same byte for byte however many
// threads read it. At most a few pieces per thread are held at a time; for a large list the
// runs wait in files in folder. hash (when given) gets the list's bytes. progress gets
// 0..80 as the list is read.
EntriesWritten writeEntries(int fd, qint64 size, int threads, const QString &folder, QCryptographicHash *hash,
                            IndexWriter &writer, Runs (&runs)[2], std::uint64_t *entriesLen,
                            const std::function<bool(int)> &progress)
{
    const qint64 pieceBytes = std::clamp<qint64>(size / (qint64(threads) * 4), 64 << 10, 512 << 10);
    const std::vector<ListPiece> pieces = cutIntoPieces(fd, size, pieceBytes);
    PieceReaders readers(fd, pieces, pieceBytes, size > kRunBytes ? folder : QString(), threads);
    // Where threads read the pieces, the list is read once more for its hash, meanwhile, on
    // this thread (otherwise the pieces are hashed as they are read, one after the other).
    if (hash && readers.threaded() && !hashList(fd, hash))
        return EntriesWritten::Unreadable;

    std::uint64_t entries = 0;
    int lastPercent = -1;
    const qint64 total = std::max<qint64>(1, size);
    for (size_t i = 0; i < pieces.size(); ++i) {
        PieceResult &piece = readers.take(i, hash);
        if (!piece.ok)
            return EntriesWritten::Unreadable;
        // A list within kMaxListBytes makes far less than 4 GB of entries.
        if (entries + piece.entries.size() > 0xFFFFFFFFu)
            return EntriesWritten::Unreadable;
        writer.write(piece.entries.data(), qsizetype(piece.entries.size()));
        for (int d = 0; d < 2; ++d) {
            piece.runs[d]->base = std::uint32_t(entries);
            runs[d].push_back(std::move(piece.runs[d]));
        }
        entries += piece.entries.size();
        std::string().swap(piece.entries);
        readers.written(i);
        if (progress) {
            const qint64 done = pieces[i].to < 0 ? size : pieces[i].to;
            const int percent = int(done * 80 / total);
            if (percent != lastPercent && !progress(lastPercent = percent))
                return EntriesWritten::Cancelled;
        }
    }
    *entriesLen = entries;
    return EntriesWritten::Done;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The build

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

    // The list's content is compared only while its modification time is too close to the
    // build to tell edits apart (see refreshSources()); otherwise its bytes need no hash.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const bool racy = !standalone && stamp.mtimeNs + kRacyNs >= built;
    const int threads = buildThreads();
    Runs runs[2];
    switch (writeEntries(list.handle(), list.size(), threads, folder, racy ? &hash : nullptr, writer, runs,
                         &h.entriesLen, progress)) {
    case EntriesWritten::Done:
        break;
    case EntriesWritten::Unreadable:
        setError(error, cannotRead);
        return false;
    case EntriesWritten::Cancelled:
        return false;
    }
    list.close();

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

} // namespace talvek::dictionary
