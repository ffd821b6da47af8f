#pragma once
// The user name: the name of the user's own folder below the program folder (the
// "User-Ordner"), which holds the network-share mode's own "Gast.txt". It lives in the
// programs' settings file as [Program] UserName and is read afresh at every use.
//
// A name that names no single folder directly below the program folder is refused
// wherever it is used or set: empty, "." or "..", more than kMaxUserName characters, or
// holding "/", "\", "..", control or format characters, characters no Windows name may
// hold (: * ? " < > |) or blanks at its ends. userNameProblem() gives the German message.

#include <QString>

namespace talvek::send {

inline constexpr int kMaxUserName = 80;

// The default when the settings file has none.
QString defaultUserName(); // "USER-X"

// The setting as it stands (the default when the key is missing; an empty value stays empty).
QString userNameSetting();
// Stores name when it is acceptable; otherwise stores nothing and returns false.
bool setUserNameSetting(const QString &name);

// Empty when name is acceptable, else the German message that says why it is not.
QString userNameProblem(const QString &name);

// The user folder's relative path inside the program folder for an acceptable name
// ("USER-X"), and the own message file's ("USER-X/Gast.txt").
QString ownMessageFile(const QString &name);

} // namespace talvek::send
