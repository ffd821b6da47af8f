#include "receive/Channel.h"

#include "clock/Clock.h"
#include "common/HelpSink.h"
#include "files/ProgramFolder.h"
#include "files/Ansi.h"
#include "files/TextFiles.h"
#include "net/Fetch.h"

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

Fetcher defaultFetcher()
{
    return [](const QString &url, const QString &agent, QObject *context, net::FetchDone done) {
        return net::startFetch(url, agent, net::defaultFetchOptions(), context, std::move(done));
    };
}

QString folderUrlOf(const QString &url)
{
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        return {};
    const qsizetype hostEnd = url.indexOf(u'/', 7);
    const qsizetype slash = url.lastIndexOf(u'/');
    if (hostEnd < 0 || slash <= hostEnd || slash + 1 == url.size())
        return {}; // no file below a folder ("http://host/Gast.txt" asks for the root)
    return url.left(slash + 1);
}

bool isMissingAnswer(const net::FetchResult &result) { return result.status == 404 || result.status == 410; }

Channel::Channel(const ChannelSpec &spec, QObject *parent)
    : QObject(parent),
      m_spec(spec),
      m_text(spec.designText),
      m_fetcher(defaultFetcher()),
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

// The transfer is broken off; an answer posted already goes with this object's children.
Channel::~Channel() { m_pending.cancel(); }

void Channel::setFetcher(Fetcher fetcher) { m_fetcher = fetcher ? std::move(fetcher) : defaultFetcher(); }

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
    m_running = false;
    emit runningChanged(false);
    emit stopped();
    m_pollTimer->setEnabled(false);
    m_storeTimer->setEnabled(false);
    m_speakTimer->setEnabled(false);
    if (m_fetching) {
        // The pending answer is dropped: nothing of it is stored, spoken or shown.
        m_pending.cancel();
        m_pending = {};
        m_fetching = false;
        setText(m_textBeforeFetch);
        emit busyChanged(false);
    }
}

void Channel::fetch() { startFetching(AfterFetch::Nothing); }

void Channel::fetchAndCompare() { startFetching(AfterFetch::Compare); }

void Channel::pollTick()
{
    if (m_fetching)
        return; // the last poll's answer is not in yet: this tick does nothing at all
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
    if (m_fetching)
        return; // one fetch at a time
    m_fetching = true;
    m_after = after;
    m_textBeforeFetch = m_text;
    setText(QString());
    if (!m_fetching)
        return; // stopped by what the emptied text box set off
    emit busyChanged(true);
    if (!m_fetching)
        return;
    net::PendingFetch pending = m_fetcher(m_url, m_spec.agent, this, [this](const net::FetchResult &r) { answerIn(r); });
    if (m_fetching)
        m_pending = std::move(pending); // (a fetcher may have answered at once)
}

void Channel::answerIn(const net::FetchResult &result)
{
    if (!m_fetching)
        return;
    m_pending = {};
    if (!result.ok) {
        const QString folder = isMissingAnswer(result) ? folderUrlOf(m_url) : QString();
        if (folder.isEmpty()) {
            noTextCame(result.error);
            return;
        }
        // Is the address there at all? The fetch counts as pending until the answer is in.
        const QString error = result.error;
        net::PendingFetch pending = m_fetcher(folder, m_spec.agent, this, [this, error](const net::FetchResult &r) {
            if (!m_fetching)
                return;
            m_pending = {};
            if (r.ok || r.status != 0)
                m_addressMissing = isMissingAnswer(r); // the server said something about the folder
            noTextCame(error);
        });
        if (m_fetching)
            m_pending = std::move(pending);
        return;
    }
    m_fetching = false;
    m_addressMissing = false;
    setText(files::fromAnsi(result.body));
    emit busyChanged(false);
    if (m_after != AfterFetch::Nothing)
        compare();
}

void Channel::noTextCame(const QString &error)
{
    // No text came: the channel stays as it was before the fetch.
    m_fetching = false;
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
    if (!m_fetching) // the text box is empty while a fetch runs: nothing to store
        storeStep(false);
}

void Channel::speakTick()
{
    // During a poll's fetch the speak timer waits for the compare, which settles it.
    if (!(m_fetching && m_after == AfterFetch::PollTick))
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
    if (!storeStep(true))
        return;
    if (m_spec.hasMarker) {
        m_markerTimer->setEnabled(true);
        if (!m_markerShown) {
            m_markerShown = true;
            emit markerChanged(true);
        }
        m_markerTimer->setInterval(kMarkerMs); // counts from the latest new text
    }
    emit newMessage(m_text);
}

void Channel::store() { storeStep(true); }

QString storeFailedSentence(const ChannelSpec &spec)
{
    return QStringLiteral("Kanal %1: Die neue Nachricht kann nicht in %2 gespeichert werden. "
                          "Ist der Datenträger voll oder schreibgeschützt?")
        .arg(spec.number)
        .arg(spec.storeFile);
}

bool Channel::storeStep(bool newText)
{
    if (!files::writeLines(storeFilePath(), {m_text})) {
        // The file still holds the previous message: nothing is spoken, the compare list
        // stays as it was, and the next poll finds the text new and tries again.
        if (newText) {
            m_speakTimer->setEnabled(false);
            m_storeTimer->setEnabled(false);
        }
        if (!m_storeFailing) {
            m_storeFailing = true; // said once until a store succeeds again
            common::ShowHelpText(storeFailedSentence(m_spec));
        }
        return false;
    }
    m_storeFailing = false;
    m_compare = QStringList{m_text};
    if (m_running) {
        m_storeTimer->setEnabled(false);
        m_storeTimer->setEnabled(true);
    }
    if (newText)
        m_speakTimer->setInterval(kSpeakMs); // once, 1000 ms after this store, if still on
    return true;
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
