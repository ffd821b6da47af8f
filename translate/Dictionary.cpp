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
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace talvek::translate {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'D', 'I', 'C', 'T', 'I', 'X'};
constexpr std::uint32_t kVersion = 1;

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t reserved;
    std::int64_t listSize;
    std::int64_t listMtimeNs;
    std::uint64_t listInode;
    std::uint64_t entriesOff, entriesLen;
    std::uint64_t keysOff, keysLen;
    std::uint64_t germanOff, germanCount;
    std::uint64_t foreignOff, foreignCount;
    std::int64_t builtNs;   // when the list was read
    char listHash[20];      // SHA-1 of the list's bytes
    std::uint32_t reserved2;
};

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

// One key of one entry; the arrays are sorted by (key bytes, ordinal).
struct Record {
    std::uint64_t entry;   // offset in the entries section
    std::uint64_t key;     // offset in the keys section
    std::uint32_t keyLen;
    std::uint32_t ordinal; // line order in the list
};
static_assert(sizeof(Record) == 24);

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
        for (const QString &piece : plain.split(separators, Qt::SkipEmptyParts))
            add(piece);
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

struct Dictionary::Mapped {
    const char *data = nullptr;
    size_t size = 0;
    bool mmapped = false;
    QByteArray memory; // the index when no file could take it
    Header header{};

    ~Mapped()
    {
        if (mmapped && data)
            ::munmap(const_cast<char *>(data), size);
    }

    bool valid(const Stamp &stamp)
    {
        if (size < sizeof(Header))
            return false;
        std::memcpy(&header, data, sizeof(Header));
        if (std::memcmp(header.magic, kMagic, 8) != 0 || header.version != kVersion)
            return false;
        if (header.listSize != stamp.size || header.listMtimeNs != stamp.mtimeNs || header.listInode != stamp.inode)
            return false;
        auto fits = [this](std::uint64_t off, std::uint64_t len) { return off <= size && len <= size - off; };
        return fits(header.entriesOff, header.entriesLen) && fits(header.keysOff, header.keysLen)
            && header.germanCount <= size / sizeof(Record) && header.foreignCount <= size / sizeof(Record)
            && fits(header.germanOff, header.germanCount * sizeof(Record))
            && fits(header.foreignOff, header.foreignCount * sizeof(Record));
    }

    std::uint64_t count(Direction d) const { return d == Direction::German ? header.germanCount : header.foreignCount; }

    Record record(Direction d, std::uint64_t i) const
    {
        Record r;
        const std::uint64_t base = d == Direction::German ? header.germanOff : header.foreignOff;
        std::memcpy(&r, data + base + i * sizeof(Record), sizeof(Record));
        return r;
    }

    std::string_view key(const Record &r) const
    {
        if (r.key > header.keysLen || r.keyLen > header.keysLen - r.key)
            return {};
        return std::string_view(data + header.keysOff + r.key, r.keyLen);
    }

    bool entry(std::uint64_t off, DictionaryEntry *e) const
    {
        if (off > header.entriesLen || header.entriesLen - off < 12)
            return false;
        const char *p = data + header.entriesOff + off;
        std::uint32_t len[3];
        std::memcpy(len, p, 12);
        std::uint64_t left = header.entriesLen - off - 12;
        if (std::uint64_t(len[0]) + len[1] + len[2] > left)
            return false;
        p += 12;
        e->german = QString::fromUtf8(p, len[0]);
        e->foreign = QString::fromUtf8(p + len[0], len[1]);
        e->additional = QString::fromUtf8(p + len[0] + len[1], len[2]);
        return true;
    }

    // The first record whose key is not less than key.
    std::uint64_t lowerBound(Direction d, std::string_view k) const
    {
        std::uint64_t lo = 0, hi = count(d);
        while (lo < hi) {
            const std::uint64_t mid = lo + (hi - lo) / 2;
            if (key(record(d, mid)) < k)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }
};

Dictionary::Dictionary(const QString &listPath) : m_listPath(listPath) {}

Dictionary::~Dictionary() = default;

bool Dictionary::isOpen() const { return m_map != nullptr; }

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
    m_map.reset();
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

bool Dictionary::mapIndex(const QString &path, const Stamp &stamp)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < qint64(sizeof(Header))) {
        ::close(fd);
        return false;
    }
    void *p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (p == MAP_FAILED)
        return false;
    auto map = std::make_unique<Mapped>();
    map->data = static_cast<const char *>(p);
    map->size = size_t(st.st_size);
    map->mmapped = true;
    if (!map->valid(stamp))
        return false;
    ::madvise(p, map->size, MADV_RANDOM);
    m_map = std::move(map);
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
    if (mapIndex(beside, stamp) || (!cached.isEmpty() && mapIndex(cached, stamp)))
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
    QByteArray keys;
    std::vector<Record> german, foreign;
    std::uint32_t ordinal = 0;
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
        const std::uint64_t entryOff = std::uint64_t(entries.size());
        const QByteArray gb = g.toUtf8(), fb = f.toUtf8(), ab = a.toUtf8();
        appendU32(entries, std::uint32_t(gb.size()));
        appendU32(entries, std::uint32_t(fb.size()));
        appendU32(entries, std::uint32_t(ab.size()));
        entries.append(gb);
        entries.append(fb);
        entries.append(ab);
        for (const QByteArray &k : gKeys) {
            german.push_back({entryOff, std::uint64_t(keys.size()), std::uint32_t(k.size()), ordinal});
            keys.append(k);
        }
        for (const QByteArray &k : fKeys) {
            foreign.push_back({entryOff, std::uint64_t(keys.size()), std::uint32_t(k.size()), ordinal});
            keys.append(k);
        }
        ++ordinal;
    }
    list.close();

    auto keyOf = [&keys](const Record &r) { return std::string_view(keys.constData() + r.key, r.keyLen); };
    auto less = [&keyOf](const Record &x, const Record &y) {
        const int c = keyOf(x).compare(keyOf(y));
        return c != 0 ? c < 0 : x.ordinal < y.ordinal;
    };
    std::sort(german.begin(), german.end(), less);
    std::sort(foreign.begin(), foreign.end(), less);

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
    padTo8(out);
    h.keysOff = std::uint64_t(out.size());
    h.keysLen = std::uint64_t(keys.size());
    out.append(keys);
    keys = QByteArray();
    padTo8(out);
    h.germanOff = std::uint64_t(out.size());
    h.germanCount = german.size();
    out.append(reinterpret_cast<const char *>(german.data()), qsizetype(german.size() * sizeof(Record)));
    h.foreignOff = std::uint64_t(out.size());
    h.foreignCount = foreign.size();
    out.append(reinterpret_cast<const char *>(foreign.data()), qsizetype(foreign.size() * sizeof(Record)));
    std::memcpy(out.data(), &h, sizeof(Header));

    auto writeTo = [&out](const QString &path) {
        if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
            return false;
        QSaveFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(out) == out.size() && f.commit();
    };
    for (const QString &path : {indexPathFor(m_listPath), cacheIndexPath(m_listPath)})
        if (writeTo(path) && mapIndex(path, stamp))
            return true;
    // No folder takes the index: keep it in memory for this open.
    auto map = std::make_unique<Mapped>();
    map->memory = out;
    map->data = map->memory.constData();
    map->size = size_t(map->memory.size());
    if (!map->valid(stamp))
        return false;
    m_map = std::move(map);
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
    if (!m_map || !(now == m_stamp)) {
        if (!open())
            return {};
    } else if (m_map->header.listMtimeNs + kRacyNs >= m_map->header.builtNs) {
        // Racy: an edit may hide behind an unchanged stamp. Past the clock's tick the
        // index is built again and is then trusted by its stamp alone.
        const QByteArray digest = hashOfFile(m_listPath);
        const bool same = digest.size() == 20 && std::memcmp(digest.constData(), m_map->header.listHash, 20) == 0;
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
    const Mapped &m = *m_map;
    const std::uint64_t n = m.count(direction);
    QSet<std::uint64_t> seen;
    auto take = [&](const Record &r) {
        if (seen.contains(r.entry))
            return;
        DictionaryEntry e;
        if (m.entry(r.entry, &e)) {
            seen.insert(r.entry);
            hits.append(e);
        }
    };
    if (star < 0) {
        const QByteArray key = foldKey(q);
        if (key.isEmpty() || key.size() > kMaxKeyBytes)
            return hits;
        const std::string_view k(key.constData(), size_t(key.size()));
        for (std::uint64_t i = m.lowerBound(direction, k); i < n && hits.size() < maxHits; ++i) {
            const Record r = m.record(direction, i);
            if (m.key(r) != k)
                break;
            take(r);
        }
        return hits;
    }
    const QByteArray prefix = foldKey(q.left(star));
    QByteArray pattern = foldKey(q);
    while (pattern.contains("**"))
        pattern.replace("**", "*");
    if (prefix.isEmpty() || pattern.size() > kMaxKeyBytes || !pattern.startsWith(prefix))
        return hits;
    const std::string_view pre(prefix.constData(), size_t(prefix.size()));
    const std::string_view pat(pattern.constData(), size_t(pattern.size()));
    const bool plainPrefix = pattern.size() == prefix.size() + 1; // "hall*"
    int scanned = 0;
    for (std::uint64_t i = m.lowerBound(direction, pre); i < n && hits.size() < maxHits && scanned < kMaxScan;
         ++i, ++scanned) {
        const Record r = m.record(direction, i);
        const std::string_view k = m.key(r);
        if (k.substr(0, pre.size()) != pre)
            break;
        if (plainPrefix || globMatch(k, pat))
            take(r);
    }
    return hits;
}

} // namespace talvek::translate
