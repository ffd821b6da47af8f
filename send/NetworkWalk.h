#pragma once
// The walk over the local network that the share browser lists: breadth-first from the
// root (the provider record) over every container below it (workgroups, computers), each
// container's children asked for through a NetworkSource (the share layer's
// startNetworkChildren, net/ShareAsync.h), one container at a time. The window never
// waits: start() returns at once, and finished() brings the lines when the whole walk has
// ended.
//
//   m_walk = new NetworkWalk(this);
//   connect(m_walk, &NetworkWalk::finished, this, [this](const QStringList &lines) { ... });
//   if (!m_walk->start()) ...;                     // false: a walk is running already
//
// Sound limits of the walk: every record a container returns is kept (no buffer cuts a
// container short); each container is opened once, also when two parents return it or one
// returns itself, and a record that came already is not kept again; the walk stops opening
// containers at maxRecords() records or below maxDepth() levels. A container that cannot
// be opened is skipped, and the walk goes on; a computer of the setting Rechner that does
// not answer at all is left out of the list (the network does not have it).

#include "clock/Seam.h"
#include "net/ShareAsync.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace talvek::send {

// Where the walk gets a container's children from. The answer comes later, from the event
// loop of the calling thread, and never once context is destroyed.
class NetworkSource : public Seam<NetworkSource> {
public:
    virtual ~NetworkSource() = default;
    virtual void children(std::optional<net::NetworkRecord> parent, QObject *context,
                          std::function<void(const net::NetworkListResult &)> done) = 0;
    // The share layer's workers over libsmbclient.
    static NetworkSource &real();
};

class NetworkWalk : public QObject {
    Q_OBJECT
public:
    explicit NetworkWalk(QObject *parent = nullptr);
    ~NetworkWalk() override;

    // Starts a walk; false (and nothing changes) while one is running.
    bool start();
    // Abandons a running walk: no finished() for it.
    void cancel();
    bool isRunning() const { return m_running; }

    // What the last walk collected, in the order found (also during a walk).
    const QList<net::NetworkRecord> &records() const { return m_records; }
    // The containers asked for so far in this walk (the root counted).
    int requests() const { return m_requests; }

    int maxRecords() const { return m_maxRecords; }
    void setMaxRecords(int n) { m_maxRecords = qMax(1, n); }
    int maxDepth() const { return m_maxDepth; }
    void setMaxDepth(int n) { m_maxDepth = qMax(1, n); }

    // The list line of a record by its display type; empty for a type that gets none.
    static QString lineFor(const net::NetworkRecord &record);
    // The lines of records, in order, without the empty ones.
    static QStringList linesFor(const QList<net::NetworkRecord> &records);

signals:
    // The walk has ended; lines are the list lines of every kept record.
    void finished(const QStringList &lines);

private:
    void ask(std::optional<net::NetworkRecord> parent, int parentIndex);
    void answered(int parentIndex, const net::NetworkListResult &result);
    void next();
    void finish();

    struct Place {
        int depth = 0;
        int parent = -1; // index of the record it came from; -1: the root
    };

    QList<net::NetworkRecord> m_records;
    QList<Place> m_places;
    QList<int> m_dropped; // indexes left out of the list
    QSet<QString> m_seen;   // every record kept (kind and name)
    QSet<QString> m_opened; // every container asked for
    int m_position = 0;
    int m_requests = 0;
    bool m_running = false;
    int m_maxRecords = 20000;
    int m_maxDepth = 8;
    QPointer<QObject> m_context; // the answers of the running walk go to it
};

} // namespace talvek::send
