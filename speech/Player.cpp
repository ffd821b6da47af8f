/*
 * Strips a text's tags, speaks the remainder on this player's own channel, and shifts word
 * positions back to the text as given.
 */
#include "speech/Player.h"

namespace talvek::speech {

Player::Player(QObject *parent)
    : QObject(parent), m_channel(SpeechService::current().openChannel(this))
{
    connect(m_channel, &SpeechChannel::word, this, [this](int pos, int len) {
        m_tagged.toOriginal(pos, len);
        emit wordStarted(pos, len);
    });
    connect(m_channel, &SpeechChannel::finished, this, &Player::finished);
    connect(m_channel, &SpeechChannel::audio, this, &Player::audioProduced);
}

void Player::speak(const QString &text)
{
    TaggedText tagged = parseTaggedText(text, kMaxSpokenChars);
    // Returns before any member changes, so a blank or tags-only text leaves the current speech
    // and again()'s text alone.
    if (tagged.spoken.trimmed().isEmpty())
        return;
    m_lastText = text;
    m_tagged = std::move(tagged);
    // Listeners read lastText() during this signal, so the members are set first.
    emit textStarted();
    m_channel->speak({m_tagged.spoken, m_tagged.settings});
}

void Player::stop()
{
    // Read before the channel's stop, which clears it.
    const bool speaking = m_channel->isSpeaking();
    m_channel->stop();
    if (speaking)
        emit stopped();
}
void Player::pause() { m_channel->pause(); }
void Player::resume() { m_channel->resume(); }

void Player::again()
{
    if (!m_lastText.isEmpty())
        speak(m_lastText);
}

bool Player::isSpeaking() const { return m_channel->isSpeaking(); }
bool Player::isPaused() const { return m_channel->isPaused(); }

} // namespace talvek::speech
