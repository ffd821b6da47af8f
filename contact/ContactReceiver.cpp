#include "contact/ContactReceiver.h"

#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

namespace talvek::contact {

QStringList scanWords(const QString &text, bool *tooMany)
{
    if (tooMany)
        *tooMany = false;
    QStringList words{QString()};
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != u' ') {
            words.last().append(c);
            continue;
        }
        if (i + 1 == n || text.at(i + 1) == u' ')
            continue; // a blank at the end or before another blank
        if (words.size() == kMaxScanWords) {
            if (tooMany)
                *tooMany = true;
            return {};
        }
        words.append(QString());
    }
    return words;
}

ContactReceiver::ContactReceiver(QObject *parent)
    : QObject(parent),
      m_fetcher(receive::defaultFetcher()),
      // inert until a step gives them an interval
      m_pollTimer(new Timer(this)),
      m_storeTimer(new Timer(this)),
      m_speakTimer(new Timer(this))
{
    connect(m_pollTimer, &Timer::timeout, this, &ContactReceiver::pollTick);
    connect(m_storeTimer, &Timer::timeout, this, &ContactReceiver::storeTick);
    connect(m_speakTimer, &Timer::timeout, this, &ContactReceiver::speakTick);
}

// The transfer is broken off; an answer posted already goes with this object.
ContactReceiver::~ContactReceiver() { m_pending.cancel(); }

QString ContactReceiver::url() const { return m_url; }
void ContactReceiver::setUrl(const QString &url)
{
    if (url != m_url)
        m_numberMissing = false; // another number: said again when it is missing too
    m_url = url;
}
QString ContactReceiver::text() const { return m_text; }
QStringList ContactReceiver::stored() const { return m_stored; }
QString ContactReceiver::storeFilePath() const { return files::programFile(kStoreFileName); }
bool ContactReceiver::isRunning() const { return m_running; }
bool ContactReceiver::isFetching() const { return m_fetching; }

void ContactReceiver::setFetcher(receive::Fetcher fetcher)
{
    m_fetcher = fetcher ? std::move(fetcher) : receive::defaultFetcher();
}

Timer *ContactReceiver::pollTimer() const { return m_pollTimer; }
Timer *ContactReceiver::storeTimer() const { return m_storeTimer; }
Timer *ContactReceiver::speakTimer() const { return m_speakTimer; }

void ContactReceiver::setText(const QString &text)
{
    if (text == m_text)
        return; // the same text is no change
    m_text = text;
    emit textChanged(m_text);
}

void ContactReceiver::setIndicator(bool on)
{
    if (m_indicator == on)
        return;
    m_indicator = on;
    emit readingChanged(on);
}

void ContactReceiver::disarmRepeats()
{
    m_storeTimer->setEnabled(false);
    m_speakTimer->setEnabled(false);
}

void ContactReceiver::start()
{
    m_running = true;
    m_pollTimer->setEnabled(true);
    m_pollTimer->setInterval(kPollIntervalMs);
}

void ContactReceiver::stop()
{
    m_running = false;
    setIndicator(false);
    m_pollTimer->setEnabled(false);
    disarmRepeats();
    if (m_fetching) {
        // The pending answer is dropped: nothing of it is stored, spoken or shown.
        m_pending.cancel();
        m_pending = {};
        m_fetching = false;
        setText(m_textBeforeFetch);
        emit busyChanged(false);
    }
}

void ContactReceiver::pollTick()
{
    setIndicator(true);
    if (m_fetching)
        return; // the last tick's answer is not in yet: no second fetch
    m_speakTimer->setEnabled(true);
    m_storeTimer->setEnabled(true);
    m_storeTimer->setInterval(kRepeatIntervalMs);
    startFetching(AfterFetch::PollTick);
}

void ContactReceiver::fetch() { startFetching(AfterFetch::TestOnce); }

void ContactReceiver::startFetching(AfterFetch after)
{
    if (m_fetching)
        return; // one fetch at a time
    if (m_url.isEmpty()) {
        // No address yet: nothing is fetched, and so there is no text.
        if (after == AfterFetch::PollTick)
            disarmRepeats();
        return;
    }
    m_fetching = true;
    m_after = after;
    m_textBeforeFetch = m_text;
    setText(QString());
    emit busyChanged(true);
    if (!m_fetching)
        return; // stopped by what the signals set off
    net::PendingFetch pending =
        m_fetcher(m_url, kPollAgent, this, [this](const net::FetchResult &r) { answerIn(r); });
    if (m_fetching)
        m_pending = std::move(pending); // (a fetcher may have answered at once)
}

void ContactReceiver::answerIn(const net::FetchResult &result)
{
    if (!m_fetching)
        return;
    m_pending = {};
    if (result.ok) {
        QString text = files::fromAnsi(result.body);
        text.replace(QChar(u'\0'), QChar(u' '));
        m_numberMissing = false;
        // A server's page sent as a text is no message either.
        textCame(text.contains(QLatin1String("<?xml")) ? QString() : text);
        return;
    }
    const QString folder = receive::isMissingAnswer(result) ? receive::folderUrlOf(m_url) : QString();
    if (folder.isEmpty()) {
        noTextCame();
        return;
    }
    // No "Gast.txt": is the number folder there? The fetch counts as pending until it is known.
    net::PendingFetch pending =
        m_fetcher(folder, kPollAgent, this, [this](const net::FetchResult &r) { folderAnswerIn(r); });
    if (m_fetching)
        m_pending = std::move(pending);
}

void ContactReceiver::folderAnswerIn(const net::FetchResult &result)
{
    if (!m_fetching)
        return;
    m_pending = {};
    if (!result.ok && result.status == 0) {
        noTextCame(); // nothing known about the folder: as a failed fetch
        return;
    }
    if (!receive::isMissingAnswer(result)) {
        // The number is there and holds no message yet: the empty text.
        m_numberMissing = false;
        textCame(QString());
        return;
    }
    // A number the server does not have.
    m_fetching = false;
    const bool report = !m_numberMissing;
    m_numberMissing = true;
    setText(QString());
    disarmRepeats();
    emit busyChanged(false);
    if (report)
        emit invalidAddress();
}

void ContactReceiver::noTextCame()
{
    // No text came: the text stays as it was before the fetch, nothing else happens.
    m_fetching = false;
    setText(m_textBeforeFetch);
    disarmRepeats();
    emit busyChanged(false);
}

void ContactReceiver::textCame(QString text)
{
    m_fetching = false;
    const AfterFetch after = m_after;
    setText(text);
    emit busyChanged(false);
    if (after == AfterFetch::Nothing)
        return;
    test();
    if (after == AfterFetch::PollTick)
        test();
}

void ContactReceiver::test()
{
    if (m_text.isEmpty()) {
        // An empty text (empty file, failed fetch, invalid address) is no message.
        disarmRepeats();
        return;
    }
    if (!receive::IsNewMessage(m_text, m_stored)) {
        disarmRepeats();
        emit showText(m_text);
        return;
    }
    if (storeStep())
        emit newText(m_text);
}

void ContactReceiver::store() { storeStep(); }

bool ContactReceiver::storeStep()
{
    if (!files::writeLines(storeFilePath(), {m_text})) {
        // "K1.txt" still holds the previous message: nothing is spoken, the compare list
        // stays, and the next poll finds the text new and tries again.
        disarmRepeats();
        if (!m_storeFailing) {
            m_storeFailing = true;
            emit storeFailed();
        }
        return false;
    }
    m_storeFailing = false;
    m_stored = QStringList{m_text};
    if (m_running) {
        m_storeTimer->setEnabled(false);
        m_storeTimer->setEnabled(true);
    }
    m_speakTimer->setInterval(kRepeatIntervalMs);
    speak();
    return true;
}

void ContactReceiver::speak()
{
    emit speakStep();
    m_speakTimer->setEnabled(false);
}

void ContactReceiver::storeTick()
{
    if (!m_fetching && !m_text.isEmpty()) // Text4 is empty while a fetch runs: nothing to store
        storeStep();
    else
        m_storeTimer->setEnabled(false);
}

void ContactReceiver::speakTick()
{
    // During a poll's fetch the speak timer waits for the test, which settles it.
    if (!(m_fetching && m_after == AfterFetch::PollTick))
        speak();
}

} // namespace talvek::contact
