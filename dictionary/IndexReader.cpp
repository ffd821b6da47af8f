// The reading of an index file: Dictionary::OpenIndex (dictionary/IndexReader.h), opening
// an index and checking it.
#include "dictionary/IndexReader.h"

#include <QFile>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvek::dictionary {

using namespace detail;

Dictionary::OpenIndex::~OpenIndex()
{
    if (fd >= 0)
        ::close(fd);
}

bool Dictionary::OpenIndex::read(std::uint64_t off, std::uint64_t len, char *out) const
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

bool Dictionary::OpenIndex::fitsSection(const detail::Section &s) const
{
    if (!fits(s.blocksOff, s.blocksLen) || s.count > s.blocksLen / kMinRecord)
        return false;
    const std::uint64_t blocks = s.count / kBlock + (s.count % kBlock != 0 ? 1 : 0);
    return s.fenceCount == blocks && s.fenceCount <= size / sizeof(FenceEntry)
        && fits(s.fenceOff, s.fenceCount * sizeof(FenceEntry)) && fits(s.fenceKeysOff, s.fenceKeysLen)
        && s.fenceKeysLen <= s.fenceCount * (2 + std::uint64_t(kMaxKeyBytes));
}

bool Dictionary::OpenIndex::load(const Stamp *stamp)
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

bool Dictionary::OpenIndex::loadBlock(Direction d, std::uint64_t i, Block *b)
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

bool Dictionary::OpenIndex::entry(std::uint64_t off, DictionaryEntry *e)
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

namespace detail {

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

} // namespace detail

bool Dictionary::indexIsSound(const QString &path) { return openIndexFile(path, nullptr) != nullptr; }

} // namespace talvek::dictionary
