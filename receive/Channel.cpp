#include "receive/Channel.h"

#include "clock/Clock.h"
#include "common/HelpSink.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "net/Fetch.h"

#include <QPointer>

namespace talvek::receive {

bool IsNewMessage(const QString &text, const QStringList &compareList)
{
    for (const QString &entry : compareList)
        if (entry.compare(text, Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

namespace {
QString fetchFromServer(const QString &url, const QString &agent)
{
    net::FetchOptions options = net::defaultFetchOptions();
    options.yieldFirst = false; // the channel yields itself, with its text box emptied
    return net::FetchText(url, agent, options);
}
} // namespace

Channel::Channel(const ChannelSpec &spec, QObject *parent)
    : QObject(parent),
      m_spec(spec),
      m_text(spec.designText),
      m_fetcher(fetchFromServer),
      // inert until a step gives them an interval
      m_pollTimer(new Timer(this)),
      m_storeTimer(new Timer(this)),
      m_speakTimer(new Timer(this)),
      m_markerTimer(new Timer(this))
{
    connect(m_pollTimer, &Timer::timeout, this, &Channel::pollTick);
    connect(m_storeTimer, &Timer::timeout, this, [this] { storeStep(false); });
    connect(m_speakTimer, &Timer::timeout, this, &Channel::speak);
    connect(m_markerTimer, &Timer::timeout, this, &Channel::hideMarker);
}

Channel::~Channel() = default;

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
}

void Channel::fetch()
{
    if (m_fetching)
        return; // a fetch button pressed during this fetch's own yield
    m_fetching = true;
    setText(QString());
    QPointer<Channel> self(this);
    yieldEvents();
    if (!self)
        return; // the unit's window closed meanwhile
    emit busyChanged(true);
    const QString text = m_fetcher ? m_fetcher(m_url, m_spec.agent) : QString();
    if (!self)
        return;
    m_fetching = false;
    setText(text);
    emit busyChanged(false);
}

void Channel::pollTick()
{
    // Speak timer on, store timer restarted before the fetch, so no store tick copies the
    // emptied text box; the compare below settles both.
    m_speakTimer->setEnabled(true);
    m_storeTimer->setEnabled(true);
    m_storeTimer->setInterval(kStoreMs);
    fetchAndCompare();
}

void Channel::fetchAndCompare()
{
    QPointer<Channel> self(this);
    fetch();
    if (self && !m_fetching)
        compare();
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
    storeStep(true);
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

void Channel::storeStep(bool newText)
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
        return;
    }
    m_storeFailing = false;
    m_compare = QStringList{m_text};
    if (m_running) {
        m_storeTimer->setEnabled(false);
        m_storeTimer->setEnabled(true);
    }
    if (newText)
        m_speakTimer->setInterval(kSpeakMs); // once, 1000 ms after this store, if still on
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
