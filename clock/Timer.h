#pragma once
// A timer control as the windows use it: an interval and an enabled switch.
//  - An interval of 0 or a disabled timer is inert.
//  - Setting the interval (to another value or the same) or enabling a disabled timer
//    restarts the count from zero.
//  - A handler may switch its own timer off (or change its interval) while it runs.
// Timers fire through the clock in use, so tests drive them with virtual time.

#include <QObject>
#include <QtGlobal>

namespace talvek {

class Timer : public QObject {
    Q_OBJECT
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
public:
    explicit Timer(QObject *parent = nullptr, int intervalMs = 0, bool enabled = true);
    ~Timer() override;

    int interval() const { return m_interval; }
    void setInterval(int ms);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool on);

    // Order of creation; ticks due at the same moment run in this order.
    quint64 sequence() const { return m_sequence; }

    // Called by the clock when the count runs out.
    void fire();

signals:
    // The timer's tick (the control's Timer event).
    void timeout();

private:
    void rearm();

    int m_interval = 0;
    bool m_enabled = true;
    quint64 m_sequence = 0;
};

// Arms a timer as the windows do: gives it its interval and switches it on; a running
// count starts again.
inline void arm(Timer *t, int ms)
{
    t->setEnabled(true);
    t->setInterval(ms);
}

} // namespace talvek
