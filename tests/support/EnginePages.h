#pragma once
// What the tests of the real web engine share: the page processes that the engine started
// for a process (found by a mark in their environment), a program's engine process, and
// pages that fill pop-ups.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

namespace talvek::test {

// The engine's page processes whose environment holds mark ("NAME=value"): the engine's
// zygote forks them, so they are zygote processes whose parent is one too.
inline QList<qint64> enginePageProcesses(const QByteArray &mark)
{
    const auto read = [](qint64 pid, const char *what) {
        QFile f(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(what)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto zygote = [&](qint64 pid) { return read(pid, "cmdline").contains("--type=zygote"); };
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || !zygote(pid) || !read(pid, "environ").split('\0').contains(mark))
            continue;
        const QByteArray stat = read(pid, "stat");
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && zygote(fields.at(1).toLongLong()))
            found << pid;
    }
    return found;
}

// The processes named name (as /proc/PID/stat names them) whose parent is parent: the
// engine process (talvek-web) a program started for its pages.
inline QList<qint64> childProcesses(const QByteArray &name, qint64 parent)
{
    QList<qint64> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (line.contains("(" + name + ")") && fields.size() > 1 && fields.at(1).toLongLong() == parent)
            found << entry.toLongLong();
    }
    return found;
}

// An opener page: body, then script run once the page has loaded.
inline QByteArray openerPage(const QByteArray &script, const QByteArray &body = QByteArray())
{
    return "<html><head><title>Opener</title></head><body><p>Opener</p>" + body
        + "<script>window.addEventListener('load', function () {" + script + "});</script></body></html>";
}

// A frame (put on the server as "rahmen.htm") that opens an empty pop-up and writes into
// it: the title "Aus dem Rahmen", the text "Vom Rahmen geschrieben".
inline const QByteArray kFillingFrame =
    "<html><body><script>window.addEventListener('load', function () {"
    "var w = window.open('about:blank', 'q');"
    "w.document.write('<title>Aus dem Rahmen</title><p>Vom Rahmen geschrieben</p>');"
    "w.document.close(); });</script></body></html>";

} // namespace talvek::test
