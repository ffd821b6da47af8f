// The quoted field lists of list files: parseFieldList on any file text (Windows-1252, as
// the files are read). Fields never hold more than the text did.

#include "FuzzCheck.h"
#include "files/Ansi.h"
#include "files/TextFiles.h"

using namespace talvek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = files::decodeText(fuzz::bytes(data, size));
    const QStringList fields = files::parseFieldList(text);
    qsizetype total = 0;
    for (const QString &f : fields)
        total += f.size();
    fuzz::check(total <= text.size(), "fields longer than the text");
    fuzz::check(fields.size() <= text.size() + 1, "more fields than characters");
    files::speechTextOf(text);
    return 0;
}
