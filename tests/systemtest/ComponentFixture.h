/*
 * Builds its whole tree in the constructor, where file(), elf() and program() resolve relative
 * paths against one temporary folder. place() then describes that tree to the search, with an
 * environment of its own. A test constructs the fixture, changes the tree through the same helpers
 * or remove(), and only then searches. The tree goes when the fixture is destroyed, so the fixture
 * must outlive every use of a SearchPlace taken from it.
 */
#pragma once
// A search root in a temporary folder that holds every component the system test looks
// for, as Debian 12 on amd64 lays them out (small stand-in files: libraries begin with the
// ELF mark, libcurl holds the texts of its http and ftp parts), beside a folder of the
// suite's programs, its installed data and a program folder with a copy of that data.
// Tests take parts away or spoil them. Session services are pointed at nothing.

#include "systemtest/Components.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace talvek::test {

class ComponentFixture {
public:
    static constexpr const char *kLib = "usr/lib/x86_64-linux-gnu";

    ComponentFixture()
    {
        const QString lib = QString::fromLatin1(kLib);
        for (const char *name : {"libQt6Multimedia.so.6", "libQt6PrintSupport.so.6", "libQt6WebEngineWidgets.so.6",
                                 "libespeak-ng.so.1", "libxml2.so.2"})
            elf(lib + QLatin1Char('/') + QLatin1String(name));
        elf(lib + QStringLiteral("/qt6/plugins/multimedia/libffmpegmediaplugin.so"));
        program(QStringLiteral("usr/lib/qt6/libexec/QtWebEngineProcess"));
        file(lib + QStringLiteral("/espeak-ng-data/lang/gmw/de"), "name German\nlanguage de\n");
        file(lib + QStringLiteral("/espeak-ng-data/de_dict"), "dict");
        // QByteArrayLiteral takes its length from the array, so the text after the inner NUL is
        // kept; a plain const char * conversion would stop there and lose the "Entry path" part.
        elf(lib + QStringLiteral("/libcurl.so.4"), QByteArrayLiteral("Expect: 100-continue\r\n\0Entry path is '%s'\0"));
        program(QStringLiteral("usr/bin/xdg-open"));
        program(QStringLiteral("usr/bin/webbrowser"));
        // The browser is a chain of three files: mimeapps.list names webbrowser.desktop for http,
        // and its Exec line names the program in usr/bin.
        file(QStringLiteral("usr/share/applications/webbrowser.desktop"),
             "[Desktop Entry]\nType=Application\nName=Web\nExec=webbrowser %u\n");
        file(QStringLiteral("usr/share/applications/mimeapps.list"),
             "[Default Applications]\nx-scheme-handler/http=webbrowser.desktop;\n");
        for (const char *pair : {"deu-eng", "deu-fra", "deu-ita", "deu-spa", "deu-ell"}) {
            file(QStringLiteral("usr/share/dictd/freedict-%1.index").arg(QLatin1String(pair)), "a\tA\tB\n");
            file(QStringLiteral("usr/share/dictd/freedict-%1.dict.dz").arg(QLatin1String(pair)), "dz");
        }
        file(QStringLiteral("usr/share/trans/de-en"), "Haus :: house\n");
        file(QStringLiteral("usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"), "ttf");
        file(QStringLiteral("etc/os-release"), "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        program(QStringLiteral("programs/talvek"));
        program(QStringLiteral("programs/Systemtest"));
        // Both folders get the same files, so a test can change one copy and still have the other
        // to compare with; place() hands them out as installedDir and dataDir.
        for (const char *data : {"installed", "home/.local/share/talvek"}) {
            const QString d = QLatin1String(data);
            file(d + QStringLiteral("/blank.htm"), "<html></html>");
            file(d + QStringLiteral("/hilfe/start.html"), "<html></html>");
            file(d + QStringLiteral("/hilfe.txt"), "not a page");
            file(d + QStringLiteral("/Sounds/Klick.wav"), "RIFF");
            file(d + QStringLiteral("/Sounds/Ende.wav"), "RIFF");
        }
    }

    QString root() const { return m_dir.path(); }
    // Paths carry no leading slash: QTemporaryDir::filePath() answers an absolute path with an
    // empty string.
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Where the search looks: this root, its programs, its data; services pointed at nothing.
    systemtest::SearchPlace place() const
    {
        systemtest::SearchPlace p;
        p.root = root();
        p.programDir = path(QStringLiteral("programs"));
        p.dataDir = path(QStringLiteral("home/.local/share/talvek"));
        p.installedDir = path(QStringLiteral("installed"));
        // Starts empty, so no variable of the session running the tests gets through.
        QProcessEnvironment env;
        env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
        // The constructor never creates this folder, so the socket paths below it lead nowhere; a
        // test must not create it either.
        const QString nothing = path(QStringLiteral("nothing"));
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + nothing + QStringLiteral("/pulse"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), nothing);
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
        env.insert(QStringLiteral("AT_SPI_BUS_ADDRESS"), QStringLiteral("unix:path=") + nothing + QStringLiteral("/bus"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") + nothing + QStringLiteral("/session"));
        env.insert(QStringLiteral("CUPS_SERVER"), nothing + QStringLiteral("/cups.sock"));
        p.env = env;
        p.serviceTimeoutMs = 200;
        return p;
    }

    // Creates the parent folders first, since QFile does not. Existing content is replaced, which
    // is how a test spoils a component.
    void file(const QString &relative, const QByteArray &content)
    {
        const QString p = path(relative);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(content);
    }
    void elf(const QString &relative, const QByteArray &rest = QByteArray(60, '\0'))
    {
        // The literal is split after \x7f because the E would otherwise be read as another hex
        // digit. Seven bytes of header plus the default 60 zeros make a file of 67 bytes.
        file(relative, QByteArrayLiteral("\x7f" "ELF\x02\x01\x01") + rest);
    }
    void program(const QString &relative)
    {
        file(relative, "#!/bin/sh\nexit 0\n");
        // Set once file() has closed the script: mode 0755. Writing to the path again later keeps
        // this mode.
        QFile::setPermissions(path(relative), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    }
    bool remove(const QString &relative)
    {
        const QFileInfo info(path(relative));
        // isDir() follows links, so a link to a folder is excluded here and only the link itself
        // is removed below. A missing path also ends there and gives false.
        if (info.isDir() && !info.isSymLink())
            return QDir(info.filePath()).removeRecursively();
        return QFile::remove(info.filePath());
    }

private:
    QTemporaryDir m_dir;
};

} // namespace talvek::test
