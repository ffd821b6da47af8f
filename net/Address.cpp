#include "net/Address.h"

#include "net/Characters.h"

#include <QList>
#include <QStringView>

namespace talvek::net {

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
    if (containsCharacter(address, [](char32_t u) { return u == U'\\' || isHiddenCharacter(u); }))
        return false;
    for (QStringView part : QStringView(address).split(u'/')) {
        if (part.isEmpty() || part == u".")
            return false; // leading, trailing or doubled '/', or a "." folder
    }
    return true;
}

} // namespace talvek::net
