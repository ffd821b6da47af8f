// The address-number book's record file: the 870-byte records, the record count, searching
// and deleting, and the files it meets in the wild (empty, cut short, a folder, read-only).
#include "tests/support/FileBytes.h"
#include "files/AddressRecords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace talvek::files;
using R = AddressRecord;

namespace {

QByteArray readAll(const QString &path) { return talvek::test::readBytes(path); }

bool writeAll(const QString &path, const QByteArray &bytes) { return talvek::test::writeRaw(path, bytes); }

// The two fields not set here, web address and picture path, stay blank, as do the reserved bytes,
// so tests built on this can compare whole records by number and comment alone.
R numbered(const QString &number, const QString &comment = {})
{
    R r;
    r.setText(R::Number, number);
    r.setText(R::Comment, comment);
    return r;
}

// A book file of records with these numbers.
QByteArray bookOf(const QStringList &numbers)
{
    // Records follow each other with no separator or header, so record n starts at byte (n - 1) *
    // 870, and an empty list gives an empty file.
    QByteArray out;
    for (const QString &n : numbers)
        out += numbered(n).bytes();
    return out;
}

// Steps through the file by the record size, not by its count. An empty file gives an empty list
// although the book then counts one entry, and a short tail would still add an entry of its own.
QStringList numbersIn(const QByteArray &file)
{
    QStringList out;
    for (qsizetype at = 0; at < file.size(); at += R::kSize)
        out << R::fromBytes(file.mid(at, R::kSize)).text(R::Number);
    return out;
}

// A record file whose rename always fails.
class NoRenameFile : public AddressRecordFile {
public:
    using AddressRecordFile::AddressRecordFile;

protected:
    // Neither path is touched, so a test finds on the disk just what the delete left there once
    // its rename was refused.
    bool replace(const QString &, const QString &) override { return false; }
};

} // namespace

// One temporary folder serves the whole run, and init() clears the two names in it before each
// test. The tests set up a book as raw bytes, work on it through AddressRecordFile, and then
// compare the raw bytes on the disk, so a mistake made alike in reading and writing still shows.
class TestAddressRecords : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    QString book() const { return dir.filePath(QStringLiteral("Adress1.PRE")); }
    // Must be the name AddressRecordFile itself uses beside the book: some tests put a folder or a
    // link there to get in a delete's way, and others check that nothing is left under it.
    QString temp() const { return dir.filePath(QStringLiteral("Daten.TMP")); }

private slots:
    // QtTest calls this before each test function and again before each data row, so no row sees
    // the book of the row before.
    void init()
    {
        QFile::remove(book());
        QFile::remove(temp());
        // QFile::remove does not take away a folder, and one test makes a folder under this name.
        // Tests that put a folder in the book's own place remove it themselves.
        QDir(temp()).removeRecursively();
    }

    // Fixes the layout byte by byte: number at 0, comment at 60, reserved bytes at 120, web
    // address at 740, picture path at 800. The widths 60 + 60 + 620 + 60 + 70 make the 870 bytes;
    // moving any of them would make existing books unreadable.
    void recordBytes()
    {
        R r;
        r.setText(R::Number, QStringLiteral("d-bw-001"));
        r.setText(R::Comment, QStringLiteral("Grüße\r\nan alle"));
        r.setText(R::WebAddress, QStringLiteral("www.example.org"));
        r.setText(R::PicturePath, QStringLiteral("bilder/d-bw-001.bmp"));
        const QByteArray b = r.bytes();
        QCOMPARE(b.size(), 870);
        QCOMPARE(b.left(60), QByteArray("d-bw-001").leftJustified(60, ' '));
        // Windows-1252, one byte per character, a line break as its two characters.
        QCOMPARE(b.mid(60, 60), QByteArray("Gr\xFC\xDF" "e\r\nan alle").leftJustified(60, ' '));
        QCOMPARE(b.mid(120, 620), QByteArray(620, ' ')); // reserved: blanks in a new record
        QCOMPARE(b.mid(740, 60), QByteArray("www.example.org").leftJustified(60, ' '));
        QCOMPARE(b.mid(800, 70), QByteArray("bilder/d-bw-001.bmp").leftJustified(70, ' '));
        QCOMPARE(r.text(R::Comment), QStringLiteral("Grüße\r\nan alle"));
    }

    void fieldsAreCutPaddedAndTrimmed_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("300 characters cut to 60") << int(R::Comment) << QString(300, u'x') << QString(60, u'x');
        // 7 + 60 + 4 characters make 71, one more than the field holds, so only the final "p" is
        // lost.
        QTest::newRow("picture path cut to 70 (.bm)")
            << int(R::PicturePath) << QStringLiteral("bilder/") + QString(60, u'7') + QStringLiteral(".bmp")
            << QStringLiteral("bilder/") + QString(60, u'7') + QStringLiteral(".bm");
        // Each character that Windows-1252 lacks becomes one "?", so the text keeps its length and
        // what follows keeps its place.
        QTest::newRow("Greek becomes ?") << int(R::Number) << QStringLiteral("αβγ 12") << QStringLiteral("??? 12");
        QTest::newRow("blanks around trimmed") << int(R::Number) << QStringLiteral("  12  ") << QStringLiteral("12");
        // Only blanks count as padding. Trimming all white space would eat a line break the user
        // typed at the end of a comment.
        QTest::newRow("line break at the end kept") << int(R::Comment) << QStringLiteral("a\r\n") << QStringLiteral("a\r\n");
    }
    void fieldsAreCutPaddedAndTrimmed()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        R r;
        r.setText(R::Field(field), value);
        QCOMPARE(r.bytes().size(), 870);
        // The value goes through bytes() and fromBytes(), so what is compared is what a book would
        // give back, not what setText() was handed.
        QCOMPARE(R::fromBytes(r.bytes()).text(R::Field(field)), shown);
    }

    void reservedBytesAreKept()
    {
        QByteArray stored = numbered(QStringLiteral("1")).bytes();
        // A running alphabet instead of one repeated letter, so that a shifted copy shows as well
        // as a blanked one. The first reserved byte is 'Q', as 120 % 26 is 16.
        for (int i = 120; i < 740; ++i)
            stored[i] = char('A' + i % 26);
        QVERIFY(writeAll(book(), stored));
        AddressRecordFile f(book());
        QVERIFY(f.open());
        R r = f.read(1);
        r.setText(R::Number, QStringLiteral("2"));
        // Clearing between two setText() calls takes the record through both an emptying and a
        // refill before it is stored; the 620 reserved bytes have to survive each of them.
        r.clearUsed();
        r.setText(R::Comment, QStringLiteral("neu"));
        QVERIFY(f.write(1, r));
        f.close();
        const QByteArray after = readAll(book());
        QCOMPARE(after.mid(120, 620), stored.mid(120, 620));
        QCOMPARE(R::fromBytes(after).text(R::Comment), QStringLiteral("neu"));
    }

    // The count is the file size divided by 870, rounded to the nearest whole number, with an
    // exact half going to the even neighbour, and never less than 1.
    void countRoundsHalfToEven_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << qint64(0) << 1;
        QTest::newRow("half a record") << qint64(435) << 1; // 0.5 -> 0 -> at least 1
        QTest::newRow("one") << qint64(870) << 1;
        QTest::newRow("1.5") << qint64(1305) << 2;
        // 2175 / 870 is exactly 2.5 and goes down to 2, while 3045 / 870 is 3.5 and goes up to 4.
        // Ordinary rounding would give 3 here.
        QTest::newRow("2.5") << qint64(2175) << 2;
        QTest::newRow("3.5") << qint64(3045) << 4;
        // One byte past the half is no longer a tie, so the nearest number wins: 3, though it is
        // odd.
        QTest::newRow("2.5 and a byte") << qint64(2176) << 3;
        QTest::newRow("3 and a byte") << qint64(2611) << 3;
    }
    void countRoundsHalfToEven()
    {
        QFETCH(qint64, bytes);
        QFETCH(int, count);
        QCOMPARE(AddressRecordFile::countFor(bytes), count);
        QVERIFY(writeAll(book(), QByteArray(bytes, ' ')));
        AddressRecordFile f(book());
        QVERIFY(f.open());
        QCOMPARE(f.count(), count);
    }

    void emptyBookHasOneEmptyEntryAndNewGivesTwo()
    {
        AddressRecordFile f(book());
        QVERIFY(f.open()); // a missing file is created empty
        QVERIFY(QFile::exists(book()));
        QCOMPARE(f.count(), 1);
        // The entry that an empty book counts has no bytes behind it and reads as a blank record.
        QCOMPARE(f.read(1).text(R::Number), QString());
        // Storing the empty first entry, then a new one.
        QVERIFY(f.write(1, f.read(1)));
        // Storing the blank entry made the file 870 bytes long but left the count at 1, so the new
        // record becomes number 2.
        QVERIFY(f.append(numbered(QStringLiteral("2"))));
        QCOMPARE(f.count(), 2);
        QCOMPARE(numbersIn(readAll(book())), (QStringList{QString(), QStringLiteral("2")}));
    }

    void aRecordCutShortReadsFilledUp()
    {
        // 3.5 records count as 4; the fourth reads as far as it goes, then blanks, and the
        // next new entry lands after it without a gap of zero bytes.
        QVERIFY(writeAll(book(), bookOf({"1", "2", "3"}) + numbered(QStringLiteral("4")).bytes().left(435)));
        AddressRecordFile f(book());
        QVERIFY(f.open());
        // 3 * 870 + 435 = 3045 bytes, an exact 3.5. The half that is there holds the whole number
        // field, which is why "4" can still be read.
        QCOMPARE(f.count(), 4);
        QCOMPARE(f.read(4).text(R::Number), QStringLiteral("4"));
        // A number past the end gives a blank record, not an error.
        QCOMPARE(f.read(9).text(R::Number), QString());
        QVERIFY(f.append(numbered(QStringLiteral("5"))));
        f.close();
        const QByteArray after = readAll(book());
        // The fourth record, 435 bytes before, must have been filled up to 870 for the fifth to
        // start at byte 3480.
        QCOMPARE(after.size(), 5 * 870);
        QVERIFY(!after.contains('\0'));
        QCOMPARE(numbersIn(after), (QStringList{"1", "2", "3", "4", "5"}));
    }

    void deletes_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("count");
        QTest::newRow("first") << QStringList{"a", "b", "c"} << 1 << QStringList{"b", "c"} << 2;
        QTest::newRow("middle") << QStringList{"a", "b", "c"} << 2 << QStringList{"a", "c"} << 2;
        QTest::newRow("last") << QStringList{"a", "b", "c"} << 3 << QStringList{"a", "b"} << 2;
        // The file is left with no bytes at all, yet the count is 1, since an empty book still has
        // its one blank entry.
        QTest::newRow("the only one") << QStringList{"a"} << 1 << QStringList{} << 1;
        // Deleting the blank entry of an empty book succeeds and changes nothing.
        QTest::newRow("in an empty book") << QStringList{} << 1 << QStringList{} << 1;
    }
    void deletes()
    {
        QFETCH(QStringList, before);
        QFETCH(int, deleted);
        QFETCH(QStringList, after);
        QFETCH(int, count);
        QVERIFY(writeAll(book(), bookOf(before)));
        AddressRecordFile f(book());
        QVERIFY(f.open());
        QVERIFY(f.remove(deleted));
        QCOMPARE(f.count(), count);
        QCOMPARE(numbersIn(readAll(book())), after);
        QVERIFY(!QFile::exists(temp()));
        // The file stays usable: a new entry lands after the others.
        QVERIFY(f.append(numbered(QStringLiteral("z"))));
        QCOMPARE(numbersIn(readAll(book())).last(), QStringLiteral("z"));
    }

    void aFailedRenameKeepsTheBook()
    {
        const QByteArray before = bookOf({"a", "b", "c"});
        QVERIFY(writeAll(book(), before));
        NoRenameFile f(book());
        QVERIFY(f.open());
        QVERIFY(!f.remove(2));
        QCOMPARE(f.count(), 3);
        QCOMPARE(readAll(book()), before);
        // The temporary copy is cleared away after a failed delete too, not only after a good one.
        QVERIFY(!QFile::exists(temp()));
        // The count still names the book's records: a new entry never overwrites one.
        QVERIFY(f.append(numbered(QStringLiteral("d"))));
        QCOMPARE(numbersIn(readAll(book())), (QStringList{"a", "b", "c", "d"}));
    }

    void anUnwritableTempFileKeepsTheBook()
    {
        const QByteArray before = bookOf({"a", "b"});
        QVERIFY(writeAll(book(), before));
        // A folder cannot be opened as a file for writing, so the delete fails before it has a
        // copy to put in the book's place.
        QVERIFY(QDir().mkpath(temp())); // "Daten.TMP" is a folder
        AddressRecordFile f(book());
        QVERIFY(f.open());
        QVERIFY(!f.remove(1));
        QCOMPARE(f.count(), 2);
        QCOMPARE(readAll(book()), before);
    }

    // A hit is a record number counted from 1, and 0 means nothing was found. The whole field must
    // match, without regard to case; blanks around the stored text are ignored, but blanks in the
    // typed text count.
    void search_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hit");
        QTest::newRow("abc finds ABC") << QStringList{"x", "ABC"} << "abc" << 2;
        QTest::newRow("ABC finds abc") << QStringList{"abc"} << "ABC" << 1;
        QTest::newRow("stored with blanks around") << QStringList{"x", "  abc  "} << "abc" << 2;
        QTest::newRow("typed with a leading blank") << QStringList{"abc"} << " abc" << 0;
        QTest::newRow("typed with a trailing blank") << QStringList{"abc"} << "abc " << 0;
        QTest::newRow("12 does not find 123") << QStringList{"123"} << "12" << 0;
        QTest::newRow("123 finds 123") << QStringList{"12", "123"} << "123" << 2;
        QTest::newRow("the first of two") << QStringList{"x", "7", "7"} << "7" << 2;
        QTest::newRow("umlauts upper-cased") << QStringList{"ÄRGER"} << "ärger" << 1;
        QTest::newRow("empty book") << QStringList{} << "abc" << 0;
    }
    void search()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, typed);
        QFETCH(int, hit);
        // The second file holds the same values as comments, with "c" as each record's number, so
        // a search that looked in the wrong field would miss them.
        QByteArray file;
        for (const QString &n : numbers)
            file += numbered(QStringLiteral("c"), n).bytes(); // the comment holds the value
        QVERIFY(writeAll(book(), bookOf(numbers)));
        AddressRecordFile f(book());
        QVERIFY(f.open());
        // find() is handed text already in upper case; the conversion is the caller's part.
        QCOMPARE(f.find(R::Number, typed.toUpper()), hit);
        f.close();
        QVERIFY(writeAll(book(), file));
        // The same object is opened again on a file rewritten since its close(), so nothing may be
        // carried over from the first opening.
        QVERIFY(f.open());
        QCOMPARE(f.find(R::Comment, typed.toUpper()), hit);
    }

    void aFolderIsNoBook()
    {
        QVERIFY(QDir().mkpath(book()));
        AddressRecordFile f(book());
        QVERIFY(!f.open());
        // A book that could not be opened reads like an empty one, with one blank entry and no
        // hits, while each call that would change it returns false.
        QCOMPARE(f.count(), 1);
        QCOMPARE(f.read(1).text(R::Number), QString());
        QVERIFY(!f.write(1, numbered(QStringLiteral("1"))));
        QVERIFY(!f.append(numbered(QStringLiteral("1"))));
        QVERIFY(!f.remove(1));
        QCOMPARE(f.find(R::Number, QStringLiteral("1")), 0);
        QVERIFY(QFileInfo(book()).isDir());
        // init() removes only a file under this name, so a folder left here would spoil the next
        // test.
        QDir(book()).removeRecursively();
    }

    // A delete copies the book a block of records at a time: records on both sides of a
    // block's edge, and a last record cut short by the end of the file, come out whole.
    void deletesAcrossBlocks_data()
    {
        // 1300 records are two blocks of 512 and a third of 276, so the rows cover both sides of
        // an edge and a block that is not full.
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("deleted");
        QTest::newRow("first of many") << 1300 << 1;
        QTest::newRow("last of the first block") << 1300 << 512;
        QTest::newRow("first of the second block") << 1300 << 513;
        // Here the record deleted is the one cut short, so only whole records are left to copy.
        QTest::newRow("last of many") << 1300 << 1300;
        QTest::newRow("one block exactly") << 512 << 200;
    }
    void deletesAcrossBlocks()
    {
        QFETCH(int, records);
        QFETCH(int, deleted);
        QStringList numbers;
        for (int i = 1; i <= records; ++i)
            numbers << QString::number(i);
        QByteArray bytes = bookOf(numbers);
        // The last record keeps 770 of its 870 bytes, more than half, so it counts. The bytes lost
        // belong to the web address and picture path, and its number stays readable.
        bytes.chop(100); // the last record cut short, still counted
        QVERIFY(writeAll(book(), bytes));
        AddressRecordFile f(book());
        QVERIFY(f.open());
        QCOMPARE(f.count(), records);
        QVERIFY(f.remove(deleted));
        numbers.removeAt(deleted - 1);
        const QByteArray after = readAll(book());
        // Whole records only: where the short one was kept, it has been filled up on the way.
        QCOMPARE(after.size(), qsizetype(records - 1) * R::kSize);
        QCOMPARE(numbersIn(after), numbers);
        QCOMPARE(f.count(), records - 1);
    }

    // What holds the book's name and is no ordinary file is refused: nothing is read or
    // written through it, nothing waits on it, and a delete cannot touch it either.
    void hostileBooks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("refusal");
        QTest::newRow("link to a book outside") << "link" << int(AddressRecordFile::Refusal::Link);
        QTest::newRow("link to nothing outside") << "dangling" << int(AddressRecordFile::Refusal::Link);
        QTest::newRow("link to a device") << "device" << int(AddressRecordFile::Refusal::Link);
        QTest::newRow("pipe") << "fifo" << int(AddressRecordFile::Refusal::NoFile);
        QTest::newRow("folder") << "folder" << int(AddressRecordFile::Refusal::NoFile);
    }
    void hostileBooks()
    {
        QFETCH(QString, kind);
        QFETCH(int, refusal);
        QTemporaryDir outside;
        // /dev/zero never comes to an end, so reading it through the link would not finish.
        const QString target = kind == u"device" ? QStringLiteral("/dev/zero") : outside.filePath(QStringLiteral("fremd.PRE"));
        const QByteArray foreign = bookOf({"fremd", "zwei"});
        if (kind == u"link")
            QVERIFY(writeAll(target, foreign));
        if (kind == u"link" || kind == u"dangling" || kind == u"device")
            QVERIFY(QFile::link(target, book()));
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(QFile::encodeName(book()).constData(), 0644), 0);
        else
            QVERIFY(QDir().mkpath(book()));

        AddressRecordFile f(book());
        // Opening a pipe the ordinary way waits until somebody opens its other end; the test would
        // hang here if the refusal came only after such an open.
        QVERIFY(!f.open());
        QCOMPARE(int(f.refusal()), refusal);
        QCOMPARE(f.count(), 1);
        QCOMPARE(f.read(1).text(R::Number), QString());
        QVERIFY(!f.append(numbered(QStringLiteral("neu"))));
        QVERIFY(!f.write(1, numbered(QStringLiteral("neu"))));
        QVERIFY(!f.remove(1));
        QVERIFY(!QFile::exists(temp()));
        if (kind == u"link")
            QCOMPARE(readAll(target), foreign);
        // A missing book is created on opening, so a link followed at that point would have made a
        // new file outside the folder.
        if (kind == u"dangling")
            QVERIFY(!QFileInfo::exists(target));
        if (kind == u"fifo")
            QVERIFY(QFileInfo(book()).exists() && !QFileInfo(book()).isFile());
        if (kind == u"folder")
            QVERIFY(QFileInfo(book()).isDir());
        // Removes the link itself or the pipe, never the link's target; the line after it takes
        // care of the folder.
        QFile::remove(book());
        QDir(book()).removeRecursively();
    }

    // A link under the temporary file's name is replaced, its target never written.
    void aLinkedTempFileIsNotWrittenThrough()
    {
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("fremd"));
        QVERIFY(writeAll(target, "fremd"));
        QVERIFY(QFile::link(target, temp()));
        QVERIFY(writeAll(book(), bookOf({"a", "b"})));
        AddressRecordFile f(book());
        QVERIFY(f.open());
        QVERIFY(f.remove(1));
        QCOMPARE(numbersIn(readAll(book())), QStringList{"b"});
        QCOMPARE(readAll(target), QByteArray("fremd"));
        // exists() follows links and is false for one whose target is gone, so isSymLink() is
        // asked as well to show that no link is left.
        QVERIFY(!QFileInfo::exists(temp()) && !QFileInfo(temp()).isSymLink());
    }

    void aReadOnlyBookIsReadButNotChanged()
    {
        // Permission bits do not hold root back, so the book would be writable and the checks
        // below would fail.
        if (::geteuid() == 0)
            QSKIP("root writes read-only files");
        const QByteArray before = bookOf({"a", "b"});
        QVERIFY(writeAll(book(), before));
        QVERIFY(QFile::setPermissions(book(), QFile::ReadOwner));
        AddressRecordFile f(book());
        // A book that cannot be written still opens, for reading only; isWritable() tells the two
        // cases apart.
        QVERIFY(f.open());
        QVERIFY(!f.isWritable());
        QCOMPARE(f.read(2).text(R::Number), QStringLiteral("b"));
        QVERIFY(!f.write(1, numbered(QStringLiteral("x"))));
        QVERIFY(!f.append(numbered(QStringLiteral("x"))));
        QVERIFY(!f.remove(1)); // the rename would replace a file the user protected
        QCOMPARE(f.count(), 2);
        QCOMPARE(readAll(book()), before);
        QFile::setPermissions(book(), QFile::ReadOwner | QFile::WriteOwner);
    }
};

// Runs without a window system, since only files are used. The .moc file has to be included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestAddressRecords)
#include "test_address_records.moc"
