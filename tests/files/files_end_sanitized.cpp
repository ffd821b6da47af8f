// The program's end while the disk does not come back, under AddressSanitizer and UBSan:
// the files layer built instrumented into a small program of its own. Writes of every kind
// wait behind a write that the disk holds when the program ends (the end waits for them a
// little and lets them go); the disk comes back while the program's statics are being
// destroyed, and the writer's thread goes on then. The sanitizers end the run with an
// error on any use of what is gone; and nothing that had not landed by the end lands
// afterwards, over what the end wrote directly.

#include "files/BackgroundWrites.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

using namespace talvek;

namespace {

// The disk: held until the statics go. Made before the writer, so it goes after it.
struct Disk {
    std::promise<void> gate;
    QString folder;
    ~Disk()
    {
        gate.set_value(); // the disk comes back during the teardown
        // The writer's thread finds its next steps now; give it the time to take them.
        for (int i = 0; i < 200 && files::backgroundWrites() > 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        QFile k1(folder + QStringLiteral("/K1.txt"));
        const bool endKept = k1.open(QIODevice::ReadOnly) && k1.readAll() == "Ende\r\n";
        const bool noneLanded = !QFile::exists(folder + QStringLiteral("/K2.txt"))
            && !QFile::exists(folder + QStringLiteral("/hilfe.txt"));
        if (!endKept || !noneLanded) {
            std::fprintf(stderr, "a write that had not landed by the end landed afterwards\n");
            std::_Exit(1);
        }
        std::fprintf(stderr, "the writes that waited were dropped\n");
    }
};
Disk *g_disk = nullptr;

} // namespace

int main(int argc, char **argv)
{
    static QTemporaryDir dir; // (goes after the disk)
    static Disk disk;
    disk.folder = dir.path();
    g_disk = &disk;
    QCoreApplication app(argc, argv);
    QObject context;
    std::shared_future<void> gate = disk.gate.get_future().share();
    files::runWriteInBackground(dir.filePath(QStringLiteral("stalled-disk")),
                                [gate] {
                                    gate.wait();
                                    return true;
                                },
                                &context, {});
    for (int i = 0; i < 20; ++i) {
        files::writeBytesInBackground(dir.filePath(QStringLiteral("K2.txt")), "alt\r\n", files::Durability::Synced,
                                      &context, [](bool) { std::fprintf(stderr, "a report after the end\n"); });
        files::replaceHandOffInBackground(dir.filePath(QStringLiteral("hilfe.txt")), "alt\r\n");
        files::runWriteInBackground(dir.filePath(QStringLiteral("K1.txt")),
                                    [path = dir.filePath(QStringLiteral("K1.txt"))] {
                                        return files::writeBytes(path + QStringLiteral(".neben"), "x");
                                    },
                                    &context, {});
    }
    std::thread worker([&] { files::writeBytesInOrder(dir.filePath(QStringLiteral("K1.txt")), "alt\r\n", files::Durability::Synced); });
    while (files::backgroundWrites() < 43) // the held write, 20 stores, one hand-off (latest wins), 20 of their own, the worker's
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    files::stopBackgroundWrites(100);
    worker.join();
    if (!files::writeBytes(dir.filePath(QStringLiteral("K1.txt")), "Ende\r\n"))
        return 1;
    std::fprintf(stderr, "ended while the disk did not come back\n");
    return 0;
}
