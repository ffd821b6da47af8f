#include "systemtest/Components.h"

#include "files/ProgramFolder.h"
#include "systemtest/Installer.h"
#include "systemtest/Probes.h"

#include <QByteArrayMatcher>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <memory>

#ifndef TALVEK_LIBRARY_ARCHITECTURE
#define TALVEK_LIBRARY_ARCHITECTURE ""
#endif

namespace talvek::systemtest {

const QList<Component> &components()
{
    static const QList<Component> table = {
        {QStringLiteral("Text1"), QStringLiteral("libqt6multimedia.so.6"), Kind::Package, {QStringLiteral("libqt6multimedia6")}},
        {QStringLiteral("Text2"), QStringLiteral("libqt6printsupport.so.6"), Kind::Package, {QStringLiteral("libqt6printsupport6")}},
        {QStringLiteral("Text7"), QStringLiteral("libqt6webenginewidgets.so.6"), Kind::Package, {QStringLiteral("libqt6webenginewidgets6")}},
        {QStringLiteral("Text3"), QStringLiteral("libespeak-ng.so.1"), Kind::Package, {QStringLiteral("libespeak-ng1"), QStringLiteral("espeak-ng-data")}},
        {QStringLiteral("Text4"), QStringLiteral("/talvek"), Kind::Suite, {}},
        {QStringLiteral("Text5"), QStringLiteral("xdg-open"), Kind::Package, {QStringLiteral("xdg-utils")}},
        {QStringLiteral("Text8"), QStringLiteral("[ton]"), Kind::Session, {}},
        {QStringLiteral("Text9"), QStringLiteral("libcurl.so.4"), Kind::Package, {QStringLiteral("libcurl4"), QStringLiteral("libxml2")}},
        {QStringLiteral("Text10"), QStringLiteral("[wörterbücher]"), Kind::Package,
         {QStringLiteral("dict-freedict-deu-eng"), QStringLiteral("dict-freedict-deu-fra"), QStringLiteral("dict-freedict-deu-ita"),
          QStringLiteral("dict-freedict-deu-spa"), QStringLiteral("dict-freedict-deu-ell"), QStringLiteral("trans-de-en")}},
        {QStringLiteral("Text11"), QStringLiteral("dejavusanscondensed.ttf"), Kind::Package, {QStringLiteral("fonts-dejavu-core"), QStringLiteral("fonts-dejavu-extra")}},
        {QStringLiteral("Text12"), QStringLiteral("[x-server]"), Kind::Session, {}},
        {QStringLiteral("Text13"), QStringLiteral("[a11y-bus]"), Kind::Session, {}},
        {QStringLiteral("Text14"), QStringLiteral("[cups]"), Kind::Session, {}},
        {QStringLiteral("Text15"), QStringLiteral("[programmordner]"), Kind::Suite, {}},
    };
    return table;
}

const Component *component(const QString &box)
{
    for (const Component &c : components())
        if (c.box == box)
            return &c;
    return nullptr;
}

namespace {

// ---------------------------------------------------------------------------------------
// Files below the search root

// root joined with a folder relative to it, or an empty string when the folder would
// leave root ("..") or root is not a folder.
QString below(const QString &root, const QString &relative)
{
    if (root.isEmpty())
        return {};
    const QString rel = QDir::cleanPath(relative);
    if (rel == QLatin1String("..") || rel.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(rel))
        return {};
    const QString base = QDir::cleanPath(root);
    if (rel.isEmpty() || rel == QLatin1String("."))
        return base;
    return base.endsWith(QLatin1Char('/')) ? base + rel : base + QLatin1Char('/') + rel;
}

bool isLibraryName(const QString &name)
{
    return name.endsWith(QLatin1String(".so")) || name.contains(QLatin1String(".so."));
}

// A usable file: a regular file (a link is followed; a dangling one, a folder, a device or
// a link loop is not one) that opens for reading and gives its first bytes. A shared
// library must also begin with the ELF mark: an empty or cut-off library (a broken
// installation) is as good as a missing one to the loader.
bool usableFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    if (isLibraryName(info.fileName()))
        return head == QByteArrayLiteral("\x7f" "ELF");
    return f.error() == QFileDevice::NoError;
}

bool usableProgram(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable() && usableFile(path);
}

// Debian's multiarch library folders below root ("usr/lib/x86_64-linux-gnu", …), the
// system's own architecture first. One listing of usr/lib, no walk.
QStringList multiarchFolders(const QString &root)
{
    QStringList tuples;
    const QString own = QStringLiteral(TALVEK_LIBRARY_ARCHITECTURE);
    if (!own.isEmpty())
        tuples << own;
    const QString usrLib = below(root, QStringLiteral("usr/lib"));
    if (usrLib.isEmpty())
        return {};
    const QStringList entries = QDir(usrLib).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &e : entries)
        if (e.contains(QLatin1String("-linux-")) && !tuples.contains(e))
            tuples << e;
    QStringList out;
    for (const QString &t : std::as_const(tuples))
        out << QStringLiteral("usr/lib/") + t;
    return out;
}

// Every folder (relative to root) where the system test looks for a component's file.
struct Folders {
    QStringList libraries, plugins, libexec, espeak, programs, applications, dictionaries, trans, fonts;

    explicit Folders(const QString &root)
    {
        const QStringList arch = multiarchFolders(root);
        for (const QString &a : arch)
            libraries << a;
        for (const QString &a : arch)
            libraries << QStringLiteral("lib/") + a.mid(8); // lib/<tuple> (a link to usr/lib on Debian 12)
        libraries << QStringLiteral("usr/lib") << QStringLiteral("lib") << QStringLiteral("usr/local/lib");
        for (const QString &a : arch)
            plugins << a + QStringLiteral("/qt6/plugins/multimedia");
        plugins << QStringLiteral("usr/lib/qt6/plugins/multimedia");
        libexec << QStringLiteral("usr/lib/qt6/libexec");
        for (const QString &a : arch)
            libexec << a + QStringLiteral("/qt6/libexec");
        for (const QString &a : arch)
            espeak << a + QStringLiteral("/espeak-ng-data");
        espeak << QStringLiteral("usr/share/espeak-ng-data") << QStringLiteral("usr/lib/espeak-ng-data");
        programs << QStringLiteral("usr/bin") << QStringLiteral("bin") << QStringLiteral("usr/local/bin");
        applications << QStringLiteral("usr/share/applications") << QStringLiteral("usr/local/share/applications");
        dictionaries << QStringLiteral("usr/share/dictd");
        trans << QStringLiteral("usr/share/trans");
        fonts << QStringLiteral("usr/share/fonts/truetype/dejavu") << QStringLiteral("usr/share/fonts/truetype")
              << QStringLiteral("usr/local/share/fonts");
    }

    QStringList all() const
    {
        QStringList out = libraries + plugins + libexec + espeak + programs + dictionaries + trans + fonts + applications;
        out.removeDuplicates();
        return out;
    }
};

bool usableName(const QString &name)
{
    const QString trimmed = name.trimmed();
    return !trimmed.isEmpty() && !name.contains(QLatin1Char('/')) && name != QLatin1String(".")
        && name != QLatin1String("..") && !name.contains(QChar(0));
}

// The first usable file called name in folders (relative to root), or an empty string.
QString findIn(const QString &name, const QString &root, const QStringList &folders)
{
    if (!usableName(name))
        return {};
    for (const QString &folder : folders) {
        const QString dir = below(root, folder);
        if (dir.isEmpty())
            continue;
        const QString path = dir + QLatin1Char('/') + name;
        if (usableFile(path))
            return path;
    }
    return {};
}

bool usableRoot(const QString &root) { return !root.isEmpty() && QFileInfo(root).isDir(); }

// ---------------------------------------------------------------------------------------
// The browser that xdg-open starts for an http address (the XDG MIME applications rules)

const QString kHttp = QStringLiteral("x-scheme-handler/http");

QStringList pathList(const QProcessEnvironment &env, const char *name, const QString &fallback)
{
    QString value = env.value(QString::fromLatin1(name));
    if (value.isEmpty())
        value = fallback;
    return value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString userDir(const QProcessEnvironment &env, const char *name, const QString &homeRelative)
{
    const QString set = env.value(QString::fromLatin1(name));
    if (!set.isEmpty())
        return set;
    const QString home = env.value(QStringLiteral("HOME"));
    return home.isEmpty() ? QString() : home + QLatin1Char('/') + homeRelative;
}

// The desktop ids that a key of a group of an ini-like file names (a;b;c;).
QStringList listedIds(const QString &file, const QString &group, const QString &key)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString current;
    const QString wanted = QLatin1Char('[') + group + QLatin1Char(']');
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            current = line;
            continue;
        }
        if (current != wanted)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

// The words of a desktop entry's Exec value (quotes removed).
QStringList execWords(const QString &exec)
{
    QStringList words;
    QString word;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            word += exec.at(++i);
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (!quoted && c.isSpace()) {
            if (any || !word.isEmpty())
                words << word;
            word.clear();
            any = false;
        } else {
            word += c;
        }
    }
    if (any || !word.isEmpty())
        words << word;
    return words;
}

struct Browser {
    QString root;
    QStringList searchPath; // folders holding programs, below root
    QStringList appDirs;    // applications folders: the user's (as given), then the system's below root

    // A program named by an Exec line that exists and can run.
    bool programExists(const QString &program) const
    {
        if (program.isEmpty())
            return false;
        if (program.startsWith(QLatin1Char('/')))
            return usableProgram(below(root, program.mid(1)));
        if (program.contains(QLatin1Char('/')))
            return false;
        for (const QString &dir : searchPath)
            if (usableProgram(dir + QLatin1Char('/') + program))
                return true;
        return false;
    }

    // The desktop file of an id ("firefox-esr.desktop"; "vendor-app.desktop" may lie in
    // vendor/app.desktop), or empty.
    QString desktopFile(const QString &id) const
    {
        if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
            return {};
        QStringList names{id};
        const qsizetype dash = id.indexOf(QLatin1Char('-'));
        if (dash > 0)
            names << id.left(dash) + QLatin1Char('/') + id.mid(dash + 1);
        for (const QString &dir : appDirs)
            for (const QString &n : names) {
                const QString path = dir + QLatin1Char('/') + n;
                if (QFileInfo(path).isFile())
                    return path;
            }
        return {};
    }

    // The desktop entry of id can start a program: it is there, not hidden, and its Exec
    // program exists.
    bool usableEntry(const QString &id) const
    {
        const QString file = desktopFile(id.trimmed());
        if (file.isEmpty())
            return false;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return false;
        bool inEntry = false;
        QString exec;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (line.startsWith(QLatin1Char('['))) {
                inEntry = line == QLatin1String("[Desktop Entry]");
                continue;
            }
            if (!inEntry)
                continue;
            if (line == QLatin1String("Hidden=true"))
                return false;
            if (line.startsWith(QLatin1String("Exec=")) && exec.isEmpty())
                exec = line.mid(5);
        }
        QStringList words = execWords(exec);
        // "env NAME=value … program"
        if (!words.isEmpty() && (words.first() == QLatin1String("env") || words.first() == QLatin1String("/usr/bin/env"))) {
            words.removeFirst();
            while (!words.isEmpty() && words.first().contains(QLatin1Char('=')))
                words.removeFirst();
        }
        return !words.isEmpty() && programExists(words.first());
    }
};

// Whether an http address opened through xdg-open reaches a browser: the desktop entry
// that the MIME applications lists give for x-scheme-handler/http and whose program is
// there, else xdg-open's own fallbacks ($BROWSER, then Debian's x-www-browser and the
// browsers xdg-open knows by name), found in the folders of PATH below root. Empty
// entries and relative folders of PATH are passed over, as are folders that are not there.
bool browserFound(const QString &root, const QProcessEnvironment &env)
{
    Browser b;
    b.root = root;
    for (const QString &dir : pathList(env, "PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin")))
        if (dir.startsWith(QLatin1Char('/')))
            b.searchPath << below(root, dir.mid(1));

    const QString configHome = userDir(env, "XDG_CONFIG_HOME", QStringLiteral(".config"));
    const QString dataHome = userDir(env, "XDG_DATA_HOME", QStringLiteral(".local/share"));
    QStringList systemData;
    for (const QString &d : pathList(env, "XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        if (d.startsWith(QLatin1Char('/')))
            systemData << below(root, d.mid(1));
    QStringList systemConfig;
    for (const QString &d : pathList(env, "XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        if (d.startsWith(QLatin1Char('/')))
            systemConfig << below(root, d.mid(1));

    if (!dataHome.isEmpty())
        b.appDirs << dataHome + QStringLiteral("/applications");
    for (const QString &d : std::as_const(systemData))
        b.appDirs << d + QStringLiteral("/applications");

    // mimeapps.list, the desktop's own first, in the order of the XDG rules.
    QStringList desktops;
    for (const QString &d : env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << d.toLower() + QStringLiteral("-mimeapps.list");
    desktops << QStringLiteral("mimeapps.list");
    QStringList listFolders;
    if (!configHome.isEmpty())
        listFolders << configHome;
    listFolders << systemConfig;
    if (!dataHome.isEmpty())
        listFolders << dataHome + QStringLiteral("/applications");
    for (const QString &d : std::as_const(systemData))
        listFolders << d + QStringLiteral("/applications");
    QStringList lists;
    for (const QString &folder : std::as_const(listFolders))
        for (const QString &name : std::as_const(desktops))
            lists << folder + QLatin1Char('/') + name;

    for (const QString &group : {QStringLiteral("Default Applications"), QStringLiteral("Added Associations")})
        for (const QString &list : std::as_const(lists))
            for (const QString &id : listedIds(list, group, kHttp))
                if (b.usableEntry(id))
                    return true;
    for (const QString &dir : std::as_const(b.appDirs)) {
        for (const QString &id : listedIds(dir + QStringLiteral("/defaults.list"), QStringLiteral("Default Applications"), kHttp))
            if (b.usableEntry(id))
                return true;
        for (const QString &id : listedIds(dir + QStringLiteral("/mimeinfo.cache"), QStringLiteral("MIME Cache"), kHttp))
            if (b.usableEntry(id))
                return true;
    }
    // Where no desktop entry serves, xdg-open tries the programs of $BROWSER (each may
    // carry arguments and "%s"; xdg-open never starts itself), then the browsers it knows
    // by name. Its text browsers need a terminal, which a program started from the
    // desktop does not have: they do not count.
    for (const QString &entry : env.value(QStringLiteral("BROWSER")).split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        const QStringList words = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty() && words.first() != QLatin1String("xdg-open") && b.programExists(words.first()))
            return true;
    }
    for (const char *known : {"x-www-browser", "firefox", "iceweasel", "seamonkey", "mozilla", "epiphany", "konqueror",
                              "chromium", "chromium-browser", "google-chrome"})
        if (b.programExists(QLatin1String(known)))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------
// libcurl's protocols, without loading it

// Whether the library file holds texts that only its http and its ftp parts hold: the
// header line of a request body sent in two steps, and the message of the FTP login step
// that reads the server's start folder. A libcurl built without one of the two lacks its
// text. Only the file is read (mapped), nothing of it is loaded or run: the system test
// must not depend on the library whose absence it reports.
QStringList missingCurlProtocols(const QString &library)
{
    QStringList missing{QStringLiteral("http"), QStringLiteral("ftp")};
    QFile f(library);
    if (!f.open(QIODevice::ReadOnly))
        return missing;
    const qint64 size = f.size();
    const uchar *data = size > 0 ? f.map(0, size) : nullptr;
    QByteArray copy;
    QByteArrayView bytes;
    if (data) {
        bytes = QByteArrayView(reinterpret_cast<const char *>(data), size);
    } else {
        copy = f.readAll();
        bytes = copy;
    }
    static const QByteArrayMatcher http(QByteArrayLiteral("Expect: 100-continue"));
    static const QByteArrayMatcher ftp(QByteArrayLiteral("Entry path is '%s'"));
    QStringList out;
    if (http.indexIn(bytes) < 0)
        out << QStringLiteral("http");
    if (ftp.indexIn(bytes) < 0)
        out << QStringLiteral("ftp");
    return out;
}

// ---------------------------------------------------------------------------------------
// The suite's own data in the program folder

// Every file below dir (relative names), the suite's own small data folder only.
QStringList filesBelow(const QString &dir)
{
    QStringList out;
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return out;
    const QDir base(dir);
    QDirIterator it(dir, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << base.relativeFilePath(it.next());
    return out;
}

bool isPage(const QString &name)
{
    return name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) || name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive);
}

// Which of "Seiten" and "Sounds" the program folder lacks, compared with the installed
// data (names without regard to case). Without installed data to compare with, any page
// and any sound file will do.
QStringList missingSuiteData(const QString &dataDir, const QString &installedDir)
{
    const bool haveFolder = !dataDir.isEmpty() && QFileInfo(dataDir).isDir();
    QStringList pages, sounds;
    for (const QString &rel : filesBelow(installedDir)) {
        if (rel.startsWith(QLatin1String("Sounds/"), Qt::CaseInsensitive))
            sounds << rel;
        else if (isPage(rel))
            pages << rel;
    }
    const auto allThere = [&](const QStringList &wanted) {
        for (const QString &rel : wanted)
            if (!QFileInfo(files::resolveIn(dataDir, rel)).isFile())
                return false;
        return true;
    };
    const auto isSound = [](const QString &rel) { return rel.startsWith(QLatin1String("Sounds/"), Qt::CaseInsensitive); };
    bool pagesOk = false, soundsOk = false;
    if (haveFolder) {
        pagesOk = allThere(pages);
        soundsOk = allThere(sounds);
        if (pages.isEmpty() || sounds.isEmpty()) { // nothing to compare with: any will do
            const QStringList own = filesBelow(dataDir);
            if (pages.isEmpty())
                pagesOk = std::any_of(own.begin(), own.end(), isPage);
            if (sounds.isEmpty())
                soundsOk = std::any_of(own.begin(), own.end(), isSound);
        }
    }
    QStringList missing;
    if (!pagesOk)
        missing << QStringLiteral("Seiten");
    if (!soundsOk)
        missing << QStringLiteral("Sounds");
    return missing;
}

Finding result(const QString &box, const QString &detail, const QStringList &missing)
{
    Finding f;
    f.box = box;
    f.found = missing.isEmpty() && !detail.isEmpty();
    f.detail = f.found ? detail : QString();
    f.missingParts = f.found ? QStringList() : (missing.isEmpty() ? QStringList{box} : missing);
    return f;
}

Finding sessionResult(const QString &box, const QString &tag, const QString &address)
{
    return address.isEmpty() ? result(box, {}, {tag})
                             : result(box, QLatin1Char('[') + tag + QStringLiteral("] ") + address, {});
}

// One library file: its path, or "" with its name put into missing.
QString library(const QString &name, const QString &root, const Folders &folders, QStringList &missing)
{
    const QString path = findIn(name, root, folders.libraries);
    if (path.isEmpty())
        missing << name;
    return path;
}

} // namespace

QString FileFind(const QString &name, const QString &root, const QStringList &extraFolders)
{
    if (!usableName(name) || !usableRoot(root))
        return {};
    const Folders folders(root);
    return findIn(name, root, folders.all() + extraFolders);
}

QString systemName(const QString &root)
{
    const QString fallback = QStringLiteral("Unbekanntes Betriebssystem");
    if (!usableRoot(root))
        return fallback;
    QFile f(below(root, QStringLiteral("etc/os-release")));
    if (!QFileInfo(f.fileName()).isFile() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fallback;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine(4096)).trimmed();
        if (!line.startsWith(QLatin1String("PRETTY_NAME=")))
            continue;
        // A shell-style value: quotes removed, backslash escapes resolved.
        QString value = line.mid(12).trimmed();
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
            && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        QString plain;
        for (qsizetype i = 0; i < value.size(); ++i)
            plain += (value.at(i) == QLatin1Char('\\') && i + 1 < value.size()) ? value.at(++i) : value.at(i);
        value = plain.trimmed();
        return value.isEmpty() ? fallback : value;
    }
    return fallback;
}

QList<Finding> searchAll(const SearchPlace &place)
{
    const int timeout = place.serviceTimeoutMs;
    const QProcessEnvironment env = place.env;

    // The services answer (or time out) side by side while the files are looked for.
    auto sound = std::async(std::launch::async, [env, root = place.root, timeout] { return probeSound(env, root, timeout); });
    auto display = std::async(std::launch::async, [env, timeout] { return probeDisplay(env, timeout); });
    auto a11y = std::async(std::launch::async, [env, timeout] { return probeAccessibilityBus(env, timeout); });
    auto cups = std::async(std::launch::async, [env, timeout] { return probeCups(env, timeout); });

    // An unusable root finds no file (and never stands for "/").
    const bool rootOk = usableRoot(place.root);
    const QString root = rootOk ? place.root : QString();
    const Folders folders(root);
    QList<Finding> out;
    for (const Component &c : components()) {
        const QString &box = c.box;
        QStringList missing;
        QString detail;
        if (box == QLatin1String("Text1")) {
            detail = library(QStringLiteral("libQt6Multimedia.so.6"), root, folders, missing);
            bool plugin = false;
            for (const QString &folder : folders.plugins) {
                const QDir dir(below(root, folder));
                for (const QString &so : dir.entryList({QStringLiteral("*.so")}, QDir::Files))
                    if (usableFile(dir.filePath(so))) {
                        plugin = true;
                        break;
                    }
                if (plugin)
                    break;
            }
            if (!plugin)
                missing << QStringLiteral("Audio-Plugin");
        } else if (box == QLatin1String("Text2")) {
            detail = library(QStringLiteral("libQt6PrintSupport.so.6"), root, folders, missing);
        } else if (box == QLatin1String("Text7")) {
            detail = library(QStringLiteral("libQt6WebEngineWidgets.so.6"), root, folders, missing);
            const QString process = findIn(QStringLiteral("QtWebEngineProcess"), root, folders.libexec);
            if (process.isEmpty() || !QFileInfo(process).isExecutable())
                missing << QStringLiteral("QtWebEngineProcess");
        } else if (box == QLatin1String("Text3")) {
            detail = library(QStringLiteral("libespeak-ng.so.1"), root, folders, missing);
            // The German voice: its language file and its dictionary, in one data folder.
            bool voice = false;
            for (const QString &data : folders.espeak)
                if (!findIn(QStringLiteral("de"), root, {data + QStringLiteral("/lang/gmw")}).isEmpty()
                    && !findIn(QStringLiteral("de_dict"), root, {data}).isEmpty()) {
                    voice = true;
                    break;
                }
            if (!voice)
                missing << QStringLiteral("Stimme de");
        } else if (box == QLatin1String("Text4")) {
            // Beside the system test first, then in the folders of PATH, as the suite's
            // programs start one another.
            if (!place.programDir.isEmpty() && QFileInfo(place.programDir).isDir()) {
                const QString program = files::resolveIn(place.programDir, QStringLiteral("talvek"));
                if (usableProgram(program))
                    detail = QDir::cleanPath(program);
            }
            for (const QString &dir : pathList(place.env, "PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin"))) {
                if (!detail.isEmpty() || !dir.startsWith(QLatin1Char('/')))
                    continue;
                const QString folder = below(root, dir.mid(1));
                const QString program = folder + QStringLiteral("/talvek");
                if (!folder.isEmpty() && usableProgram(program))
                    detail = QDir::cleanPath(program);
            }
            if (detail.isEmpty())
                missing << QStringLiteral("talvek");
        } else if (box == QLatin1String("Text5")) {
            detail = findIn(QStringLiteral("xdg-open"), root, folders.programs);
            if (detail.isEmpty() || !QFileInfo(detail).isExecutable()) {
                detail.clear();
                missing << QStringLiteral("xdg-open");
            }
            if (!rootOk || !browserFound(root, env))
                missing << QStringLiteral("Browser");
        } else if (box == QLatin1String("Text8")) {
            out << sessionResult(box, QStringLiteral("Ton"), sound.get());
            continue;
        } else if (box == QLatin1String("Text9")) {
            detail = library(QStringLiteral("libcurl.so.4"), root, folders, missing);
            if (!detail.isEmpty())
                for (const QString &protocol : missingCurlProtocols(detail))
                    missing << QStringLiteral("libcurl.so.4 (%1)").arg(protocol);
            library(QStringLiteral("libxml2.so.2"), root, folders, missing);
        } else if (box == QLatin1String("Text10")) {
            for (const char *pair : {"deu-eng", "deu-fra", "deu-ita", "deu-spa", "deu-ell"}) {
                const QString name = QStringLiteral("freedict-") + QLatin1String(pair);
                if (findIn(name + QStringLiteral(".index"), root, folders.dictionaries).isEmpty()
                    || findIn(name + QStringLiteral(".dict.dz"), root, folders.dictionaries).isEmpty())
                    missing << name;
            }
            if (findIn(QStringLiteral("de-en"), root, folders.trans).isEmpty())
                missing << QStringLiteral("trans de-en");
            if (rootOk)
                detail = QStringLiteral("[Wörterbücher] ") + below(root, folders.dictionaries.first());
        } else if (box == QLatin1String("Text11")) {
            detail = findIn(QStringLiteral("DejaVuSansCondensed.ttf"), root, folders.fonts);
            if (detail.isEmpty())
                missing << QStringLiteral("DejaVuSansCondensed.ttf");
        } else if (box == QLatin1String("Text12")) {
            out << sessionResult(box, QStringLiteral("X-Server"), display.get());
            continue;
        } else if (box == QLatin1String("Text13")) {
            out << sessionResult(box, QStringLiteral("A11y-Bus"), a11y.get());
            continue;
        } else if (box == QLatin1String("Text14")) {
            out << sessionResult(box, QStringLiteral("CUPS"), cups.get());
            continue;
        } else if (box == QLatin1String("Text15")) {
            missing = missingSuiteData(place.dataDir, place.installedDir);
            if (!place.dataDir.isEmpty())
                detail = QStringLiteral("[Programmordner] ") + QDir::cleanPath(place.dataDir);
        }
        out << result(box, detail, missing);
    }
    return out;
}

namespace {

// The searches running on workers. When the program ends during a search, the end waits
// for it (a search is bounded by the services' time-out), so that no worker still reads
// what the program's end takes down.
struct RunningSearches {
    std::mutex mutex;
    std::condition_variable ended;
    int count = 0;
};
RunningSearches &runningSearches()
{
    static auto *running = new RunningSearches; // never destroyed: workers may outlive statics
    return *running;
}
void waitForRunningSearches()
{
    RunningSearches &r = runningSearches();
    std::unique_lock lock(r.mutex);
    r.ended.wait_for(lock, std::chrono::seconds(20), [&r] { return r.count == 0; });
}

} // namespace

void startSearch(const SearchPlace &place, QObject *context, std::function<void(QList<Finding>)> done)
{
    if (!context || !done)
        return;
    static std::once_flag waitAtEnd;
    if (QCoreApplication::instance())
        std::call_once(waitAtEnd, [] { qAddPostRoutine(waitForRunningSearches); });
    {
        RunningSearches &r = runningSearches();
        const std::lock_guard lock(r.mutex);
        ++r.count;
    }
    auto findings = std::make_shared<QList<Finding>>();
    QThread *worker = QThread::create([place, findings] {
        *findings = searchAll(place);
        RunningSearches &r = runningSearches();
        const std::lock_guard lock(r.mutex);
        --r.count;
        r.ended.notify_all();
    });
    worker->setObjectName(QStringLiteral("talvek-search"));
    // Queued to context's thread; Qt drops the call when context is gone by then.
    QObject::connect(worker, &QThread::finished, context, [findings, done = std::move(done)] { done(*findings); },
                     Qt::QueuedConnection);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

namespace {

// Parts of a component that come with packages of their own. xdg-utils brings xdg-open,
// never the browser it starts: that is Debian's own browser.
struct PartPackages {
    const char *box;
    const char *part;
    QStringList packages;
};
const QList<PartPackages> &partPackages()
{
    static const QList<PartPackages> table = {
        {"Text5", "xdg-open", {QStringLiteral("xdg-utils")}},
        {"Text5", "Browser", {QStringLiteral("firefox-esr")}},
    };
    return table;
}

void addOnce(QStringList &to, const QStringList &packages)
{
    for (const QString &p : packages)
        if (!to.contains(p))
            to << p;
}

// Every package of the missing components, each once, in components() order.
QStringList packagesOfMissing(const QList<Finding> &findings)
{
    QStringList out;
    for (const Component &c : components())
        for (const Finding &f : findings)
            if (f.box == c.box)
                addOnce(out, packagesFor(f));
    return out;
}

} // namespace

QStringList packagesFor(const Finding &finding)
{
    const Component *c = component(finding.box);
    if (finding.found || !c || c->kind != Kind::Package)
        return {};
    QStringList out;
    bool byPart = false;
    for (const PartPackages &p : partPackages())
        if (finding.box == QLatin1String(p.box) && finding.missingParts.contains(QLatin1String(p.part))) {
            byPart = true;
            addOnce(out, p.packages);
        }
    return byPart ? out : c->packages;
}

QStringList missingPackages(const QList<Finding> &findings)
{
    QStringList out;
    for (const QString &p : packagesOfMissing(findings))
        if (suitePackages().contains(p))
            out << p;
    return out;
}

QStringList missingPackagesOffList(const QList<Finding> &findings)
{
    QStringList out;
    for (const QString &p : packagesOfMissing(findings))
        if (!suitePackages().contains(p))
            out << p;
    return out;
}

} // namespace talvek::systemtest
