#include "translate/Dictionary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace talvek::translate {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'D', 'I', 'C', 'T', 'I', 'X'};
constexpr std::uint32_t kVersion = 2;
// Every kFenceStep-th key of a direction is copied, in order, into a small fence section:
// a lookup first searches the fence, then kFenceStep records of the full array, so it
// touches a page or two of the big sections instead of one per step of a binary search.
constexpr std::uint32_t kFenceStep = 64;

// One direction's keys: records sorted by key (equal keys in list order), each naming its
// entry and its key; the keys section holds the keys in the records' order, each as a
// 16-bit length and its bytes; the fence holds every kFenceStep-th key the same way with
// an array of their offsets.
struct Section {
    std::uint64_t keysOff, keysLen;
    std::uint64_t recordsOff, count;
    std::uint64_t fenceKeysOff, fenceKeysLen;
    std::uint64_t fenceOff, fenceCount;
};

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t reserved;
    std::int64_t listSize;
    std::int64_t listMtimeNs;
    std::uint64_t listInode;
    std::int64_t builtNs; // when the list was read
    char listHash[20];    // SHA-1 of the list's bytes
    std::uint32_t reserved2;
    std::uint64_t entriesOff, entriesLen; // each entry: three 32-bit lengths, then the texts
    Section german, foreign;
};

struct Record {
    std::uint32_t entry; // offset in the entries section
    std::uint32_t key;   // offset in the direction's keys section
};
static_assert(sizeof(Record) == 8);

// Modification times have the file system's coarse clock: an edit in the same tick as the
// read that built an index leaves size and time alike. Such an index ("racy") is checked
// against the list's content until it is old enough to be built again.
constexpr std::int64_t kRacyNs = 2'000'000'000;

std::int64_t nowNs()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

QByteArray hashOfFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

void appendU32(QByteArray &out, std::uint32_t v) { out.append(reinterpret_cast<const char *>(&v), 4); }

void padTo8(QByteArray &out)
{
    while (out.size() % 8)
        out.append('\0');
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

// The keys a field is found by: the whole field and each word of a list in it.
QList<QByteArray> keysOf(const QString &field)
{
    QList<QByteArray> keys;
    auto add = [&keys](const QString &text) {
        const QByteArray key = Dictionary::foldKey(text);
        if (!key.isEmpty() && key.size() <= Dictionary::kMaxKeyBytes && !keys.contains(key))
            keys.append(key);
    };
    add(field);
    const QString plain = withoutNotes(field);
    add(plain);
    static const QRegularExpression separators(QStringLiteral("[,;|/]"));
    if (plain.contains(separators))
        for (const QString &word : plain.split(separators, Qt::SkipEmptyParts))
            add(word);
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

} // namespace

// An open index: its file (or, where no file could take it, its bytes in memory), read in
// place. Only the header and the two fences are held in memory; records, keys and entries
// are read where a lookup needs them, a block of kFenceStep records at a time. Reading
// with pread rather than through a mapping keeps the index out of the process's resident
// memory and cannot fault on a file that someone shortens under it.
struct Dictionary::OpenIndex {
    int fd = -1;
    std::uint64_t size = 0;
    QByteArray memory;
    Header header{};
    struct Fence {
        QByteArray keys;
        std::vector<std::uint32_t> offsets;
    } fences[2];

    // kFenceStep records from `first` and the bytes of their keys.
    struct Block {
        std::uint64_t first = 0;
        std::vector<Record> records;
        std::uint64_t keysBase = 0;
        QByteArray keys;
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
        if (fd < 0) {
            std::memcpy(out, memory.constData() + off, len);
            return true;
        }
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

    bool fitsSection(const Section &s) const
    {
        return fits(s.keysOff, s.keysLen) && s.count <= size / sizeof(Record)
            && fits(s.recordsOff, s.count * sizeof(Record)) && fits(s.fenceKeysOff, s.fenceKeysLen)
            && s.fenceCount <= size / 4 && fits(s.fenceOff, s.fenceCount * 4)
            && s.fenceCount == (s.count + kFenceStep - 1) / kFenceStep;
    }

    bool load(const Stamp &stamp)
    {
        if (size < sizeof(Header) || !read(0, sizeof(Header), reinterpret_cast<char *>(&header)))
            return false;
        if (std::memcmp(header.magic, kMagic, 8) != 0 || header.version != kVersion)
            return false;
        if (header.listSize != stamp.size || header.listMtimeNs != stamp.mtimeNs || header.listInode != stamp.inode)
            return false;
        if (!fits(header.entriesOff, header.entriesLen) || !fitsSection(header.german) || !fitsSection(header.foreign))
            return false;
        for (Direction d : {Direction::German, Direction::Foreign}) {
            const Section &s = section(d);
            Fence &f = fences[d == Direction::German ? 0 : 1];
            f.keys.resize(qsizetype(s.fenceKeysLen));
            f.offsets.resize(s.fenceCount);
            if (!read(s.fenceKeysOff, s.fenceKeysLen, f.keys.data())
                || !read(s.fenceOff, s.fenceCount * 4, reinterpret_cast<char *>(f.offsets.data())))
                return false;
        }
        return true;
    }

    const Section &section(Direction d) const { return d == Direction::German ? header.german : header.foreign; }

    // A length-prefixed key at off of blob; empty when it does not fit.
    static std::string_view keyAt(const QByteArray &blob, std::uint64_t off)
    {
        if (off > std::uint64_t(blob.size()) || std::uint64_t(blob.size()) - off < 2)
            return {};
        std::uint16_t len;
        std::memcpy(&len, blob.constData() + off, 2);
        if (len > std::uint64_t(blob.size()) - off - 2)
            return {};
        return std::string_view(blob.constData() + off + 2, len);
    }

    bool loadBlock(const Section &s, std::uint64_t first, Block *b) const
    {
        b->first = first;
        b->records.clear();
        b->keys.clear();
        if (first >= s.count)
            return false;
        const std::uint64_t count = std::min<std::uint64_t>(kFenceStep, s.count - first);
        b->records.resize(count);
        if (!read(s.recordsOff + first * sizeof(Record), count * sizeof(Record),
                  reinterpret_cast<char *>(b->records.data())))
            return false;
        // Keys lie in the records' order: from the first record's key to the end of the last.
        b->keysBase = b->records.front().key;
        const std::uint64_t end = std::min<std::uint64_t>(s.keysLen, std::uint64_t(b->records.back().key) + 2 + kMaxKeyBytes);
        if (b->keysBase > end || end - b->keysBase > std::uint64_t(count) * (2 + kMaxKeyBytes))
            return false;
        b->keys.resize(qsizetype(end - b->keysBase));
        return read(s.keysOff + b->keysBase, end - b->keysBase, b->keys.data());
    }

    // The key of record i of the block (absolute index); empty when the index is damaged.
    static std::string_view blockKey(const Block &b, std::uint64_t i)
    {
        const Record &r = b.records[i - b.first];
        if (r.key < b.keysBase)
            return {};
        return keyAt(b.keys, r.key - b.keysBase);
    }

    bool entry(std::uint64_t off, DictionaryEntry *e) const
    {
        std::uint32_t len[3];
        if (off > header.entriesLen || header.entriesLen - off < 12
            || !read(header.entriesOff + off, 12, reinterpret_cast<char *>(len)))
            return false;
        const std::uint64_t total = std::uint64_t(len[0]) + len[1] + len[2];
        if (total > header.entriesLen - off - 12)
            return false;
        QByteArray text(qsizetype(total), Qt::Uninitialized);
        if (!read(header.entriesOff + off + 12, total, text.data()))
            return false;
        const char *p = text.constData();
        e->german = QString::fromUtf8(p, len[0]);
        e->foreign = QString::fromUtf8(p + len[0], len[1]);
        e->additional = QString::fromUtf8(p + len[0] + len[1], len[2]);
        return true;
    }

    // The first record whose key is not less than k, with its block loaded in b: the
    // fence names the block, a binary search inside the block finds the record.
    std::uint64_t lowerBound(Direction d, std::string_view k, Block *b) const
    {
        const Section &s = section(d);
        const Fence &f = fences[d == Direction::German ? 0 : 1];
        std::uint64_t lo = 0, hi = f.offsets.size();
        while (lo < hi) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            if (keyAt(f.keys, f.offsets[mid]) < k)
                lo = mid + 1;
            else
                hi = mid;
        }
        // Fence key lo-1 is less than k, fence key lo (if any) is not: the answer lies in
        // block lo-1 or is the first record of block lo.
        const std::uint64_t block = lo == 0 ? 0 : lo - 1;
        if (!loadBlock(s, block * kFenceStep, b))
            return s.count;
        std::uint64_t first = b->first, last = b->first + b->records.size();
        while (first < last) {
            const std::uint64_t mid = first + (last - first) / 2;
            if (blockKey(*b, mid) < k)
                first = mid + 1;
            else
                last = mid;
        }
        return first;
    }
};

Dictionary::Dictionary(const QString &listPath) : m_listPath(listPath) {}

Dictionary::~Dictionary() = default;

bool Dictionary::isOpen() const { return m_index != nullptr; }

QString Dictionary::indexPathFor(const QString &listPath)
{
    const QFileInfo info(listPath);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".idx"));
}

QByteArray Dictionary::foldKey(const QString &text) { return text.toCaseFolded().simplified().toUtf8(); }

QString Dictionary::cleanQuery(const QString &query)
{
    QString out;
    out.reserve(query.size());
    for (QChar c : query)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            out.append(c);
    return out.trimmed();
}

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

void Dictionary::close()
{
    m_index.reset();
    m_indexPath.clear();
    m_stamp = {};
}

namespace {
QString cacheIndexPath(const QString &listPath)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QByteArray hash = QCryptographicHash::hash(QFileInfo(listPath).absoluteFilePath().toUtf8(),
                                                     QCryptographicHash::Sha1).toHex();
    return cache + QStringLiteral("/talvek/") + QString::fromLatin1(hash) + QStringLiteral(".idx");
}
} // namespace

bool Dictionary::openIndex(const QString &path, const Stamp &stamp)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    auto map = std::make_unique<OpenIndex>();
    map->fd = fd;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    map->size = std::uint64_t(st.st_size);
    if (!map->load(stamp))
        return false;
    m_index = std::move(map);
    m_indexPath = path;
    m_stamp = stamp;
    return true;
}

bool Dictionary::open()
{
    close();
    Stamp stamp;
    if (!statList(m_listPath, &stamp))
        return false;
    const QString beside = indexPathFor(m_listPath);
    const QString cached = cacheIndexPath(m_listPath);
    if (openIndex(beside, stamp) || (!cached.isEmpty() && openIndex(cached, stamp)))
        return true;
    return buildIndex(stamp);
}

bool Dictionary::buildIndex(const Stamp &stamp)
{
    QFile list(m_listPath);
    if (!list.open(QIODevice::ReadOnly))
        return false;
    // The stamp of what is read: an edit during the build makes the next lookup build again.
    QByteArray entries;
    struct Pending {
        QByteArray key;
        std::uint32_t entry;
    };
    std::vector<Pending> german, foreign;
    bool first = true;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const std::int64_t built = nowNs();
    while (!list.atEnd()) {
        QByteArray line = list.readLine();
        hash.addData(line);
        if (first) {
            if (line.startsWith("\xEF\xBB\xBF"))
                line.remove(0, 3);
            first = false;
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int tab = line.indexOf('\t');
        if (tab < 0)
            continue;
        const int tab2 = line.indexOf('\t', tab + 1);
        const QString g = QString::fromUtf8(line.constData(), tab).trimmed();
        const QString f = QString::fromUtf8(line.constData() + tab + 1,
                                            (tab2 < 0 ? line.size() : tab2) - tab - 1).trimmed();
        const QString a = tab2 < 0 ? QString() : QString::fromUtf8(line.constData() + tab2 + 1, line.size() - tab2 - 1).trimmed();
        const QList<QByteArray> gKeys = keysOf(g);
        const QList<QByteArray> fKeys = keysOf(f);
        if (gKeys.isEmpty() && fKeys.isEmpty())
            continue;
        const QByteArray gb = g.toUtf8(), fb = f.toUtf8(), ab = a.toUtf8();
        if (std::uint64_t(entries.size()) + 12 + gb.size() + fb.size() + ab.size() > 0xFFFFFFFFu)
            break; // a list beyond 4 GB: the rest is not indexed
        const std::uint32_t entryOff = std::uint32_t(entries.size());
        appendU32(entries, std::uint32_t(gb.size()));
        appendU32(entries, std::uint32_t(fb.size()));
        appendU32(entries, std::uint32_t(ab.size()));
        entries.append(gb);
        entries.append(fb);
        entries.append(ab);
        for (const QByteArray &k : gKeys)
            german.push_back({k, entryOff});
        for (const QByteArray &k : fKeys)
            foreign.push_back({k, entryOff});
    }
    list.close();

    Header h{};
    std::memcpy(h.magic, kMagic, 8);
    h.version = kVersion;
    h.listSize = stamp.size;
    h.listMtimeNs = stamp.mtimeNs;
    h.listInode = stamp.inode;
    h.builtNs = built;
    const QByteArray digest = hash.result();
    std::memcpy(h.listHash, digest.constData(), qMin<qsizetype>(digest.size(), 20));
    QByteArray out(sizeof(Header), '\0');
    h.entriesOff = std::uint64_t(out.size());
    h.entriesLen = std::uint64_t(entries.size());
    out.append(entries);
    entries = QByteArray();

    auto appendKey = [](QByteArray &blob, const QByteArray &key) {
        const std::uint16_t len = std::uint16_t(key.size());
        blob.append(reinterpret_cast<const char *>(&len), 2);
        blob.append(key);
    };
    auto writeSection = [&](std::vector<Pending> &pending, Section &s) {
        std::stable_sort(pending.begin(), pending.end(),
                         [](const Pending &x, const Pending &y) { return x.key < y.key; });
        QByteArray keys, fenceKeys;
        std::vector<Record> records;
        std::vector<std::uint32_t> fence;
        records.reserve(pending.size());
        for (size_t i = 0; i < pending.size(); ++i) {
            if (i % kFenceStep == 0) {
                fence.push_back(std::uint32_t(fenceKeys.size()));
                appendKey(fenceKeys, pending[i].key);
            }
            records.push_back({pending[i].entry, std::uint32_t(keys.size())});
            appendKey(keys, pending[i].key);
        }
        pending = {};
        padTo8(out);
        s.keysOff = std::uint64_t(out.size());
        s.keysLen = std::uint64_t(keys.size());
        out.append(keys);
        padTo8(out);
        s.recordsOff = std::uint64_t(out.size());
        s.count = records.size();
        out.append(reinterpret_cast<const char *>(records.data()), qsizetype(records.size() * sizeof(Record)));
        padTo8(out);
        s.fenceKeysOff = std::uint64_t(out.size());
        s.fenceKeysLen = std::uint64_t(fenceKeys.size());
        out.append(fenceKeys);
        padTo8(out);
        s.fenceOff = std::uint64_t(out.size());
        s.fenceCount = fence.size();
        out.append(reinterpret_cast<const char *>(fence.data()), qsizetype(fence.size() * 4));
        return keys.size() <= 0xFFFFFFFFLL;
    };
    if (!writeSection(german, h.german) || !writeSection(foreign, h.foreign))
        return false;
    std::memcpy(out.data(), &h, sizeof(Header));

    auto writeTo = [&out](const QString &path) {
        if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QSaveFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.commit();
    };
    for (const QString &path : {indexPathFor(m_listPath), cacheIndexPath(m_listPath)})
        if (writeTo(path) && openIndex(path, stamp))
            return true;
    // No folder takes the index: keep it in memory for this open.
    auto map = std::make_unique<OpenIndex>();
    map->memory = out;
    map->size = std::uint64_t(map->memory.size());
    if (!map->load(stamp))
        return false;
    m_index = std::move(map);
    m_indexPath.clear();
    m_stamp = stamp;
    return true;
}

QList<DictionaryEntry> Dictionary::lookup(Direction direction, const QString &query, int maxHits)
{
    Stamp now;
    if (!statList(m_listPath, &now)) {
        close();
        return {};
    }
    if (!m_index || !(now == m_stamp)) {
        if (!open())
            return {};
    } else if (m_index->header.listMtimeNs + kRacyNs >= m_index->header.builtNs) {
        // Racy: an edit may hide behind an unchanged stamp. Past the clock's tick the
        // index is built again and is then trusted by its stamp alone.
        const QByteArray digest = hashOfFile(m_listPath);
        const bool same = digest.size() == 20 && std::memcmp(digest.constData(), m_index->header.listHash, 20) == 0;
        if (!same || nowNs() > now.mtimeNs + kRacyNs) {
            close();
            if (!buildIndex(now))
                return {};
        }
    }
    QList<DictionaryEntry> hits;
    if (maxHits <= 0)
        return hits;
    const QString q = cleanQuery(query);
    const int star = q.indexOf(QLatin1Char('*'));
    const OpenIndex &m = *m_index;
    const std::uint64_t n = m.section(direction).count;
    QSet<std::uint32_t> seen;
    auto take = [&](const Record &r) {
        if (seen.contains(r.entry))
            return;
        DictionaryEntry e;
        if (m.entry(r.entry, &e)) {
            seen.insert(r.entry);
            hits.append(e);
        }
    };
    // Walks the records from the first key not less than start while accept says so.
    OpenIndex::Block block;
    auto walk = [&](std::string_view start, auto &&accept) {
        int scanned = 0;
        for (std::uint64_t i = m.lowerBound(direction, start, &block); i < n && hits.size() < maxHits;
             ++i, ++scanned) {
            if (i >= block.first + block.records.size() && !m.loadBlock(m.section(direction), i, &block))
                return;
            const Record &r = block.records[i - block.first];
            const int verdict = accept(OpenIndex::blockKey(block, i), scanned);
            if (verdict < 0)
                return;
            if (verdict > 0)
                take(r);
        }
    };
    if (star < 0) {
        const QByteArray key = foldKey(q);
        if (key.isEmpty() || key.size() > kMaxKeyBytes)
            return hits;
        const std::string_view k(key.constData(), size_t(key.size()));
        walk(k, [&](std::string_view found, int) { return found == k ? 1 : -1; });
        return hits;
    }
    const QByteArray prefix = foldKey(q.left(star));
    QByteArray pattern = foldKey(q);
    while (pattern.contains("**"))
        pattern.replace("**", "*");
    if (prefix.isEmpty() || pattern.size() > kMaxPatternBytes || !pattern.startsWith(prefix))
        return hits;
    const std::string_view pre(prefix.constData(), size_t(prefix.size()));
    const std::string_view pat(pattern.constData(), size_t(pattern.size()));
    const bool plainPrefix = pattern.size() == prefix.size() + 1; // "hall*"
    walk(pre, [&](std::string_view found, int scanned) {
        if (scanned >= kMaxScan || found.substr(0, pre.size()) != pre)
            return -1;
        return plainPrefix || globMatch(found, pat) ? 1 : 0;
    });
    return hits;
}

} // namespace talvek::translate
