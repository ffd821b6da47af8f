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
    const auto site = [&](const char *key, QString &value) {
        value = ini.value(QLatin1String(key), value).toString().simplified();
    };
    site("MakerSite", s.makerSite);
    site("SpeechFontSite", s.speechFontSite);
    site("AuctionSite", s.auctionSite);
    site("SearchSite", s.searchSite);
    site("TextEditor", s.textEditor);
    site("HomePage", s.homePage);
    if (s.textEditor.isEmpty())
        s.textEditor = ProgramSettings().textEditor;
    return s;
}

bool ProgramSettings::save(const QString &iniPath) const
{
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Program"));
    ini.setValue(QStringLiteral("MakerWebAddress"), makerWebAddress);
    ini.setValue(QStringLiteral("ContactAddress"), contactAddress);
    ini.setValue(QStringLiteral("MakerSite"), makerSite);
    ini.setValue(QStringLiteral("SpeechFontSite"), speechFontSite);
    ini.setValue(QStringLiteral("AuctionSite"), auctionSite);
    ini.setValue(QStringLiteral("SearchSite"), searchSite);
    ini.setValue(QStringLiteral("TextEditor"), textEditor);
    ini.setValue(QStringLiteral("HomePage"), homePage);
    ini.endGroup();
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString readProgramSetting(const QString &key)
{
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return {};
    return ini.value(QStringLiteral("Program/") + key).toString();
}

bool writeProgramSetting(const QString &key, const QString &value)
{
    QSettings ini(settingsFilePath(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Program/") + key, value);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

} // namespace talvek::files
