#pragma once
// The programs' settings file, shared by all five programs:
// $XDG_CONFIG_HOME/talvek/talvek.ini (~/.config/talvek/talvek.ini), QSettings ini format.
// Group [Server] says where the message server is (net/ServerSettings.h); group [Program]
// holds the programs' own settings:
//
//   [Program]
//   MakerWebAddress=www.example.org   the maker's web address that window captions carry
//   ContactAddress=info@example.org   the maker's e-mail address, behind the hub's mail link
//                                     and on the Morse window's label "mail"
//   MakerSite, SpeechFontSite, AuctionSite, SearchSite   the sites of the contact window's "Links";
//                                     MakerSite also on the Morse window's label Label3
//                                     (without "https://"), keyed in Morse by a click
//   TextEditor=xdg-open               the program that opens the word lists for editing; it
//                                     gets the file's path as its one argument
//   HomePage=https://duckduckgo.com   the talking browser's home page ("Ihre-Startseite")
//   Dateiendung=1                     written by the talking browser's first load; until it
//                                     is there, the browser ignores an address on talvek's
//                                     command line
//
// A missing file or key gives the default.
//
// The file holds the FTP account's and the network share's passwords, which the programs
// need as they are to log in: it is the user's alone (mode 0600), whoever writes it first
// and however often it is rewritten. Every writer goes through writeSettings().

#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <utility>

class QSettings;

namespace talvek::files {

QString settingsFilePath();

// Writes into the ini file iniPath through a QSettings on it (write sets the values), so
// that the file is readable and writable by its owner alone: a missing file is made with
// mode 0600 (its folder too), an existing one loses the rights of group and others before
// the values go in, and the mode holds after the rewrite. False when the file could not
// be written or kept private.
bool writeSettings(const QString &iniPath, const std::function<void(QSettings &)> &write);

// Writes the group of the ini file iniPath through writeSettings(): its keys with their
// values, in the order given; the file's other groups and keys stay as they are.
bool writeSettingsGroup(const QString &iniPath, const char *group,
                        std::initializer_list<std::pair<const char *, QVariant>> values);

// A port number read from a settings value (" 8021" counts): 1 to 65535, else fallback.
int portSetting(const QVariant &value, int fallback);

struct ProgramSettings {
    QString makerWebAddress; // none by default
    QString contactAddress;  // none by default
    // The outside sites of the contact window's menu "Links": the maker's web site, a site
    // for speech voices, an auction site and a search engine.
    QString makerSite = QStringLiteral("https://www.example.org");
    QString speechFontSite = QStringLiteral("https://github.com/espeak-ng/espeak-ng");
    QString auctionSite = QStringLiteral("https://www.ebay.de");
    QString searchSite = QStringLiteral("https://duckduckgo.com");
    // The text editor the hub's translator opens the word lists in.
    QString textEditor = QStringLiteral("xdg-open");
    // The talking browser's home page.
    QString homePage = QStringLiteral("https://duckduckgo.com");

    // The [Program] group of the programs' settings file.
    static ProgramSettings load();
    // The [Program] group of any ini file.
    static ProgramSettings load(const QString &iniPath);
    // Writes the [Program] group, leaving the file's other groups as they are.
    bool save(const QString &iniPath) const;

    bool operator==(const ProgramSettings &) const = default;
};

// One value of the [Program] group of the programs' settings file ("" when missing), and
// writing one value there, leaving every other as it is (false when it could not be written).
QString readProgramSetting(const QString &key);
bool writeProgramSetting(const QString &key, const QString &value);

} // namespace talvek::files
