// The background writer: a stored file reports once it has landed (and how a link, a
// write protected file or a folder under the name end), hand-off files are written latest
// wins and read newest while on their way, a direct write of the same name comes after
// the writes asked for before it, a report goes with its context, and at the end the
// writer lands what waits and writes directly from then on.
#include "files/BackgroundWrites.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace talvek;
using talvek::test::readBytes;

class TestBackgroundWrites : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return QDir(m_dir.path()).filePath(name); }

    // Every write over and every report handled.
    static bool settle()
    {
        return QTest::qWaitFor([] { return files::backgroundWrites() == 0; }, 10000);
    }

private slots:
    void storedFileReportsOnceLanded_data()
    {
        QTest::addColumn<QString>("under"); // what holds the name before
        QTest::addColumn<bool>("lands");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("old file") << "file" << true;
        QTest::newRow("symbolic link") << "link" << true;
        QTest::newRow("write protected file") << "protected" << false;
        QTest::newRow("folder") << "folder" << false;
    }
    void storedFileReportsOnceLanded()
    {
        QFETCH(QString, under);
        QFETCH(bool, lands);
        const QString name = path(QStringLiteral("K1-%1.txt").arg(QTest::currentDataTag()).replace(' ', '-'));
        const QString target = path(QStringLiteral("target-%1.txt").arg(QTest::currentDataTag()).replace(' ', '-'));
        if (under == QLatin1String("file") || under == QLatin1String("protected"))
            QVERIFY(test::writeRaw(name, "alt\r\n"));
        if (under == QLatin1String("protected"))
            QVERIFY(QFile::setPermissions(name, QFile::ReadOwner));
        if (under == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(name));
        if (under == QLatin1String("link")) {
            QVERIFY(test::writeRaw(target, "Ziel\r\n"));
            QVERIFY(QFile::link(target, name));
        }

        QObject context;
        std::optional<bool> report;
        QByteArray onDiskAtReport;
        files::writeBytesInBackground(name, "neu\r\n", files::Durability::Synced, &context, [&](bool landed) {
            report = landed;
            onDiskAtReport = readBytes(name, "<missing>");
        });
        QVERIFY(!report); // never from within the call
        QVERIFY(settle());
        QCOMPARE(report, std::optional<bool>(lands));
        if (lands) {
            QCOMPARE(onDiskAtReport, QByteArray("neu\r\n")); // landed before it was reported
            QVERIFY(!QFileInfo(name).isSymLink());
        } else if (under == QLatin1String("protected")) {
            QCOMPARE(readBytes(name), QByteArray("alt\r\n"));
        }
        if (under == QLatin1String("link"))
            QCOMPARE(readBytes(target), QByteArray("Ziel\r\n")); // never written through
        QStringList temporaries = QDir(m_dir.path()).entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
        QCOMPARE(temporaries, QStringList());
    }

    // Reports come in the order the writes were asked for.
    void reportsKeepTheirOrder()
    {
        QObject context;
        QList<int> order;
        for (int i = 0; i < 20; ++i)
            files::writeBytesInBackground(path(QStringLiteral("order%1.txt").arg(i % 3)), QByteArray::number(i),
                                          files::Durability::Synced, &context, [&order, i](bool) { order << i; });
        QVERIFY(settle());
        QList<int> expected;
        for (int i = 0; i < 20; ++i)
            expected << i;
        QCOMPARE(order, expected);
        QCOMPARE(readBytes(path(QStringLiteral("order1.txt"))), QByteArray("19"));
    }

    // A burst of sentences: each is read back at once (also under another letter case),
    // and the file ends with the last, never an older one.
    void handOffLatestWins()
    {
        const QString name = path(QStringLiteral("hilfe.txt"));
        for (int i = 0; i < 200; ++i) {
            const QByteArray sentence = "Satz " + QByteArray::number(i) + "\r\n";
            files::replaceHandOffInBackground(name, sentence);
            const std::optional<QByteArray> now = files::pendingBytes(path(QStringLiteral("Hilfe.txt")));
            // Either still on its way (and then the newest), or landed already.
            QVERIFY(now ? *now == sentence : readBytes(name) == sentence);
        }
        QVERIFY(files::waitForBackgroundWrites(10000));
        QCOMPARE(readBytes(name), QByteArray("Satz 199\r\n"));
        QCOMPARE(files::pendingBytes(name), std::nullopt);
    }

    // A direct write is newer than every hand-off asked for before it: none of them lands
    // over it, also one named in another letter case.
    void directWriteComesAfter()
    {
        for (int round = 0; round < 50; ++round) {
            const QString lower = path(QStringLiteral("hand%1.txt").arg(round));
            const QString upper = path(QStringLiteral("HAND%1.txt").arg(round));
            QVERIFY(test::writeRaw(upper, "vorher\r\n"));
            files::replaceHandOffInBackground(upper, "alt\r\n");
            files::replaceHandOffInBackground(upper, "mittel\r\n");
            QVERIFY(files::writeBytes(upper, "direkt\r\n", files::Durability::Volatile));
            QCOMPARE(files::pendingBytes(lower), std::nullopt);
            QVERIFY(files::waitForBackgroundWrites(10000));
            QCOMPARE(readBytes(upper), QByteArray("direkt\r\n"));
            QVERIFY(!QFile::exists(lower));
        }
    }

    // A report goes with its context; the count of writes drops all the same.
    void reportGoesWithItsContext()
    {
        bool called = false;
        auto context = std::make_unique<QObject>();
        files::writeBytesInBackground(path(QStringLiteral("weg.txt")), "x", files::Durability::Synced, context.get(),
                                      [&](bool) { called = true; });
        QVERIFY(files::waitForBackgroundWrites(10000));
        context.reset();
        QVERIFY(settle());
        QVERIFY(!called);
        QCOMPARE(readBytes(path(QStringLiteral("weg.txt"))), QByteArray("x"));
    }

    // The program's end (the last case: it ends the writer for this process): what waits
    // lands, and a write asked for afterwards is carried out at once.
    void endLandsWhatWaits()
    {
        for (int i = 0; i < 10; ++i)
            files::replaceHandOffInBackground(path(QStringLiteral("ende.txt")), "Satz " + QByteArray::number(i));
        files::stopBackgroundWrites();
        QCOMPARE(readBytes(path(QStringLiteral("ende.txt"))), QByteArray("Satz 9"));
        files::replaceHandOffInBackground(path(QStringLiteral("ende.txt")), "danach");
        QCOMPARE(readBytes(path(QStringLiteral("ende.txt"))), QByteArray("danach"));
        QCOMPARE(files::backgroundWrites(), 0);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundWrites)
#include "test_background_writes.moc"
