// The Morse unit's code on anything keyed or typed: the decoding table with its
// letter-by-letter reading (decode), the three-button converter (toText, toMorse) and the
// contact labels' encoding (encode). Besides crashes and hangs it checks what comes out:
// only the table's characters, dots and dashes; and what encode keys decodes to what the
// converter reads back.

#include "FuzzCheck.h"
#include "morse/MorseCode.h"

using namespace talvek;

namespace {

const QString kDecodedChars = QStringLiteral("abcdefghijklmnopqrstuvwxyzäöü0123456789_/-#H?.,@=.-");

bool onlyFrom(const QString &text, const QString &chars)
{
    for (const QChar c : text)
        if (!chars.contains(c))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;

    if (mode & 1) {
        // Keyed Morse: each byte one symbol (dot, dash, blank; now and then a marker "+").
        QString field;
        field.reserve(qsizetype(size));
        for (size_t i = 0; i < size; ++i) {
            const uint8_t b = data[i];
            field += b < 96 ? QLatin1Char('.') : b < 192 ? QLatin1Char('-') : b < 250 ? QLatin1Char(' ')
                                                                                 : QLatin1Char('+');
        }
        const QString word = morse::decode(field);
        fuzz::check(onlyFrom(word, kDecodedChars), "decode gave a character outside the table", word);
        const QString text = morse::toText(field);
        fuzz::check(onlyFrom(text, kDecodedChars + QLatin1Char(' ')), "toText gave a character outside the table", text);
        return 0;
    }

    // Typed text (UTF-16): the converter and the contact labels' encoding.
    const QString text = fuzz::utf16(data, size);
    const QString cw = morse::toMorse(text);
    fuzz::check(onlyFrom(cw, QStringLiteral(".-/ ")), "toMorse wrote more than codes and gaps", cw);
    const QString back = morse::toText(cw);
    fuzz::check(onlyFrom(back, kDecodedChars + QLatin1Char(' ')), "toText gave a character outside the table", back);
    const QString field = morse::encode(text);
    fuzz::check(field.startsWith(QLatin1Char(' ')) && onlyFrom(field, QStringLiteral(".- ")),
                "encode wrote more than codes and blanks", field);
    const QString word = morse::decode(field);
    fuzz::check(word == QString(back).remove(QLatin1Char(' ')),
                "encoded text decodes otherwise than the converter reads it", word + QLatin1String(" / ") + back);
    return 0;
}
