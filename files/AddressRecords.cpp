/*
 * Keeps a book of fixed 870-byte records on disk and gives access to them by number. A record is
 * one byte array into which a table of offsets and widths cuts the fields, with text passing
 * through the Windows-1252 conversion both ways. The file class turns a record number into a byte
 * position, so reading, writing and searching depend on each record keeping its exact size. open()
 * must succeed before anything is stored, and it alone derives the count from the file's length;
 * append() and remove() then adjust it in memory.
 */
#include "files/AddressRecords.h"

#include "files/Ansi.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvek::files {

namespace {
// Indexed by Field, so the rows must stay in the order of that enum. Each offset is the previous
// offset plus its width: 740 + 60 gives 800 for PicturePath.
constexpr AddressRecord::Layout kLayout[] = {
    {0, 60},   // Number
    {60, 60},  // Comment
    {120, 200}, // Reserved1
    {320, 60}, // Reserved2
    {380, 60}, // Reserved3
    {440, 60}, // Reserved4
    {500, 60}, // Reserved5
    {560, 60}, // Reserved6
    {620, 60}, // Reserved7
    {680, 60}, // Reserved8
    {740, 60}, // WebAddress
    {800, 70}, // PicturePath
};
// 800 + 70 = 870. This checks the end of the last field only, not gaps or overlaps between earlier
// rows.
static_assert(kLayout[AddressRecord::PicturePath].offset + kLayout[AddressRecord::PicturePath].width ==
              AddressRecord::kSize);

// Records read at once by a search or a delete.
constexpr int kChunkRecords = 512;
} // namespace

AddressRecord::Layout AddressRecord::layout(Field f) { return kLayout[f]; }

AddressRecord::AddressRecord() : m_bytes(kSize, ' ') {}

AddressRecord AddressRecord::fromBytes(const QByteArray &bytes)
{
    AddressRecord r;
    // The array starts as 870 blanks and as many bytes are replaced as are put in, so its size
    // holds: a 500-byte piece leaves 370 blanks behind it.
    r.m_bytes.replace(0, int(qMin<qsizetype>(bytes.size(), kSize)), bytes.left(kSize));
    return r;
}

QString AddressRecord::raw(Field f) const
{
    const Layout l = layout(f);
    return fromAnsi(m_bytes.mid(l.offset, l.width));
}

QString AddressRecord::text(Field f) const { return trimBlanks(raw(f)); }

void AddressRecord::setText(Field f, const QString &text)
{
    const Layout l = layout(f);
    QByteArray b = toAnsi(text.left(l.width));
    b = b.left(l.width);
    // Padding to the full width keeps the replacement below the same length as what it replaces;
    // otherwise every later field would shift.
    b.append(QByteArray(l.width - b.size(), ' '));
    m_bytes.replace(l.offset, l.width, b);
}

void AddressRecord::clearUsed()
{
    for (Field f : {Number, Comment, WebAddress, PicturePath})
        setText(f, QString());
}

QString trimBlanks(const QString &text)
{
    // In a text of blanks only, the first loop moves from up to to, the second then has nothing to
    // do, and the result is empty.
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

// The temporary path is computed from m_path, because path has been moved from by then; this
// relies on m_path being declared first. Sharing the book's folder lets the later rename work as
// one step.
AddressRecordFile::AddressRecordFile(QString path, QString tempName)
    : m_path(std::move(path)), m_tempPath(QFileInfo(m_path).dir().filePath(tempName))
{
}

AddressRecordFile::~AddressRecordFile() { close(); }

int AddressRecordFile::countFor(qint64 bytes)
{
    // Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
    const qint64 whole = bytes / AddressRecord::kSize;
    const qint64 rest = bytes % AddressRecord::kSize;
    qint64 n = whole;
    // Doubling the rest avoids fractions: 2175 bytes are 2 records and 435 over, exactly half, and
    // since 2 is even the count stays 2.
    if (2 * rest > AddressRecord::kSize || (2 * rest == AddressRecord::kSize && whole % 2 == 1))
        ++n;
    return int(qBound<qint64>(1, n, qint64(INT_MAX)));
}

bool AddressRecordFile::openBook()
{
    m_refusal = Refusal::None;
    const QByteArray name = QFile::encodeName(m_path);
    // Looked at before it is opened, so that no device is ever opened as a book.
    struct stat st {};
    // A name that does not exist passes this check, since the open below creates the file.
    if (::lstat(name.constData(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            m_refusal = Refusal::Link;
            return false;
        }
        if (!S_ISREG(st.st_mode)) {
            m_refusal = Refusal::NoFile;
            return false;
        }
    }
    // Never through a link, never waiting on a pipe put there meanwhile.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), O_RDWR | O_CREAT | flags, 0666);
    bool writable = fd >= 0;
    // A book that cannot be opened for writing is tried again for reading, without O_CREAT. ELOOP
    // means O_NOFOLLOW met a link, so no second try is made.
    if (fd < 0 && errno != ELOOP) {
        fd = ::open(name.constData(), O_RDONLY | flags);
        writable = false;
    }
    if (fd < 0) {
        m_refusal = errno == ELOOP ? Refusal::Link : Refusal::Unreadable;
        return false;
    }
    // Checked again on the open descriptor, because the name may have come to mean something else
    // since lstat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        m_refusal = Refusal::NoFile;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here m_file owns the descriptor and closes it; only when this open fails must it be
    // closed by hand.
    if (!m_file.open(fd, writable ? QIODevice::ReadWrite : QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        m_refusal = Refusal::Unreadable;
        return false;
    }
    return true;
}

bool AddressRecordFile::open()
{
    close();
    m_count = 1;
    if (!openBook())
        return false;
    m_count = countFor(m_file.size());
    return true;
}

void AddressRecordFile::close()
{
    if (m_file.isOpen())
        m_file.close();
}

AddressRecord AddressRecordFile::read(int n)
{
    if (n < 1 || !m_file.isOpen())
        return {};
    const qint64 at = qint64(n - 1) * AddressRecord::kSize;
    if (at >= m_file.size() || !m_file.seek(at))
        return {};
    return AddressRecord::fromBytes(m_file.read(AddressRecord::kSize));
}

bool AddressRecordFile::write(int n, const AddressRecord &record)
{
    if (n < 1 || !isWritable())
        return false;
    const qint64 at = qint64(n - 1) * AddressRecord::kSize;
    const qint64 size = m_file.size();
    // Writing record 3 (byte 1740) into a 900-byte file first adds 840 blanks, which also
    // completes the cut record 2.
    if (size < at) {
        if (!m_file.seek(size) || m_file.write(QByteArray(at - size, ' ')) != at - size)
            return false;
    }
    if (!m_file.seek(at) || m_file.write(record.bytes()) != AddressRecord::kSize)
        return false;
    return m_file.flush();
}

bool AddressRecordFile::append(const AddressRecord &record)
{
    // An empty book already counts one record, so the first append goes to record 2 and leaves
    // record 1 blank.
    if (!write(m_count + 1, record))
        return false;
    ++m_count;
    return true;
}

int AddressRecordFile::find(AddressRecord::Field field, const QString &needle)
{
    if (!m_file.isOpen() || !m_file.seek(0))
        return 0;
    const AddressRecord::Layout l = AddressRecord::layout(field);
    // Reads follow one another from the seek to 0, so each chunk begins exactly at record first.
    for (int first = 1; first <= m_count; first += kChunkRecords) {
        const QByteArray chunk = m_file.read(qint64(kChunkRecords) * AddressRecord::kSize);
        const int last = qMin(m_count, first + kChunkRecords - 1);
        for (int n = first; n <= last; ++n) {
            const qsizetype at = qsizetype(n - first) * AddressRecord::kSize + l.offset;
            // A record beyond the end of the file reads empty, which no needle equals.
            const QString value = at < chunk.size() ? fromAnsi(chunk.mid(at, l.width)) : QString();
            if (!needle.isEmpty() && trimBlanks(value).toUpper() == needle)
                return n;
        }
        // A short chunk means the file has ended; its records have been compared by now, and later
        // ones could only be blank.
        if (chunk.size() < qint64(kChunkRecords) * AddressRecord::kSize)
            break;
    }
    return 0;
}

bool AddressRecordFile::replace(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool AddressRecordFile::remove(int n)
{
    if (n < 1 || n > m_count || !isWritable())
        return false;
    // Whatever holds the temporary name goes (a link itself, never its target); the new
    // file is made afresh and takes the book's mode.
    const QByteArray tempName = QFile::encodeName(m_tempPath);
    ::unlink(tempName.constData());
    struct stat st {};
    const mode_t mode = ::fstat(m_file.handle(), &st) == 0 ? (st.st_mode & 07777) : 0666;
    // O_EXCL makes this fail if the name is taken again after the unlink. The file stays private
    // to its owner until fchmod gives it the book's mode.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    QFile temp;
    if (!temp.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(tempName.constData());
        return false;
    }

    // The records a block at a time, each whole: one cut short by the end of the file is
    // filled up with blanks, one beyond it is blank.
    bool ok = ::fchmod(fd, mode) == 0;
    for (int first = 1; ok && first <= m_count; first += kChunkRecords) {
        const int last = qMin(m_count, first + kChunkRecords - 1);
        const qint64 wanted = qint64(last - first + 1) * AddressRecord::kSize;
        QByteArray block(wanted, ' ');
        const qint64 at = qint64(first - 1) * AddressRecord::kSize;
        qint64 got = 0;
        if (at < m_file.size()) {
            if (!m_file.seek(at))
                ok = false;
            // One read may return less than asked for, so it repeats until the block is full or
            // the file ends; what was not read stays blank.
            while (ok && got < wanted) {
                const qint64 r = m_file.read(block.data() + got, wanted - got);
                if (r < 0)
                    ok = false;
                else if (r == 0)
                    break;
                got += r;
            }
        }
        if (!ok)
            break;
        // With 1000 records the blocks are 1 to 512 and 513 to 1000; deleting 600 cuts 870 bytes
        // at (600 - 513) * 870 = 75690 from the second.
        if (n >= first && n <= last)
            block.remove(qsizetype(n - first) * AddressRecord::kSize, AddressRecord::kSize);
        ok = temp.write(block) == block.size();
    }
    // The copy must be on disk before it takes the book's name, or a crash could leave an
    // incomplete book there.
    ok = ok && temp.flush() && ::fsync(temp.handle()) == 0;
    temp.close();
    ok = ok && temp.error() == QFileDevice::NoError;
    if (!ok) {
        ::unlink(tempName.constData());
        return false;
    }
    // An open handle would go on referring to the replaced file, so the book is closed before the
    // rename and opened again by name after it.
    m_file.close();
    if (!replace(m_tempPath, m_path)) {
        ::unlink(tempName.constData());
        openBook();
        return false;
    }
    // The entry is gone from the book even if the book cannot be opened again.
    m_count = qMax(1, m_count - 1);
    // openBook() rather than open(), so the count just set is not derived again from the length.
    openBook();
    return true;
}

} // namespace talvek::files
