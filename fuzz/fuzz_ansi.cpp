// The Windows-1252 reader: every byte sequence decodes, and encodes back to the same bytes
// (the five unassigned bytes included); the decoded text is one the code page can hold.

#include "FuzzCheck.h"
#include "files/Ansi.h"

using namespace talvek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray in = fuzz::bytes(data, size);
    const QString text = files::fromAnsi(in);
    fuzz::check(text.size() == in.size(), "one character per byte");
    fuzz::check(files::toAnsi(text) == in, "bytes lost in the round trip");
    fuzz::check(files::ansiCanHold(text), "decoded text the code page cannot hold");
    files::decodeText(in);
    // the other way: any text encodes, and a hand-off file of it decodes to the same text
    const QString any = QString::fromUtf8(in);
    const QByteArray handOff = files::toHandOffBytes(any);
    fuzz::check(files::decodeText(handOff) == any, "hand-off bytes do not read back", any);
    fuzz::check(files::toAnsi(any).size() == any.size(), "one byte per character");
    return 0;
}
