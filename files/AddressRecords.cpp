#include "files/AddressRecords.h"

#include "files/Ansi.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace talvek::files {

namespace {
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
static_assert(kLayout[AddressRecord::PicturePath].offset + kLayout[AddressRecord::PicturePath].width ==
              AddressRecord::kSize);

// Records read at once by a search.
constexpr int kChunkRecords = 512;
} // namespace

AddressRecord::Layout AddressRecord::layout(Field f) { return kLayout[f]; }

AddressRecord::AddressRecord() : m_bytes(kSize, ' ') {}

AddressRecord AddressRecord::fromBytes(const QByteArray &bytes)
{
    AddressRecord r;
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
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from) == u' ')
        ++from;
    while (to > from && text.at(to - 1) == u' ')
        --to;
    return text.mid(from, to - from);
}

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
    if (2 * rest > AddressRecord::kSize || (2 * rest == AddressRecord::kSize && whole % 2 == 1))
        ++n;
    return int(qBound<qint64>(1, n, qint64(INT_MAX)));
}

bool AddressRecordFile::open()
{
    close();
    m_count = 1;
    if (QFileInfo(m_path).isDir())
        return false;
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::ReadWrite) && !m_file.open(QIODevice::ReadOnly))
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
    QFile::remove(m_tempPath);
    QFile temp(m_tempPath);
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    bool ok = true;
    QByteArray rest;
    rest.reserve(qsizetype(m_count - 1) * AddressRecord::kSize);
    for (int i = 1; i <= m_count; ++i)
        if (i != n)
            rest.append(read(i).bytes());
    ok = temp.write(rest) == rest.size() && temp.flush() && ::fsync(temp.handle()) == 0;
    temp.close();
    ok = ok && temp.error() == QFileDevice::NoError;
    if (!ok) {
        QFile::remove(m_tempPath);
        return false;
    }
    m_file.close();
    if (!replace(m_tempPath, m_path)) {
        QFile::remove(m_tempPath);
        m_file.open(QIODevice::ReadWrite);
        return false;
    }
    m_file.open(QIODevice::ReadWrite);
    m_count = qMax(1, m_count - 1);
    return true;
}

} // namespace talvek::files
