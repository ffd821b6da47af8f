#pragma once
// A user of an installation on the shared X server who works it with the real pointer:
// asks the installation where a control shows (e2e_peer's "where"), moves the pointer
// there and presses a button at a user's pace (XTest), and asks a control's text.

#include "tests/support/XDevices.h"
#include "PeerProcess.h"
#include "PeerReport.h"

#include <QDeadlineTimer>
#include <QPoint>
#include <QtTest>

#include <optional>

namespace talvek::test {

class PointerUser {
public:
    static constexpr int kHoldMs = 70; // how long a button stays down

    XDevices x;

    // Where the installation shows a control: asked again while it is not shown or something
    // else lies over its centre.
    std::optional<QPoint> where(Peer &user, const QString &control, const QDeadlineTimer &deadline)
    {
        while (!deadline.hasExpired() && user.proc.state() != QProcess::NotRunning) {
            const qint64 asked = wallMs();
            user.command("where " + control.toUtf8());
            std::optional<Event> answer;
            (void)QTest::qWaitFor(
                [&] {
                    for (const QString &name : {QStringLiteral("AT"), QStringLiteral("COVERED")})
                        for (const Event &e : user.events(name))
                            if (e.ms >= asked && e.details.startsWith(control + u' '))
                                answer = e;
                    return answer.has_value();
                },
                5000);
            if (answer && answer->name == QLatin1String("AT")) {
                const QStringList p = answer->details.split(u' ');
                return QPoint(p.value(1).toInt(), p.value(2).toInt());
            }
            QTest::qWait(200);
        }
        return std::nullopt;
    }

    // One press of a mouse button where the pointer is, held as a user holds it.
    void press(unsigned int button)
    {
        XTestFakeButtonEvent(x.d, button, True, CurrentTime);
        XSync(x.d, False);
        QTest::qWait(kHoldMs);
        XTestFakeButtonEvent(x.d, button, False, CurrentTime);
        XSync(x.d, False);
    }

    // A click with the left button on a control of the installation.
    bool click(Peer &user, const QString &control, const QDeadlineTimer &deadline)
    {
        const std::optional<QPoint> at = where(user, control, deadline);
        if (!at)
            return false;
        x.move(*at);
        QTest::qWait(50);
        press(1);
        QTest::qWait(300);
        return true;
    }

    QString text(Peer &user, const QString &control, const QDeadlineTimer &deadline)
    {
        const qint64 since = wallMs();
        user.command("text " + control.toUtf8());
        std::optional<Event> e;
        (void)QTest::qWaitFor(
            [&] {
                for (const Event &t : user.events(QStringLiteral("TEXT")))
                    if (t.ms >= since && t.details.startsWith(control + u' '))
                        e = t;
                return e.has_value();
            },
            int(qMax<qint64>(0, deadline.remainingTime())));
        return e ? e->details.mid(control.size() + 1) : QStringLiteral("<no answer>");
    }
};

} // namespace talvek::test
