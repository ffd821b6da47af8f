#include "net/Address.h"

#include <QList>
#include <QStringView>

namespace talvek::net {

namespace {

bool isForbiddenCharacter(char32_t u)
{
    if (u == U'\\')
        return true;
    switch (QChar::category(u)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate: // a lone half of a pair
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

bool isSafeAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    if (address.front().isSpace() || address.back().isSpace())
        return false;
    if (address.size() >= 2 && address[1] == u':' && address[0].isLetter())
        return false;
    if (address.contains(QLatin1String("..")))
        return false;
    const qsizetype n = address.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t u = address[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && address[i + 1].isLowSurrogate()) {
            u = QChar::surrogateToUcs4(address[i].unicode(), address[i + 1].unicode());
            ++i;
        }
        if (isForbiddenCharacter(u))
            return false;
    }
    for (QStringView part : QStringView(address).split(u'/')) {
        if (part.isEmpty() || part == u".")
            return false; // leading, trailing or doubled '/', or a "." folder
    }
    return true;
}

} // namespace talvek::net
