// The program's end while the disk does not come back: a thread that waits for its write in
// the writer's order is let go (the write counts as not written), so a worker never holds
// the program's end; what had not landed by the end never lands afterwards, when the disk
// is back, over what the end wrote directly; and nothing of it is left behind.
#include "files/BackgroundWrites.h"
#include "tests/support/FileBytes.h"
#include "tests/support/StalledDisk.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace talvek;

class TestBackgroundWritesEnd : public QObject {
    Q_OBJECT

private slots:
    // One end per process: every kind of write is waiting behind the stalled disk.
    void endDropsWhatHasNotLanded()
    {
        QTemporaryDir dir;
        const auto file = [&](const char *name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
        QVERIFY(test::writeRaw(file("K2.txt"), "vorher\r\n"));
        test::StalledDisk disk(dir.path());
        std::atomic<int> written{-1};
        std::thread worker([&] { written = files::writeBytesInOrder(file("K1.txt"), "alt\r\n", files::Durability::Synced); });
        auto joinWorker = qScopeGuard([&] {
            disk.release(); // (a failed check below must not leave the worker waiting)
            worker.join();
        });
        QTRY_COMPARE(files::backgroundWrites(), 2); // the held write, then the worker's
        QObject context;
        bool reported = false;
        files::writeBytesInBackground(file("K2.txt"), "alt\r\n", files::Durability::Synced, &context,
                                      [&](bool) { reported = true; });
        files::replaceHandOffInBackground(file("hilfe.txt"), "alt\r\n");
        QCOMPARE(files::pendingBytes(file("hilfe.txt")), std::optional<QByteArray>("alt\r\n"));

        files::stopBackgroundWrites(100);
        QTRY_COMPARE(written.load(), 0);
        QCOMPARE(files::pendingBytes(file("hilfe.txt")), std::nullopt);
        // The end writes one of the names directly (at once: nothing of the name waits now).
        QVERIFY(files::writeBytes(file("K1.txt"), "Ende\r\n"));

        disk.release();
        QTRY_COMPARE(files::backgroundWrites(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(test::readBytes(file("K1.txt")), QByteArray("Ende\r\n"));
        QCOMPARE(test::readBytes(file("K2.txt")), QByteArray("vorher\r\n"));
        QVERIFY(!QFile::exists(file("hilfe.txt")));
        QVERIFY(!reported);
        QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden), QStringList());

        // From now on a write is carried out at once.
        files::replaceHandOffInBackground(file("hilfe.txt"), "danach\r\n");
        QCOMPARE(test::readBytes(file("hilfe.txt")), QByteArray("danach\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestBackgroundWritesEnd)
#include "test_background_writes_end.moc"
