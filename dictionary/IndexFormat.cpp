// The checksums of the index file (dictionary/IndexFormat.h) and the reading of its texts.
#include "dictionary/IndexFormat.h"

#include <QStringDecoder>

#include <bit>
#include <cstring>

#include <zlib.h>

namespace talvek::dictionary::detail {

namespace {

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

} // namespace

std::uint32_t crcOf(const char *data, std::uint64_t len, std::uint32_t crc)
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

} // namespace talvek::dictionary::detail
