#include "contact/ContactReceiver.h"

#include "files/Ansi.h"
#include "files/BackgroundWrites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"
#include "receive/Channel.h"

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
      m_fetch(this, [this](const receive::MessageAnswer &answer) { answerIn(answer); }),
      // inert until a step gives them an interval
      m_pollTimer(new Timer(this)),
      m_storeTimer(new Timer(this)),
      m_speakTimer(new Timer(this))
{
    connect(m_pollTimer, &Timer::timeout, this, &ContactReceiver::pollTick);
    connect(m_storeTimer, &Timer::timeout, this, &ContactReceiver::storeTick);
    connect(m_speakTimer, &Timer::timeout, this, &ContactReceiver::speakTick);
}

// The transfer is broken off (m_fetch); an answer posted already goes with this object.
ContactReceiver::~ContactReceiver() = default;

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
bool ContactReceiver::isFetching() const { return m_fetch.isFetching(); }

void ContactReceiver::setFetcher(receive::Fetcher fetcher) { m_fetch.setFetcher(std::move(fetcher)); }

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
    ++m_stops;
    m_running = false;
    setIndicator(false);
    m_pollTimer->setEnabled(false);
    disarmRepeats();
    if (m_fetch.drop()) {
        // The pending answer is dropped: nothing of it is stored, spoken or shown.
        setText(m_textBeforeFetch);
        emit busyChanged(false);
    }
}

void ContactReceiver::pollTick()
{
    setIndicator(true);
    if (m_fetch.isFetching() || m_newStoresPending > 0)
        return; // the last tick's answer is not in yet, or its new text not stored: no second fetch
    m_speakTimer->setEnabled(true);
    m_storeTimer->setEnabled(true);
    m_storeTimer->setInterval(kRepeatIntervalMs);
    startFetching(AfterFetch::PollTick);
}

void ContactReceiver::fetch() { startFetching(AfterFetch::TestOnce); }

void ContactReceiver::startFetching(AfterFetch after)
{
    if (m_fetch.isFetching())
        return; // one fetch at a time
    if (m_url.isEmpty()) {
        // No address yet: nothing is fetched, and so there is no text.
        if (after == AfterFetch::PollTick)
            disarmRepeats();
        return;
    }
    m_fetch.begin();
    m_after = after;
    m_textBeforeFetch = m_text;
    setText(QString());
    emit busyChanged(true);
    m_fetch.send(m_url, kPollAgent); // (nothing when stopped by what the signals set off)
}

void ContactReceiver::answerIn(const receive::MessageAnswer &answer)
{
    switch (answer.kind) {
    case receive::MessageAnswer::Kind::Text: {
        QString text = files::fromAnsi(answer.body);
        text.replace(QChar(u'\0'), QChar(u' '));
        m_numberMissing = false;
        // A server's page sent as a text is no message either.
        textCame(text.contains(QLatin1String("<?xml")) ? QString() : text);
        return;
    }
    case receive::MessageAnswer::Kind::FolderThere:
        // The number is there and holds no message yet: the empty text.
        m_numberMissing = false;
        textCame(QString());
        return;
    case receive::MessageAnswer::Kind::FolderMissing:
        numberMissing();
        return;
    case receive::MessageAnswer::Kind::NoText:
        noTextCame();
        return;
    }
}

void ContactReceiver::numberMissing()
{
    // A number the server does not have.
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
    setText(m_textBeforeFetch);
    disarmRepeats();
    emit busyChanged(false);
}

void ContactReceiver::textCame(QString text)
{
    const AfterFetch after = m_after;
    setText(text);
    emit busyChanged(false);
    if (after == AfterFetch::Nothing)
        return;
    testStep(after == AfterFetch::PollTick);
}

void ContactReceiver::test() { testStep(false); }

void ContactReceiver::testStep(bool testAgain)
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
    // Once stored: the doorbell test, and in a poll tick the second test, which finds the
    // text stored and shows it.
    storeStep(testAgain ? After::NewTextTestAgain : After::NewText);
}

void ContactReceiver::store() { storeStep(After::Speak); }

void ContactReceiver::storeStep(After after)
{
    const QString text = m_text;
    const bool newText = after != After::Speak;
    m_speakTimer->setEnabled(false); // the speak step follows the store once it has landed
    ++m_storesPending;
    m_newStoresPending += newText;
    files::writeBytesInBackground(storeFilePath(), files::toAnsi(text + QStringLiteral("\r\n")),
                                  files::Durability::Synced, this,
                                  [this, text, after, newText, stops = m_stops](bool landed) {
                                      --m_storesPending;
                                      m_newStoresPending -= newText;
                                      storeLanded(landed, text, after, m_stops != stops);
                                  });
}

void ContactReceiver::storeLanded(bool landed, const QString &text, After after, bool stoppedMeanwhile)
{
    if (!landed) {
        // "K1.txt" still holds the previous message: nothing is spoken, the compare list
        // stays, and the next poll finds the text new and tries again.
        disarmRepeats();
        if (!m_storeFailing) {
            m_storeFailing = true;
            emit storeFailed();
        }
        return;
    }
    m_storeFailing = false;
    m_stored = QStringList{text};
    if (m_running) {
        m_storeTimer->setEnabled(false);
        m_storeTimer->setEnabled(true);
    }
    if (!stoppedMeanwhile) { // a stop meanwhile switched the speech off
        m_speakTimer->setInterval(kRepeatIntervalMs);
        speak();
    }
    if (after == After::Speak)
        return;
    emit newText(text);
    if (after == After::NewTextTestAgain && m_text == text)
        test();
}

void ContactReceiver::speak()
{
    emit speakStep();
    m_speakTimer->setEnabled(false);
}

void ContactReceiver::storeTick()
{
    if (m_storesPending > 0)
        return; // the store before this one has not landed yet: it does what this tick would
    if (!m_fetch.isFetching() && !m_text.isEmpty()) // Text4 is empty while a fetch runs: nothing to store
        storeStep(After::Speak);
    else
        m_storeTimer->setEnabled(false);
}

void ContactReceiver::speakTick()
{
    // During a poll's fetch the speak timer waits for the test, which settles it.
    if (!(m_fetch.isFetching() && m_after == AfterFetch::PollTick))
        speak();
}

} // namespace talvek::contact
