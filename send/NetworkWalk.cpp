/*
 * Walks a network tree and turns what it finds into text lines. start() clears the lists and asks
 * the source for the top level; answered() appends the new records of each answer, and next()
 * opens the next container in list order, so the walk goes level by level with one request out at
 * a time. m_records and m_places run in parallel, one index naming a record and its depth and
 * parent. When nothing is left to open, finish() emits the lines.
 */
#include "send/NetworkWalk.h"

namespace talvek::send {

using net::NetworkRecord;

namespace {

class LayerSource : public NetworkSource {
public:
    void children(std::optional<NetworkRecord> parent, QObject *context,
                  std::function<void(const net::NetworkListResult &)> done) override
    {
        net::startNetworkChildren(std::move(parent), context, std::move(done));
    }
};

// A record's identity: its kind and its name, letter case aside.
QString keyOf(const NetworkRecord &r)
{
    return QString::number(r.displayType) + u'|' + r.remoteName.toLower();
}

} // namespace

NetworkSource &NetworkSource::real()
{
    static LayerSource source;
    return source;
}

NetworkWalk::NetworkWalk(QObject *parent) : QObject(parent) {}

NetworkWalk::~NetworkWalk() = default; // the context goes with its parent, and with it every answer

// Returns false and leaves the walk alone while one is running; the lists of an earlier walk last
// until the next start.
bool NetworkWalk::start()
{
    if (m_running)
        return false;
    m_records.clear();
    m_places.clear();
    m_dropped.clear();
    m_seen.clear();
    m_opened.clear();
    m_position = 0;
    m_requests = 0;
    m_running = true;
    // Each walk has its own context object, which ties the answers to this walk.
    m_context = new QObject(this);
    ask(std::nullopt, -1);
    return true;
}

// Ends the walk without emitting finished; finish() does that itself afterwards.
void NetworkWalk::cancel()
{
    // The source answers nothing more to it. Later, not now: the answer that ends a walk
    // is handled inside an event of the context's own.
    if (m_context)
        m_context->deleteLater();
    m_context = nullptr;
    m_running = false;
}

void NetworkWalk::ask(std::optional<NetworkRecord> parent, int parentIndex)
{
    ++m_requests;
    QPointer<QObject> context = m_context;
    NetworkSource::current().children(std::move(parent), context,
                                      [this, context, parentIndex](const net::NetworkListResult &r) {
                                          // deleteLater leaves an old context alive for a while,
                                          // so a non-null pointer is not enough: an answer to a
                                          // cancelled walk must not enter the lists of the next
                                          // one.
                                          if (context && context == m_context && m_running)
                                              answered(parentIndex, r);
                                      });
}

void NetworkWalk::answered(int parentIndex, const net::NetworkListResult &result)
{
    if (result.ok()) {
        // The top-level request has parent -1 and gives depth 1; children of a depth 1 record get
        // depth 2.
        const int depth = parentIndex < 0 ? 1 : m_places[parentIndex].depth + 1;
        for (const NetworkRecord &r : result.records) {
            if (m_records.size() >= m_maxRecords)
                break;
            // \\PC1 and \\pc1 of kind 2 both give "2|\\pc1": the first one found keeps its place
            // and parent, the second is skipped.
            const QString key = keyOf(r);
            if (m_seen.contains(key))
                continue;
            m_seen.insert(key);
            m_records.append(r);
            m_places.append({depth, parentIndex});
        }
    } else if (parentIndex >= 0) {
        // A computer of the setting Rechner (a child of the provider) that does not answer
        // is not on the network: it is left out. Any other container that cannot be opened
        // stays listed, without children.
        const NetworkRecord &r = m_records[parentIndex];
        const int up = m_places[parentIndex].parent;
        const bool unreachable =
            result.status == net::ShareStatus::ComputerNotFound || result.status == net::ShareStatus::TimedOut;
        // Only the index is noted. Removing the record here would shift the indexes that m_places
        // and m_position rely on.
        if (r.displayType == NetworkRecord::Server && unreachable && up >= 0
            && m_records[up].displayType == NetworkRecord::Network)
            m_dropped.append(parentIndex);
    }
    next();
}

void NetworkWalk::next()
{
    while (m_position < m_records.size()) {
        const int index = m_position++;
        const NetworkRecord &r = m_records[index];
        // With m_maxDepth 2, records of depth 1 are opened and those of depth 2 only listed. Once
        // the list is full, the loop skips the rest and the walk finishes.
        if (!r.isContainer() || m_places[index].depth >= m_maxDepth || m_records.size() >= m_maxRecords)
            continue;
        const QString key = keyOf(r);
        if (m_opened.contains(key))
            continue;
        m_opened.insert(key);
        // ask() takes its own copy of the record, so the list may grow while the request is out.
        ask(r, index);
        return;
    }
    finish();
}

void NetworkWalk::finish()
{
    // Cancelled before the signal, so a slot of finished can start a new walk at once.
    cancel();
    QList<NetworkRecord> kept;
    for (int i = 0; i < m_records.size(); ++i)
        if (!m_dropped.contains(i))
            kept.append(m_records[i]);
    emit finished(linesFor(kept));
}

// An unlisted kind gives an empty string, which linesFor() leaves out.
QString NetworkWalk::lineFor(const NetworkRecord &r)
{
    // No space precedes the labels: kind 9 with scope 2 begins "A1 9A2 2A3 ".
    const auto detail = [&] {
        return QStringLiteral("A1 ") + QString::number(qint32(r.displayType)) + QStringLiteral("A2 ")
               + QString::number(qint32(r.scope)) + QStringLiteral("A3 ") + QString::number(qint32(r.type))
               + QStringLiteral("A4 ") + QString::number(qint32(r.usage)) + QStringLiteral("A5 ") + r.comment
               + QStringLiteral("A6 ") + r.localName + QStringLiteral("A7 ") + r.provider + QStringLiteral("A8 ")
               + r.remoteName;
    };
    switch (r.displayType) {
    case 1:
        return QStringLiteral("Domäne: ") + r.remoteName.trimmed();
    case 2:
        return QStringLiteral("Rechner ") + r.comment + u' ' + r.remoteName;
    case 3:
        return QStringLiteral("freigabe ") + r.remoteName;
    case 0:
    case 4:
    case 6:
        return QStringLiteral("datei ") + detail();
    case 5:
        return QStringLiteral("Gruppe ") + detail();
    case 7:
        return QStringLiteral("root ") + detail();
    case 8:
        return QStringLiteral("Freigaben Admin ") + detail();
    case 9:
        return QStringLiteral("ordner ") + detail();
    default:
        return QString();
    }
}

QStringList NetworkWalk::linesFor(const QList<NetworkRecord> &records)
{
    QStringList lines;
    for (const NetworkRecord &r : records) {
        const QString line = lineFor(r);
        if (!line.isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace talvek::send
