#include "net/ShareAsync.h"

#include "clock/Clock.h"
#include "net/AnswerTicket.h"
#include "net/Offline.h"

#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <mutex>
#include <utility>

namespace talvek::net {

namespace {

std::atomic<int> g_timeoutMs{5000};
std::atomic<int> g_running{0};
std::atomic<bool> g_shutDown{false};
constexpr int kWatchdogMarginMs = 2000;
// How long the program's end waits for the workers (as it waits for the fetches).
constexpr int kShutDownWaitMs = 3000;

// The workers of the share layer. Their end (at the latest when the program's statics go)
// stops every operation and waits for the workers, so that none outlives the program. The
// pool is never deleted: its destructor would wait without a bound, and a worker that the
// bounded wait left behind (inside the library past its time-out) only ends with the process.
class Workers {
public:
    Workers() : m_pool(new QThreadPool)
    {
        m_pool->setMaxThreadCount(8);
        m_pool->setExpiryTimeout(30000);
    }
    ~Workers() { stop(); }
    Workers(const Workers &) = delete;
    Workers &operator=(const Workers &) = delete;
    void start(QRunnable *job) { m_pool->start(job); }
    void stop()
    {
        g_shutDown = true;
        m_pool->clear(); // queued jobs never start
        m_pool->waitForDone(kShutDownWaitMs);
    }

private:
    QThreadPool *m_pool;
};

Workers &workers()
{
    static Workers w;
    return w;
}

template <class R>
using Ticket = std::shared_ptr<detail::TypedTicket<R>>;

// What the worker and the watchdog of one operation agree on (under the lock): the watchdog
// gives the operation up only while nothing it did can still land.
struct JobState {
    std::mutex mutex;
    bool committing = false; // a copy's rename has begun: its own result is the answer
    bool finished = false;   // the result is on its way to the window
    bool givenUp = false;    // the watchdog has answered TimedOut
};

// Starts the watchdog of an operation on the starting thread when the operation is asked
// for: it counts from the request, so that the wait for the library's turn behind a call
// that hangs there counts too. Given up while it still waits, the operation never starts;
// given up inside the library, it stops before anything of it lands.
template <class R>
void startWatchdog(const Ticket<R> &ticket, const std::shared_ptr<JobState> &state, int ms)
{
    QObject *receiver = nullptr;
    {
        std::lock_guard lock(ticket->mutex);
        if (ticket->cancelled || ticket->done || ticket->isClosed())
            return;
        receiver = ticket->receiver;
    }
    if (!receiver)
        return;
    singleShot(ms, receiver, [ticket, state] {
        {
            std::lock_guard lock(state->mutex);
            if (state->committing || state->finished)
                return; // what happened is on its way, or will be once the rename ends
            state->givenUp = true;
        }
        R late;
        late.status = ShareStatus::TimedOut;
        late.detail = QStringLiteral("no answer in time");
        detail::deliverNow(ticket, late);
    });
}

template <class R>
class Job : public QRunnable {
public:
    Job(Ticket<R> ticket, std::shared_ptr<JobState> state, std::function<R(const CopyControl &)> work)
        : m_ticket(std::move(ticket)), m_state(std::move(state)), m_work(std::move(work))
    {
        ++g_running;
    }
    ~Job() override { --g_running; }
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    void run() override
    {
        const Ticket<R> ticket = m_ticket;
        const std::shared_ptr<JobState> state = m_state;
        const auto stopped = [ticket, state] {
            if (ticket->cancelled || g_shutDown)
                return true;
            std::lock_guard lock(state->mutex);
            return state->givenUp;
        };
        const ShareLibraryTurn turn(stopped);
        if (!turn.held() || stopped())
            return; // cancelled, the program's end, or given up while waiting: answered already or unwanted
        CopyControl control;
        control.abandoned = stopped;
        control.commit = [ticket, state] {
            std::lock_guard lock(state->mutex);
            if (state->givenUp || ticket->cancelled || g_shutDown)
                return false;
            state->committing = true;
            return true;
        };
        R result = m_work(control);
        {
            std::lock_guard lock(state->mutex);
            if (state->givenUp)
                return; // the answer was TimedOut, and nothing landed
            state->finished = true;
        }
        detail::post(ticket, std::move(result));
    }

private:
    Ticket<R> m_ticket;
    std::shared_ptr<JobState> m_state;
    std::function<R(const CopyControl &)> m_work;
};

} // namespace

template <class R>
PendingShare runShareJob(QObject *context, std::function<void(const R &)> done,
                         std::function<R(const CopyControl &)> work)
{
    const Ticket<R> ticket = detail::makeTicket(context, std::move(done), &g_shutDown);
    PendingShare handle;
    handle.m_ticket = ticket;
    if (isOffline()) {
        R offline;
        offline.status = ShareStatus::Offline;
        detail::post(ticket, offline);
        return handle;
    }
    if (g_shutDown)
        return handle;
    const auto state = std::make_shared<JobState>();
    startWatchdog(ticket, state, shareTimeoutMs() + kWatchdogMarginMs);
    workers().start(new Job<R>(ticket, state, std::move(work)));
    return handle;
}

bool PendingShare::isPending() const { return detail::isTicketPending(m_ticket); }

void PendingShare::cancel() { detail::cancelTicket(m_ticket); }

int shareTimeoutMs() { return g_timeoutMs.load(); }
void setShareTimeoutMs(int ms) { g_timeoutMs = qMax(100, ms); }

PendingShare startShareRead(const QString &unc, qint64 maxBytes, QObject *context,
                            std::function<void(const ShareReadResult &)> done)
{
    const ShareSettings settings = ShareSettings::load();
    const int timeout = shareTimeoutMs();
    return runShareJob<ShareReadResult>(context, std::move(done), [=](const CopyControl &control) {
        return threadShareClient(settings, timeout).readFile(unc, maxBytes, control.abandoned);
    });
}

PendingShare startShareExists(const QString &unc, QObject *context, std::function<void(const ShareResult &)> done)
{
    const ShareSettings settings = ShareSettings::load();
    const int timeout = shareTimeoutMs();
    return runShareJob<ShareResult>(context, std::move(done),
                                    [=](const CopyControl &) { return threadShareClient(settings, timeout).exists(unc); });
}

PendingShare startShareCopy(const QString &localFile, const QString &folderUnc, bool replace, QObject *context,
                            std::function<void(const ShareResult &)> done)
{
    const ShareSettings settings = ShareSettings::load();
    const int timeout = shareTimeoutMs();
    return runShareJob<ShareResult>(context, std::move(done), [=](const CopyControl &control) {
        return threadShareClient(settings, timeout).copyInto(localFile, folderUnc, replace, control);
    });
}

PendingShare startNetworkChildren(std::optional<NetworkRecord> parent, QObject *context,
                                  std::function<void(const NetworkListResult &)> done)
{
    const ShareSettings settings = ShareSettings::load();
    const int timeout = shareTimeoutMs();
    return runShareJob<NetworkListResult>(context, std::move(done), [=](const CopyControl &) {
        NetworkListResult r;
        NetworkEnumerator walker(threadShareClient(settings, timeout), settings);
        static_cast<ShareResult &>(r) = walker.children(parent ? &*parent : nullptr, &r.records);
        return r;
    });
}

QString shareOpenUrl(const QString &unc)
{
    const ShareAddress a = parseShareAddress(unc);
    return a.ok() ? a.url(ShareSettings::load().smbPort) : QString();
}

int runningShareOperations() { return g_running.load(); }

void shutDownShares() { workers().stop(); }

} // namespace talvek::net
