// The dictionaries' word lists and their index files. The first input byte picks what the
// rest is:
//  - even: a word list ("German<TAB>foreign<TAB>notes" lines). Its first lines must give the
//    same entry and keys read from their bytes as read through QString. Its index is made and must be
//    sound; looked up through the dictionary, each of the first entries is found by its
//    German and its foreign field (where the field is a key), with its text as listed.
//  - odd: an index file, opened as a shared index and searched for the words of its fence
//    and a few made-up ones. Its checksums are first set to what its bytes hold (unless bit
//    1 of the first byte is set), so that the reader's checks of offsets and lengths behind
//    them are reached: what the reader may never do on any file is crash, read outside it,
//    hang or take memory beyond the file's size.
// Index files in the seed corpus are made by Dictionary::buildIndexFile from the lists.

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "dictionary/Dictionary.h"

#include <QStringList>

#include <cstring>

#include <zlib.h>

using namespace talvek;
using dictionary::Dictionary;
using dictionary::DictionaryEntry;
using dictionary::Direction;

namespace {

// The index file's layout, as the reader takes it: header fields at these offsets.
constexpr size_t kHeaderSize = 208;
constexpr size_t kHeaderCrcAt = 12, kFileSizeAt = 16, kFenceCrcAt = 76, kEntriesAt = 80;
constexpr size_t kSectionsAt[2] = {96, 152}; // blocksOff, blocksLen, count, fenceOff, fenceCount, fenceKeysOff, fenceKeysLen
constexpr size_t kFenceEntrySize = 16; // u64 offset from blocksOff, u32 length, u32 crc

template <class T> T get(const QByteArray &b, size_t at)
{
    T v;
    std::memcpy(&v, b.constData() + at, sizeof v);
    return v;
}
template <class T> void set(QByteArray &b, size_t at, T v) { std::memcpy(b.data() + at, &v, sizeof v); }

bool fits(const QByteArray &b, quint64 off, quint64 len) { return off <= quint64(b.size()) && len <= quint64(b.size()) - off; }

quint32 crc(const QByteArray &b, quint64 off, quint64 len, quint32 start = 0)
{
    if (start == 0)
        start = quint32(::crc32(0, nullptr, 0));
    return quint32(::crc32(start, reinterpret_cast<const Bytef *>(b.constData() + off), uInt(len)));
}

// Sets every checksum the reader checks to that of the bytes it covers, where the offsets
// leave them inside the file.
void fixChecksums(QByteArray &b)
{
    if (size_t(b.size()) < kHeaderSize)
        return;
    // Entries: [u32 lengths x3][u32 crc][texts], one after the other.
    const quint64 entriesOff = get<quint64>(b, kEntriesAt), entriesLen = get<quint64>(b, kEntriesAt + 8);
    if (fits(b, entriesOff, entriesLen))
        for (quint64 at = 0; entriesLen - at >= 16;) {
            const quint64 total = quint64(get<quint32>(b, entriesOff + at)) + get<quint32>(b, entriesOff + at + 4)
                + get<quint32>(b, entriesOff + at + 8);
            if (total > entriesLen - at - 16)
                break;
            set<quint32>(b, entriesOff + at + 12, crc(b, entriesOff + at + 16, total));
            at += 16 + total;
        }
    quint32 fenceCrc = 0;
    for (size_t s : kSectionsAt) {
        const quint64 blocksOff = get<quint64>(b, s), fenceOff = get<quint64>(b, s + 24),
                      fenceCount = get<quint64>(b, s + 32), keysOff = get<quint64>(b, s + 40),
                      keysLen = get<quint64>(b, s + 48);
        if (fenceCount > quint64(b.size()) / kFenceEntrySize || !fits(b, fenceOff, fenceCount * kFenceEntrySize)
            || !fits(b, keysOff, keysLen))
            return;
        for (quint64 i = 0; i < fenceCount; ++i) {
            const quint64 at = fenceOff + i * kFenceEntrySize;
            const quint64 off = get<quint64>(b, at);
            const quint32 len = get<quint32>(b, at + 8);
            if (off <= quint64(b.size()) && blocksOff <= quint64(b.size()) - off && fits(b, blocksOff + off, len))
                set<quint32>(b, at + 12, crc(b, blocksOff + off, len));
        }
        fenceCrc = crc(b, fenceOff, fenceCount * kFenceEntrySize, fenceCrc);
        fenceCrc = crc(b, keysOff, keysLen, fenceCrc);
    }
    set<quint32>(b, kFenceCrcAt, fenceCrc);
    set<quint64>(b, kFileSizeAt, quint64(b.size()));
    set<quint32>(b, kHeaderCrcAt, 0);
    set<quint32>(b, kHeaderCrcAt, crc(b, 0, kHeaderSize));
}

// The words of the index's fences (each block's first key), as far as they can be read.
QStringList fenceWords(const QByteArray &b)
{
    QStringList words;
    if (size_t(b.size()) < kHeaderSize)
        return words;
    for (size_t s : kSectionsAt) {
        const quint64 keysOff = get<quint64>(b, s + 40), keysLen = get<quint64>(b, s + 48);
        if (!fits(b, keysOff, keysLen))
            continue;
        for (quint64 at = 0; keysLen - at >= 2 && words.size() < 8;) {
            const quint16 len = get<quint16>(b, keysOff + at);
            if (keysLen - at - 2 < len)
                break;
            words << QString::fromUtf8(b.constData() + keysOff + at + 2, len);
            at += 2 + len;
        }
    }
    return words;
}

void lookUpAll(Dictionary &dictionary, const QStringList &words)
{
    for (const QString &w : words)
        for (Direction d : {Direction::German, Direction::Foreign})
            for (const QString &q : {w, w.left(2) + QLatin1Char('*'), w.left(1) + QStringLiteral("*e*")}) {
                const QList<DictionaryEntry> hits = dictionary.lookup(d, q, 20);
                fuzz::check(hits.size() <= 20, "more hits than asked for", q);
            }
}

void checkList(const QByteArray &list, bool withShared)
{
    const QString folder = fuzz::scratchFile(QStringLiteral("TranslateDeGb"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/DeEn.txt");
    fuzz::putFile(path, list);
    QFile::remove(Dictionary::indexPathFor(path));

    // The first lines give the entry and keys read from their bytes that QString's reading
    // gives (the fuzzer puts what it tries first as readily as anywhere).
    int readLines = 0;
    for (QByteArray line : list.split('\n')) {
        if (++readLines > 8)
            break;
        while (line.endsWith('\r'))
            line.chop(1);
        QString difference;
        fuzz::check(Dictionary::lineReadAlike(line, &difference), "a line read from its bytes differs", difference);
    }

    const QString built = fuzz::scratchFile(QStringLiteral("built.idx"));
    QString error;
    fuzz::check(Dictionary::buildIndexFile(path, built, true, &error), "a list cannot be indexed", error);
    fuzz::check(Dictionary::indexIsSound(built), "a made index is not sound");

    Dictionary dictionary(path, withShared ? QStringList{built} : QStringList());
    fuzz::check(dictionary.open(), "a dictionary with a list does not open");
    // The first entries of the list, as the index reads them: each found by its fields.
    int checkedLines = 0;
    for (QByteArray line : list.split('\n')) {
        if (++checkedLines > 6)
            break;
        if (checkedLines == 1 && line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        while (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith('#') || !line.contains('\t') || line.contains('\0'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        const DictionaryEntry entry{QString::fromUtf8(fields[0]).trimmed(), QString::fromUtf8(fields[1]).trimmed(),
                                    fields.size() > 2 ? QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + 2)).trimmed()
                                                      : QString()};
        for (Direction d : {Direction::German, Direction::Foreign}) {
            const QString field = d == Direction::German ? entry.german : entry.foreign;
            const QByteArray key = Dictionary::foldKey(field);
            // A field found as itself: a key, and a query that cleaning leaves alone.
            if (key.isEmpty() || key.size() > Dictionary::kMaxKeyBytes || field.contains(u'*')
                || Dictionary::cleanQuery(field) != field)
                continue;
            const QList<DictionaryEntry> hits = dictionary.lookup(d, field, 1000);
            if (hits.size() < 1000)
                fuzz::check(hits.contains(entry), "a listed entry is not found by its field",
                            field + QStringLiteral(" -> ") + QString::number(hits.size()));
        }
    }
    lookUpAll(dictionary, {QStringLiteral("haus"), QStringLiteral("ha*s")});
}

void checkIndex(QByteArray index, bool fix)
{
    const QString path = fuzz::scratchFile(QStringLiteral("DeEn.idx"));
    fuzz::putFile(path, index);
    Dictionary::indexIsSound(path);
    if (fix) {
        fixChecksums(index);
        fuzz::putFile(path, index);
        Dictionary::indexIsSound(path);
    }
    Dictionary dictionary(fuzz::scratchFile(QStringLiteral("keine-liste.txt")), {path});
    dictionary.open();
    QStringList words = fenceWords(index);
    words << QStringLiteral("haus") << QStringLiteral("zz");
    lookUpAll(dictionary, words);
}

} // namespace

// An index that the dictionary cannot keep beside its list would go to the user's cache
// folder: the run's own folder stands in for it.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(fuzz::scratchFile(QStringLiteral("cache"))));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = fuzz::bytes(data + 1, size - 1);
    if (data[0] % 2 == 0)
        checkList(rest, data[0] & 2);
    else
        checkIndex(rest, !(data[0] & 2));
    return 0;
}
