#include "files/BackgroundWrites.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace talvek::files {

namespace {

std::atomic<int> g_pending{0};

// Counts one write in backgroundWrites() for as long as it lives: the queue holds it, then
// the posted report, so the count drops when the report has been handled or dropped.
struct InFlight {
    InFlight() { ++g_pending; }
    ~InFlight() { --g_pending; }
    InFlight(const InFlight &) = delete;
    InFlight &operator=(const InFlight &) = delete;
};

// The report of a stored file's write: a small receiver object, a child of the asker's
// context, takes it as a queued call, so a report never outlives its context.
struct Report {
    std::mutex mutex;
    QObject *receiver = nullptr; // null once gone (mutex)
    std::function<void(bool)> done; // the asker's thread only
};

class ReportReceiver : public QObject {
public:
    ReportReceiver(std::shared_ptr<Report> report, QObject *parent) : QObject(parent), m_report(std::move(report)) {}
    ~ReportReceiver() override
    {
        std::lock_guard lock(m_report->mutex);
        m_report->receiver = nullptr;
    }

private:
    std::shared_ptr<Report> m_report;
};

// A file name as the program folder matches it: its folder, and its name without case.
QString keyOf(const QString &path)
{
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.fileName().toCaseFolded();
}

// A caller that waits for its write (writeBytesInOrder).
struct Waiter {
    std::mutex mutex;
    std::condition_variable over;
    bool done = false;
    bool landed = false;
};

struct Job {
    QString path;
    QString key;
    QByteArray bytes;
    Durability durability = Durability::Synced;
    bool handOff = false;
    quint64 generation = 0;
    std::shared_ptr<Report> report; // stored files only
    std::shared_ptr<Waiter> waiter; // writeBytesInOrder
    std::function<bool()> write;    // runWriteInBackground: the write itself
    std::shared_ptr<InFlight> inFlight;
};

class Writer {
public:
    // False once the writer has ended: the caller writes on its own.
    bool enqueue(Job job)
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return false;
        if (job.handOff) {
            job.generation = ++m_generation;
            m_newest[job.key] = {job.generation, job.bytes};
            for (Job &waiting : m_queue)
                if (waiting.handOff && waiting.key == job.key) {
                    // latest wins, in the place of the older write
                    waiting.bytes = std::move(job.bytes);
                    waiting.generation = job.generation;
                    waiting.path = std::move(job.path);
                    return true;
                }
        }
        if (job.waiter)
            m_waiters.insert(job.waiter);
        m_queue.push_back(std::move(job));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
        m_wake.notify_one();
        return true;
    }

    std::optional<QByteArray> newest(const QString &key)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_newest.find(key);
        if (it == m_newest.end())
            return std::nullopt;
        return it->second.second;
    }

    void beforeDirectWrite(const QString &key)
    {
        std::deque<Job> dropped; // destroyed after the lock is given back
        std::unique_lock lock(m_mutex);
        // A hand-off write still waiting is older than the direct one: it goes.
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            if (it->handOff && it->key == key) {
                dropped.push_back(std::move(*it));
                it = m_queue.erase(it);
            } else {
                ++it;
            }
        }
        m_newest.erase(key);
        // Any other write of the name lands first. After the end nothing waits for its
        // turn any more (see stop()).
        if (!m_stopped)
            m_idle.wait_for(lock, std::chrono::seconds(30), [&] { return !busy(key); });
        if (!busy(key))
            return;
        // The disk did not come back in time: the direct write is the newest of the name.
        // What still waits is dropped (as not written), and the write in progress keeps
        // away from the name, unless it is renaming its file into place already (or is a
        // write of its own, which cannot be told to): that one is waited for a while more.
        dropQueued(key, &dropped);
        if (m_current == key) {
            m_currentSuperseded = true;
            m_idle.wait_for(lock, std::chrono::seconds(30), [&] { return m_current != key || !m_currentPlacing; });
        }
    }

    bool waitIdle(int timeoutMs)
    {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_queue.empty() && m_current.isNull(); });
    }

    void stop(int timeoutMs)
    {
        std::thread thread;
        std::deque<Job> dropped;
        {
            std::unique_lock lock(m_mutex);
            if (m_stopped)
                return;
            m_stopped = true; // from now on reports are not delivered and writes are direct
            m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return m_queue.empty() && m_current.isNull(); });
            m_quit = true;
            // What has not landed by now counts as not written, and never lands later (over
            // a file that the end writes directly): the writes still waiting are dropped, and
            // a write in progress keeps away from its name (it renames nothing into place).
            dropQueued(QString(), &dropped);
            m_newest.clear();
            m_currentSuperseded = true;
            m_wake.notify_all();
            thread = std::move(m_thread);
            // A thread that waits for its write (writeBytesInOrder) is let go.
            for (const std::shared_ptr<Waiter> &waiter : m_waiters)
                release(*waiter, false);
            m_waiters.clear();
        }
        if (!thread.joinable())
            return;
        // A write that does not come back in time (a hung disk) is not waited for: the
        // thread ends once it is back. It touches only this writer, which is never
        // destroyed (writer()), and the job it holds.
        if (waitIdle(0))
            thread.join();
        else
            thread.detach();
    }

private:
    // Whether a write of key waits or is in progress (m_mutex held).
    bool busy(const QString &key) const
    {
        if (m_current == key)
            return true;
        for (const Job &j : m_queue)
            if (j.key == key)
                return true;
        return false;
    }

    // Takes the waiting writes of key (every waiting write where key is null) out of the
    // queue into dropped: each counts as not written (m_mutex held).
    void dropQueued(const QString &key, std::deque<Job> *dropped)
    {
        for (auto it = m_queue.begin(); it != m_queue.end();) {
            if (!key.isNull() && it->key != key) {
                ++it;
                continue;
            }
            if (it->waiter && m_waiters.erase(it->waiter))
                release(*it->waiter, false);
            if (it->report && !m_stopped)
                post(*it, false);
            dropped->push_back(std::move(*it));
            it = m_queue.erase(it);
        }
        m_idle.notify_all();
    }

    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_quit || !m_queue.empty(); });
            if (m_queue.empty())
                return; // quit, and nothing waits
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            m_current = job.key;
            m_currentSuperseded = false;
            m_currentPlacing = bool(job.write); // a write of its own is never told to keep away
            lock.unlock();
            // The file is renamed into place only where no direct write of the name has
            // superseded it meanwhile (see beforeDirectWrite); the check and the rename are
            // one step for a direct writer, which waits while m_currentPlacing is set.
            const auto stillWanted = [this] {
                std::lock_guard held(m_mutex);
                if (m_currentSuperseded)
                    return false;
                m_currentPlacing = true;
                return true;
            };
            const bool landed =
                job.write ? job.write() : detail::writeBytesHere(job.path, job.bytes, job.durability, stillWanted);
            lock.lock();
            if (job.waiter && m_waiters.erase(job.waiter))
                release(*job.waiter, landed);
            m_current = QString();
            m_currentPlacing = false;
            if (job.handOff) {
                const auto it = m_newest.find(job.key);
                if (it != m_newest.end() && it->second.first == job.generation)
                    m_newest.erase(it);
            }
            if (job.report && !m_stopped)
                post(job, landed);
            m_idle.notify_all();
            // The job's remains go without the lock (a write of its own may hold anything).
            lock.unlock();
            job = Job();
            lock.lock();
        }
    }

    static void release(Waiter &waiter, bool landed)
    {
        std::lock_guard waiterLock(waiter.mutex);
        waiter.landed = landed;
        waiter.done = true;
        waiter.over.notify_all();
    }

    static void post(Job &job, bool landed)
    {
        const std::shared_ptr<Report> report = job.report;
        std::lock_guard reportLock(report->mutex);
        if (!report->receiver)
            return;
        QObject *receiver = report->receiver;
        QMetaObject::invokeMethod(
            receiver,
            [report, landed, receiver, keep = std::move(job.inFlight)] {
                std::function<void(bool)> done = std::move(report->done);
                report->done = nullptr;
                receiver->deleteLater(); // this runs inside the receiver's own event
                if (done)
                    done(landed);
            },
            Qt::QueuedConnection);
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<Job> m_queue;
    QString m_current; // the key of the write in progress; null when none
    bool m_currentSuperseded = false; // a direct write (or the end) came after it: it lands nothing
    bool m_currentPlacing = false;    // it renames its file into place now (or writes its own way)
    std::map<QString, std::pair<quint64, QByteArray>> m_newest; // hand-offs not landed yet
    std::set<std::shared_ptr<Waiter>> m_waiters; // writeBytesInOrder callers still waiting
    quint64 m_generation = 0;
    bool m_stopped = false, m_quit = false;
    std::thread m_thread;
};

// The writer lives as long as the process: its thread may still be in a write that a hung
// disk holds when the program ends (stop() does not wait for it), and comes back to the
// writer afterwards. So it is never destroyed, deliberately.
Writer &writer()
{
    static Writer *const w = new Writer;
    return *w;
}

} // namespace

namespace {

// A job for one file, queued behind the writes of every other file.
Job jobFor(const QString &path)
{
    Job job;
    job.path = path;
    job.key = keyOf(path);
    job.inFlight = std::make_shared<InFlight>();
    return job;
}

// Queues a job whose outcome is reported to done in context's thread; where the writer
// has stopped, nothing is reported and false comes back.
bool enqueueReported(Job job, QObject *context, std::function<void(bool)> done)
{
    job.report = std::make_shared<Report>();
    job.report->done = std::move(done);
    job.report->receiver = new ReportReceiver(job.report, context);
    const std::shared_ptr<Report> report = job.report;
    if (writer().enqueue(std::move(job)))
        return true;
    delete report->receiver;
    return false;
}

} // namespace

void writeBytesInBackground(const QString &path, const QByteArray &bytes, Durability durability, QObject *context,
                            std::function<void(bool landed)> done)
{
    Job job = jobFor(path);
    job.bytes = bytes;
    job.durability = durability;
    if (!enqueueReported(std::move(job), context, std::move(done)))
        detail::writeBytesHere(path, bytes, durability);
}

bool writeBytesInOrder(const QString &path, const QByteArray &bytes, Durability durability)
{
    Job job = jobFor(path);
    job.bytes = bytes;
    job.durability = durability;
    const auto waiter = std::make_shared<Waiter>();
    job.waiter = waiter;
    if (!writer().enqueue(std::move(job)))
        return detail::writeBytesHere(path, bytes, durability);
    std::unique_lock lock(waiter->mutex);
    waiter->over.wait(lock, [&] { return waiter->done; });
    return waiter->landed;
}

void runWriteInBackground(const QString &path, std::function<bool()> write, QObject *context,
                          std::function<void(bool written)> done)
{
    Job job = jobFor(path);
    job.write = write;
    if (!enqueueReported(std::move(job), context, std::move(done)))
        write();
}

void replaceHandOffInBackground(const QString &path, const QByteArray &bytes)
{
    Job job = jobFor(path);
    job.bytes = bytes;
    job.durability = Durability::Volatile;
    job.handOff = true;
    if (!writer().enqueue(std::move(job)))
        detail::writeBytesHere(path, bytes, Durability::Volatile);
}

namespace {
// A step of the clean-up of cut temporary files, for one folder, in the writer's order
// (under a name of its own there). False once the writer has ended.
bool enqueueCleanUp(const QString &folder, CutTemporariesStep step)
{
    Job job = jobFor(QDir(folder).filePath(QStringLiteral(".tmp")));
    job.write = [step = std::move(step)] {
        step();
        return true;
    };
    return writer().enqueue(std::move(job));
}
} // namespace

void removeCutTemporariesInBackground(const QString &folder)
{
    // Each folder below follows behind the writes asked for meanwhile, so that a large tree
    // holds none of them up; once the writer has ended the rest waits for the next start.
    const auto schedule = [folder](CutTemporariesStep step) { enqueueCleanUp(folder, std::move(step)); };
    if (!enqueueCleanUp(folder, [folder, schedule] { removeCutTemporariesBelow(folder, schedule); }))
        removeCutTemporariesBelow(folder);
}

std::optional<QByteArray> pendingBytes(const QString &path)
{
    if (g_pending.load() == 0)
        return std::nullopt;
    return writer().newest(keyOf(path));
}

int backgroundWrites() { return g_pending.load(); }

bool waitForBackgroundWrites(int timeoutMs) { return writer().waitIdle(timeoutMs); }

void stopBackgroundWrites(int timeoutMs) { writer().stop(timeoutMs); }

namespace detail {
void beforeDirectWrite(const QString &path)
{
    if (g_pending.load() == 0)
        return;
    writer().beforeDirectWrite(keyOf(path));
}
} // namespace detail

} // namespace talvek::files
