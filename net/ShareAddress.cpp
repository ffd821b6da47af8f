#include "net/ShareAddress.h"

#include "files/Settings.h"
#include "net/Characters.h"

#include <QSysInfo>
#include <QSettings>
#include <QUrl>

namespace talvek::net {

namespace {

constexpr int kMaxAddress = 260;
constexpr int kMaxShare = 80;

bool isForbiddenCharacter(char32_t u)
{
    static const char16_t kNever[] = u"/\\:*?\"<>|";
    for (const char16_t *p = kNever; *p; ++p)
        if (u == *p)
            return true;
    return isHiddenCharacter(u);
}

bool safeCharacters(const QString &name) { return !containsCharacter(name, isForbiddenCharacter); }

bool isSafeComputer(const QString &name)
{
    if (!isSafeShareName(name))
        return false;
    for (QChar c : name)
        if (c.isSpace() || c == u'@' || c == u';' || c == u'%' || c == u'#')
            return false;
    return true;
}

// One name of an smb:// URL: everything but the unreserved characters escaped, so that
// libsmbclient's own decoding gives the name back.
QString encoded(const QString &name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); }

} // namespace

ShareSettings ShareSettings::load() { return load(files::settingsFilePath()); }

ShareSettings ShareSettings::load(const QString &iniPath)
{
    ShareSettings s;
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Netzwerk"));
    s.smbPort = files::portSetting(ini.value(QStringLiteral("SmbPort")), s.smbPort);
    s.user = ini.value(QStringLiteral("User")).toString();
    s.password = ini.value(QStringLiteral("Password")).toString();
    const QVariant computers = ini.value(QStringLiteral("Rechner"));
    // QSettings splits an unquoted "a, b" into a list itself, while a quoted one arrives as a
    // single string; splitting each entry again gives "a" and "b" either way.
    for (const QString &c : computers.toStringList())
        for (const QString &part : c.split(u',', Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty())
                s.computers << part.trimmed();
    if (s.computers.isEmpty())
        s.computers << QSysInfo::machineHostName();
    return s;
}

bool ShareSettings::save(const QString &iniPath) const
{
    return files::writeSettingsGroup(iniPath, "Netzwerk",
                                     {{"SmbPort", smbPort},
                                      {"User", user},
                                      {"Password", password},
                                      {"Rechner", computers.join(QStringLiteral(", "))}});
}

QString shareMessage(ShareStatus status, const QString &address)
{
    // Brings its own leading blank, so that without an address the sentence closes up with no gap.
    const QString at = address.isEmpty() ? QString() : QStringLiteral(" [") + address + u']';
    switch (status) {
    case ShareStatus::Ok:
        return QString();
    case ShareStatus::BadAddress:
        return QStringLiteral("Ungültige Netzwerk-Adresse") + at + QStringLiteral(" !");
    case ShareStatus::ComputerNotFound:
        return QStringLiteral("Rechner nicht gefunden") + at + QStringLiteral(" !");
    case ShareStatus::NoSuchShare:
        return QStringLiteral("Freigabe nicht vorhanden") + at + QStringLiteral(" !");
    case ShareStatus::NotFound:
        return QStringLiteral("Datei oder Ordner nicht gefunden") + at + QStringLiteral(" !");
    case ShareStatus::AccessDenied:
        return QStringLiteral("Zugriff verweigert") + at + QStringLiteral(" !");
    case ShareStatus::Exists:
        return QStringLiteral("Die Datei ist schon vorhanden") + at + QStringLiteral(". Ersetzen ?");
    case ShareStatus::TimedOut:
        return QStringLiteral("Zeitüberschreitung: Der Rechner antwortet nicht") + at + QStringLiteral(" !");
    case ShareStatus::Offline:
        return QStringLiteral("Offline: keine Verbindung zum Netzwerk !");
    case ShareStatus::NoClientLibrary:
        return QStringLiteral("Netzwerk-Freigaben gehen nicht: Sambas Bibliothek libsmbclient fehlt auf diesem Rechner. "
                              "Bitte das Paket libsmbclient installieren !");
    // The switch has no default label, so a compiler can point out a status added later without a
    // text. Failed takes the general sentence below.
    case ShareStatus::Failed:
        break;
    }
    return QStringLiteral("Netzwerk-Fehler") + at + QStringLiteral(" !");
}

bool isSafeShareName(const QString &name)
{
    // The test for empty comes first because front() and back() need a character. ".." is refused
    // anywhere in a name, so "a..b" fails too.
    if (name.isEmpty() || name == u"." || name.contains(QLatin1String("..")))
        return false;
    if (name.front().isSpace() || name.back().isSpace())
        return false;
    return safeCharacters(name);
}

QString ShareAddress::unc() const
{
    QString s = QStringLiteral("\\\\") + computer + u'\\' + share;
    for (const QString &p : path)
        s += u'\\' + p;
    return s;
}

QString ShareAddress::url(int port) const
{
    QString s = QStringLiteral("smb://") + encoded(computer);
    if (port != 445 && port > 0)
        s += u':' + QString::number(port);
    s += u'/' + encoded(share);
    for (const QString &p : path)
        s += u'/' + encoded(p);
    return s;
}

ShareAddress ShareAddress::child(const QString &name) const
{
    ShareAddress a = *this;
    // The name is appended as given; isSafeShareName() is the test for it.
    a.path << name;
    return a;
}

ShareAddress parseShareAddress(const QString &unc)
{
    if (unc.size() > kMaxAddress || !unc.startsWith(QLatin1String("\\\\")))
        return {};
    // "\\pc\docs\a" gives "pc", "docs" and "a". A third leading backslash leaves an empty first
    // part, which the loop below refuses.
    QStringList parts = unc.mid(2).split(u'\\');
    // Just one empty part is dropped here: "\\pc\docs\a\\" still ends in another and is refused.
    if (parts.size() >= 3 && parts.back().isEmpty())
        parts.removeLast(); // "\\computer\share\folder\": the folder
    if (parts.size() == 2 && parts.back().isEmpty())
        parts.removeLast(); // "\\computer\" names no share: refused below
    if (parts.size() < 2)
        return {};
    for (const QString &p : parts)
        if (!isSafeShareName(p))
            return {};
    if (!isSafeComputer(parts[0]) || parts[1].size() > kMaxShare)
        return {};
    ShareAddress a;
    a.computer = parts.takeFirst();
    a.share = parts.takeFirst();
    a.path = parts;
    return a;
}

bool isShareFileUrl(const QString &url) { return url.startsWith(QLatin1String("file://\\\\"), Qt::CaseInsensitive); }

} // namespace talvek::net
