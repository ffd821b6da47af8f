#pragma once
// Texts of the system test's main window that more than one of its files uses. The
// window's own captions stand in its control table (Form1.cpp), the evaluation's
// messages in Form1Evaluation.cpp, the hints in Form1Hints.cpp.
#include "systemtest/Form1.h"

#include <QString>

namespace talvek::systemtest::texts {

// The library folder as the hints and tooltips name it: "/usr/lib/x86_64-linux-gnu/".
inline QString libraryFolderShown() { return Form1::libraryFolder() + QLatin1Char('/'); }

// The marks of the two important Qt libraries (tooltips and hints alike).
inline QString libraryOpen() { return libraryFolderShown() + QStringLiteral(" öffnen !"); }
inline QString multimediaInsert()
{
    return libraryFolderShown() + QStringLiteral(" öffnen [libQt6Multimedia.so.6]-Einfügen !");
}
inline QString printSupportInsert()
{
    return libraryFolderShown() + QStringLiteral(" öffnen [libQt6PrintSupport.so.6]-Einfügen");
}

// The package list (Command12, Picture3): tooltip and hint. Pakete.txt holds the command
// that installs the libraries; the installation holds no libraries to copy.
inline QString packedHint()
{
    return QStringLiteral("Pakete.txt mit dem Befehl, der [libQt6Multimedia.so.6]+[libQt6PrintSupport.so.6] in den Ordner ( ")
        + Form1::libraryFolder() + QStringLiteral(" ) Installiert!");
}

// The runtime folder (Picture2): tooltip and hint. It holds the package list and the page
// on the components.
inline QString folderHint()
{
    return QStringLiteral("Installation: Talvek-Ordner öffnen ! [Pakete.txt]+[mehr.htm]-Lesen");
}

// Label14: the way to install the missing libraries by hand, the command in Pakete.txt.
inline QString byHandNote()
{
    return QStringLiteral("Alle Fehlende Dateien können Sie auch Manuel mit dem Befehl aus [") + Form1::runtimeFolder()
        + QStringLiteral("/Pakete.txt] installieren!");
}

// The runtime installer's caption; its tooltip and hint are the same without the "&".
inline QString command7Caption() { return QStringLiteral("Möglicherweise &Debian Runtime-Dateien Installieren!"); }

// The speech engine's documentation (Label3, Frame1).
inline QString speechHelp() { return QStringLiteral("/usr/share/doc/espeak-ng-data"); }

} // namespace talvek::systemtest::texts
