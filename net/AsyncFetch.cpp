#include "net/AsyncFetch.h"

#include <QMetaObject>
#include <QPointer>
#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace talvek::net {

namespace {

std::atomic<bool> g_shutDown{false};
std::atomic<int> g_running{0};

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
    QObject *receiver = nullptr; // on the starting thread; null once it is gone
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::function<void(const FetchResult &)> callback; // used on the starting thread only
};

} // namespace detail

namespace {

// Lives on the starting thread as a child of the context: when the context goes, it goes,
// and the worker finds nobody to answer.
class Receiver : public QObject {
public:
    Receiver(std::shared_ptr<detail::FetchTicket> ticket, QObject *parent) : QObject(parent), m_ticket(std::move(ticket)) {}
    ~Receiver() override
    {
        std::lock_guard lock(m_ticket->mutex);
        m_ticket->receiver = nullptr;
    }

private:
    std::shared_ptr<detail::FetchTicket> m_ticket;
};

class FetchJob : public QRunnable {
public:
    FetchJob(QString url, QString agent, FetchOptions options, std::shared_ptr<detail::FetchTicket> ticket)
        : m_url(std::move(url)), m_agent(std::move(agent)), m_options(std::move(options)), m_ticket(std::move(ticket))
    {
    }

    void run() override
    {
        FetchOptions options = m_options;
        options.yieldFirst = false; // never on a worker
        const auto ticket = m_ticket;
        options.abort = [ticket] { return ticket->cancelled.load() || g_shutDown.load(); };
        FetchResult result = fetch(m_url, m_agent, options);
        {
            std::lock_guard lock(ticket->mutex);
            if (ticket->receiver && !ticket->cancelled && !g_shutDown) {
                QMetaObject::invokeMethod(
                    ticket->receiver,
                    [ticket, result = std::move(result)] {
                        QObject *receiver = nullptr;
                        {
                            std::lock_guard lock(ticket->mutex);
                            receiver = ticket->receiver;
                        }
                        if (ticket->cancelled || g_shutDown || ticket->done.exchange(true))
                            return;
                        auto callback = std::move(ticket->callback);
                        ticket->callback = nullptr;
                        if (receiver)
                            receiver->deleteLater();
                        if (callback)
                            callback(result);
                    },
                    Qt::QueuedConnection);
            }
        }
        --g_running;
    }

private:
    QString m_url;
    QString m_agent;
    FetchOptions m_options;
    std::shared_ptr<detail::FetchTicket> m_ticket;
};

} // namespace

bool PendingFetch::isPending() const { return m_ticket && !m_ticket->done && !m_ticket->cancelled; }

void PendingFetch::cancel()
{
    if (!m_ticket)
        return;
    m_ticket->cancelled = true;
    m_ticket->callback = nullptr;
    QObject *receiver = nullptr;
    {
        std::lock_guard lock(m_ticket->mutex);
        std::swap(receiver, m_ticket->receiver);
    }
    delete receiver; // on the starting thread, as cancel() is
}

PendingFetch startFetch(const QString &url, const QString &agent, const FetchOptions &options, QObject *context,
                        std::function<void(const FetchResult &)> done)
{
    PendingFetch handle;
    auto ticket = std::make_shared<detail::FetchTicket>();
    ticket->callback = std::move(done);
    ticket->receiver = new Receiver(ticket, context);
    handle.m_ticket = ticket;
    if (g_shutDown) {
        ticket->cancelled = true;
        return handle;
    }
    ++g_running;
    workers().pool().start(new FetchJob(url, agent, options, ticket));
    return handle;
}

int runningFetches() { return g_running.load(); }

void shutDownFetches() { workers().stop(); }

} // namespace talvek::net
