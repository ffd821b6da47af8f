#pragma once
// A machine under load for the stall measurements: a number of threads that each either
// spin on the processor or write and sync small files in a folder of their own, so that
// both the run queue (the load average) and the disk's journal are busy. The threads run
// at the lowest priority: a window thread then still gets its turns on the processor, and
// what stalls it is its own waiting (on the disk, on another thread), which is what the
// measurements are after. Bounded in time: the threads end at the latest after maxMs, and
// at once when the generator goes.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace talvek::bench {

class LoadGenerator {
public:
    // load threads, every fourth of them a writer; none with load 0.
    explicit LoadGenerator(int load, int maxMs = 120000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(maxMs);
        for (int i = 0; i < load; ++i) {
            const bool writer = i % 4 == 3;
            m_threads.emplace_back([this, end, writer, i] {
                ::setpriority(PRIO_PROCESS, pid_t(::gettid()), 19);
                if (writer)
                    writeUntil(end, i);
                else
                    spinUntil(end);
            });
        }
    }
    ~LoadGenerator()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
    }
    LoadGenerator(const LoadGenerator &) = delete;
    LoadGenerator &operator=(const LoadGenerator &) = delete;

private:
    bool over(std::chrono::steady_clock::time_point end) const
    {
        return m_stop.load(std::memory_order_relaxed) || std::chrono::steady_clock::now() >= end;
    }
    void spinUntil(std::chrono::steady_clock::time_point end)
    {
        volatile unsigned x = 1;
        while (!over(end))
            for (int k = 0; k < 100000; ++k)
                x = x * 1664525u + 1013904223u;
    }
    void writeUntil(std::chrono::steady_clock::time_point end, int n)
    {
        const QByteArray path = QFile::encodeName(QDir(m_dir.path()).filePath(QStringLiteral("load%1").arg(n)));
        const QByteArray block(64 * 1024, 'x');
        while (!over(end)) {
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (fd < 0)
                return;
            for (int k = 0; k < 4; ++k)
                if (::write(fd, block.constData(), size_t(block.size())) < 0)
                    break;
            ::fsync(fd);
            ::close(fd);
        }
    }

    QTemporaryDir m_dir;
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

} // namespace talvek::bench
