#include "dictionary/DictionaryBuilds.h"
#include "dictionary/Dictionary.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QPointer>
#include <QThread>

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
    QPointer<DictionaryBuilds> self(this);
    auto post = [self](auto &&fn) {
        QMetaObject::invokeMethod(
            &instance(), [self, fn = std::move(fn)]() { if (self) fn(); }, Qt::QueuedConnection);
    };
    QThread *thread = QThread::create([pair, target, sources, post]() {
        QString error;
        bool ok = false;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Another program of the suite may be making the same index: it is made once.
        QLockFile lock(target + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) {
            lock.tryLock(-1); // wait for the other program's build to end
            ok = Dictionary::indexIsSound(target);
        }
        if (!ok) {
            int last = -1;
            ok = buildSharedIndex(pair, target, sources, &error, [&](int percent) {
                if (percent / 5 != last / 5) {
                    last = percent;
                    post([pair, percent] {
                        instance().m_percent.insert(int(pair), percent);
                        emit instance().progress(pair, percent);
                    });
                }
                return true;
            });
        }
        post([pair, ok, error] {
            DictionaryBuilds &b = instance();
            b.m_running.remove(int(pair));
            if (!ok)
                b.m_failed.insert(int(pair), error);
            emit b.finished(pair, ok, error);
        });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
    return true;
}

} // namespace talvek::dictionary
