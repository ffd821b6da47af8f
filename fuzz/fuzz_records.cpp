// The address-number book's record file: any bytes as "Adress1.PRE", opened as the book
// window opens it. The first input byte picks a record for the search and the delete (it
// is part of the file too). Besides crashes:
//  - the count is that of the file's length, and every record reads as its 870 bytes of the
//    file, filled up with blanks where the file ends; each field is the record's bytes at
//    its place, trimmed of blanks;
//  - a search for the picked record's number finds the first record holding it;
//  - a delete keeps the other records in order, an appended record reads back whole.

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "files/AddressRecords.h"
#include "files/Ansi.h"

using namespace talvek;
using files::AddressRecord;
using files::AddressRecordFile;

namespace {

// The records checked one by one (the file may hold more).
constexpr int kChecked = 40;

QByteArray recordOf(const QByteArray &file, int n)
{
    const qsizetype at = qsizetype(n - 1) * AddressRecord::kSize;
    QByteArray r = at < file.size() ? file.mid(at, AddressRecord::kSize) : QByteArray();
    r.append(QByteArray(AddressRecord::kSize - r.size(), ' '));
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString path = fuzz::scratchFile(QStringLiteral("Adress1.PRE"));
    fuzz::putFile(path, bytes);

    AddressRecordFile book(path);
    fuzz::check(book.open(), "the book does not open");
    const int count = book.count();
    fuzz::check(count == AddressRecordFile::countFor(bytes.size()) && count >= 1, "the count is not the file's");
    for (int n = 1; n <= qMin(count + 1, kChecked); ++n) {
        const AddressRecord r = book.read(n);
        fuzz::check(r.bytes() == recordOf(bytes, n), "a record reads otherwise than the file holds it");
        for (int f = AddressRecord::Number; f <= AddressRecord::PicturePath; ++f) {
            const auto field = AddressRecord::Field(f);
            const AddressRecord::Layout l = AddressRecord::layout(field);
            fuzz::check(r.raw(field) == files::fromAnsi(r.bytes().mid(l.offset, l.width)), "a field is not its bytes");
            fuzz::check(r.text(field) == files::trimBlanks(r.raw(field)), "a field's text is not trimmed");
        }
    }

    // The search, for the picked record's number (as the window upper-cases what is typed).
    const int picked = size > 0 ? 1 + data[0] % qMin(count, kChecked) : 1;
    const QString needle = book.read(picked).text(AddressRecord::Number).toUpper();
    const int hit = book.find(AddressRecord::Number, needle);
    if (needle.isEmpty()) {
        fuzz::check(hit == 0, "an empty number is found");
    } else {
        fuzz::check(hit >= 1 && hit <= picked, "the search misses the first record holding the number", needle);
        fuzz::check(book.read(hit).text(AddressRecord::Number).toUpper() == needle, "the search finds another number");
        for (int n = 1; n < hit; ++n)
            fuzz::check(book.read(n).text(AddressRecord::Number).toUpper() != needle, "the search skips a record");
    }

    // A delete of the picked record, then a new record at the end.
    const bool removed = book.remove(picked);
    fuzz::check(removed, "a record of a writable book cannot be deleted");
    const int left = qMax(1, count - 1);
    fuzz::check(book.count() == left, "the count does not go down by one");
    for (int n = 1; n <= qMin(left, kChecked); ++n) {
        const int before = n < picked ? n : n + 1;
        if (before <= count)
            fuzz::check(book.read(n).bytes() == recordOf(bytes, before), "a delete changes another record");
    }
    AddressRecord fresh;
    fresh.setText(AddressRecord::Number, QStringLiteral("0815"));
    fresh.setText(AddressRecord::Comment, QStringLiteral("Müller"));
    fuzz::check(book.append(fresh), "a record cannot be appended");
    fuzz::check(book.count() == left + 1, "an appended record is not counted");
    fuzz::check(book.read(book.count()).bytes() == fresh.bytes(), "the appended record reads otherwise");
    book.close();
    return 0;
}
