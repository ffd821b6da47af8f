#pragma once
// The index file of dictionary/Dictionary.h as it lies on disk, shared by its reader
// (IndexReader), its builder (IndexBuilder) and the lookup: the header and the sections of
// both directions, the records' orders, the checksums. Private to the dictionary layer.

#include "dictionary/Dictionary.h"

#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <time.h>

namespace talvek::dictionary::detail {

constexpr char kMagic[8] = {'T', 'V', 'D', 'I', 'C', 'T', 'I', 'X'};
constexpr std::uint32_t kVersion = 4;
// Records per block: a lookup reads one block (a kB or two) after searching the fence.
constexpr std::uint32_t kBlock = 64;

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

inline std::int64_t nowNs()
{
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// CRC-32 as zlib's crc32, on from crc.
std::uint32_t crcOf(const char *data, std::uint64_t len, std::uint32_t crc = 0);
// The header's own checksum (headerCrc taken as zero).
std::uint32_t headerCrc(Header h);
// A text kept as UTF-8, as it was kept: a zero-width no-break space at its start stays
// (QString::fromUtf8 takes it for a byte-order mark and drops it).
QString textOf(const char *data, qsizetype len);

} // namespace talvek::dictionary::detail
