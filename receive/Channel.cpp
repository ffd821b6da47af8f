#include "receive/Channel.h"

#include "clock/Clock.h"
#include "files/Ansi.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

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
} // namespace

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

// The transfer is broken off (m_fetch); an answer posted already goes with this object.
Channel::~Channel() = default;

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
    m_fetch.send(m_url, m_spec.agent);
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
    setText(files::fromAnsi(answer.body));
    emit busyChanged(false);
    if (m_after != AfterFetch::Nothing)
        compare();
}

void Channel::noTextCame(const QString &error)
{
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
    if (!(m_fetch.isFetching() && m_after == AfterFetch::PollTick))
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
    m_compare = QStringList{text};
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

void Channel::addToCompareList() { m_compare.append(m_text); }

void Channel::clearCompareList() { m_compare.clear(); }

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
