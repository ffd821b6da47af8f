#include "files/Ansi.h"
#include "files/BackgroundWrites.h"
#include "files/Favourites.h"
#include "files/ProgramFolder.h"
#include "files/TextFiles.h"

#include <QtTest>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <atomic>
#include <functional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace talvek::files;

namespace {
// Every fsync of this process is counted (the program's own writes call fsync; this
// definition stands in front of the C library's) and then done.
std::atomic<int> g_fsyncs{0};
} // namespace

extern "C" int fsync(int fd)
{
    ++g_fsyncs;
    return int(::syscall(SYS_fsync, fd));
}

class TestFiles : public QObject {
    Q_OBJECT
private slots:
    void ansiRoundTripAndUnmappable()
    {
        const QString text = QStringLiteral("Grüße € „Anführung“ – ß\u0081");
        const QByteArray bytes = toAnsi(text);
        QCOMPARE(bytes.size(), text.size());
        QCOMPARE(bytes.at(6), char(0x80)); // euro sign
        QCOMPARE(fromAnsi(bytes), text);
        QVERIFY(!ansiCanHold(QStringLiteral("λόγος")));
        QCOMPARE(toAnsi(QStringLiteral("aλb")), QByteArray("a?b"));
        // every byte decodes to something and encodes back to itself
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QCOMPARE(toAnsi(fromAnsi(all)), all);
    }

    void handOffBytesFallBackToUtf8WithBom()
    {
        QCOMPARE(toHandOffBytes(QStringLiteral("Käse")), QByteArray("K\xE4se"));
        const QByteArray greek = toHandOffBytes(QStringLiteral("λόγος"));
        QVERIFY(greek.startsWith("\xEF\xBB\xBF"));
        QCOMPARE(decodeText(greek), QStringLiteral("λόγος"));
    }

    // A UTF-8 text file loses its byte-order mark and nothing else: a text that itself begins
    // with U+FEFF (a zero-width no-break space) keeps it, as its hand-off file does.
    void decodeTextDropsOneByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("mark and text") << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F") << QStringLiteral("Grüß");
        QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
        QTest::newRow("two marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx");
        QTest::newRow("hand-off of a text with a leading U+FEFF")
            << toHandOffBytes(QStringLiteral("\uFEFF\u03BB")) << QStringLiteral("\uFEFF\u03BB");
        QTest::newRow("hand-off of a text that begins like the mark")
            << toHandOffBytes(QStringLiteral("ï»¿ja")) << QStringLiteral("ï»¿ja");
        QTest::newRow("no mark: Windows-1252") << QByteArray("\xEF\xBBx") << QStringLiteral("ï»x");
    }
    void decodeTextDropsOneByteOrderMark()
    {
        QFETCH(QByteArray, bytes);
        QTEST(decodeText(bytes), "text");
    }

    void lineAndQuotedLayouts()
    {
        QTemporaryDir dir;
        const QString line = dir.filePath("hilfe.txt");
        QVERIFY(writeSpeechLineFile(line, {QStringLiteral("Hallo Welt"), QStringLiteral("zweite, Zeile")}));
        QFile f(line);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Hallo Welt\r\nzweite, Zeile\r\n"));
        f.close();
        QCOMPARE(speechTextOf(*readText(line)), QStringLiteral("Hallo Welt\nzweite, Zeile"));

        const QString quoted = dir.filePath("Datei1");
        const QString text = QStringLiteral("Er sagte \"ja\",\r\nund ging.");
        QVERIFY(writeSpeechQuotedFile(quoted, text));
        QFile q(quoted);
        QVERIFY(q.open(QIODevice::ReadOnly));
        QCOMPARE(q.readAll(), QByteArray("\"Er sagte \"ja\",\r\nund ging.\"\r\n"));
        QCOMPARE(speechTextOf(*readText(quoted)), text);
    }

    // Files that hold the user's data are on the disk when the write returns; the speech
    // hand-off files, which the next sentence writes anew, are not waited for. Both are
    // replaced whole under their name, nothing left beside them.
    void durabilityByKindOfFile_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("synced");
        QTest::newRow("received message (lines)") << 0 << true;
        QTest::newRow("text") << 1 << true;
        QTest::newRow("bytes") << 2 << true;
        QTest::newRow("new file") << 3 << true;
        QTest::newRow("favourites") << 4 << true;
        QTest::newRow("hand-off lines") << 5 << false;
        QTest::newRow("hand-off quoted") << 6 << false;
    }
    void durabilityByKindOfFile()
    {
        QFETCH(int, kind);
        QFETCH(bool, synced);
        const std::function<bool(const QString &)> writers[] = {
            [](const QString &p) { return writeLines(p, {QStringLiteral("Hallo")}); },
            [](const QString &p) { return writeText(p, QStringLiteral("Hallo")); },
            [](const QString &p) { return writeBytes(p, "Hallo"); },
            [](const QString &p) { return createBytes(p, "Hallo"); },
            [](const QString &p) { return Favourites::write(p, {QStringLiteral("Hallo")}); },
            [](const QString &p) { return writeSpeechLineFile(p, {QStringLiteral("Hallo")}); },
            [](const QString &p) { return writeSpeechQuotedFile(p, QStringLiteral("Hallo")); },
        };
        QTemporaryDir dir;
        const QString path = dir.filePath("Datei.txt");
        for (bool replacing : {false, true}) {
            if (replacing && kind == 3)
                continue; // createBytes never replaces
            const int before = g_fsyncs;
            QVERIFY(writers[kind](path));
            QCOMPARE(g_fsyncs - before, synced ? 1 : 0);
            QVERIFY(readText(path)->contains(QStringLiteral("Hallo")));
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"Datei.txt"});
        }
    }

    // A list the user may also edit reads back as it was saved, in the code page a text
    // editor of Windows keeps where that holds it: letters whose Windows-1252 bytes also
    // read as UTF-8 ("Ã¤" is C3 A4, "ä" in UTF-8) and letters beyond the code page go as
    // UTF-8 with its mark.
    void favouritesReadBackAsSaved_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ascii") << QStringList{"gast/anna", "schule/3b"} << QByteArray("gast/anna\r\nschule/3b\r\n");
        QTest::newRow("umlaut") << QStringList{"m\u00fcller/k\u00fcche"} << QByteArray("m\xfcller/k\xfc" "che\r\n");
        QTest::newRow("utf-8 look-alike")
            << QStringList{"\u00c3\u00a4", "gast"} << QByteArray("\xEF\xBB\xBF\xC3\x83\xC2\xA4\r\ngast\r\n");
        QTest::newRow("look-alike beside an umlaut")
            << QStringList{"\u00c3\u00a4\u00fc"} << QByteArray("\xC3\xA4\xFC\r\n");
        QTest::newRow("greek") << QStringList{"\u03b5\u03bb"} << QByteArray("\xEF\xBB\xBF\xCE\xB5\xCE\xBB\r\n");
        // "ÿþ" and "þÿ" in Windows-1252 are the UTF-16 marks: the list would read as UTF-16.
        QTest::newRow("utf-16 little endian look-alike")
            << QStringList{"\u00ff\u00fe", "A\u00a0"} << QByteArray("\xEF\xBB\xBF\xC3\xBF\xC3\xBE\r\nA\xC2\xA0\r\n");
        QTest::newRow("utf-16 big endian look-alike")
            << QStringList{"\u00fe\u00ffx"} << QByteArray("\xEF\xBB\xBF\xC3\xBE\xC3\xBFx\r\n");
        QTest::newRow("the look-alike later on") << QStringList{"a", "\u00ff\u00fe"} << QByteArray("a\r\n\xFF\xFE\r\n");
    }
    void favouritesReadBackAsSaved()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("favo.txt"));
        QVERIFY(Favourites::write(path, addresses));
        QCOMPARE(readOrdinaryFile(path), std::optional<QByteArray>(bytes));
        QCOMPARE(Favourites::read(path), std::optional<QStringList>(addresses));
    }

    void fieldList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("empty file") << "" << QStringList();
        QTest::newRow("crlf lines") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lone cr and lf") << "a\rb\nc" << QStringList{"a", "b", "c"};
        QTest::newRow("comma splits") << "soz/suche, arbeit\r\n" << QStringList{"soz/suche", " arbeit"};
        QTest::newRow("quotes keep commas") << "\"a,b\",c\r\n" << QStringList{"a,b", "c"};
        QTest::newRow("quotes keep line ends") << "\"a\r\nb\"\r\nc" << QStringList{"a\r\nb", "c"};
        QTest::newRow("empty line") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
        QTest::newRow("trailing comma") << "a,\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("unclosed quote") << "\"abc" << QStringList{"abc"};
        QTest::newRow("voice line") << "# Standart Sprecher  1#\r\nHallo\r\n"
                                    << QStringList{"# Standart Sprecher  1#", "Hallo"};
    }
    void fieldList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, fields);
        QCOMPARE(parseFieldList(text), fields);
    }

    void optionFiles()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("reg2.txt");
        QVERIFY(writeOptionFile(path, {true, false}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("True\r\nFalse\r\n"));
        f.close();
        QCOMPARE(readOptionFile(path, 2), (std::vector<std::optional<bool>>{true, false}));

        // other words, lone LF, a missing line
        QVERIFY(writeBytes(path, "Wahr\nfalse"));
        QCOMPARE(readOptionFile(path, 3), (std::vector<std::optional<bool>>{std::nullopt, false, std::nullopt}));
        QCOMPARE(readOptionFile(dir.filePath("fehlt"), 2), (std::vector<std::optional<bool>>{std::nullopt, std::nullopt}));
    }

    void writeProtectedFileIsRefusedAndKept()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Gast.txt");
        QVERIFY(writeText(path, QStringLiteral("alt")));
        QFile::setPermissions(path, QFile::ReadOwner);
        QVERIFY(!writeText(path, QStringLiteral("neu")));
        QCOMPARE(*readText(path), QStringLiteral("alt"));
    }

    // A name in the program folder that is a symbolic link (found under any case of the
    // name) gets a file of its own; the link's target outside is never written.
    void writeReplacesLinkInsteadOfFollowingIt_data()
    {
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<QString>("writtenAs");
        QTest::addColumn<bool>("dangling");
        QTest::newRow("same name") << "K1.txt" << "K1.txt" << false;
        QTest::newRow("other case") << "k1.TXT" << "K1.txt" << false;
        QTest::newRow("link to a missing file") << "K1.txt" << "K1.txt" << true;
        QTest::newRow("link to a write protected file") << "Gast.txt" << "gast.txt" << false;
    }
    void writeReplacesLinkInsteadOfFollowingIt()
    {
        QFETCH(QString, linkName);
        QFETCH(QString, writtenAs);
        QFETCH(bool, dangling);
        QTemporaryDir folder, outside;
        const QString target = outside.filePath("ziel.txt");
        if (!dangling) {
            QFile t(target);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("fremd\r\n");
            t.close();
            if (QTest::currentDataTag() == QByteArray("link to a write protected file"))
                QVERIFY(t.setPermissions(QFile::ReadOwner));
        }
        const QString link = folder.filePath(linkName);
        QVERIFY(QFile::link(target, link));

        const QString path = resolveIn(folder.path(), writtenAs);
        QCOMPARE(path, link);
        QVERIFY(writeLines(path, {QStringLiteral("Grüße")}));

        QVERIFY(!QFileInfo(link).isSymLink());
        QFile written(link);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), QByteArray("Gr\xfc\xdf" "e\r\n"));
        if (dangling) {
            QVERIFY(!QFileInfo::exists(target));
        } else {
            QFile t(target);
            QVERIFY(t.open(QIODevice::ReadOnly));
            QCOMPARE(t.readAll(), QByteArray("fremd\r\n"));
        }
        // nothing but the file itself is left in the folder (no temporary file)
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{linkName});
    }

    // A write that cannot be done leaves the old file and no temporary file behind.
    void failedWriteLeavesOldFile()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("K2.txt"));
        QVERIFY(!writeText(dir.filePath("K2.txt"), QStringLiteral("neu")));
        QVERIFY(QFileInfo(dir.filePath("K2.txt")).isDir());
        const QString path = dir.filePath("K3.txt");
        QVERIFY(writeText(path, QStringLiteral("alt")));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
        QVERIFY(writeText(path, QStringLiteral("neu")));
        const auto modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFile::permissions(path) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{"K2.txt", "K3.txt"}));
    }

    // createBytes writes a new file only: whatever holds the name stays as it was, and the
    // caller learns that the name was taken.
    void createBytesNeverReplaces_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("nothing") << "";
        QTest::newRow("a file") << "file";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a link to a file outside") << "link";
        QTest::newRow("a link to a missing file") << "dangling";
    }
    void createBytesNeverReplaces()
    {
        QFETCH(QString, holder);
        QTemporaryDir dir, outside;
        const QString path = dir.filePath("neu.txt");
        const QString target = outside.filePath("ziel.txt");
        if (holder == "file" || holder == "link")
            QVERIFY(writeText(holder == "file" ? path : target, QStringLiteral("alt")));
        if (holder == "folder")
            QVERIFY(QDir(dir.path()).mkdir("neu.txt"));
        if (holder == "link" || holder == "dangling")
            QVERIFY(QFile::link(target, path));

        bool taken = holder.isEmpty(); // the opposite of what must come back
        QCOMPARE(createBytes(path, "neu\r\n", &taken), holder.isEmpty());
        QCOMPARE(taken, !holder.isEmpty());
        if (holder.isEmpty())
            QCOMPARE(*readText(path), QStringLiteral("neu\r\n"));
        if (holder == "file")
            QCOMPARE(*readText(path), QStringLiteral("alt"));
        if (holder == "folder")
            QVERIFY(QFileInfo(path).isDir());
        if (holder == "link" || holder == "dangling")
            QCOMPARE(QFileInfo(path).symLinkTarget(), target);
        if (holder == "link")
            QCOMPARE(*readText(target), QStringLiteral("alt"));
        if (holder == "dangling")
            QVERIFY(!QFileInfo::exists(target));
        // no temporary file is left
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"neu.txt"});

        // a folder that is not there takes nothing, and no name was taken
        taken = true;
        QVERIFY(!createBytes(dir.filePath("weg/neu.txt"), "x", &taken));
        QVERIFY(!taken);
    }

    // A receiving channel's store file is spoken as the message was received: Windows-1252
    // bytes, leading EF BB BF and enclosing quotes included; hand-off files keep their
    // layouts.
    void receivedAndHandOffReading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("received");
        QTest::addColumn<QString>("handOff");
        QTest::newRow("plain") << QByteArray("Hallo\r\n") << "Hallo" << "Hallo";
        QTest::newRow("starts with EF BB BF")
            << QByteArray("\xEF\xBB\xBFGr\xFC\xDF" "e\r\n") << QStringLiteral("ï»¿Grüße") << QString();
        QTest::newRow("one line in quotes") << QByteArray("\"Hallo\"\r\n") << "\"Hallo\"" << "Hallo";
        QTest::newRow("lines") << QByteArray("a\r\nb\nc\r\n") << "a\nb\nc" << "a\nb\nc";
        QTest::newRow("Windows-1252 only bytes") << QByteArray("\x80 \x84\x93\r\n") << QStringLiteral("€ „“")
                                                 << QStringLiteral("€ „“");
    }
    void receivedAndHandOffReading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, received);
        QFETCH(QString, handOff);
        QCOMPARE(receivedTextOf(bytes), received);
        if (!handOff.isNull()) // a hand-off file with a byte-order mark is UTF-8 (lineAndQuotedLayouts)
            QCOMPARE(speechTextOf(decodeText(bytes)), handOff);
    }

    void readOfMissingFileIsEmpty()
    {
        QVERIFY(!readText(QStringLiteral("/nonexistent/x.txt")));
        QVERIFY(readLines(QStringLiteral("/nonexistent/x.txt")).isEmpty());
        QVERIFY(readFieldList(QStringLiteral("/nonexistent/x.txt")).isEmpty());
    }

    // Something under the name that is no ordinary file (a pipe nobody writes into, a link
    // to one, a folder) reads as nothing, at once: a program never waits on it.
    void onlyOrdinaryFilesAreRead()
    {
        QTemporaryDir dir;
        const QString pipe = dir.filePath(QStringLiteral("aufnahme.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        const QString link = dir.filePath(QStringLiteral("K1.txt"));
        QVERIFY(QFile::link(pipe, link));
        const QString folder = dir.filePath(QStringLiteral("Text1.txt"));
        QVERIFY(QDir().mkpath(folder));
        for (const QString &path : {pipe, link, folder}) {
            QVERIFY2(!readText(path), qPrintable(path));
            QVERIFY2(!readText(path, 100), qPrintable(path));
            QVERIFY2(!readEditableText(path), qPrintable(path));
            QVERIFY2(readLines(path).isEmpty(), qPrintable(path));
            QVERIFY2(readFieldList(path).isEmpty(), qPrintable(path));
        }
        // a link to an ordinary file is read through
        const QString text = dir.filePath(QStringLiteral("druckoption.txt"));
        QVERIFY(writeText(text, QStringLiteral("True\r\n")));
        const QString textLink = dir.filePath(QStringLiteral("verweis.txt"));
        QVERIFY(QFile::link(text, textLink));
        QCOMPARE(readText(textLink), std::optional<QString>(QStringLiteral("True\r\n")));
    }

    // A favourites file a text editor saved as UTF-16 is read entry by entry, and a save
    // writes it back in the suite's own encoding with every entry kept: Windows-1252 where
    // it holds them all, else UTF-8 with its byte-order mark, as every reader of the suite
    // reads it.
    void utf16FavouritesSurviveASave_data()
    {
        QTest::addColumn<QByteArray>("mark");
        QTest::addColumn<bool>("bigEndian");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("savedStart");
        const QStringList latin{QStringLiteral("talvek/test"), QStringLiteral("Grüße/Straße")};
        const QStringList greek{QStringLiteral("talvek/test"), QStringLiteral("λόγος")};
        QTest::newRow("little endian, Windows-1252 will do") << QByteArray("\xFF\xFE") << false << latin << QByteArray("talvek/test\r\n");
        QTest::newRow("big endian, Windows-1252 will do") << QByteArray("\xFE\xFF") << true << latin << QByteArray("talvek/test\r\n");
        QTest::newRow("little endian, Greek") << QByteArray("\xFF\xFE") << false << greek << QByteArray("\xEF\xBB\xBFtalvek/test\r\n");
        QTest::newRow("big endian, Greek") << QByteArray("\xFE\xFF") << true << greek << QByteArray("\xEF\xBB\xBFtalvek/test\r\n");
    }
    void utf16FavouritesSurviveASave()
    {
        QFETCH(QByteArray, mark);
        QFETCH(bool, bigEndian);
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, savedStart);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("favo.txt"));
        QStringEncoder utf16(bigEndian ? QStringEncoder::Utf16BE : QStringEncoder::Utf16LE);
        const QByteArray file = mark + QByteArray(utf16(entries.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        QVERIFY(writeBytes(path, file));

        QCOMPARE(Favourites::read(path), std::optional<QStringList>(entries));
        Favourites favourites(path);
        QVERIFY(favourites.load());
        QCOMPARE(favourites.add(QStringLiteral("neu/adresse")), Favourites::Outcome::Saved);
        const QStringList all = entries + QStringList{QStringLiteral("neu/adresse")};
        QCOMPARE(Favourites::read(path), std::optional<QStringList>(all));
        const std::optional<QByteArray> saved = readOrdinaryFile(path);
        QVERIFY(saved);
        QVERIFY2(saved->startsWith(savedStart), saved->constData());
        QVERIFY(!saved->contains('\0'));
        // the other units read it alike
        QCOMPARE(splitLines(*readText(path)), all);
    }

    // Half a surrogate pair in UTF-16 (a broken file) reads as the replacement character,
    // alone or at the end, in either byte order; a whole pair stays the character it is.
    void utf16HalfPairsReadAsReplacement()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("favo.txt"));
        const QString bad(QChar::ReplacementCharacter);
        const struct {
            QByteArray bytes;
            QString text;
        } cases[] = {
            {QByteArray("\xFF\xFE" "a\0\x00\xD8" "b\0", 8), QStringLiteral("a") + bad + QStringLiteral("b")},
            {QByteArray("\xFF\xFE" "a\0\x00\xDC", 6), QStringLiteral("a") + bad},
            {QByteArray("\xFE\xFF" "\xD8\x00", 4), bad},
            {QByteArray("\xFF\xFE" "\x3D\xD8\x00\xDE", 6), QStringLiteral("\U0001F600")},
        };
        for (const auto &c : cases) {
            QVERIFY(writeBytes(path, c.bytes));
            const std::optional<QString> text = readEditableText(path);
            QVERIFY(text);
            QCOMPARE(*text, c.text);
        }
    }

    // List files that are no list: nothing under the name is loaded beyond the size cap,
    // nothing blocks, and a save leaves what it could not read as it was.
    void hostileListFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("readable");
        QTest::newRow("0 bytes") << "empty" << true;
        QTest::newRow("2 GB, mostly holes") << "huge" << false;
        QTest::newRow("one byte over the cap") << "overCap" << false;
        QTest::newRow("pipe") << "fifo" << false;
        QTest::newRow("folder") << "folder" << false;
    }
    void hostileListFiles()
    {
        QFETCH(QString, kind);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("favo.txt"));
        const QByteArray name = QFile::encodeName(path);
        qint64 size = 0;
        if (kind == u"empty" || kind == u"huge" || kind == u"overCap") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            size = kind == u"huge" ? (qint64(2) << 30) : kind == u"overCap" ? kMaxTextFileBytes + 1 : 0;
            QVERIFY(f.resize(size));
        } else if (kind == u"fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0644), 0);
        } else {
            QVERIFY(QDir().mkpath(path));
        }
        QCOMPARE(readText(path).has_value(), readable);
        QCOMPARE(readEditableText(path).has_value(), readable);
        QVERIFY(readLines(path).isEmpty());
        QVERIFY(readFieldList(path).isEmpty());
        // a prefix of the file may still be asked for
        QCOMPARE(readText(path, 10).has_value(), kind != u"fifo" && kind != u"folder");

        Favourites favourites(path);
        QCOMPARE(favourites.load(), readable);
        QCOMPARE(favourites.add(QStringLiteral("talvek/test")),
                 readable ? Favourites::Outcome::Saved : Favourites::Outcome::Unreadable);
        QVERIFY(favourites.contains(QStringLiteral("talvek/test"))); // kept for this run
        struct stat st {};
        QCOMPARE(::lstat(name.constData(), &st), 0);
        if (kind == u"fifo")
            QVERIFY(S_ISFIFO(st.st_mode));
        else if (kind == u"folder")
            QVERIFY(S_ISDIR(st.st_mode));
        else if (!readable)
            QCOMPARE(qint64(st.st_size), size);
        else
            QCOMPARE(Favourites::read(path), std::optional<QStringList>(QStringList{QStringLiteral("talvek/test")}));
    }

    // The streaming writer puts its file under the name whole or not at all, and replaces
    // what holds the name without writing through a link.
    void replacingFileTargets_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("written");
        QTest::newRow("nothing there") << "none" << true;
        QTest::newRow("an ordinary file keeps its mode") << "file" << true;
        QTest::newRow("link to a file outside") << "link" << true;
        QTest::newRow("link to nothing outside") << "dangling" << true;
        QTest::newRow("folder") << "folder" << false;
    }
    void replacingFileTargets()
    {
        QFETCH(QString, kind);
        QFETCH(bool, written);
        QTemporaryDir folder, outside;
        const QString path = folder.filePath(QStringLiteral("Gast.txt"));
        const QString target = outside.filePath(QStringLiteral("ziel.txt"));
        if (kind == u"file") {
            QVERIFY(writeBytes(path, "alt"));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        } else if (kind == u"link" || kind == u"dangling") {
            if (kind == u"link")
                QVERIFY(writeBytes(target, "fremd"));
            QVERIFY(QFile::link(target, path));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(path));
        }
        {
            // dropped without a commit: the name keeps what it held
            ReplacingFile dropped(path);
            if (dropped.open())
                dropped.write("halb");
        }
        ReplacingFile out(path);
        QCOMPARE(out.open(), written);
        if (written) {
            QCOMPARE(out.write("neu"), qint64(3));
            QVERIFY(out.commit());
            QCOMPARE(readOrdinaryFile(path, 100), std::optional<QByteArray>("neu"));
            QVERIFY(!QFileInfo(path).isSymLink());
        } else {
            QVERIFY(!out.commit());
            QVERIFY(QFileInfo(path).isDir());
        }
        if (kind == u"file")
            QCOMPARE(QFile::permissions(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        if (kind == u"link")
            QCOMPARE(readOrdinaryFile(target), std::optional<QByteArray>("fremd"));
        if (kind == u"dangling")
            QVERIFY(!QFileInfo::exists(target));
        // no temporary file is left behind
        const QStringList left = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left, QStringList{QStringLiteral("Gast.txt")});
    }

    // A limit caps what is read, and is not what a read takes: a shortcut file of a few
    // bytes read with the shortcut reader's 16 MB limit holds its few bytes, not 16 MB.
    void limitedReadTakesOnlyWhatTheFileHolds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seite.url"));
        const QByteArray small("[InternetShortcut]\r\nURL=https://example.org/\r\n");
        QVERIFY(writeBytes(path, small));
        const std::optional<QByteArray> read = readOrdinaryFile(path, 16 * 1024 * 1024 + 1);
        QCOMPARE(read, std::optional<QByteArray>(small));
        QVERIFY2(read->capacity() < 64 * 1024, qPrintable(QString::number(read->capacity())));
        // the limit still cuts, and an empty file reads as empty
        QCOMPARE(readOrdinaryFile(path, 5), std::optional<QByteArray>(small.left(5)));
        QCOMPARE(readOrdinaryFile(path, 0), std::optional<QByteArray>(QByteArray()));
        QVERIFY(writeBytes(path, QByteArray()));
        QCOMPARE(readOrdinaryFile(path, 100), std::optional<QByteArray>(QByteArray()));
    }

    void caseInsensitiveNamesStayInside()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("Sounds");
        QVERIFY(writeText(dir.filePath("Sounds/Leer.wav"), "x"));
        QVERIFY(writeText(dir.filePath("Hilfe.txt"), "x"));
        QCOMPARE(resolveIn(dir.path(), "hilfe.txt"), dir.filePath("Hilfe.txt"));
        QCOMPARE(resolveIn(dir.path(), "sounds\\leer.wav"), dir.filePath("Sounds/Leer.wav"));
        QCOMPARE(resolveIn(dir.path(), "neu.txt"), dir.filePath("neu.txt"));
        QCOMPARE(resolveIn(dir.path(), "../../etc/passwd"), dir.filePath("etc/passwd"));
        QCOMPARE(resolveIn(dir.path(), "/etc/passwd"), dir.filePath("etc/passwd"));
    }

    void programFolderIsCreatedSeededAndCurrent()
    {
        QTemporaryDir data, home;
        QDir(data.path()).mkpath("Sounds");
        QVERIFY(writeText(data.filePath("sp"), "page"));
        QVERIFY(writeText(data.filePath("Sounds/Gast.wav"), "wav"));
        const QString folder = home.filePath("talvek");
        QVERIFY(writeText(home.filePath("placeholder"), "")); // home exists, folder not yet
        qputenv("TALVEK_HOME", folder.toLocal8Bit());
        QDir(folder).mkpath("sounds");
        QVERIFY(writeText(folder + "/SP", "users own")); // kept: same name, other case
        const QString before = QDir::currentPath();
        QCOMPARE(initProgramFolder(data.path()), QString());
        QCOMPARE(QDir::currentPath(), QDir(folder).canonicalPath());
        QCOMPARE(*readText(programFile("sp")), QStringLiteral("users own"));
        QCOMPARE(*readText(programFile("Sounds/gast.wav")), QStringLiteral("wav"));
        QVERIFY(!QFileInfo::exists(folder + "/sp") || QFileInfo(folder + "/sp").canonicalFilePath() == QFileInfo(folder + "/SP").canonicalFilePath());
        QDir::setCurrent(before);
    }

    // What seeding copies: files and folders (also through links) that the user's folder
    // lacks under any case, writable; not hidden ones, not the shared dictionaries, nothing
    // the user has.
    void seedingCopiesWhatIsMissingOnly()
    {
        QTemporaryDir data, other, home;
        QVERIFY(writeText(data.filePath("Neu.txt"), "neu"));
        QVERIFY(writeText(data.filePath(".versteckt"), "x"));
        QDir(data.path()).mkpath("Woerterbuecher");
        QVERIFY(writeText(data.filePath("Woerterbuecher/DeEn.idx"), "index"));
        QVERIFY(writeText(other.filePath("Bild.png"), "bild"));
        QVERIFY(QFile::link(other.path(), data.filePath("pictures")));
        QVERIFY(QFile::link(data.filePath("Neu.txt"), data.filePath("Verweis.txt")));
        QFile::setPermissions(data.filePath("Neu.txt"), QFile::ReadOwner);
        QVERIFY(writeText(home.filePath("verweis.TXT"), "eigen"));

        QVERIFY(seedFolder(data.path(), home.path()));
        QCOMPARE(*readText(home.filePath("Neu.txt")), QStringLiteral("neu"));
        QVERIFY(QFileInfo(home.filePath("Neu.txt")).isWritable());
        QCOMPARE(*readText(home.filePath("pictures/Bild.png")), QStringLiteral("bild"));
        QVERIFY(!QFileInfo(home.filePath("pictures")).isSymLink());
        QCOMPARE(*readText(home.filePath("verweis.TXT")), QStringLiteral("eigen"));
        QVERIFY(!QFileInfo::exists(home.filePath("Verweis.txt")) || QFileInfo(home.filePath("Verweis.txt")).canonicalFilePath() == QFileInfo(home.filePath("verweis.TXT")).canonicalFilePath());
        QVERIFY(!QFileInfo::exists(home.filePath(".versteckt")));
        QVERIFY(!QFileInfo::exists(home.filePath("Woerterbuecher")));
        QFile::setPermissions(data.filePath("Neu.txt"), QFile::ReadOwner | QFile::WriteOwner);
    }

    void unusableProgramFolderGivesGermanMessage_data()
    {
        QTest::addColumn<QString>("home"); // relative to a fresh temporary folder
        QTest::addColumn<QString>("why");
        QTest::newRow("below a file") << "datei/talvek"
                                      << "kann nicht angelegt werden, weil ein Teil des Pfades eine Datei und kein Ordner ist.";
        QTest::newRow("a file in its place") << "datei" << "kann nicht angelegt werden, weil dort eine Datei und kein Ordner liegt.";
        QTest::newRow("not writable") << "schreibgeschützt"
                                      << "kann nicht geschrieben werden, weil die Berechtigung dazu fehlt.";
    }
    void unusableProgramFolderGivesGermanMessage()
    {
        QFETCH(QString, home);
        QFETCH(QString, why);
        QTemporaryDir parent;
        QVERIFY(writeText(parent.filePath("datei"), "kein Ordner"));
        QString folder = parent.filePath(home);
        if (home == "schreibgeschützt") {
            if (::geteuid() == 0) {
                // root writes everywhere a file system lets anyone write; sysfs lets nobody
                folder = QStringLiteral("/sys");
                if (!QFileInfo(folder).isDir() || QFile(folder + "/.talvek-schreibtest").open(QIODevice::WriteOnly))
                    QSKIP("no folder here that root cannot write");
            } else {
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            }
        }
        qputenv("TALVEK_HOME", folder.toLocal8Bit());
        const QString before = QDir::currentPath();
        const QString msg = initProgramFolder(QString());
        qunsetenv("TALVEK_HOME");
        QVERIFY2(msg.startsWith("Talvek kann nicht starten: "), qPrintable(msg));
        QVERIFY2(msg.contains("\"" + folder + "\""), qPrintable(msg)); // which folder
        QVERIFY2(msg.endsWith(why), qPrintable(msg));                    // and why
        QCOMPARE(QDir::currentPath(), before);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The remains of cut-off writes: only files of the writers' own temporary name pattern
    // that no writer holds go; everything else under a similar name stays.
    void cutTemporariesRemoved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");   // file, held (a writer holds it), link, folder
        QTest::addColumn<QString>("ofName"); // the file whose temporaries go; empty: every file's
        QTest::addColumn<bool>("removed");
        QTest::newRow("a store's") << ".K1.txt.0123abcd.tmp" << "file" << "" << true;
        QTest::newRow("a list index's") << "..eigene.txt.idx.89abcdef.tmp" << "file" << ".eigene.txt.idx" << true;
        QTest::newRow("of that name in another case") << ".k1.TXT.0123abcd.tmp" << "file" << "K1.txt" << true;
        QTest::newRow("of another name") << ".K2.txt.0123abcd.tmp" << "file" << "K1.txt" << false;
        QTest::newRow("still written") << ".K1.txt.0123abcd.tmp" << "held" << "" << false;
        QTest::newRow("capital digits") << ".K1.txt.0123ABCD.tmp" << "file" << "" << false;
        QTest::newRow("seven digits") << ".K1.txt.0123abc.tmp" << "file" << "" << false;
        QTest::newRow("no leading dot") << "K1.txt.0123abcd.tmp" << "file" << "" << false;
        QTest::newRow("a user's copy") << ".K1.txt.0123abcd.tmp.bak" << "file" << "" << false;
        QTest::newRow("an earlier version's seed copy") << ".talvek-seed.4711.00000000deadbeef.tmp" << "file" << "" << true;
        QTest::newRow("an earlier version's seed copy, held") << ".talvek-seed.4711.00000000deadbeef.tmp" << "held" << "" << false;
        QTest::newRow("an earlier version's seed copy, not of that name") << ".talvek-seed.4711.00000000deadbeef.tmp" << "file" << "K1.txt" << false;
        QTest::newRow("a user's file named like a seed copy") << ".talvek-seed-notizen.tmp" << "file" << "" << false;
        QTest::newRow("a link") << ".K1.txt.0123abcd.tmp" << "link" << "" << false;
        QTest::newRow("a folder") << ".K1.txt.0123abcd.tmp" << "folder" << "" << false;
    }
    void cutTemporariesRemoved()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QString, ofName);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(name);
        const QString target = QDir(dir.path()).filePath(QStringLiteral("Ziel.txt"));
        QVERIFY(writeBytes(target, "Ziel"));
        int holder = -1;
        const auto closeHolder = qScopeGuard([&] {
            if (holder >= 0)
                ::close(holder);
        });
        if (kind == u"link") {
            QVERIFY(QFile::link(target, path));
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("halb") == 4);
        }
        if (kind == u"held") {
            holder = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX) == 0);
        }
        QCOMPARE(removeCutTemporaries(dir.path(), ofName), removed ? 1 : 0);
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        QCOMPARE(readText(target).value_or(QString()), QStringLiteral("Ziel"));
    }

    // The real writers: a file being written (here, or by another program) stays and is
    // placed afterwards; the remains of a writer that was killed go at once.
    void cutTemporariesOfRealWriters()
    {
        QTemporaryDir dir;
        const QString list = QDir(dir.path()).filePath(QStringLiteral(".eigene.txt.idx"));
        const auto temporaries = [&] {
            return QDir(dir.path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
        };
        ReplacingFile open(list);
        QVERIFY(open.open());
        QVERIFY(open.write("Index") == 5 && open.flush());
        QCOMPARE(temporaries().size(), 1);
        QCOMPARE(removeCutTemporaries(dir.path()), 0);
        QVERIFY(open.commit());
        QCOMPARE(readText(list).value_or(QString()), QStringLiteral("Index"));

        // A program killed while it wrote (no destructor runs): its file is nobody's.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            auto *cut = new ReplacingFile(list);
            const bool ok = cut->open() && cut->write("halb") == 4 && cut->flush();
            ::_exit(ok ? 0 : 1);
        }
        int status = -1;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(temporaries().size(), 1);
        QCOMPARE(removeCutTemporaries(dir.path(), QStringLiteral(".eigene.txt.idx")), 1);
        QCOMPARE(temporaries(), QStringList());
        QCOMPARE(readText(list).value_or(QString()), QStringLiteral("Index"));
    }

    // The start's clean-up reaches every folder below the program folder (an index beside a
    // word list in a folder of its own), never through a link, and leaves what a live writer
    // (this program or another) holds and the user's own files; taken at once or folder by
    // folder on the background writer.
    void cutTemporariesBelowTheFolder_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("at once") << false;
        QTest::newRow("on the background writer") << true;
    }
    void cutTemporariesBelowTheFolder()
    {
        QFETCH(bool, background);
        QTemporaryDir dir;
        const QString top = dir.filePath(QStringLiteral("talvek")), outside = dir.filePath(QStringLiteral("anderswo"));
        const QString lists = top + QStringLiteral("/TranslateDeGb");
        QVERIFY(QDir().mkpath(lists) && QDir().mkpath(top + "/a/b/c/d") && QDir().mkpath(outside));
        QVERIFY(QFile::link(outside, top + "/Verweis"));
        QVERIFY(QFile::link(top, dir.filePath(QStringLiteral("Programmordner")))); // the folder through a link
        const auto make = [](const QString &path, qsizetype size) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(QByteArray(size, 'x')) == size;
        };
        const QStringList cut = {top + "/.K1.txt.0123abcd.tmp", lists + "/..DeEn.txt.idx.89abcdef.tmp",
                                 top + "/a/b/c/d/.Liste.txt.00ff00ff.tmp",
                                 top + "/a/.talvek-seed.4711.00000000deadbeef.tmp"};
        const QStringList kept = {lists + "/DeEn.txt", lists + "/Notizen.tmp", lists + "/.DeEn.txt.idx.89abcdef.tmp.bak",
                                  outside + "/.Fremd.txt.01234567.tmp"};
        for (const QString &f : cut + kept)
            QVERIFY2(make(f, f.contains("DeEn.txt.idx") ? 9 << 20 : 10), qPrintable(f));

        // Two writers of the index are busy: this program, and another that stands for a
        // second program of the suite.
        const QString index = lists + "/.DeEn.txt.idx";
        ReplacingFile here(index);
        QVERIFY(here.open() && here.write("hier") == 4 && here.flush());
        int toChild[2], fromChild[2];
        QVERIFY(::pipe2(toChild, O_CLOEXEC) == 0 && ::pipe2(fromChild, O_CLOEXEC) == 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            ReplacingFile there(lists + "/DeEn.txt");
            char go = 0;
            const bool opened = there.open() && there.write("dort") == 4 && there.flush();
            const bool told = opened && ::write(fromChild[1], "o", 1) == 1 && ::read(toChild[0], &go, 1) == 1;
            ::_exit(told && there.commit() ? 0 : 1);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        int status = -1;
        const auto endChild = qScopeGuard([&] { // also where a check below fails
            ::close(fromChild[0]);
            ::close(toChild[1]); // the child reads the end of the pipe and ends
            if (status == -1)
                ::waitpid(child, &status, 0);
        });
        char ready = 0;
        QCOMPARE(::read(fromChild[0], &ready, 1), ssize_t(1));
        const auto temporariesOf = [&](const QString &name) {
            return QDir(lists).entryList({"." + name + ".????????.tmp"}, QDir::Files | QDir::Hidden);
        };
        QCOMPARE(temporariesOf(".DeEn.txt.idx").size(), 2); // the cut one and ours
        QCOMPARE(temporariesOf("DeEn.txt").size(), 1);

        const QString start = dir.filePath(QStringLiteral("Programmordner"));
        if (background) {
            removeCutTemporariesInBackground(start);
            QVERIFY(waitForBackgroundWrites(10000));
        } else {
            QCOMPARE(removeCutTemporariesBelow(start), int(cut.size()));
        }
        for (const QString &f : cut)
            QVERIFY2(!QFileInfo::exists(f), qPrintable(f));
        for (const QString &f : kept)
            QVERIFY2(QFileInfo(f).size() == (f.contains("DeEn.txt.idx") ? 9 << 20 : 10), qPrintable(f));
        QCOMPARE(temporariesOf(".DeEn.txt.idx").size(), 1);
        QCOMPARE(temporariesOf("DeEn.txt").size(), 1);

        // Both writers finish their files as if nothing had happened.
        QVERIFY(here.commit());
        QCOMPARE(::write(toChild[1], "g", 1), ssize_t(1));
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(*readText(index), QStringLiteral("hier"));
        QCOMPARE(*readText(lists + "/DeEn.txt"), QStringLiteral("dort"));
        QCOMPARE(temporariesOf(".DeEn.txt.idx") + temporariesOf("DeEn.txt"), QStringList());
    }

    // A background write that the writer is told not to place (a direct write of the name
    // came after it) changes nothing under the name and leaves nothing behind.
    void writeNotWantedAnyMoreLeavesTheName()
    {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("K1.txt"));
        QVERIFY(writeBytes(path, "neu"));
        QVERIFY(!detail::writeBytesHere(path, "alt", Durability::Synced, [] { return false; }));
        QCOMPARE(readText(path).value_or(QString()), QStringLiteral("neu"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("K1.txt")});
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "test_files.moc"
