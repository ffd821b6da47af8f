#pragma once
// A disk that does not come back, for the background writer (files/BackgroundWrites.h): the
// writer's one thread is held on a write of its own until release(), so every write asked
// for meanwhile waits behind it, as it would behind an fsync that hangs.

#include "files/BackgroundWrites.h"

#include <QDir>
#include <QObject>
#include <QString>

#include <future>

namespace talvek::test {

class StalledDisk {
public:
    // The held write names a file in folder (it writes nothing).
    explicit StalledDisk(const QString &folder)
    {
        std::shared_future<void> gate = m_gate.get_future().share();
        files::runWriteInBackground(QDir(folder).filePath(QStringLiteral("stalled-disk")),
                                    [gate] {
                                        gate.wait();
                                        return true;
                                    },
                                    &m_context, {});
    }
    ~StalledDisk() { release(); }
    StalledDisk(const StalledDisk &) = delete;
    StalledDisk &operator=(const StalledDisk &) = delete;

    // The disk comes back: the writes that waited land in their order.
    void release()
    {
        if (!m_released) {
            m_released = true;
            m_gate.set_value();
        }
    }

private:
    std::promise<void> m_gate;
    bool m_released = false;
    QObject m_context;
};

} // namespace talvek::test
