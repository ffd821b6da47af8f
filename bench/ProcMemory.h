#pragma once
// Memory of another process as the kernel reports it, for the benchmarks that start the
// programs: a field of /proc/<pid>/<file> in kB ("VmRSS" or "VmHWM" of status, "Pss" of
// smaps_rollup), 0 when unknown.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace talvek::bench {

inline double procKb(qint64 pid, const char *file, const QByteArray &field)
{
    QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toDouble();
    return 0;
}

} // namespace talvek::bench
