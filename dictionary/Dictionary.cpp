// The dictionary's sources (dictionary/Dictionary.h): where the list's index is kept,
// opening it and the shared index, building the list's index when it is missing or stale,
// and the stamps that tell at each lookup whether the list changed. The lookup itself is
// in DictionaryLookup.cpp, the index file in IndexReader.cpp and IndexBuilder.cpp.
#include "dictionary/Dictionary.h"
#include "dictionary/IndexFormat.h"
#include "dictionary/IndexReader.h"
#include "files/TextFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstring>

#include <sys/stat.h>

namespace talvek::dictionary {

using namespace detail;

namespace {

// The SHA-1 of a file's bytes (empty where it cannot be read).
QByteArray hashOfFile(const QString &path)
{
    QFile f;
    if (!files::openOrdinaryFile(f, path))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!hash.addData(&f))
        return {};
    return hash.result();
}

// Where the list's index is kept when the list's folder takes none: in the user's cache
// folder, named by the list's path ("" where there is no cache folder).
QString cacheIndexPath(const QString &listPath)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return {};
    const QByteArray hash = QCryptographicHash::hash(QFileInfo(listPath).absoluteFilePath().toUtf8(),
                                                     QCryptographicHash::Sha1).toHex();
    return cache + QStringLiteral("/talvek/") + QString::fromLatin1(hash) + QStringLiteral(".idx");
}

// Whether the list's first line says it holds only the user's own additions.
bool holdsAdditions(const QString &path)
{
    QFile f;
    if (!files::openOrdinaryFile(f, path))
        return false;
    QByteArray line = f.readLine(256);
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return line.startsWith(Dictionary::kAdditionsMarker);
}

} // namespace

Dictionary::Dictionary(const QString &listPath, const QStringList &sharedIndexes)
    : m_listPath(listPath), m_sharedIndexes(sharedIndexes)
{
}

Dictionary::~Dictionary() = default;

bool Dictionary::isOpen() const { return m_index != nullptr || m_shared != nullptr || m_readList; }

bool Dictionary::listStandsAlone() const
{
    Stamp stamp;
    return statList(m_listPath, &stamp) && (m_sharedIndexes.isEmpty() || !holdsAdditions(m_listPath));
}

bool Dictionary::hasShared() const { return m_shared != nullptr; }

QString Dictionary::indexPathFor(const QString &listPath)
{
    const QFileInfo info(listPath);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".idx"));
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

void Dictionary::closeList()
{
    m_readList = false;
    m_index.reset();
    m_indexPath.clear();
    m_stamp = {};
    m_trusted = false;
}

bool Dictionary::openListIndex(const QString &path, const Stamp &stamp)
{
    auto index = openIndexFile(path, &stamp);
    if (!index)
        return false;
    m_index = std::move(index);
    m_indexPath = path;
    m_stamp = stamp;
    m_trusted = false;
    return true;
}

bool Dictionary::openShared()
{
    if (m_shared)
        return true;
    for (const QString &path : m_sharedIndexes)
        if (auto index = openIndexFile(path, nullptr); index && index->header.listSize < 0) {
            m_shared = std::move(index);
            m_sharedPath = path;
            return true;
        }
    return false;
}

bool Dictionary::open()
{
    closeList();
    Stamp stamp;
    const bool haveList = statList(m_listPath, &stamp);
    m_listAlone = haveList && (m_sharedIndexes.isEmpty() || !holdsAdditions(m_listPath));
    if (!m_listAlone)
        openShared();
    else
        m_shared.reset();
    if (haveList) {
        const QString beside = indexPathFor(m_listPath);
        const QString cached = cacheIndexPath(m_listPath);
        if (!openListIndex(beside, stamp) && (cached.isEmpty() || !openListIndex(cached, stamp)))
            indexList(stamp);
    }
    return isOpen();
}

void Dictionary::indexList(const Stamp &stamp)
{
    if (!m_indexLater) {
        buildListIndex(stamp);
        return;
    }
    m_readList = true;
    m_stamp = stamp;
    m_indexLater(m_listPath);
}

bool Dictionary::buildListIndex(const Stamp &stamp)
{
    for (const QString &path : {indexPathFor(m_listPath), cacheIndexPath(m_listPath)})
        if (!path.isEmpty() && buildIndexFile(m_listPath, path, false, nullptr) && openListIndex(path, stamp))
            return true;
    // No folder takes the index: a temporary file holds it for this open.
    auto temporary = std::make_unique<QTemporaryFile>();
    if (!temporary->open())
        return false;
    const QString path = temporary->fileName();
    if (!buildIndexFile(m_listPath, path, false, nullptr) || !openListIndex(path, stamp))
        return false;
    m_index->temporary = std::move(temporary);
    m_indexPath.clear();
    return true;
}

// The list checked against what was opened: a list that changed, appeared or vanished is
// opened again, an index read for want of its index may be there by now, and a racy index
// is compared with the list's content.
void Dictionary::refreshSources()
{
    Stamp now;
    const bool haveList = statList(m_listPath, &now);
    if (!haveList) {
        if (m_index || m_listAlone || (!m_shared && !m_sharedIndexes.isEmpty()))
            open();
    } else if ((!m_index && !m_readList) || !(now == m_stamp) || (m_readList && m_indexLater)) {
        // A list read for want of its index: its index may be there by now.
        open();
    } else if (!m_trusted && m_index->header.listMtimeNs + kRacyNs >= m_index->header.builtNs) {
        // Racy: an edit may hide behind an unchanged stamp. Once the list is past the
        // clock's tick and its content is still the one indexed, the stamp is trusted.
        const QByteArray digest = hashOfFile(m_listPath);
        const bool same = digest.size() == 20 && std::memcmp(digest.constData(), m_index->header.listHash, 20) == 0;
        if (!same) {
            closeList();
            indexList(now);
        } else if (nowNs() > now.mtimeNs + kRacyNs) {
            m_trusted = true;
        }
    }
    if (!m_listAlone && !m_shared)
        openShared();
}

} // namespace talvek::dictionary
