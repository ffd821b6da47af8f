#pragma once
// What the tests of the real web engine share: the page processes that the engine started
// for a process (found by a mark in their environment), and pages that fill pop-ups.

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
