#include "files/Settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace talvek::files {

QString settingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/talvek/talvek.ini");
}

ProgramSettings ProgramSettings::load() { return load(settingsFilePath()); }

ProgramSettings ProgramSettings::load(const QString &iniPath)
{
    ProgramSettings s;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Program"));
    // A caption is one line: a line break in the file would break the window's title.
    s.makerWebAddress = ini.value(QStringLiteral("MakerWebAddress")).toString().simplified();
    s.contactAddress = ini.value(QStringLiteral("ContactAddress")).toString().simplified();
    return s;
}

bool ProgramSettings::save(const QString &iniPath) const
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Program"));
    ini.setValue(QStringLiteral("MakerWebAddress"), makerWebAddress);
    ini.setValue(QStringLiteral("ContactAddress"), contactAddress);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace talvek::files
