#pragma once
// For the targets that read files: a folder of the run's own (in memory where the system
// has /dev/shm, so that the readers' and writers' file work stays cheap) and a plain write
// of the input into a file there.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace talvek::fuzz {

inline QString scratchBase()
{
    const bool shm = ::access("/dev/shm", W_OK) == 0;
    return (shm ? QStringLiteral("/dev/shm") : QDir::tempPath()) + QStringLiteral("/talvek-fuzz-XXXXXX");
}

// Removed when the run ends (not after a crash, whose input the fuzzer keeps anyway).
inline const QString &scratchFolder()
{
    static QTemporaryDir dir(scratchBase());
    static const QString path = dir.isValid() ? dir.path() : QString();
    if (path.isEmpty())
        std::abort();
    return path;
}

inline QString scratchFile(const QString &name) { return scratchFolder() + QLatin1Char('/') + name; }

// Replaces the file with bytes (not through the suite's writers, which are under test).
inline void putFile(const QString &path, const QByteArray &bytes)
{
    ::unlink(QFile::encodeName(path).constData());
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        std::abort();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            std::abort();
        done += n;
    }
    ::close(fd);
}

} // namespace talvek::fuzz
