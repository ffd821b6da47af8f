#pragma once
// Texts of the hub window that both its control table (as help sentences) and its
// handlers use. Internal to the Form3*.cpp files.

#include <QColor>
#include <QString>

namespace talvek::shell::hub {

inline const QString kHelpLabel7 = QStringLiteral("Alle Fenster schließen. Programm Ende.");
// "E N D E" at rest: white, as the hub's other labels on its navy picture (the design's
// black there cannot be read).
inline constexpr QRgb kLabel7Rest = 0xFFFFFFFF;
inline const QString kHelpSTK = QStringLiteral("Stop das lesen von Kanal 1.");
inline const QString kHelpCheck1 = QStringLiteral("Desktopbilder verstecken.");
inline const QString kHelpSchlOpti = QStringLiteral("Option Fenster schließen!");

} // namespace talvek::shell::hub
