#pragma once
// The characters that names the programs build paths and URLs from (message server
// addresses, computers, shares, files) may never hold, and a walk over a name's characters.

#include <QString>

namespace talvek::net {

// A character that hides in or breaks a name: a control or format character (C0, C1,
// direction overrides, zero width characters), a lone half of a surrogate pair, a line or
// paragraph separator.
bool isHiddenCharacter(char32_t u);

// Whether some character of text is one that picks says yes to; a surrogate pair is asked
// about as the one character it makes, a lone half of one as itself.
template <class Picks>
bool containsCharacter(const QString &text, Picks picks)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (picks(u))
            return true;
    }
    return false;
}

} // namespace talvek::net
