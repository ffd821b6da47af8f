#pragma once
// The doorbell check of a receiving channel (channel 1 of the central unit): 2000 ms after
// a new text it looks for the doorbell code in the channel's compare list, which holds
// the stored text, as a whole text with letter case ignored (as every new-text test).
// Found: the doorbell rings (by default the doorbell window Klingel1 is shown).
//
//   auto *check = new DoorbellCheck(channel1, Text5->text(), centralUnit);
//
// A poll that finds the text unchanged cancels a pending check; a stop of the channel
// does not. The check has its own timer (the unit's doorbell timer), so the unit that
// owns it stops it with its other timers.

#include "clock/Timer.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

namespace talvek::receive {

class Channel;

// The doorbell code as channel 1 expects the whole message to read: "#dingdong#" and one
// line feed (11 characters).
QString doorbellCode();

inline constexpr int kDoorbellCheckMs = 2000;

class DoorbellCheck : public QObject {
    Q_OBJECT
public:
    // Watches channel; code is the whole message that rings. The check belongs to parent
    // (the unit's window); the channel must outlive it or be deleted with it.
    DoorbellCheck(Channel *channel, const QString &code = doorbellCode(), QObject *parent = nullptr);

    QString code() const { return m_code; }
    void setCode(const QString &code) { m_code = code; }

    // What a ring does; showKlingel1 unless replaced.
    void setAction(std::function<void()> action) { m_action = std::move(action); }

    // The doorbell timer: one-shot, 2000 ms after a new text.
    Timer *timer() const { return m_timer; }
    bool isPending() const { return m_timer->isEnabled() && m_timer->interval() > 0; }

public slots:
    // The check step (the hidden button "GA"): rings when the code is in the compare
    // list; switches the doorbell timer off either way.
    void check();

signals:
    // The code was found; emitted before the action runs.
    void rang();

private:
    void arm();
    void cancel();

    QPointer<Channel> m_channel;
    QString m_code;
    std::function<void()> m_action;
    Timer *m_timer;
};

} // namespace talvek::receive
