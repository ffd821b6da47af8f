#include "send/UserName.h"

#include "files/Settings.h"
#include "net/ShareAddress.h"

namespace talvek::send {

namespace {
const QString kKey = QStringLiteral("UserName");
constexpr int kMaxLength = 80;
} // namespace

QString userNameSetting()
{
    const QString name = files::readProgramSetting(kKey);
    return isValidUserName(name) ? name : QString::fromLatin1(kDefaultUserName);
}

bool setUserNameSetting(const QString &name)
{
    return isValidUserName(name) && files::writeProgramSetting(kKey, name);
}

bool isValidUserName(const QString &name)
{
    if (name.size() > kMaxLength || name.contains(u'\\') || name.contains(u'/'))
        return false;
    return net::isSafeShareName(name); // empty, "..", control characters, blanks at the ends
}

QString userNameRefusal()
{
    return QStringLiteral("Ungültiger User-Name ! Der Name darf nicht leer sein und keine Zeichen "
                          "wie / \\ .. : * ? \" < > | oder Steuerzeichen enthalten (höchstens 80 Zeichen).");
}

} // namespace talvek::send
