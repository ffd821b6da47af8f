/*
 * Reports the words a player speaks as positions in the text a window handed over, and offers
 * voices, rate and playback commands while open. follow() attaches to the player and runs the
 * hand-over; a text that starts during it is claimed and aligned with the window's. Words are then
 * translated through that map until the text finishes, is stopped or is replaced.
 */
#include "speech/SpeechControl.h"

#include "speech/Player.h"
#include "speech/SpeechService.h"

#include <algorithm>

namespace talvek::speech {

// Gives, for each index of spoken and for its end, an index in handed; the values never decrease.
// Spoken "a\nb" against handed "a\r\nb" gives 0, 1, 3, 4: the line feed matches the CR, and b
// skips the leftover line feed.
QVector<int> alignPositions(const QString &spoken, const QString &handed)
{
    // A page leaves out only a few characters in a row (a CR, a quote), so a match is
    // looked for a few characters ahead; a character found nowhere near counts as changed.
    constexpr int kLookAhead = 4;
    const int n = int(spoken.size());
    const int h = int(handed.size());
    QVector<int> map(n + 1);
    int j = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = spoken[i];
        int k = j;
        const int last = std::min(h, j + kLookAhead);
        while (k < last && handed[k] != c && !(c == QLatin1Char('\n') && handed[k] == QLatin1Char('\r')))
            ++k;
        if (k < last) {
            map[i] = k;
            j = k + 1;
        } else {
            // No match within reach: both sides advance by one, so a single replaced character
            // doesn't shift those after it.
            map[i] = std::min(j, h);
            j = std::min(j + 1, h);
        }
    }
    map[n] = std::min(j, h);
    return map;
}

SpeechControl::SpeechControl(QObject *parent) : QObject(parent) {}

SpeechControl::~SpeechControl() { detach(); }

void SpeechControl::setPlayerSource(std::function<Player *()> source) { m_source = std::move(source); }

void SpeechControl::open()
{
    if (m_open)
        return;
    m_open = true;
    m_fonts.clear();
    m_current = -1;
    for (const VoiceInfo &v : SpeechService::current().voices()) {
        // The first German voice becomes current; comparing the part before the hyphen lets
        // "de-AT" count too. Without one, m_current stays -1.
        if (m_current < 0 && v.language.section(QLatin1Char('-'), 0, 0).compare(QLatin1String("de"), Qt::CaseInsensitive) == 0)
            m_current = int(m_fonts.size());
        m_fonts.append(v.name);
    }
}

void SpeechControl::close()
{
    if (!m_open)
        return;
    // Cleared before the stop, so whoever hears of it already gets no player from player().
    m_open = false;
    // The window's own text is the one followed: a text that replaced it is another's.
    if (m_following && m_attached)
        m_attached->stop();
    endFollowing();
    detach();
    m_fonts.clear();
    m_current = -1;
}

bool SpeechControl::isOpen() const { return m_open; }

Player *SpeechControl::player() const { return m_open && m_source ? m_source() : nullptr; }

bool SpeechControl::isPaused() const
{
    Player *p = player();
    return p && p->isPaused();
}

void SpeechControl::pause()
{
    if (Player *p = player())
        p->pause();
}

void SpeechControl::resume()
{
    if (Player *p = player())
        p->resume();
}

void SpeechControl::stop()
{
    if (Player *p = player())
        p->stop();
}

int SpeechControl::fontCount() const { return int(m_fonts.size()); }

QString SpeechControl::fontName(int index) const { return m_fonts.value(index); }

void SpeechControl::selectFont(int index)
{
    if (m_open)
        m_selected = index;
}

int SpeechControl::selectedFont() const { return m_selected; }

int SpeechControl::currentFont() const { return m_current; }

int SpeechControl::rate() const { return m_open ? SpeechService::current().wordsPerMinute() : 0; }

// Attaching and storing the text come before the hand-over, because textStarted arrives inside it,
// from within Player::speak(). A text started after handOver returns is not claimed.
void SpeechControl::follow(const QString &text, const std::function<void()> &handOver)
{
    Player *p = player();
    if (p)
        attach(p);
    m_text = text;
    // Whatever the hand-over does (also when it throws), the time to claim a text ends
    // with it.
    struct Claim {
        bool &flag;
        explicit Claim(bool &f, bool on) : flag(f) { flag = on; }
        ~Claim() { flag = false; }
    } claim(m_handingOver, p != nullptr);
    if (handOver)
        handOver();
}

void SpeechControl::attach(Player *p)
{
    // Connecting the same player twice would report each word twice.
    if (m_attached == p)
        return;
    detach();
    m_attached = p;
    m_connections << connect(p, &Player::textStarted, this, &SpeechControl::onTextStarted)
                  << connect(p, &Player::wordStarted, this, &SpeechControl::onWord)
                  << connect(p, &Player::finished, this, &SpeechControl::endFollowing)
                  << connect(p, &Player::stopped, this, &SpeechControl::endFollowing)
                  << connect(p, &QObject::destroyed, this, &SpeechControl::endFollowing);
}

void SpeechControl::detach()
{
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_attached = nullptr;
}

void SpeechControl::onTextStarted()
{
    if (!m_handingOver || !m_attached) {
        endFollowing(); // another text replaces the window's
        return;
    }
    m_following = true;
    m_spokenText = m_attached->lastText();
    m_toText = alignPositions(m_spokenText, m_text);
}

void SpeechControl::onWord(int position, int length)
{
    if (!m_following)
        return;
    // The map has one entry more than the text, so a word's end is a valid index too.
    const int n = int(m_toText.size()) - 1;
    const int from = std::clamp(position, 0, n);
    // Added in 64 bits, so a huge length can't overflow before the clamp. With the map 0, 1, 3, 4,
    // position 2 and length 1 give start 3 and length 4 - 3 = 1.
    const int to = int(std::clamp<qint64>(qint64(from) + std::max(length, 0), from, n));
    const int start = m_toText[from];
    emit spokenWord(start, std::max(0, m_toText[to] - start));
}

// The connections stay, so a later hand-over to this player can be claimed again.
void SpeechControl::endFollowing()
{
    m_following = false;
    m_spokenText.clear();
    m_toText.clear();
}

} // namespace talvek::speech
