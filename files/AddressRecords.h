#pragma once
// The address-number book's record file ("Adress1.PRE" in the program folder): a plain
// sequence of 870-byte records without header, record n (from 1) at byte (n - 1) * 870.
// Each record holds twelve fixed-width text fields in Windows-1252, padded with blanks on
// the right and cut to the field's width when stored; the reserved fields are never
// shown and are written back as they were read.
//
// The file stays open from open() to close(), as the book window keeps it. The record
// count is the file's length in records, rounded to the nearest whole number (a half to
// the even neighbour), at least 1: an empty book counts as one empty record. The count is
// kept in memory from then on and moves only with append() and remove(), so that it always
// names the records the file holds.
//
// The book is opened only when an ordinary file holds its name: never through a symbolic
// link (whose target may lie anywhere), never a pipe, a device or a folder; such a book is
// refused, and nothing is written under its name.
//
// A delete copies the remaining records a block at a time into "Daten.TMP" beside the
// book and then renames that file over the book in one step: the book is never missing,
// memory stays small whatever the book's size, and on any failure the book and the count
// stay as they were.
//
// No window code here.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace talvek::files {

class AddressRecord {
public:
    static constexpr int kSize = 870;

    enum Field {
        Number,
        Comment,
        Reserved1,
        Reserved2,
        Reserved3,
        Reserved4,
        Reserved5,
        Reserved6,
        Reserved7,
        Reserved8,
        WebAddress,
        PicturePath,
    };
    struct Layout {
        int offset;
        int width;
    };
    static Layout layout(Field f);

    // A record of blanks only.
    AddressRecord();
    // A record from stored bytes: a short piece is filled up with blanks, a longer one cut.
    static AddressRecord fromBytes(const QByteArray &bytes);

    // The field's text as stored, padding included (decoded from Windows-1252).
    QString raw(Field f) const;
    // The field's text trimmed of blanks at both ends, as the book shows it.
    QString text(Field f) const;
    // Stores text in the field: Windows-1252 (a character it cannot hold becomes '?'),
    // cut to the field's width or padded with blanks.
    void setText(Field f, const QString &text);
    // Number, comment, web address and picture path become blank; the reserved fields stay.
    void clearUsed();

    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Trims blanks (not tabs or line breaks) at both ends, as the book's fields are trimmed.
QString trimBlanks(const QString &text);

class AddressRecordFile {
public:
    // path: the record file; its folder also holds the delete's temporary file.
    explicit AddressRecordFile(QString path, QString tempName = QStringLiteral("Daten.TMP"));
    virtual ~AddressRecordFile();

    // Why open() refused the book.
    enum class Refusal {
        None,       // open, or not tried yet
        Link,       // a symbolic link holds the book's name
        NoFile,     // a folder, a pipe or a device holds the book's name
        Unreadable, // it cannot be opened (no permission, no such folder)
    };

    // Opens the file for reading and writing (creating it empty when missing), or only for
    // reading when it cannot be written, and takes the count from its length. False when it
    // cannot be opened at all (refusal() says why): the count is then 1, every record reads
    // empty and nothing is stored.
    bool open();
    Refusal refusal() const { return m_refusal; }
    void close();
    bool isOpen() const { return m_file.isOpen(); }
    bool isWritable() const { return m_file.isOpen() && m_file.isWritable(); }

    const QString &path() const { return m_path; }
    int count() const { return m_count; }

    // Record n (from 1). Beyond the end of the file, or without a file, a blank record;
    // a record cut short by the end of the file is filled up with blanks.
    AddressRecord read(int n);
    // Writes record n (from 1); a gap before it is filled with blank records. False when
    // it could not be written whole.
    bool write(int n, const AddressRecord &record);
    // Writes record as the record after the last one and counts it. False (count unchanged)
    // when it could not be written.
    bool append(const AddressRecord &record);

    // The first record (from 1) whose field, trimmed and upper-cased, equals needle
    // exactly; 0 when none does. needle is compared as given (the caller upper-cases it).
    int find(AddressRecord::Field field, const QString &needle);

    // Deletes record n: the other records are written in order into the temporary file,
    // which then replaces the book in one rename. The count goes down by 1, never below
    // 1. False when anything failed: the book, its contents and the count stay.
    bool remove(int n);

    // The record count of a file of the given length in bytes.
    static int countFor(qint64 bytes);

protected:
    // Renames from over to in one step (the replaced file is never missing). Tests make
    // it fail.
    virtual bool replace(const QString &from, const QString &to);

private:
    // Opens the book's name as open() does; false with m_refusal set.
    bool openBook();

    QString m_path;
    QString m_tempPath;
    QFile m_file;
    int m_count = 1;
    Refusal m_refusal = Refusal::None;
};

} // namespace talvek::files
