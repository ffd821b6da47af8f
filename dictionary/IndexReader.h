#pragma once
// The reading of an index file (dictionary/IndexFormat.h): Dictionary::OpenIndex opens it,
// checks its header and fences, walks the records of a direction from a key on and reads
// their entries in place. Private to the dictionary layer.

#include "dictionary/Dictionary.h"
#include "dictionary/IndexFormat.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace talvek::dictionary {

// An open index file, read in place with pread. Only the header and the two fences are
// held in memory. Reading with pread rather than through a mapping keeps the index out
// of the process's resident memory and cannot fault on a file that someone shortens
// under it.
struct Dictionary::OpenIndex {
    int fd = -1;
    std::uint64_t size = 0;
    detail::Header header{};
    bool damaged = false;
    std::unique_ptr<QTemporaryFile> temporary; // an index kept in a temporary file
    struct Fence {
        std::vector<detail::FenceEntry> blocks;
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

    ~OpenIndex();

    bool fits(std::uint64_t off, std::uint64_t len) const { return off <= size && len <= size - off; }

    bool read(std::uint64_t off, std::uint64_t len, char *out) const;

    const detail::Section &section(Direction d) const { return d == Direction::German ? header.german : header.foreign; }
    const Fence &fence(Direction d) const { return fences[d == Direction::German ? 0 : 1]; }

    // Every size of a direction checked against the file before anything is read or
    // reserved for it: the records must fit their blocks (each at least kMinRecord bytes),
    // one fence entry per block, each fence key no longer than a key, and the fence keys
    // (each the first key of its block) no more than the blocks hold. So a header that
    // claims more than the file holds is refused, and an open reserves no more than a
    // real index of that file would. (The file's size is what it really holds: a file
    // with holes is refused before, in openIndexFile.)
    bool fitsSection(const detail::Section &s) const;

    // Whether both directions' fences and fence keys match the header's checksum, read in
    // bounded pieces before anything is reserved for them.
    bool fencesCheckOut() const;

    // Reads and checks the header and the fences; stamp (when given) must match the
    // list the index was made from.
    bool load(const Stamp *stamp);

    // Loads block i of direction d; false (and the index marked damaged) when it cannot
    // be read or its checksum does not match.
    bool loadBlock(Direction d, std::uint64_t i, Block *b);

    // Reads the entry at off (from the entries' start); false (and the index marked
    // damaged) when it cannot be read or its checksum does not match.
    bool entry(std::uint64_t off, DictionaryEntry *e);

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

namespace detail {

// Opens the index file at path and checks its header and fences (and, with stamp, that it
// was made from that list); nullptr where it does not open or is not sound.
std::unique_ptr<Dictionary::OpenIndex> openIndexFile(const QString &path, const Dictionary::Stamp *stamp);

} // namespace detail

} // namespace talvek::dictionary
