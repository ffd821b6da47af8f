// The list files of the program folder as the windows read them: any bytes in a file, read
// with readText, readEditableText, the favourites' reader, the line, field and option
// readers, and the Internet shortcut (".url") reader. Besides crashes:
//  - the readers of the whole file agree with the same reading of the bytes in memory, and
//    a reader cut at a byte count reads the text of the bytes before it;
//  - the favourites are the lines of the editable text, none blank, none with a line break;
//    what a save writes reads back as the same favourites, and a new address saved into the
//    file keeps every favourite that was there;
//  - a value written into a shortcut file reads back as written.

#include "FuzzCheck.h"
#include "FuzzFiles.h"
#include "files/Ansi.h"
#include "files/Favourites.h"
#include "files/IniFile.h"
#include "files/TextFiles.h"

using namespace talvek;

namespace {

QString shown(const QStringList &list) { return QLatin1Char('[') + list.join(QStringLiteral("|")) + QLatin1Char(']'); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::bytes(data, size);
    const QString path = fuzz::scratchFile(QStringLiteral("favo.txt"));
    fuzz::putFile(path, bytes);

    // The whole file and a cut one.
    const std::optional<QString> text = files::readText(path);
    fuzz::check(text.has_value(), "an ordinary file does not read");
    fuzz::check(*text == files::decodeText(bytes), "readText differs from the bytes' text");
    const qint64 cut = qint64(size / 2);
    fuzz::check(files::readText(path, cut) == files::decodeText(bytes.left(cut)), "a cut read differs");
    fuzz::check(files::readLines(path) == files::splitLines(*text), "readLines differs");
    for (const QString &line : files::readLines(path))
        fuzz::check(!line.contains(u'\r') && !line.contains(u'\n'), "a line holds a line break", line);
    fuzz::check(files::readFieldList(path) == files::parseFieldList(*text), "readFieldList differs");
    fuzz::check(files::readOptionFile(path, 3).size() == 3, "an option file reads another number of options");

    // The editable text and the favourites.
    const std::optional<QString> editable = files::readEditableText(path);
    fuzz::check(editable.has_value(), "an ordinary file does not read as editable text");
    fuzz::check(editable->isValidUtf16(), "the editable text holds a lone surrogate");
    const std::optional<QStringList> favourites = files::Favourites::read(path);
    fuzz::check(favourites.has_value() && *favourites == files::Favourites::parse(*editable),
                "the favourites are not the editable text's");
    for (const QString &f : *favourites)
        fuzz::check(!f.trimmed().isEmpty() && !f.contains(u'\r') && !f.contains(u'\n'), "a favourite is blank or broken", f);

    const QString saved = fuzz::scratchFile(QStringLiteral("favo-saved.txt"));
    fuzz::check(files::Favourites::write(saved, *favourites), "the favourites cannot be saved");
    const std::optional<QStringList> again = files::Favourites::read(saved);
    fuzz::check(again == favourites, "a save changes the favourites",
                shown(*favourites) + QStringLiteral(" -> ") + shown(again.value_or(QStringList())));

    files::Favourites book(path);
    fuzz::check(book.load(), "the favourites do not load");
    const QString added = QStringLiteral("fuzz/neu");
    const files::Favourites::Outcome outcome = book.add(added);
    fuzz::check(outcome == files::Favourites::Outcome::Saved || outcome == files::Favourites::Outcome::Duplicate,
                "a new favourite is not saved");
    const std::optional<QStringList> after = files::Favourites::read(path);
    fuzz::check(after.has_value(), "the saved favourites do not read");
    QStringList expected = *favourites;
    if (!expected.contains(added, Qt::CaseInsensitive))
        expected << added;
    fuzz::check(*after == expected, "a save loses or changes a favourite",
                shown(expected) + QStringLiteral(" -> ") + shown(*after));

    // The same bytes as an Internet shortcut.
    const QString url = fuzz::scratchFile(QStringLiteral("seite.url"));
    fuzz::putFile(url, bytes);
    const QString before = files::readIniValue(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), url);
    fuzz::check(before.size() <= files::kMaxIniValue, "a shortcut's value is longer than allowed", before);
    const QString value = QStringLiteral("https://fuzz.example/ä");
    if (files::writeIniValue(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), value, url))
        fuzz::check(files::readIniValue(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), url) == value,
                    "a written shortcut reads back otherwise",
                    files::readIniValue(QStringLiteral("InternetShortcut"), QStringLiteral("URL"), url));
    return 0;
}
