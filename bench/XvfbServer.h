#pragma once
// An Xvfb of a benchmark's own, for benchmarks that run the programs on an X server where
// DISPLAY is empty.

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace talvek::bench {

// Starts xvfb; its display name, or nothing when it cannot start.
inline std::optional<QString> startXvfb(QProcess &xvfb)
{
    xvfb.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                        QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                        QStringLiteral("tcp")});
    if (!xvfb.waitForStarted(5000))
        return std::nullopt;
    QByteArray number;
    QElapsedTimer t;
    t.start();
    while (!number.contains('\n') && t.elapsed() < 10000 && xvfb.state() == QProcess::Running) {
        xvfb.waitForReadyRead(100);
        number += xvfb.readAllStandardOutput();
    }
    if (!number.contains('\n'))
        return std::nullopt;
    return u':' + QString::fromLatin1(number.trimmed());
}

// The X server of DISPLAY, or where it is empty one started as xvfb; nothing when neither.
inline std::optional<QString> displayOrOwnXvfb(QProcess &xvfb)
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty())
        return display;
    return startXvfb(xvfb);
}

} // namespace talvek::bench
