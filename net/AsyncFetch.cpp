#include "net/AsyncFetch.h"
#include "net/AnswerTicket.h"
#include "net/Offline.h"

#include <QRunnable>
#include <QThreadPool>

#include <atomic>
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

using Ticket = std::shared_ptr<detail::TypedTicket<FetchResult>>;

Ticket makeTicket(QObject *context, FetchDone done) { return detail::makeTicket(context, std::move(done), &g_shutDown); }

void post(const Ticket &ticket, FetchResult result, std::shared_ptr<InFlight> inFlight)
{
    detail::post(ticket, std::move(result), std::move(inFlight));
}

class FetchJob : public QRunnable {
public:
    FetchJob(QString url, QString agent, FetchOptions options, Ticket ticket, FetchWork work)
        : m_url(std::move(url)),
          m_agent(std::move(agent)),
          m_options(std::move(options)),
          m_ticket(std::move(ticket)),
          m_work(std::move(work)),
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
        if (m_work && !ticket->cancelled.load() && !g_shutDown.load())
            m_work(result);
        post(ticket, std::move(result), std::move(m_inFlight));
    }

private:
    QString m_url;
    QString m_agent;
    FetchOptions m_options;
    Ticket m_ticket;
    FetchWork m_work;
    std::shared_ptr<InFlight> m_inFlight;
};

} // namespace

bool PendingFetch::isPending() const { return detail::isTicketPending(m_ticket); }

// The answer's callback goes at once; the receiver later, not now: cancel() may come from
// within the answer's own call.
void PendingFetch::cancel() { detail::cancelTicket(m_ticket); }

PendingFetch startFetch(const QString &url, const QString &agent, const FetchOptions &options, QObject *context,
                        FetchDone done)
{
    return startFetch(url, agent, options, context, std::move(done), FetchWork());
}

PendingFetch startFetch(const QString &url, const QString &agent, const FetchOptions &options, QObject *context,
                        FetchDone done, FetchWork work)
{
    if (isOffline()) { // fails at once, answered from the event loop as every fetch is
        FetchResult offline;
        offline.error = QStringLiteral("offline");
        return answerFetch(offline, context, std::move(done));
    }
    const Ticket ticket = makeTicket(context, std::move(done));
    if (!g_shutDown)
        workers().pool().start(new FetchJob(url, agent, options, ticket, std::move(work)));
    PendingFetch handle;
    handle.m_ticket = ticket;
    return handle;
}

PendingFetch answerFetch(const FetchResult &result, QObject *context, FetchDone done)
{
    const Ticket ticket = makeTicket(context, std::move(done));
    post(ticket, result, std::make_shared<InFlight>());
    PendingFetch handle;
    handle.m_ticket = ticket;
    return handle;
}

int runningFetches() { return g_running.load(); }

void shutDownFetches() { workers().stop(); }

} // namespace talvek::net
