#include "files/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvek::files {

namespace {

// Makes the ini file path the owner's alone: a missing one is made empty with mode 0600
// (never through a link that points nowhere); an ordinary file of this user loses the
// rights of group and others. Opened without blocking, so a FIFO in its place holds
// nothing up; what is not an ordinary file of this user is left alone (false).
bool makePrivate(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
    if (ok && (st.st_mode & 077) != 0)
        ok = ::fchmod(fd, st.st_mode & 0700) == 0;
    ::close(fd);
    return ok;
}

// Makes the settings folder the owner's alone: a missing one is made with mode 0700 (its
// parents as usual), a folder of this user that others may read loses those rights. A link
// or someone else's folder in its place is left as it is; the file's own rights still keep
// the values private.
void makePrivateFolder(const QString &folder)
{
    const QByteArray name = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(name.constData(), 0700) == 0 || errno != EEXIST)
        return;
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(name.constData(), st.st_mode & 0700);
}

} // namespace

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

bool writeSettings(const QString &iniPath, const std::function<void(QSettings &)> &write)
{
    makePrivateFolder(QFileInfo(iniPath).absolutePath());
    // Private before the first value goes in: QSettings rewrites the file under a new name
    // with the rights the file had, so the values are never readable by others.
    if (!makePrivate(iniPath))
        return false;
    QSettings ini(iniPath, QSettings::IniFormat);
    write(ini);
    ini.sync();
    // And after it, whatever the rewrite made.
    return ini.status() == QSettings::NoError && makePrivate(iniPath);
}

bool writeSettingsGroup(const QString &iniPath, const char *group,
                        std::initializer_list<std::pair<const char *, QVariant>> values)
{
    return writeSettings(iniPath, [&](QSettings &ini) {
        ini.beginGroup(QLatin1String(group));
        for (const auto &[key, value] : values)
            ini.setValue(QLatin1String(key), value);
        ini.endGroup();
    });
}

int portSetting(const QVariant &value, int fallback)
{
    bool ok = false;
    const int port = value.toString().trimmed().toInt(&ok);
    return ok && port > 0 && port < 65536 ? port : fallback;
}

bool ProgramSettings::save(const QString &iniPath) const
{
    return writeSettingsGroup(iniPath, "Program",
                              {{"MakerWebAddress", makerWebAddress},
                               {"ContactAddress", contactAddress},
                               {"MakerSite", makerSite},
                               {"SpeechFontSite", speechFontSite},
                               {"AuctionSite", auctionSite},
                               {"SearchSite", searchSite},
                               {"TextEditor", textEditor},
                               {"HomePage", homePage}});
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
    return writeSettings(settingsFilePath(),
                         [&](QSettings &ini) { ini.setValue(QStringLiteral("Program/") + key, value); });
}

} // namespace talvek::files
