#include "receive/Doorbell.h"

#include "receive/Channel.h"
#include "receive/Klingel1.h"

namespace talvek::receive {

QString doorbellCode() { return QStringLiteral("#dingdong#\n"); }

DoorbellCheck::DoorbellCheck(Channel *channel, const QString &code, QObject *parent)
    : QObject(parent),
      m_channel(channel),
      m_code(code),
      m_action([] { showKlingel1(); }),
      m_timer(new Timer(this, 0, false))
{
    connect(m_timer, &Timer::timeout, this, &DoorbellCheck::check);
    if (channel) {
        // newMessage comes right after the store of the new text, at the same moment
        connect(channel, &Channel::newMessage, this, &DoorbellCheck::arm);
        connect(channel, &Channel::unchangedMessage, this, &DoorbellCheck::cancel);
    }
}

void DoorbellCheck::arm()
{
    m_timer->setEnabled(true);
    m_timer->setInterval(kDoorbellCheckMs); // counts from the latest new text
}

void DoorbellCheck::cancel() { m_timer->setEnabled(false); }

void DoorbellCheck::check()
{
    m_timer->setEnabled(false);
    // FindItemExact over the compare list: whole text, letter case ignored.
    if (!m_channel || IsNewMessage(m_code, m_channel->compareList()))
        return;
    emit rang();
    if (m_action)
        m_action();
}

} // namespace talvek::receive
