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
    const QString stamp = stampOf(listPath);
    if (m_listFailed.value(listPath) == stamp)
        return false;
    m_listFailed.remove(listPath);
    if (!m_quitHooked && QCoreApplication::instance()) {
        m_quitHooked = true;
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { stopListBuilds(); });
    }
    auto stop = std::make_shared<std::atomic_bool>(false);
    QPointer<DictionaryBuilds> self(this);
    auto post = [self](auto &&fn) {
        QMetaObject::invokeMethod(
            &instance(),
            [self, fn = std::move(fn)]() {
                if (self)
                    fn();
            },
            Qt::QueuedConnection);
    };
    QThread *thread = QThread::create([listPath, stamp, stop, post]() {
        int last = -1;
        const auto progress = [&](int percent) {
            if (percent / 5 != last / 5) {
                last = percent;
                post([listPath, percent] { emit instance().listProgress(listPath, percent); });
            }
            return !stop->load();
        };
        bool ok = false;
        // Beside the list, and where that folder cannot be written, in the cache folder.
        const QString cache = [&] {
            const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
            if (base.isEmpty())
                return QString();
            return base + QStringLiteral("/talvek/")
                + QString::fromLatin1(QCryptographicHash::hash(QFileInfo(listPath).absoluteFilePath().toUtf8(),
                                                               QCryptographicHash::Sha1)
                                          .toHex())
                + QStringLiteral(".idx");
        }();
        for (const QString &index : {Dictionary::indexPathFor(listPath), cache})
            if (!ok && !index.isEmpty() && !stop->load())
                ok = Dictionary::buildIndexFile(listPath, index, false, nullptr, progress);
        const bool stopped = stop->load();
        post([listPath, stamp, ok, stopped] {
            DictionaryBuilds &b = instance();
            b.m_lists.remove(listPath);
            if (!ok && !stopped)
                b.m_listFailed.insert(listPath, stamp);
            emit b.listFinished(listPath, ok);
        });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    m_lists.insert(listPath, {thread, stop});
    thread->start(QThread::LowPriority);
    return true;
}

void DictionaryBuilds::stopListBuilds(int waitMs)
{
    for (const ListBuild &b : std::as_const(m_lists))
        b.stop->store(true);
    QDeadlineTimer deadline(waitMs);
    for (const ListBuild &b : std::as_const(m_lists))
        if (b.thread)
            b.thread->wait(deadline);
}

DictionaryBuilds::~DictionaryBuilds() { stopListBuilds(); }

} // namespace talvek::dictionary
