// Profile files: one value read and written the way the favourites' shortcut files are
// kept (files/IniFile.h).
#include "tests/support/FileBytes.h"
#include "files/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace talvek::files;

namespace {
// The tests look these up against other spellings too, since matching ignores case. This exact
// spelling appears in the output only where a section or key has to be added.
const QString kSection = QStringLiteral("InternetShortcut");
const QString kKey = QStringLiteral("URL");

QByteArray bytesOf(const QString &path) { return talvek::test::readBytes(path); }

// A failing QVERIFY in here returns from this helper only, so the test is marked as failed but the
// caller carries on. The file is closed when f goes out of scope, so the bytes are on disk before
// the caller continues.
void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestIniFile : public QObject {
    Q_OBJECT
private slots:
    // Rows with an empty value stand for "nothing found". QCOMPARE treats a null and an empty
    // QString as equal, so the rows do not tell the two apart.
    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "[InternetShortcut]\r\nURL=http://a/\r\n" << "http://a/";
        // Blanks are dropped in three places: inside the brackets, around the key and around the
        // value.
        QTest::newRow("case and blanks") << "[ internetshortcut ]\r\n  url = http://a/ \r\n" << "http://a/";
        QTest::newRow("other section only") << "[Other]\r\nURL=http://a/\r\n" << "";
        QTest::newRow("no section") << "URL=http://a/\r\n" << "";
        QTest::newRow("no key") << "[InternetShortcut]\r\nIconIndex=1\r\n" << "";
        // A header ends the section before it even when that section is empty, so this URL belongs
        // to DEFAULT.
        QTest::newRow("key of the next section") << "[InternetShortcut]\r\n[DEFAULT]\r\nURL=http://a/\r\n" << "";
        // Neither the repeated key (b) nor the repeated section (c) replaces or adds to the first
        // hit.
        QTest::newRow("first section and key count")
            << "[InternetShortcut]\r\nURL=http://a/\r\nurl=http://b/\r\n[internetshortcut]\r\nURL=http://c/\r\n"
            << "http://a/";
        QTest::newRow("equals in the value") << "[InternetShortcut]\r\nURL=http://a/?b=c&d=e\r\n"
                                             << "http://a/?b=c&d=e";
        // Only a matching pair around the whole value is removed; a lone quote is part of the
        // value, as the row "one quote stays" shows.
        QTest::newRow("quotes") << "[InternetShortcut]\r\nURL=\"http://a/\"\r\n" << "http://a/";
        QTest::newRow("single quotes") << "[InternetShortcut]\r\nURL='http://a/'\r\n" << "http://a/";
        QTest::newRow("one quote stays") << "[InternetShortcut]\r\nURL=\"http://a/\r\n" << "\"http://a/";
        QTest::newRow("LF lines") << "[InternetShortcut]\nURL=http://a/\n" << "http://a/";
        QTest::newRow("CR lines") << "[InternetShortcut]\rURL=http://a/\r" << "http://a/";
        QTest::newRow("no line end") << "[InternetShortcut]\r\nURL=http://a/" << "http://a/";
        // Longer values are cut, not rejected: of 300 characters the first 254 come back.
        QTest::newRow("254 characters") << "[InternetShortcut]\r\nURL=" + QString(300, QLatin1Char('x')) + "\r\n"
                                        << QString(254, QLatin1Char('x'));
        QTest::newRow("empty") << "" << "";
    }
    void reading()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        QCOMPARE(iniValueIn(text, kSection, kKey), value);
    }

    void writing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("new file") << "" << "[InternetShortcut]\r\nURL=v\r\n";
        // Only the key's line changes; the key keeps its spelling, other lines (comments,
        // other sections, their line ends) stay as they were.
        QTest::newRow("replace")
            << "; Kommentar\n[DEFAULT]\nBASEURL=x\n[internetshortcut]\r\n Url = alt \r\nIconIndex=1\r\n"
            << "; Kommentar\n[DEFAULT]\nBASEURL=x\n[internetshortcut]\r\nUrl=v\r\nIconIndex=1\r\n";
        // The replaced line gets no line end of its own, because the old one had none.
        QTest::newRow("replace the last line without end")
            << "[InternetShortcut]\r\nURL=alt" << "[InternetShortcut]\r\nURL=v";
        // The new line goes after the section's last line with content, ahead of the blank one, so
        // the gap before [Other] remains.
        QTest::newRow("key added to its section")
            << "[InternetShortcut]\r\nIconIndex=1\r\n\r\n[Other]\r\nA=1\r\n"
            << "[InternetShortcut]\r\nIconIndex=1\r\nURL=v\r\n\r\n[Other]\r\nA=1\r\n";
        // The missing line end has to be supplied first, or the result would be the single line
        // IconIndex=1URL=v.
        QTest::newRow("key added after a last line without end")
            << "[InternetShortcut]\r\nIconIndex=1" << "[InternetShortcut]\r\nIconIndex=1\r\nURL=v\r\n";
        // The URL under [Other] is no match and must survive unchanged.
        QTest::newRow("section added")
            << "[Other]\r\nURL=alt\r\n" << "[Other]\r\nURL=alt\r\n[InternetShortcut]\r\nURL=v\r\n";
        // Added text ends its lines with CR LF even in a file that uses LF, so the result here is
        // mixed.
        QTest::newRow("section added after a last line without end")
            << "[Other]\nA=1" << "[Other]\nA=1\r\n[InternetShortcut]\r\nURL=v\r\n";
    }
    void writing()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(withIniValue(text, kSection, kKey, QStringLiteral("v")), expected);
        // Reads the value back from the expected text, which the comparison above has shown to
        // equal the written one. Reader and writer must therefore agree on every row.
        QCOMPARE(iniValueIn(expected, kSection, kKey), QStringLiteral("v"));
    }

    // The file: Windows-1252 with CR LF; bytes that are no Windows-1252 text and files in
    // UTF-8 or UTF-16 with their byte-order mark keep their bytes and encoding.
    void files_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");
        // The character ä is the single byte E4 in Windows-1252; UTF-8 would give C3 A4.
        QTest::newRow("new, Windows-1252") << QByteArray() << "http://ä/" << QByteArray("[InternetShortcut]\r\nURL=http://\xE4/\r\n");
        // 81, 8D, 8F, 90 and 9D have no character in Windows-1252, so a plain decode and encode
        // could lose them although only the URL line changes.
        QTest::newRow("other bytes kept")
            << QByteArray("[X]\r\nA=\x81\x8D\x8F\x90\x9D\xFF\r\n[InternetShortcut]\r\nURL=alt\r\n")
            << "neu" << QByteArray("[X]\r\nA=\x81\x8D\x8F\x90\x9D\xFF\r\n[InternetShortcut]\r\nURL=neu\r\n");
        // CE B1 is the letter alpha, which Windows-1252 lacks; it survives only if the file is
        // written back as UTF-8.
        QTest::newRow("UTF-8 with mark")
            << QByteArray("\xEF\xBB\xBF[InternetShortcut]\r\nURL=alt\r\nName=\xCE\xB1\r\n") << "neu"
            << QByteArray("\xEF\xBB\xBF[InternetShortcut]\r\nURL=neu\r\nName=\xCE\xB1\r\n");
        // Puts the little-endian mark FF FE before the string's 16-bit units, copied in the
        // machine's own byte order. The size is doubled because it counts units, not bytes.
        const auto utf16 = [](const QString &s) {
            return QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
        };
        QTest::newRow("UTF-16") << utf16(QStringLiteral("[InternetShortcut]\r\nURL=alt\r\nName=α\r\n")) << "neu"
                                << utf16(QStringLiteral("[InternetShortcut]\r\nURL=neu\r\nName=α\r\n"));
    }
    void files()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Bank.url"));
        // Null means the file is absent, so the write has to create it; an empty but non-null
        // array would create an empty file.
        if (!before.isNull())
            put(path, before);
        QVERIFY(writeIniValue(kSection, kKey, value, path));
        QCOMPARE(bytesOf(path), after);
        QCOMPARE(readIniValue(kSection, kKey, path), value);
    }

    // What is not written: the file stays as it was and nothing else appears.
    void refused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Bank.url"));
        const QByteArray old("[InternetShortcut]\r\nURL=alt\r\n");
        put(path, old);
        // A value, key or section that would break into other lines or keys.
        QVERIFY(!writeIniValue(kSection, kKey, QStringLiteral("neu\r\n[X]\r\nURL=boese"), path));
        QVERIFY(!writeIniValue(kSection, kKey, QStringLiteral("neu\nboese"), path));
        // The NUL is joined in as a QChar so that it lies inside the string and does not end it.
        QVERIFY(!writeIniValue(kSection, kKey, QStringLiteral("a") + QChar(0) + QStringLiteral("b"), path));
        // Written out, this would be URL=x=neu, which reads back as the key URL with the value
        // x=neu.
        QVERIFY(!writeIniValue(kSection, QStringLiteral("URL=x"), QStringLiteral("neu"), path));
        QVERIFY(!writeIniValue(kSection, QString(), QStringLiteral("neu"), path));
        QVERIFY(!writeIniValue(QStringLiteral("A]B"), kKey, QStringLiteral("neu"), path));
        // Write protected.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        // The folder itself is still writable, so renaming a new file over the old one would
        // succeed. The refusal has to come from the file's own permissions.
        QVERIFY(!writeIniValue(kSection, kKey, QStringLiteral("neu"), path));
        QCOMPARE(bytesOf(path), old);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would show
        // up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Bank.url"});
        // A missing folder.
        QVERIFY(!writeIniValue(kSection, kKey, QStringLiteral("neu"), dir.filePath(QStringLiteral("fehlt/Bank.url"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("fehlt"))));
        QCOMPARE(readIniValue(kSection, kKey, dir.filePath(QStringLiteral("fehlt/Bank.url"))), QString());
    }

    // Only ordinary files are read: a folder or a pipe under the name reads as nothing at
    // once (a pipe would wait for a writer) and is not written; nor is a file too large.
    void notOrdinaryFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("Ordner.url"));
        QVERIFY(QDir().mkpath(folder));
        QCOMPARE(readIniValue(kSection, kKey, folder), QString());
        QVERIFY(!writeIniValue(kSection, kKey, QStringLiteral("neu"), folder));
        QVERIFY(QFileInfo(folder).isDir());

        const QString pipe = dir.filePath(QStringLiteral("Rohr.url"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        // Nobody opens the other end, so a blocking open would hang the test run instead of
        // failing it.
        QCOMPARE(readIniValue(kSection, kKey, pipe), QString());
        QVERIFY(!writeIniValue(kSection, kKey, QStringLiteral("neu"), pipe));

        const QString big = dir.filePath(QStringLiteral("Gross.url"));
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[InternetShortcut]\r\nURL=alt\r\n");
            // The file starts with a valid section and key, so only its size, one byte over the
            // limit, can make the read come back empty.
            QVERIFY(f.resize(kMaxIniFileBytes + 1));
        }
        QCOMPARE(readIniValue(kSection, kKey, big), QString());
        QVERIFY(!writeIniValue(kSection, kKey, QStringLiteral("neu"), big));
        QCOMPARE(QFileInfo(big).size(), kMaxIniFileBytes + 1);
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestIniFile)
#include "test_ini_file.moc"
