#pragma once
// The user name setting: the user's name in the network-share mode. The user folder
// (User-Ordner) below the program folder is named after it and holds the mode's own
// "Gast.txt"; the share browser shows it and sets it ("Übernehmen"). It lives in the
// programs' settings file, [Program] UserName, and is read afresh at every use.

#include <QString>

namespace talvek::send {

// The default while nothing is set.
inline constexpr char kDefaultUserName[] = "USER-X";

QString userNameSetting();
// False when the name is refused (isValidUserName) or the settings file cannot be written.
bool setUserNameSetting(const QString &name);

// A user name names a folder directly below the program folder, which is then shared:
// refused are the empty name, '/', '\', "..", control and format characters, the
// characters no shared name may hold (: * ? " < > |), blanks at the start or end, and more
// than 80 characters (the longest share name).
bool isValidUserName(const QString &name);
// The message of a refused name.
QString userNameRefusal();

} // namespace talvek::send
