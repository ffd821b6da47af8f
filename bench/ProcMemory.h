#pragma once
// Memory of a process as the kernel reports it, for the benchmarks that start the programs
// and for the benchmark's own: a field of /proc/<pid>/<file> in kB ("VmRSS" or "VmHWM" of status, "Pss" of
// smaps_rollup), 0 when unknown.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace talvek::bench {

inline double procKb(const QString &process, const char *file, const QByteArray &field)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(process, QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
    return 0;
}
inline double procKb(qint64 pid, const char *file, const QByteArray &field)
{
    return procKb(QString::number(pid), file, field);
}

// A field of this process's own status ("VmRSS", "VmHWM", "RssAnon") in kB.
inline double ownStatusKb(const QByteArray &field) { return procKb(QStringLiteral("self"), "status", field); }

} // namespace talvek::bench
