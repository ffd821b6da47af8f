#pragma once
// Shared indexes made on the user's machine: where a dictionary was installed after the
// program (its index is missing from the installed data, or found damaged there), its
// index is made into the program folder's "Woerterbuecher", on a thread of its own. The
// window's thread only starts the build and hears about it: progress and the end are
// posted back as signals. Each pair is built at most once at a time, across the programs
// too (a lock file beside the index); a pair whose build failed is not tried again in
// this run.

#include "dictionary/WordLists.h"

#include <QObject>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace talvek::dictionary {

class DictionaryBuilds : public QObject {
    Q_OBJECT
public:
    static DictionaryBuilds &instance();

    // Where the dictionaries are looked for (Debian's folders unless set; setting it
    // forgets earlier failures).
    const DebianSources &sources() const { return m_sources; }
    void setSources(const DebianSources &sources);

    // Starts the build of pair's index unless it runs, has failed, or its dictionaries
    // are not installed. True when a build runs for pair afterwards.
    bool start(LanguagePair pair);
    bool running(LanguagePair pair) const { return m_running.contains(int(pair)); }
    // The last progress of a running build (0..100).
    int percent(LanguagePair pair) const { return m_percent.value(int(pair)); }
    // Why the last build of pair failed ("" when none failed).
    QString failure(LanguagePair pair) const { return m_failed.value(int(pair)); }

    // The sentence shown and spoken while pair is prepared.
    static QString progressSentence(LanguagePair pair, int percent);

    // The index of a user's own word list (Dictionary::setIndexLater), made on a worker of
    // its own beside the list (or in the cache folder); at most one per list at a time. A
    // list whose build failed is not tried again until it changes. True when a build runs
    // for the list afterwards.
    bool startList(const QString &listPath);
    bool listRunning(const QString &listPath) const { return m_lists.contains(listPath); }
    // The last progress of a running build of a list's index (0..100).
    int listPercent(const QString &listPath) const { return m_listPercent.value(listPath); }
    // The sentence shown and spoken while a user's own list is indexed.
    static QString listProgressSentence(const QString &listPath, int percent);
    // Runs job on a worker of its own (a dictionary's open, Dictionary::setOpenElsewhere),
    // stopped and waited for with the builds. job must use nothing that may go before it
    // ends. then (where given) runs on the window's thread after job, unless the builds are
    // gone by then.
    void run(std::function<void()> job, std::function<void()> then = {});
    // Stops every build that runs, of a pair's index and of a user's own list (each ends at its
    // next progress step, or while it waits for another program's build), and waits for each
    // at most waitMs in all. Done when the application quits, and by the destructor, which
    // afterwards lets no build post anything more. A build that has not ended by then (a
    // disk that does not answer) ends on its own later: it uses nothing that the program's
    // end destroys (its stop flag and the post gate are shared with it, the tables it reads
    // are never destroyed, and its thread object is deleted only once it has finished).
    void stopBuilds(int waitMs = 2000);
    ~DictionaryBuilds() override;

signals:
    void progress(talvek::dictionary::LanguagePair pair, int percent);
    // ok: the index is there; otherwise error says why (German).
    void finished(talvek::dictionary::LanguagePair pair, bool ok, const QString &error);
    void listProgress(const QString &listPath, int percent);
    void listFinished(const QString &listPath, bool ok);

private:
    DebianSources m_sources;
    QSet<int> m_running;
    QHash<int, int> m_percent;
    QHash<int, QString> m_failed;
    struct Worker {
        QPointer<QThread> thread;
        std::shared_ptr<std::atomic_bool> stop;
    };
    // What a worker posts back to the window's thread goes through this: once the object is
    // gone, nothing is posted.
    struct PostGate {
        std::mutex mutex;
        bool open = true;
    };
    std::function<void(std::function<void()>)> poster();
    // Starts a worker's thread, kept for stopBuilds().
    Worker startWorker(std::function<void(const std::atomic_bool &stop)> work);

    QHash<int, Worker> m_pairBuilds;
    QHash<QString, Worker> m_lists;
    QHash<QString, QString> m_listFailed; // list -> the stamp it failed at
    QHash<QString, int> m_listPercent;
    QList<Worker> m_jobs;
    std::shared_ptr<PostGate> m_gate = std::make_shared<PostGate>();
    bool m_quitHooked = false;
};

} // namespace talvek::dictionary
