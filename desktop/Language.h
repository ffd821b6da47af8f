#pragma once
// Qt's own texts in German. The programs speak German whatever language the system is set
// to, so Qt's own dialogs and controls (the file dialog's "Suchen in" and "Abbrechen", the
// buttons of a message box) and the web engine's own pages do too: Qt's German catalogues
// from Debian (qt6-translations-l10n) are loaded into the application at its start. Where
// they are missing, Qt's texts stay English and the program goes on.

#include <QString>
#include <QStringList>

namespace talvek::desktop {

// Loads Qt's German catalogues (Qt's base and multimedia texts, the web engine's) from
// folder (default: Qt's own translations folder) into the running application; call once,
// after the application is made. The catalogues loaded, by name ("qtbase_de").
QStringList installGermanQtTexts(const QString &folder = {});

} // namespace talvek::desktop
