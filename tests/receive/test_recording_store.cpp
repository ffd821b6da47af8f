// The recording store of the recording unit: names and bytes of recordings, recordings of
// one second, folders that must take nothing, and the reading of recordings and sections
// (also of files edited by hand).

#include "tests/support/FileBytes.h"
#include "tests/support/StalledDisk.h"
#include "files/Ansi.h"
#include "files/ProgramFolder.h"
#include "receive/RecordingStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace talvek;
using receive::RecordingStore;

namespace {

QByteArray fileBytes(const QString &path) { return talvek::test::readBytes(path, "<missing>"); }

void putBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(bytes), bytes.size());
}

QDateTime at(int y, int mo, int d, int h, int mi, int s) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s)); }

// Every file below dir, with its bytes, to see that nothing else changed.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    QMap<QString, QByteArray> files;
    const QDir base(dir);
    for (const QFileInfo &e : base.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (e.isDir() && !e.isSymLink()) {
            const auto inner = snapshot(e.filePath());
            for (auto it = inner.begin(); it != inner.end(); ++it)
                files.insert(e.fileName() + "/" + it.key(), it.value());
        } else {
            files.insert(e.fileName(), e.isSymLink() ? "-> " + e.symLinkTarget().toUtf8() : fileBytes(e.filePath()));
        }
    }
    return files;
}

} // namespace

class TestRecordingStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> home;   // the program folder
    std::unique_ptr<QTemporaryDir> outside; // a folder outside it

    QString kasten() const { return home->path() + "/kasten"; }

private slots:
    void init()
    {
        home = std::make_unique<QTemporaryDir>();
        outside = std::make_unique<QTemporaryDir>();
        qputenv("TALVEK_HOME", home->path().toUtf8());
    }

    void cleanup()
    {
        QFile::setPermissions(kasten(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        home.reset();
        outside.reset();
    }

    void namesFromTimes_data()
    {
        QTest::addColumn<QDateTime>("time");
        QTest::addColumn<QString>("name");
        QTest::newRow("afternoon") << at(2024, 12, 10, 15, 42, 7) << "10.12.2024.15.UR42+07.txt";
        QTest::newRow("midnight, single digits") << at(2025, 1, 2, 0, 0, 0) << "02.01.2025.00.UR00+00.txt";
        QTest::newRow("last second of the year") << at(2026, 12, 31, 23, 59, 59) << "31.12.2026.23.UR59+59.txt";
    }
    void namesFromTimes()
    {
        QFETCH(QDateTime, time);
        QFETCH(QString, name);
        QCOMPARE(RecordingStore::recordingFileName(time), name);
        // the default store lies in the program folder's kasten, and writes under that name
        RecordingStore store;
        QCOMPARE(store.folder(), kasten());
        QString error;
        QCOMPARE(store.write("x", time, &error), kasten() + "/" + name);
        QVERIFY(error.isEmpty());
        QCOMPARE(store.list(), QStringList{name});
    }

    // The exact bytes of a recording and what reading it gives back.
    void bytesAndReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Hallo") << "Hallo" << QByteArray("[Section1]\r\nHallo\r\n") << QStringList{"Hallo"};
        QTest::newRow("empty text") << "" << QByteArray("[Section1]\r\n\r\n") << QStringList{""};
        QTest::newRow("only blanks") << "   " << QByteArray("[Section1]\r\n   \r\n") << QStringList{"   "};
        QTest::newRow("umlauts and euro in Windows-1252")
            << QString::fromUtf8("Grüße, 5 €") << QByteArray("[Section1]\r\nGr\xfc\xdf" "e, 5 \x80\r\n")
            << QStringList{QString::fromUtf8("Grüße, 5 €")};
        QTest::newRow("its own line breaks, CR LF and LF")
            << "eins\r\nzwei\ndrei" << QByteArray("[Section1]\r\neins\r\nzwei\ndrei\r\n")
            << QStringList{"eins", "zwei", "drei"};
        // lines that look like headings belong to the text and do not end the read-back
        QTest::newRow("[ lines") << "Anfang\r\n[Section2]\r\n[Section1]\r\nEnde"
                                 << QByteArray("[Section1]\r\nAnfang\r\n[Section2]\r\n[Section1]\r\nEnde\r\n")
                                 << QStringList{"Anfang", "[Section2]", "[Section1]", "Ende"};
        // NUL bytes are kept on disk; reading gives a blank for each
        QTest::newRow("NUL bytes") << QString::fromLatin1("a\0b\0", 4)
                                   << QByteArray("[Section1]\r\na\0b\0\r\n", 18) << QStringList{"a b "};
        // a character Windows-1252 cannot hold: the whole file in UTF-8 with a BOM
        QTest::newRow("beyond Windows-1252") << QString::fromUtf8("Ωμέγα ä")
                                             << QByteArray("\xef\xbb\xbf[Section1]\r\n") + QString::fromUtf8("Ωμέγα ä").toUtf8() + "\r\n"
                                             << QStringList{QString::fromUtf8("Ωμέγα ä")};
        const QString lineOf50000 = QString(49999, QLatin1Char('x')) + QLatin1Char('!');
        QTest::newRow("one line of 50000 characters")
            << lineOf50000 << QByteArray("[Section1]\r\n") + lineOf50000.toLatin1() + "\r\n" << QStringList{lineOf50000};
        QStringList many;
        for (int i = 0; i < 5000; ++i)
            many << QStringLiteral("Zeile %1").arg(i, 4, 10, QLatin1Char('0')); // 9 characters + CR LF each
        QTest::newRow("50000 characters in 5000 lines")
            << many.join("\r\n") << QByteArray("[Section1]\r\n") + many.join("\r\n").toLatin1() + "\r\n" << many;
    }
    void bytesAndReadBack()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        RecordingStore store;
        const QString path = store.write(text, at(2024, 12, 10, 15, 42, 7));
        QCOMPARE(path, kasten() + "/10.12.2024.15.UR42+07.txt");
        QCOMPARE(fileBytes(path), bytes);
        QCOMPARE(store.readRecording("10.12.2024.15.UR42+07.txt"), lines);
        // nothing else lies in the folder (no temporary file left)
        QCOMPARE(QDir(kasten()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"10.12.2024.15.UR42+07.txt"});
    }

    // Recordings of one second never replace one another, and list in the order written.
    void recordingsOfOneSecond()
    {
        RecordingStore store;
        const QDateTime t = at(2024, 12, 10, 15, 42, 7);
        QCOMPARE(store.write("erste", t), kasten() + "/10.12.2024.15.UR42+07.txt");
        QCOMPARE(store.write("zweite", t), kasten() + "/10.12.2024.15.UR42+07_02.txt");
        // a name held by something else (a folder, a link to a file outside) is skipped,
        // never written into or through
        QVERIFY(QDir(kasten()).mkdir("10.12.2024.15.UR42+07_03.txt"));
        putBytes(outside->path() + "/fremd.txt", "fremd");
        QVERIFY(QFile::link(outside->path() + "/fremd.txt", kasten() + "/10.12.2024.15.UR42+07_04.txt"));
        QCOMPARE(store.write("dritte", t), kasten() + "/10.12.2024.15.UR42+07_05.txt");
        QCOMPARE(store.write("danach", t.addSecs(1)), kasten() + "/10.12.2024.15.UR42+08.txt");

        QCOMPARE(fileBytes(kasten() + "/10.12.2024.15.UR42+07.txt"), QByteArray("[Section1]\r\nerste\r\n"));
        QCOMPARE(fileBytes(kasten() + "/10.12.2024.15.UR42+07_02.txt"), QByteArray("[Section1]\r\nzweite\r\n"));
        QCOMPARE(fileBytes(kasten() + "/10.12.2024.15.UR42+07_05.txt"), QByteArray("[Section1]\r\ndritte\r\n"));
        QCOMPARE(fileBytes(outside->path() + "/fremd.txt"), QByteArray("fremd"));
        QCOMPARE(store.list(), (QStringList{"10.12.2024.15.UR42+07.txt", "10.12.2024.15.UR42+07_02.txt",
                                            "10.12.2024.15.UR42+07_05.txt", "10.12.2024.15.UR42+08.txt"}));

        // a second that is full takes no more, and says so
        for (int n = 6; n <= 99; ++n)
            QVERIFY(!store.write("mehr", t).isEmpty());
        QString error;
        QVERIFY(store.write("zu viel", t, &error).isEmpty());
        QVERIFY(error.contains("Aufnahmen"));
    }

    // Written in the background: while the disk does not come back the caller goes on and
    // nothing is written, not even the folder; then the recordings land in the order asked
    // for (the first of a second keeps the plain name) and each is reported with its path.
    // One that cannot be written is reported with its sentence.
    void writtenInTheBackground()
    {
        RecordingStore store;
        const QDateTime t = at(2024, 12, 10, 15, 42, 7);
        QObject context;
        QStringList paths, errors;
        const auto done = [&](const QString &path, const QString &error) {
            paths << path;
            errors << error;
        };
        {
            test::StalledDisk disk(home->path());
            store.writeInBackground("erste", t, &context, done);
            store.writeInBackground("zweite", t, &context, done);
            QCoreApplication::processEvents();
            QVERIFY(paths.isEmpty());
            QVERIFY(!QFileInfo::exists(kasten()));
        }
        QTRY_COMPARE(paths.size(), 2);
        QCOMPARE(paths,
                 (QStringList{kasten() + "/10.12.2024.15.UR42+07.txt", kasten() + "/10.12.2024.15.UR42+07_02.txt"}));
        QCOMPARE(errors, (QStringList{QString(), QString()}));
        QCOMPARE(fileBytes(paths[0]), QByteArray("[Section1]\r\nerste\r\n"));
        QCOMPARE(fileBytes(paths[1]), QByteArray("[Section1]\r\nzweite\r\n"));

        RecordingStore(home->path() + "/weg/kasten").writeInBackground("nirgends", t, &context, done);
        QTRY_COMPARE(paths.size(), 3);
        QVERIFY(paths[2].isEmpty());
        QVERIFY2(errors[2].contains("angelegt"), qPrintable(errors[2]));
    }

    // kasten is made when recording starts; a missing one lists nothing, not the files of
    // another folder; only regular ".txt" files are recordings.
    void missingFolderAndList()
    {
        putBytes(home->path() + "/K3.txt", "[Section1]\r\nnicht im Kasten\r\n");
        RecordingStore store;
        QVERIFY(!QFileInfo::exists(kasten()));
        QCOMPARE(store.list(), QStringList());
        QCOMPARE(store.readRecording("K3.txt"), QStringList());

        QString error;
        QVERIFY2(store.ensureFolder(&error), qPrintable(error));
        QVERIFY(QFileInfo(kasten()).isDir());
        QVERIFY(store.ensureFolder()); // a folder that is there is fine
        QCOMPARE(store.list(), QStringList());

        // write makes it too, should it vanish while recording is on
        QVERIFY(QDir(kasten()).removeRecursively());
        QVERIFY(!store.write("neu", at(2024, 12, 10, 15, 42, 7)).isEmpty());

        putBytes(kasten() + "/notiz.TXT", "x");
        putBytes(kasten() + "/bild.png", "x");
        putBytes(kasten() + "/.versteckt.txt", "x");
        QVERIFY(QDir(kasten()).mkdir("ordner.txt"));
        QVERIFY(QFile::link(home->path() + "/K3.txt", kasten() + "/link.txt"));
        QCOMPARE(store.list(), (QStringList{"10.12.2024.15.UR42+07.txt", "notiz.TXT"}));
        QCOMPARE(store.readRecording("link.txt"), QStringList());
        QCOMPARE(store.readRecording("ordner.txt"), QStringList());
    }

    // A kasten that cannot take recordings takes nothing, nothing is written anywhere
    // else, and a German sentence says why.
    void foldersThatTakeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("says");
        QTest::newRow("a file") << "file" << "kein Ordner";
        QTest::newRow("a link out of the program folder") << "link out" << "Verknüpfung";
        QTest::newRow("a link to the program folder itself") << "link home" << "Verknüpfung";
        QTest::newRow("a link that leads nowhere") << "dangling" << "Verknüpfung";
        QTest::newRow("read-only") << "read-only" << "schreibgeschützt";
        QTest::newRow("inside a folder that is gone") << "no parent" << "angelegt";
    }
    void foldersThatTakeNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, says);
        putBytes(outside->path() + "/01.01.2025.00.UR00+00.txt", "[Section1]\r\ndraußen\r\n");
        putBytes(home->path() + "/Notiz.txt", "[Section1]\r\nim Programmordner\r\n");
        QString folder = kasten();
        if (kind == "file") {
            putBytes(kasten(), "ich bin eine Datei");
        } else if (kind == "link out") {
            QVERIFY(QFile::link(outside->path(), kasten()));
        } else if (kind == "link home") {
            QVERIFY(QFile::link(home->path(), kasten()));
        } else if (kind == "dangling") {
            QVERIFY(QFile::link(outside->path() + "/weg", kasten()));
        } else if (kind == "read-only") {
            QVERIFY(QDir(home->path()).mkdir("kasten"));
            putBytes(kasten() + "/01.01.2025.00.UR00+00.txt", "[Section1]\r\nalt\r\n");
            QVERIFY(QFile::setPermissions(kasten(), QFile::ReadOwner | QFile::ExeOwner));
        } else {
            folder = home->path() + "/weg/kasten";
        }
        const auto homeBefore = snapshot(home->path());
        const auto outsideBefore = snapshot(outside->path());

        RecordingStore store(folder);
        QString error;
        QVERIFY(!store.ensureFolder(&error));
        QVERIFY2(error.contains(says), qPrintable(error));
        error.clear();
        QCOMPARE(store.write("neu", at(2025, 1, 1, 0, 0, 0), &error), QString());
        QVERIFY2(error.contains(says) && error.contains("nicht gespeichert"), qPrintable(error));
        QCOMPARE(snapshot(home->path()), homeBefore);
        QCOMPARE(snapshot(outside->path()), outsideBefore);

        // what lies outside is neither listed nor read; a read-only kasten is read as usual
        if (kind == "read-only") {
            QCOMPARE(store.list(), QStringList{"01.01.2025.00.UR00+00.txt"});
            QCOMPARE(store.readRecording("01.01.2025.00.UR00+00.txt"), QStringList{"alt"});
        } else {
            QCOMPARE(store.list(), QStringList());
            QCOMPARE(store.readRecording("01.01.2025.00.UR00+00.txt"), QStringList());
            QCOMPARE(store.readRecording("Notiz.txt"), QStringList());
        }
    }

    // A link that stays inside the program folder is a folder like any other.
    void linkInsideTheProgramFolder()
    {
        QVERIFY(QDir(home->path()).mkpath("Ablage/Post"));
        QVERIFY(QFile::link(home->path() + "/Ablage/Post", kasten()));
        RecordingStore store;
        QVERIFY(store.ensureFolder());
        QVERIFY(!store.write("hier", at(2025, 1, 1, 0, 0, 0)).isEmpty());
        QCOMPARE(fileBytes(home->path() + "/Ablage/Post/01.01.2025.00.UR00+00.txt"), QByteArray("[Section1]\r\nhier\r\n"));
        QCOMPARE(store.list(), QStringList{"01.01.2025.00.UR00+00.txt"});
    }

    // Recordings edited by hand.
    void readsHandEditedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("header only, no line end") << QByteArray("[Section1]") << QStringList();
        QTest::newRow("no header") << QByteArray("Hallo\r\nWelt\r\n") << QStringList();
        QTest::newRow("another section only") << QByteArray("[Section2]\r\nHallo\r\n") << QStringList();
        QTest::newRow("UTF-8 BOM") << QByteArray("\xef\xbb\xbf[Section1]\r\nGr\xc3\xbc\xc3\x9f" "e\r\n")
                                   << QStringList{QString::fromUtf8("Grüße")};
        QTest::newRow("LF-only lines") << QByteArray("[Section1]\nA\nB\n") << QStringList{"A", "B"};
        QTest::newRow("lone CR lines") << QByteArray("[Section1]\rA\rB") << QStringList{"A", "B"};
        QTest::newRow("last line without line end") << QByteArray("[Section1]\r\nA\r\nB") << QStringList{"A", "B"};
        QTest::newRow("empty lines kept") << QByteArray("[Section1]\r\n\r\nA\r\n\r\n\r\n") << QStringList{"", "A", "", ""};
        QTest::newRow("header in other case, with blanks") << QByteArray("  [ section1 ] \r\nA\r\n") << QStringList{"A"};
        QTest::newRow("lines before the header") << QByteArray("Notiz\r\n[Section1]\r\nA\r\n") << QStringList{"A"};
        QTest::newRow("NUL bytes") << QByteArray("[Section1]\r\n\0A\0\r\n\0\r\n", 19) << QStringList{" A ", " "};
        QByteArray big("[Section1]\r\n");
        QStringList bigLines;
        for (int i = 0; big.size() < 1024 * 1024; ++i) {
            bigLines << QStringLiteral("Zeile %1 [x] %2").arg(i).arg(QString(60, QLatin1Char('a')));
            big += bigLines.last().toLatin1() + "\n";
        }
        bigLines << "Ende";
        big += "Ende";
        QTest::newRow("1 MB, LF-only, last line without line end") << big << bigLines;
    }
    void readsHandEditedFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        RecordingStore store;
        QVERIFY(store.ensureFolder());
        putBytes(kasten() + "/von Hand.txt", bytes);
        QCOMPARE(store.readRecording("von Hand.txt"), lines);
    }

    // Only bare names in the folder are read.
    void readsOnlyBareNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("parent folder") << "../Notiz.txt";
        QTest::newRow("absolute path") << QString(); // filled in below
        QTest::newRow("sub folder") << "unter/a.txt";
        QTest::newRow("backslash") << "..\\Notiz.txt";
        QTest::newRow("dot dot") << "..";
        QTest::newRow("empty") << "";
        QTest::newRow("missing file") << "fehlt.txt";
    }
    void readsOnlyBareNames()
    {
        QFETCH(QString, name);
        if (name.isNull())
            name = home->path() + "/Notiz.txt";
        putBytes(home->path() + "/Notiz.txt", "[Section1]\r\ngeheim\r\n");
        RecordingStore store;
        QVERIFY(store.ensureFolder());
        QVERIFY(QDir(kasten()).mkdir("unter"));
        putBytes(kasten() + "/unter/a.txt", "[Section1]\r\nunten\r\n");
        QCOMPARE(store.readRecording(name), QStringList());
        QCOMPARE(store.recordingPath(name), name.contains("fehlt") ? kasten() + "/" + name : QString());
    }

    // Our section reader: its entries end at the next heading, without empty lines and
    // the blanks around them, with no length limit.
    void iniReadSection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("entries");
        const QByteArray ini("; Kopf\r\n[Eins]\r\na=1\r\n\r\n  b = 2  \r\n; Notiz\r\n[Zwei]\r\nc=3\r\n[Eins]\r\nd=4\r\n");
        QTest::newRow("first section, to the next heading")
            << ini << "Eins" << QStringList{"a=1", "b = 2", "; Notiz"};
        QTest::newRow("name without regard to case") << ini << " zWEI " << QStringList{"c=3"};
        QTest::newRow("missing section") << ini << "Drei" << QStringList();
        QTest::newRow("empty file") << QByteArray() << "Eins" << QStringList();
        QTest::newRow("BOM, LF-only, last line without line end")
            << QByteArray("\xef\xbb\xbf[Eins]\n\xc3\xa4\nx") << "Eins" << QStringList{QString::fromUtf8("ä"), "x"};
        QTest::newRow("NUL is a blank") << QByteArray("[Eins]\r\na\0b\r\n", 13) << "Eins" << QStringList{"a b"};
        const QByteArray longEntry(40000, 'y');
        QTest::newRow("no limit at 32767 characters")
            << QByteArray("[Section1]\r\n") + longEntry + "\r\nz\r\n" << "Section1" << QStringList{longEntry, "z"};
    }
    void iniReadSection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QStringList, entries);
        putBytes(home->path() + "/a.ini", bytes);
        QCOMPARE(receive::IniReadSection(home->path() + "/a.ini", section), entries);
        QCOMPARE(receive::IniReadSection(home->path() + "/fehlt.ini", section), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRecordingStore)
#include "test_recording_store.moc"
