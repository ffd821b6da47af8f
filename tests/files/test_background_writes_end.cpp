// The program's end while the disk does not come back: a thread that waits for its write in
// the writer's order is let go (the write counts as not written), so a worker never holds
// the program's end; the write lands once the disk is back.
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
    void endLetsWaitersGo()
    {
        QTemporaryDir dir;
        const QString file = QDir(dir.path()).filePath(QStringLiteral("K1.txt"));
        test::StalledDisk disk(dir.path());
        std::atomic<int> written{-1};
        std::thread worker([&] { written = files::writeBytesInOrder(file, "neu\r\n", files::Durability::Synced); });
        auto joinWorker = qScopeGuard([&] {
            disk.release(); // (a failed check below must not leave the worker waiting)
            worker.join();
        });
        QTRY_COMPARE(files::backgroundWrites(), 2); // the held write, then the worker's
        files::stopBackgroundWrites(100);
        QTRY_COMPARE(written.load(), 0);
        QVERIFY(!QFile::exists(file));

        disk.release();
        QTRY_COMPARE(test::readBytes(file), QByteArray("neu\r\n"));
        QTRY_COMPARE(files::backgroundWrites(), 0);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundWritesEnd)
#include "test_background_writes_end.moc"
