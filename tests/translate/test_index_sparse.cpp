// Index files whose size is mostly holes (dictionary/IndexReader.cpp): a header and
// checksums consistent with a file of gigabytes that takes no disk are not believed by the
// file's size. The index is refused as damaged at open, quickly and without reserving
// memory for its fences; a list whose index is such a file has it made anew and answers.
#include "tests/translate/DictionaryAnswers.h"
#include "dictionary/Dictionary.h"
#include "dictionary/IndexFormat.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace talvek::dictionary;

using talvek::test::pairs;

namespace {

const QByteArray kList = "# German\tEnglish fixture\n"
                         "Haus\thouse\n"
                         "hallo\thello, hi\n"
                         "grün\tgreen\n";

// The CRC-32 of n zero bytes, put together from powers of two (zlib's crc32_combine), so
// that a fence of gigabytes is sealed without reading it.
std::uint32_t crcOfZeros(std::uint64_t n)
{
    std::uint32_t crc = 0;
    const char zero = 0;
    std::uint32_t power = detail::crcOf(&zero, 1);
    for (std::uint64_t len = 1; n != 0; n >>= 1, len <<= 1) {
        if (n & 1)
            crc = std::uint32_t(::crc32_combine(crc, power, z_off_t(len)));
        power = std::uint32_t(::crc32_combine(power, power, z_off_t(len)));
    }
    return crc;
}

// An index of size bytes whose German direction has as many blocks as the file can hold,
// each of 64 of the smallest records, with a fence and fence keys behind them; every byte
// but the header is zero (an empty block and key per fence entry), its checksums set to
// match. With holes, only the header is written and the rest is left to ftruncate; without,
// the zeros are written out. stamp (when given) is the list's the index claims to be made
// from.
bool craftIndex(const QString &path, std::uint64_t size, bool holes, const Dictionary::Stamp *stamp = nullptr)
{
    using namespace detail;
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.fileSize = size;
    h.listSize = stamp ? stamp->size : -1;
    h.listMtimeNs = stamp ? stamp->mtimeNs : 0;
    h.listInode = stamp ? stamp->inode : 0;
    h.builtNs = nowNs();
    const std::uint64_t perBlock = kBlock * kMinRecord + sizeof(FenceEntry) + 2;
    const std::uint64_t blocks = (size - sizeof(Header)) / perBlock;
    Section &s = h.german;
    s.blocksOff = sizeof(Header);
    s.blocksLen = blocks * kBlock * kMinRecord;
    s.count = blocks * kBlock;
    s.fenceOff = s.blocksOff + s.blocksLen;
    s.fenceCount = blocks;
    s.fenceKeysOff = s.fenceOff + blocks * sizeof(FenceEntry);
    s.fenceKeysLen = 2 * blocks;
    h.entriesOff = s.fenceKeysOff + s.fenceKeysLen;
    h.entriesLen = size - h.entriesOff;
    h.fenceCrc = crcOfZeros(blocks * sizeof(FenceEntry) + s.fenceKeysLen);
    h.headerCrc = headerCrc(h);

    QFile::remove(path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(reinterpret_cast<const char *>(&h), sizeof h) != sizeof h)
        return false;
    if (holes)
        return ::ftruncate(f.handle(), off_t(size)) == 0;
    const QByteArray zeros(qsizetype(size - sizeof h), '\0');
    return f.write(zeros) == zeros.size();
}

// The process's peak resident memory in kB (VmHWM).
qint64 peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// The peak set back to the memory resident now, where the kernel takes it, so that a
// refusal that reserved and freed a fence still shows above it.
qint64 resetPeakKb()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return peakKb();
}

} // namespace

class TestIndexSparse : public QObject {
    Q_OBJECT
private slots:
    void sparseIndexIsRefused_data();
    void sparseIndexIsRefused();
};

void TestIndexSparse::sparseIndexIsRefused_data()
{
    QTest::addColumn<quint64>("size");
    QTest::addColumn<bool>("holes");

    // Written out, the crafted index is sound: only its holes tell it apart.
    QTest::newRow("4 MB written out") << (quint64(4) << 20) << false;
    QTest::newRow("4 MB of holes") << (quint64(4) << 20) << true;
    QTest::newRow("2 GB of holes") << (quint64(2) << 30) << true;
    QTest::newRow("20 GB of holes") << (quint64(20) << 30) << true;
    QTest::newRow("100 GB of holes") << (quint64(100) << 30) << true;
}

void TestIndexSparse::sparseIndexIsRefused()
{
    QFETCH(quint64, size);
    QFETCH(bool, holes);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("XDG_CACHE_HOME", dir.filePath(QStringLiteral("cache")).toUtf8());

    // As a shared index.
    const QString shared = dir.filePath(QStringLiteral("DeEn.idx"));
    QVERIFY(craftIndex(shared, size, holes));
    QCOMPARE(QFileInfo(shared).size(), qint64(size));
    const qint64 before = resetPeakKb();
    QCOMPARE(Dictionary::indexIsSound(shared), !holes);
    if (!holes)
        return;
    {
        Dictionary d(dir.filePath(QStringLiteral("keine.txt")), {shared});
        QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{});
        QVERIFY(!d.hasShared());
    }

    // As the list's own index, claiming to be made from the list as it stands: it is made
    // anew from the list, which answers.
    const QString list = dir.filePath(QStringLiteral("DeEn.txt"));
    {
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(kList) == kList.size());
    }
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(list).constData(), &st), 0);
    const Dictionary::Stamp stamp{st.st_size, std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                                  std::uint64_t(st.st_ino)};
    const QString own = Dictionary::indexPathFor(list);
    QVERIFY(craftIndex(own, size, holes, &stamp));
    QVERIFY(!Dictionary::indexIsSound(own));
    {
        Dictionary d(list);
        QCOMPARE(pairs(d.lookup(Direction::German, QStringLiteral("haus"))), QStringList{"Haus=house"});
        QCOMPARE(pairs(d.lookup(Direction::Foreign, QStringLiteral("green"))), QStringList{"grün=green"});
        QCOMPARE(d.indexPath(), own);
    }
    QVERIFY(Dictionary::indexIsSound(own));
    QVERIFY(QFileInfo(own).size() < 64 * 1024);

    // Nothing near the fences the headers claimed was ever reserved.
    const qint64 grown = peakKb() - before;
    QVERIFY2(grown < 64 * 1024, qPrintable(QStringLiteral("%1 kB more at the peak").arg(grown)));
}

QTEST_GUILESS_MAIN(TestIndexSparse)
#include "test_index_sparse.moc"
