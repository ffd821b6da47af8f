#include "net/Address.h"

namespace talvek::net {

bool isSafeAddress(const QString &address)
{
    if (address.isEmpty())
        return false;
    if (address.startsWith(u'/') || address.startsWith(u'\\'))
        return false;
    if (address.size() >= 2 && address[1] == u':' && address[0].isLetter())
        return false;
    if (address.contains(QLatin1String("..")))
        return false;
    for (QChar c : address) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

} // namespace talvek::net
