#include "send/UserName.h"

#include "files/Settings.h"
#include "net/ShareAddress.h"

#include <QSettings>

namespace talvek::send {

namespace {
const QString kKey = QStringLiteral("Program/UserName");
}

QString defaultUserName() { return QStringLiteral("USER-X"); }

QString userNameSetting()
{
    const QSettings ini(files::settingsFilePath(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError || !ini.contains(kKey))
        return defaultUserName();
    return ini.value(kKey).toString();
}

bool setUserNameSetting(const QString &name)
{
    if (!userNameProblem(name).isEmpty())
        return false;
    return files::writeSettings(files::settingsFilePath(), [&](QSettings &ini) { ini.setValue(kKey, name); });
}

QString userNameProblem(const QString &name)
{
    // One name below the program folder, by the rules every name below a share follows
    // (the channels' own-text URL "file://" + name + "\Gast.txt" is read by the same rules).
    if (name.size() <= kMaxUserName && net::isSafeShareName(name))
        return {};
    return QStringLiteral("Ungültiger User-Name ! Der Name des User-Ordners darf nicht leer sein, höchstens %1 "
                          "Zeichen haben und kein \"/\", \"\\\", \"..\", keine Steuerzeichen und keines von "
                          ": * ? \" < > | enthalten.")
        .arg(kMaxUserName);
}

QString ownMessageFile(const QString &name) { return name + QStringLiteral("/Gast.txt"); }

} // namespace talvek::send
