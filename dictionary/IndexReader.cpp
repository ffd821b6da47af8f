// The reading of an index file: Dictionary::OpenIndex (dictionary/IndexReader.h), opening
// an index and checking it.
#include "dictionary/IndexReader.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <utility>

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
        && s.fenceKeysLen <= s.fenceCount * (2 + std::uint64_t(kMaxKeyBytes)) && s.fenceKeysLen <= s.blocksLen;
}

bool Dictionary::OpenIndex::fencesCheckOut() const
{
    // A piece at a time, so that a fence that does not match its checksum costs no more
    // memory than a piece, however large its header says it is.
    constexpr std::uint64_t kPiece = 256 * 1024;
    std::uint64_t total = 0;
    for (const Section *s : {&header.german, &header.foreign})
        total += s->fenceCount * sizeof(FenceEntry) + s->fenceKeysLen;
    QByteArray piece(qsizetype(std::min(total, kPiece)), Qt::Uninitialized);
    std::uint32_t crc = 0;
    for (const Section *s : {&header.german, &header.foreign})
        for (auto [off, len] : {std::pair{s->fenceOff, s->fenceCount * sizeof(FenceEntry)},
                                std::pair{s->fenceKeysOff, s->fenceKeysLen}})
            while (len > 0) {
                const std::uint64_t n = std::min(len, kPiece);
                if (!read(off, n, piece.data()))
                    return false;
                crc = crcOf(piece.constData(), n, crc);
                off += n;
                len -= n;
            }
    return crc == header.fenceCrc;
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
    if (!fits(header.entriesOff, header.entriesLen) || !fitsSection(header.german) || !fitsSection(header.foreign)
        || !fencesCheckOut())
        return false;
    // The fences are kept as they were checked; the checksum is taken again over what is
    // kept, so that a file changed between the two reads is refused as well.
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

namespace {

// Whether the file holds every byte of its size. An index's sizes are checked against the
// file's size; a file that is mostly holes (made in an instant with ftruncate, taking no
// disk) would have its size believed, and a header sized to it would have fences of
// gigabytes read and kept at open. An index as it is made has no hole. The blocks the file
// system gives the file tell at once; where they are fewer than its size, the file system
// may compress it, keep a small file inline or count blocks only once they are written
// out, so it is asked where the file's first hole lies: a file with a hole before its end
// is refused (as on an error, which a regular file does not give).
bool holdsEveryByte(int fd, const struct stat &st)
{
    if (st.st_size <= 0 || std::uint64_t(st.st_blocks) * 512 >= std::uint64_t(st.st_size))
        return true;
    return ::lseek(fd, 0, SEEK_HOLE) == st.st_size;
}

} // namespace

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
    if (!holdsEveryByte(fd, st) || !index->load(stamp))
        return nullptr;
    return index;
}

} // namespace detail

bool Dictionary::indexIsSound(const QString &path) { return openIndexFile(path, nullptr) != nullptr; }

} // namespace talvek::dictionary
