#include "desktop/StartWarmUp.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>

#include <dlfcn.h>
#include <string>
#include <vector>

namespace talvek::desktop {

namespace {

// Whether Qt will take the X11 plug-in: asked for by name, or the default outside a
// Wayland session.
bool windowSystemIsX11()
{
    const QByteArray asked = qgetenv("QT_QPA_PLATFORM");
    if (!asked.isEmpty())
        return asked.startsWith("xcb");
    return !qgetenv("DISPLAY").isEmpty() && qgetenv("XDG_SESSION_TYPE") != "wayland";
}

// Loads a library as Qt loads its plug-ins (resolved lazily, its symbols its own); the
// handle is kept, as Qt keeps its plug-ins loaded to the end. One that does not load is
// left to Qt, which reports it as it always does.
void preload(const std::string &path) { dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL); }

// fontconfig's configuration and font caches, which the first font the program uses would
// read: the library is already loaded with Qt's, so it is looked up rather than linked.
void readFontConfiguration()
{
    using FcInit = int (*)();
    if (auto init = reinterpret_cast<FcInit>(dlsym(RTLD_DEFAULT, "FcInit")))
        init();
}

} // namespace

StartWarmUp::StartWarmUp(Options options)
{
    // In the order the window thread needs them: the window system's plug-in within a few
    // milliseconds, the fonts for the first window (the configuration, then the program's
    // own preparations), the picture readers for its pictures, then what the program uses
    // later.
    // The thread gets plain paths: it touches nothing of Qt's.
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath);
    std::string windowSystem;
    if (windowSystemIsX11())
        windowSystem = QFile::encodeName(QDir(plugins).filePath(QStringLiteral("platforms/libqxcb.so"))).toStdString();
    std::vector<std::string> readers;
    if (options.pictureReaders) {
        const QDir dir(QDir(plugins).filePath(QStringLiteral("imageformats")));
        for (const QString &name : dir.entryList({QStringLiteral("*.so")}, QDir::Files, QDir::Name))
            readers.push_back(QFile::encodeName(dir.filePath(name)).toStdString());
    }
    m_thread = std::thread([windowSystem = std::move(windowSystem), readers = std::move(readers),
                            tasks = std::move(options.tasks), libraries = std::move(options.libraries)] {
        if (!windowSystem.empty())
            preload(windowSystem);
        readFontConfiguration();
        for (const std::function<void()> &task : tasks)
            task();
        for (const std::string &path : readers)
            preload(path);
        for (const std::string &library : libraries)
            preload(library);
    });
}

void StartWarmUp::applicationMade()
{
    if (!m_bus.joinable())
        m_bus = std::thread([] { QDBusConnection::sessionBus().isConnected(); });
}

StartWarmUp::~StartWarmUp()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_bus.joinable())
        m_bus.join();
}

} // namespace talvek::desktop
