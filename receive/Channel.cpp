#include "receive/Channel.h"

#include "clock/Clock.h"
#include "files/Ansi.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <atomic>

namespace talvek::receive {

bool IsNewMessage(const QString &text, const QStringList &compareList)
{
    for (const QString &entry : compareList)
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

namespace {
bool isTicking(const Timer *timer) { return timer->isEnabled() && timer->interval() > 0; }

QByteArray storedBytes(const QString &text) { return files::toAnsi(text + QStringLiteral("\r\n")); }
} // namespace

// A poll's answer as the fetch's worker makes it ready: shared by the window thread, which
// fills in what the worker needs before the fetch and reads the outcome once the answer
// is in (after the worker's post), and the worker.
struct Channel::Arrival {
    enum Phase { Waiting, Storing, Dropped, Unstored };
    // Set before the fetch.
    QStringList compare;
    quint64 compareVersion = 0;
    quint64 stops = 0;
    QString storeFile; // resolved in the program folder on the worker
    // Waiting until the worker begins to store (it goes on to land then), or the window
    // drops the answer or changes its compare list first (the worker stores nothing then);
    // whichever comes first decides.
    std::atomic<int> phase{Waiting};
    // The outcome, set on the worker.
    bool ready = false; // the worker decoded and compared the text
    QString text;
    bool isNew = false;
    bool stored = false; // it handed the new text to the writer
    bool landed = false;

    void work(const net::FetchResult &result)
    {
        if (!result.ok)
            return;
        text = files::fromAnsi(result.body);
        isNew = IsNewMessage(text, compare);
        if (isNew) {
            int waiting = Waiting;
            if (!phase.compare_exchange_strong(waiting, Storing)) {
                ready = waiting == Unstored; // the window compares again; dropped: nothing comes
                return;
            }
            landed =
                files::writeBytesInOrder(files::programFile(storeFile), storedBytes(text), files::Durability::Synced);
            stored = true;
        }
        ready = true;
    }

    // On the window thread: true when the answer may be dropped, false when its text is
    // being stored already.
    bool drop()
    {
        int waiting = Waiting;
        phase.compare_exchange_strong(waiting, Dropped);
        return phase.load() != Storing;
    }
    // On the window thread: the compare list changed. A worker that began storing already
    // goes on (the text came before the change); otherwise it stores nothing.
    void compareListChanged()
    {
        int waiting = Waiting;
        phase.compare_exchange_strong(waiting, Unstored);
    }
};

Channel::Channel(const ChannelSpec &spec, QObject *parent)
    : QObject(parent),
      m_spec(spec),
      m_text(spec.designText),
      m_fetch(this, [this](const MessageAnswer &answer) { answerIn(answer); }),
      // inert until a step gives them an interval
      m_pollTimer(new Timer(this)),
      m_storeTimer(new Timer(this)),
      m_speakTimer(new Timer(this)),
      m_markerTimer(new Timer(this))
{
    connect(m_pollTimer, &Timer::timeout, this, &Channel::pollTick);
    connect(m_storeTimer, &Timer::timeout, this, &Channel::storeTick);
    connect(m_speakTimer, &Timer::timeout, this, &Channel::speakTick);
    connect(m_markerTimer, &Timer::timeout, this, &Channel::hideMarker);
}

// The transfer is broken off (m_fetch); an answer posted already goes with this object. A
// text whose store the worker has begun still lands.
Channel::~Channel()
{
    if (m_arrival)
        m_arrival->drop();
}

bool Channel::isStoring() const { return m_storesPending > 0 || arrivalStoring(); }

bool Channel::arrivalStoring() const
{
    return m_fetch.isFetching() && m_arrival && m_arrival->phase.load() == Arrival::Storing;
}

void Channel::setCompareList(const QStringList &list)
{
    m_compare = list;
    ++m_compareVersion;
    if (m_arrival)
        m_arrival->compareListChanged(); // a text new to the list before stays unstored there
}

void Channel::setFetcher(Fetcher fetcher) { m_fetch.setFetcher(std::move(fetcher)); }

QString Channel::storeFilePath() const { return files::programFile(m_spec.storeFile); }

void Channel::setText(const QString &text)
{
    m_text = text;
    emit textChanged(m_text);
}

void Channel::start()
{
    m_running = true;
    emit runningChanged(true);
    m_pollTimer->setEnabled(true);
    m_pollTimer->setInterval(kPollMs);
}

void Channel::stop()
{
    ++m_stops;
    m_running = false;
    emit runningChanged(false);
    emit stopped();
    m_pollTimer->setEnabled(false);
    m_storeTimer->setEnabled(false);
    m_speakTimer->setEnabled(false);
    // A text the fetch's worker is storing lands and is announced, as a stop right after the
    // store; its answer still comes.
    if (m_fetch.isFetching() && m_arrival && !m_arrival->drop())
        return;
    m_arrival.reset();
    if (m_fetch.drop()) {
        // The pending answer is dropped: nothing of it is stored, spoken or shown.
        setText(m_textBeforeFetch);
        emit busyChanged(false);
    }
}

void Channel::fetch() { startFetching(AfterFetch::Nothing); }

void Channel::fetchAndCompare() { startFetching(AfterFetch::Compare); }

void Channel::pollTick()
{
    if (m_fetch.isFetching() || m_newStoresPending > 0)
        return; // the last poll's answer is not in yet, or its new text not stored: this tick does nothing at all
    m_storeWasRunning = isTicking(m_storeTimer);
    m_speakWasRunning = isTicking(m_speakTimer);
    // Speak timer on, store timer restarted before the fetch; the compare when the answer
    // is in settles both (and no tick of either acts while the fetch is pending).
    m_speakTimer->setEnabled(true);
    m_storeTimer->setEnabled(true);
    m_storeTimer->setInterval(kStoreMs);
    startFetching(AfterFetch::PollTick);
}

void Channel::startFetching(AfterFetch after)
{
    if (m_fetch.isFetching())
        return; // one fetch at a time
    m_fetch.begin();
    m_after = after;
    m_textBeforeFetch = m_text;
    setText(QString());
    if (!m_fetch.isFetching())
        return; // stopped by what the emptied text box set off
    emit busyChanged(true);
    m_arrival.reset();
    if (after == AfterFetch::Nothing) {
        m_fetch.send(m_url, m_spec.agent);
        return;
    }
    auto arrival = std::make_shared<Arrival>();
    arrival->compare = m_compare;
    arrival->compareVersion = m_compareVersion;
    arrival->stops = m_stops;
    arrival->storeFile = m_spec.storeFile;
    m_arrival = arrival;
    m_fetch.send(m_url, m_spec.agent, [arrival](const net::FetchResult &result) { arrival->work(result); });
}

void Channel::answerIn(const MessageAnswer &answer)
{
    switch (answer.kind) {
    case MessageAnswer::Kind::Text:
        break;
    case MessageAnswer::Kind::FolderThere:
    case MessageAnswer::Kind::FolderMissing:
        // the server said something about the address's folder
        m_addressMissing = answer.kind == MessageAnswer::Kind::FolderMissing;
        [[fallthrough]];
    case MessageAnswer::Kind::NoText:
        noTextCame(answer.error);
        return;
    }
    m_addressMissing = false;
    const std::shared_ptr<Arrival> arrival = std::exchange(m_arrival, nullptr);
    const bool ready = arrival && arrival->ready;
    setText(ready ? arrival->text : files::fromAnsi(answer.body));
    emit busyChanged(false);
    if (m_after == AfterFetch::Nothing)
        return;
    if (ready && arrival->stored) {
        // The worker stored the new text: what follows the store follows now (counted as a
        // store whose report comes).
        const bool speakWasOn = m_speakTimer->isEnabled();
        ++m_storesPending;
        ++m_newStoresPending;
        storeLanded(arrival->landed, arrival->text, true, true, speakWasOn, arrival->stops);
        return;
    }
    // The worker's compare holds unless the compare list changed meanwhile.
    const bool isNew =
        ready && arrival->compareVersion == m_compareVersion ? arrival->isNew : IsNewMessage(m_text, m_compare);
    if (isNew)
        onNew();
    else
        onUnchanged();
}

void Channel::noTextCame(const QString &error)
{
    m_arrival.reset();
    // No text came: the channel stays as it was before the fetch.
    setText(m_textBeforeFetch);
    if (m_after == AfterFetch::PollTick) {
        if (!m_storeWasRunning)
            m_storeTimer->setEnabled(false);
        if (!m_speakWasRunning)
            m_speakTimer->setEnabled(false);
    }
    emit busyChanged(false);
    emit fetchFailed(error);
}

void Channel::storeTick()
{
    if (!m_fetch.isFetching()) // the text box is empty while a fetch runs: nothing to store
        storeStep(false);
}

void Channel::speakTick()
{
    // During a poll's fetch the speak timer waits for the compare, which settles it.
    // Nor while a text is being stored.
    if (!(m_fetch.isFetching() && (m_after == AfterFetch::PollTick || arrivalStoring())))
        speak();
}

void Channel::compare()
{
    if (IsNewMessage(m_text, m_compare))
        onNew();
    else
        onUnchanged();
}

void Channel::onUnchanged()
{
    m_storeTimer->setEnabled(false);
    m_speakTimer->setEnabled(false);
    emit unchangedMessage();
}

void Channel::onNew()
{
    // Only a stored message is announced: while the store fails, no marker and no new-text
    // step (doorbell check, recording), and the next poll finds the text new again.
    storeStep(true, true);
}

void Channel::storeStep(bool newText, bool announce)
{
    const bool speakWasOn = m_speakTimer->isEnabled();
    if (newText) {
        m_speakTimer->setEnabled(false); // nothing is spoken before the text has landed
        ++m_newStoresPending;
    }
    ++m_storesPending;
    const QString text = m_text;
    files::writeBytesInBackground(storeFilePath(), files::toAnsi(text + QStringLiteral("\r\n")),
                                  files::Durability::Synced, this,
                                  [this, text, newText, announce, speakWasOn, stops = m_stops](bool landed) {
                                      storeLanded(landed, text, newText, announce, speakWasOn, stops);
                                  });
}

void Channel::storeLanded(bool landed, const QString &text, bool newText, bool announce, bool speakWasOn,
                          quint64 stopsBefore)
{
    --m_storesPending;
    if (newText)
        --m_newStoresPending;
    const bool stoppedMeanwhile = m_stops != stopsBefore;
    if (!landed) {
        // The file still holds the previous message: nothing is spoken, the compare list
        // stays as it was, and the next poll finds the text new and tries again.
        if (newText) {
            m_speakTimer->setEnabled(false);
            m_storeTimer->setEnabled(false);
        }
        if (!m_storeFailing) {
            m_storeFailing = true; // said once until a store succeeds again
            emit storeFailed();
        }
        return;
    }
    m_storeFailing = false;
    setCompareList(QStringList{text});
    if (m_running) {
        m_storeTimer->setEnabled(false);
        m_storeTimer->setEnabled(true);
    }
    if (newText && speakWasOn && !stoppedMeanwhile) { // a stop meanwhile switched the speech off
        m_speakTimer->setEnabled(true);
        m_speakTimer->setInterval(kSpeakMs); // once, 1000 ms after this store
    }
    if (!announce)
        return;
    if (m_spec.hasMarker) {
        m_markerTimer->setEnabled(true);
        if (!m_markerShown) {
            m_markerShown = true;
            emit markerChanged(true);
        }
        m_markerTimer->setInterval(kMarkerMs); // counts from the latest new text
    }
    emit newMessage(text);
}

void Channel::store() { storeStep(true); }

QString storeFailedSentence(const ChannelSpec &spec)
{
    return QStringLiteral("Kanal %1: Die neue Nachricht kann nicht in %2 gespeichert werden. "
                          "Ist der Datenträger voll oder schreibgeschützt?")
        .arg(spec.number)
        .arg(spec.storeFile);
}

void Channel::speak()
{
    emit speakRequested(m_spec.speechElement);
    m_speakTimer->setEnabled(false);
}

void Channel::addToCompareList() { setCompareList(m_compare + QStringList{m_text}); }

void Channel::clearCompareList() { setCompareList({}); }

void Channel::stopStoreTimer() { m_storeTimer->setEnabled(false); }

void Channel::hideMarker()
{
    m_markerTimer->setEnabled(false);
    if (m_markerShown) {
        m_markerShown = false;
        emit markerChanged(false);
    }
}

} // namespace talvek::receive
