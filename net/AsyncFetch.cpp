#include "net/AsyncFetch.h"
#include "net/Offline.h"

#include <QMetaObject>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <utility>

namespace talvek::net {

namespace {

std::atomic<bool> g_shutDown{false};
std::atomic<int> g_running{0};

// Counts one fetch in runningFetches() for as long as it lives: the worker holds it, then
// the posted answer, so the count drops when the answer has been handled or dropped.
struct InFlight {
    InFlight() { ++g_running; }
    ~InFlight() { --g_running; }
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;
};

// The workers of the network layer. Its end (at the latest when the program's statics go)
// breaks every transfer off and waits for the workers, so no worker outlives the program.
class Workers {
public:
    Workers()
    {
        m_pool.setMaxThreadCount(64); // a silent server holds one worker per pending fetch
        m_pool.setExpiryTimeout(30000);
    }
    ~Workers() { stop(); }
    QThreadPool &pool() { return m_pool; }
    void stop()
    {
        g_shutDown = true;
        m_pool.waitForDone(3000);
    }

private:
    QThreadPool m_pool;
};

Workers &workers()
{
    static Workers w;
    return w;
}

} // namespace

namespace detail {

// What the worker and the starting thread share about one fetch.
struct FetchTicket {
    std::mutex mutex;
    QObject *receiver = nullptr; // on the starting thread; null once it is gone (mutex)
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    FetchDone callback; // used on the starting thread only
};

} // namespace detail

namespace {

using Ticket = std::shared_ptr<detail::FetchTicket>;

// Lives on the starting thread, as a child of the context: when the context goes, it goes,
// and nobody is left to answer. The answers are posted to it.
class Receiver : public QObject {
public:
    Receiver(Ticket ticket, QObject *parent) : QObject(parent), m_ticket(std::move(ticket)) {}
    ~Receiver() override
    {
        std::lock_guard lock(m_ticket->mutex);
        if (m_ticket->receiver == this)
            m_ticket->receiver = nullptr;
    }

private:
    Ticket m_ticket;
};

Ticket makeTicket(QObject *context, FetchDone done)
{
    auto ticket = std::make_shared<detail::FetchTicket>();
    ticket->callback = std::move(done);
    ticket->receiver = new Receiver(ticket, context);
    return ticket;
}

// Posts the answer to the ticket's receiver. The ticket's lock is held meanwhile, so the
// receiver cannot be destroyed half-way (its destructor takes the lock); a call posted to
// an object that is destroyed later is dropped by Qt with it.
void post(const Ticket &ticket, FetchResult result, std::shared_ptr<InFlight> inFlight)
{
    std::lock_guard lock(ticket->mutex);
    if (!ticket->receiver || ticket->cancelled || g_shutDown)
        return;
    QMetaObject::invokeMethod(
        ticket->receiver,
        [ticket, result = std::move(result), inFlight = std::move(inFlight)] {
            if (ticket->cancelled || g_shutDown || ticket->done.exchange(true))
                return;
            FetchDone callback = std::move(ticket->callback);
            ticket->callback = nullptr;
            QObject *receiver = nullptr;
            {
                std::lock_guard lock(ticket->mutex);
                receiver = std::exchange(ticket->receiver, nullptr);
            }
            // Never deleted at once: this call runs inside the receiver's own event.
            if (receiver)
                receiver->deleteLater();
            if (callback)
                callback(result);
        },
        Qt::QueuedConnection);
}

class FetchJob : public QRunnable {
public:
    FetchJob(QString url, QString agent, FetchOptions options, Ticket ticket)
        : m_url(std::move(url)),
          m_agent(std::move(agent)),
          m_options(std::move(options)),
          m_ticket(std::move(ticket)),
          m_inFlight(std::make_shared<InFlight>())
    {
    }

    void run() override
    {
        FetchOptions options = m_options;
        options.yieldFirst = false; // never on a worker
        const Ticket ticket = m_ticket;
        options.abort = [ticket, callerAbort = std::move(options.abort)] {
            return ticket->cancelled.load() || g_shutDown.load() || (callerAbort && callerAbort());
        };
        FetchResult result = fetch(m_url, m_agent, options);
        post(ticket, std::move(result), std::move(m_inFlight));
    }

private:
    QString m_url;
    QString m_agent;
    FetchOptions m_options;
    Ticket m_ticket;
    std::shared_ptr<InFlight> m_inFlight;
};

} // namespace

bool PendingFetch::isPending() const
{
    if (!m_ticket || m_ticket->done || m_ticket->cancelled || g_shutDown)
        return false;
    std::lock_guard lock(m_ticket->mutex);
    return m_ticket->receiver != nullptr;
}

void PendingFetch::cancel()
{
    if (!m_ticket)
        return;
    m_ticket->cancelled = true;
    m_ticket->callback = nullptr; // what the answer would have reached goes now
    QObject *receiver = nullptr;
    {
        std::lock_guard lock(m_ticket->mutex);
        receiver = std::exchange(m_ticket->receiver, nullptr);
    }
    // Later, not now: cancel() may come from within the answer's own call.
    if (receiver)
        receiver->deleteLater();
}

PendingFetch startFetch(const QString &url, const QString &agent, const FetchOptions &options, QObject *context,
                        FetchDone done)
{
    if (isOffline()) { // fails at once, answered from the event loop as every fetch is
        FetchResult offline;
        offline.error = QStringLiteral("offline");
        return answerFetch(offline, context, std::move(done));
    }
    PendingFetch handle;
    handle.m_ticket = makeTicket(context, std::move(done));
    if (!g_shutDown)
        workers().pool().start(new FetchJob(url, agent, options, handle.m_ticket));
    return handle;
}

PendingFetch answerFetch(const FetchResult &result, QObject *context, FetchDone done)
{
    PendingFetch handle;
    handle.m_ticket = makeTicket(context, std::move(done));
    post(handle.m_ticket, result, std::make_shared<InFlight>());
    return handle;
}

int runningFetches() { return g_running.load(); }

void shutDownFetches() { workers().stop(); }

} // namespace talvek::net
