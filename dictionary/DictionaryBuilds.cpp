/*
 * Runs index builds and other jobs on threads of their own and keeps track, per pair or list, of
 * what is running, how far it is and what failed. The starting methods get a thread and a stop
 * flag from startWorker(); workers use copies and hand results back through poster() as queued
 * calls. Those calls update the tables and then emit the signals, so the tables need no lock while
 * callers stay on the object's thread. At the end stopBuilds() raises the flags and waits, and the
 * destructor closes the post gate.
 */
#include "dictionary/DictionaryBuilds.h"
#include "dictionary/Dictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QThread>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QStandardPaths>

#include <memory>

namespace talvek::dictionary {

DictionaryBuilds &DictionaryBuilds::instance()
{
    static DictionaryBuilds builds;
    return builds;
}

QString DictionaryBuilds::progressSentence(LanguagePair pair, int percent)
{
    return QStringLiteral("Das Wörterbuch Deutsch-%1 wird vorbereitet: %2 Prozent. Bitte etwas warten.")
        .arg(pairLanguage(pair))
        .arg(percent);
}

void DictionaryBuilds::setSources(const DebianSources &sources)
{
    m_sources = sources;
    m_failed.clear();
}

std::function<void(std::function<void()>)> DictionaryBuilds::poster()
{
    // The gate is shared because a worker may outlive this object; self is used only while the
    // gate is open. Holding the mutex across check and post keeps the destructor from closing the
    // gate in between.
    return [gate = m_gate, self = this](std::function<void()> fn) {
        const std::lock_guard<std::mutex> held(gate->mutex);
        if (gate->open)
            QMetaObject::invokeMethod(self, std::move(fn), Qt::QueuedConnection);
    };
}

// The caller must store the returned Worker, since stopBuilds() reaches only the stored ones.
DictionaryBuilds::Worker DictionaryBuilds::startWorker(std::function<void(const std::atomic_bool &stop)> work)
{
    if (!m_quitHooked && QCoreApplication::instance()) {
        // Stopped when the application quits, and at the latest when it goes (before the
        // statics that a build still uses are gone).
        m_quitHooked = true;
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { stopBuilds(); });
        qAddPostRoutine([] { instance().stopBuilds(); });
    }
    auto stop = std::make_shared<std::atomic_bool>(false);
    // The thread's function holds its own share of the flag, so the reference given to work stays
    // valid after the Worker entry is removed.
    QThread *thread = QThread::create([stop, work = std::move(work)] { work(*stop); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
    return {thread, stop};
}

bool DictionaryBuilds::start(LanguagePair pair)
{
    const DebianSources sources = m_sources;
    const int key = int(pair);
    if (m_running.contains(key))
        return true;
    if (m_failed.contains(key) || !sourcesInstalled(pair, sources))
        return false;
    const QString target = sharedIndexPaths(pair).constLast(); // the program folder's
    m_running.insert(key);
    m_percent.insert(key, 0);
    const auto post = poster();
    m_pairBuilds.insert(key, startWorker([pair, target, sources, post](const std::atomic_bool &stop) {
        QString error;
        bool ok = false;
        // The lock file lies in this folder, so it must exist before the lock is tried.
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Another program of the suite may be making the same index: it is made once.
        QLockFile lock(target + QStringLiteral(".lock"));
        // Zero turns off expiry by age, so a long build does not lose its lock while it works.
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) {
            // Wait for the other program's build to end, or for this program's.
            while (!stop.load() && !lock.tryLock(200)) {
            }
            // Getting the lock after a wait shows only that the other build ended, not that it
            // succeeded; an unsound index is built here after all.
            ok = !stop.load() && Dictionary::indexIsSound(target);
        }
        if (!ok && !stop.load()) {
            int last = -1;
            ok = buildSharedIndex(pair, target, sources, &error, [&](int percent) {
                // Posts only on entering another step of five: last starts at -1 and -1 / 5 is 0,
                // so 0 to 4 are not posted, 5 is, 6 to 9 are not, 10 is.
                if (percent / 5 != last / 5) {
                    last = percent;
                    post([pair, percent] {
                        instance().m_percent.insert(int(pair), percent);
                        emit instance().progress(pair, percent);
                    });
                }
                return !stop.load();
            });
        }
        const bool stopped = stop.load();
        // Being queued, this runs after start() has stored the Worker, even where the build ends
        // at once.
        post([pair, ok, error, stopped] {
            DictionaryBuilds &b = instance();
            b.m_running.remove(int(pair));
            b.m_pairBuilds.remove(int(pair));
            // A stopped build is no failure, so the pair may be started again.
            if (!ok && !stopped)
                b.m_failed.insert(int(pair), error);
            emit b.finished(pair, ok, error);
        });
    }));
    return true;
}

namespace {

// What a list's failure is remembered by: its size and time, so that an edit tries again.
QString stampOf(const QString &listPath)
{
    const QFileInfo info(listPath);
    return QString::number(info.size()) + QLatin1Char('/') + QString::number(info.lastModified().toMSecsSinceEpoch());
}

} // namespace

QString DictionaryBuilds::listProgressSentence(const QString &listPath, int percent)
{
    if (LanguagePair pair; languagePairOfFile(listPath, &pair))
        return progressSentence(pair, percent);
    return QStringLiteral("Die Wortliste %1 wird vorbereitet: %2 Prozent. Bitte etwas warten.")
        .arg(QFileInfo(listPath).fileName())
        .arg(percent);
}

bool DictionaryBuilds::startList(const QString &listPath)
{
    if (m_lists.contains(listPath))
        return true;
    // Taken before the build starts, so an edit made during a failing build gives another stamp
    // and allows a new try.
    const QString stamp = stampOf(listPath);
    if (m_listFailed.value(listPath) == stamp)
        return false;
    m_listFailed.remove(listPath);
    m_listPercent.insert(listPath, 0);
    const auto post = poster();
    m_lists.insert(listPath, startWorker([listPath, stamp, post](const std::atomic_bool &stop) {
        int last = -1;
        const auto progress = [&](int percent) {
            if (percent / 5 != last / 5) {
                last = percent;
                post([listPath, percent] {
                    instance().m_listPercent.insert(listPath, percent);
                    emit instance().listProgress(listPath, percent);
                });
            }
            return !stop.load();
        };
        bool ok = false;
        // Beside the list, and where that folder cannot be written, in the cache folder.
        const QString cache = [&] {
            // The name is a hash of the absolute path, so lists of the same name in different
            // folders get different files.
            const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
            if (base.isEmpty())
                return QString();
            return base + QStringLiteral("/talvek/")
                + QString::fromLatin1(QCryptographicHash::hash(QFileInfo(listPath).absoluteFilePath().toUtf8(),
                                                               QCryptographicHash::Sha1)
                                          .toHex())
                + QStringLiteral(".idx");
        }();
        // The cache is tried after a failure of the first place, whatever its cause, but not after
        // a stop; progress then begins again from the start.
        for (const QString &index : {Dictionary::indexPathFor(listPath), cache})
            if (!ok && !index.isEmpty() && !stop.load())
                ok = Dictionary::buildIndexFile(listPath, index, false, nullptr, progress);
        const bool stopped = stop.load();
        post([listPath, stamp, ok, stopped] {
            DictionaryBuilds &b = instance();
            b.m_lists.remove(listPath);
            b.m_listPercent.remove(listPath);
            if (!ok && !stopped)
                b.m_listFailed.insert(listPath, stamp);
            emit b.listFinished(listPath, ok);
        });
    }));
    return true;
}

void DictionaryBuilds::run(std::function<void()> job, std::function<void()> then)
{
    // Jobs post no removal of their own, so entries whose thread object is gone are swept out
    // here.
    m_jobs.removeIf([](const Worker &w) { return !w.thread; });
    const auto post = poster();
    // The job never sees the stop flag, so stopBuilds() can only wait for it.
    m_jobs.append(startWorker([job = std::move(job), then = std::move(then), post](const std::atomic_bool &) {
        job();
        if (then)
            post(then);
    }));
}

void DictionaryBuilds::stopBuilds(int waitMs)
{
    QList<Worker> workers = m_pairBuilds.values();
    workers += m_lists.values();
    workers += m_jobs;
    for (const Worker &w : std::as_const(workers))
        w.stop->store(true);
    // One deadline serves all workers: with 2000 ms, a first wait of 1500 leaves 500 for the rest.
    // The flags are raised beforehand so that they wind down side by side.
    QDeadlineTimer deadline(waitMs);
    for (const Worker &w : std::as_const(workers))
        if (w.thread)
            w.thread->wait(deadline);
}

DictionaryBuilds::~DictionaryBuilds()
{
    stopBuilds();
    {
        // Waits for a post in progress; later ones find the gate closed and are dropped.
        const std::lock_guard<std::mutex> held(m_gate->mutex);
        m_gate->open = false;
    }
    // Without an event loop any more (the end of the program), a finished thread is not
    // deleted later: it goes now.
    QList<Worker> workers = m_pairBuilds.values();
    workers += m_lists.values();
    workers += m_jobs;
    // A thread still running is left alone, since destroying a running QThread aborts the program.
    for (const Worker &w : std::as_const(workers))
        if (w.thread && w.thread->isFinished())
            delete w.thread.data();
}

} // namespace talvek::dictionary
