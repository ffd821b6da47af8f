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
#include <mutex>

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

struct Dictionary::Opened {
    bool haveList = false;
    bool listAlone = false;
    Stamp stamp;
    std::unique_ptr<OpenIndex> index; // the list's, sound and made from the list as it is
    QString indexPath;
    bool trusted = false; // a racy index compared with the list's content, past its tick
    std::unique_ptr<OpenIndex> shared;
    QString sharedPath;
};

// Where an open handed elsewhere leaves its sources for the dictionary's own thread.
struct Dictionary::OpenSlot {
    std::mutex mutex;
    std::unique_ptr<Opened> ready;
};

namespace {

// The first of paths that opens as a shared index (one made without a list of its own), and
// its path in opened.
std::unique_ptr<Dictionary::OpenIndex> openFirstShared(const QStringList &paths, QString *opened)
{
    for (const QString &path : paths)
        if (auto index = openIndexFile(path, nullptr); index && index->header.listSize < 0) {
            *opened = path;
            return index;
        }
    return nullptr;
}

// Whether the list's modification time is too close to the index's build to tell an edit
// apart: then the list's content decides whether the index is still its own.
bool racy(const Dictionary::OpenIndex &index) { return index.header.listMtimeNs + kRacyNs >= index.header.builtNs; }

// Whether the list's content is the one the index was made from.
bool indexesContent(const QString &listPath, const Dictionary::OpenIndex &index)
{
    const QByteArray digest = hashOfFile(listPath);
    return digest.size() == 20 && std::memcmp(digest.constData(), index.header.listHash, 20) == 0;
}

} // namespace

Dictionary::Dictionary(const QString &listPath, const QStringList &sharedIndexes)
    : m_listPath(listPath), m_sharedIndexes(sharedIndexes)
{
}

Dictionary::~Dictionary() = default;

bool Dictionary::isOpen() const { return m_index != nullptr || m_shared != nullptr || m_listPending; }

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
    m_listPending = false;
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
    if (!m_shared)
        m_shared = openFirstShared(m_sharedIndexes, &m_sharedPath);
    return m_shared != nullptr;
}

std::unique_ptr<Dictionary::Opened> Dictionary::openSources(const QString &listPath, const QStringList &sharedIndexes,
                                                            bool wantShared, bool verify)
{
    auto o = std::make_unique<Opened>();
    o->haveList = statList(listPath, &o->stamp);
    o->listAlone = o->haveList && (sharedIndexes.isEmpty() || !holdsAdditions(listPath));
    if (!o->listAlone && wantShared)
        o->shared = openFirstShared(sharedIndexes, &o->sharedPath);
    if (!o->haveList)
        return o;
    for (const QString &path : {indexPathFor(listPath), cacheIndexPath(listPath)})
        if (!path.isEmpty())
            if (auto index = openIndexFile(path, &o->stamp)) {
                o->index = std::move(index);
                o->indexPath = path;
                break;
            }
    if (verify && o->index && racy(*o->index)) {
        // Racy: an edit may hide behind an unchanged stamp, so the list's content decides.
        if (indexesContent(listPath, *o->index)) {
            o->trusted = nowNs() > o->stamp.mtimeNs + kRacyNs;
        } else {
            o->index.reset();
            o->indexPath.clear();
        }
    }
    return o;
}

void Dictionary::takeSources(Opened &o)
{
    closeList();
    m_known = true;
    m_listAlone = o.listAlone;
    if (m_listAlone) {
        m_shared.reset();
    } else if (!m_shared && o.shared) {
        m_shared = std::move(o.shared);
        m_sharedPath = o.sharedPath;
    }
    if (!o.haveList)
        return;
    if (o.index) {
        m_index = std::move(o.index);
        m_indexPath = o.indexPath;
        m_stamp = o.stamp;
        m_trusted = o.trusted;
    } else {
        indexList(o.stamp);
    }
}

bool Dictionary::open()
{
    if (m_openElsewhere) {
        openElsewhere(true);
        return isOpen();
    }
    const auto opened = openSources(m_listPath, m_sharedIndexes, !m_shared, false);
    takeSources(*opened);
    return isOpen();
}

void Dictionary::openElsewhere(bool keep)
{
    if (!keep) {
        closeList();
        m_known = false;
    }
    m_opening = true;
    auto slot = std::make_shared<OpenSlot>();
    m_slot = slot;
    m_openElsewhere([slot, list = m_listPath, shared = m_sharedIndexes, wantShared = !m_shared] {
        auto opened = openSources(list, shared, wantShared, true);
        const std::lock_guard<std::mutex> held(slot->mutex);
        slot->ready = std::move(opened);
    });
}

bool Dictionary::takeOpened()
{
    if (!m_slot)
        return false;
    std::unique_ptr<Opened> opened;
    {
        const std::lock_guard<std::mutex> held(m_slot->mutex);
        opened = std::move(m_slot->ready);
    }
    if (!opened)
        return false;
    m_slot.reset();
    m_opening = false;
    takeSources(*opened);
    return true;
}

void Dictionary::indexList(const Stamp &stamp)
{
    if (!m_indexLater) {
        buildListIndex(stamp);
        return;
    }
    m_listPending = true;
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
// opened again, a list whose index is being made may have it by now, and a racy index is
// compared with the list's content.
void Dictionary::refreshSources()
{
    if (m_openElsewhere) {
        refreshElsewhere();
        return;
    }
    Stamp now;
    const bool haveList = statList(m_listPath, &now);
    if (!haveList) {
        if (m_index || m_listAlone || (!m_shared && !m_sharedIndexes.isEmpty()))
            open();
    } else if ((!m_index && !m_listPending) || !(now == m_stamp) || (m_listPending && m_indexLater)) {
        // A list whose index is being made: its index may be there by now.
        open();
    } else if (!m_trusted && racy(*m_index)) {
        // Racy: an edit may hide behind an unchanged stamp. Once the list is past the
        // clock's tick and its content is still the one indexed, the stamp is trusted.
        if (!indexesContent(m_listPath, *m_index)) {
            closeList();
            indexList(now);
        } else if (nowNs() > now.mtimeNs + kRacyNs) {
            m_trusted = true;
        }
    }
    if (!m_listAlone && !m_shared)
        openShared();
}

// The same with the opens handed elsewhere: only the list's stamp is read here. A changed
// list gives no hits until its sources are known (a newer open replaces one on its way); a
// list whose index is being made, a racy index and a missing shared index are looked at
// again by a job while what is open answers.
void Dictionary::refreshElsewhere()
{
    takeOpened();
    if (opening())
        return;
    if (!m_known) {
        openElsewhere(false);
        return;
    }
    Stamp now;
    const bool haveList = statList(m_listPath, &now);
    if (!haveList) {
        if (m_index || m_listAlone || m_listPending)
            openElsewhere(false);
    } else if ((!m_index && !m_listPending) || !(now == m_stamp)) {
        openElsewhere(false);
    } else if (!m_opening
               && (m_listPending || (!m_trusted && racy(*m_index)))) {
        openElsewhere(true);
    }
    if (!m_opening && !m_listAlone && !m_shared && !m_sharedIndexes.isEmpty())
        openElsewhere(true);
}

} // namespace talvek::dictionary
