// The real factory: loads the engine's library (talvek_webengine, the only part of the
// suite that links Qt WebEngine) at the first view, so that a program that never shows a
// web page never maps WebEngine.
#include "browser/WebView.h"

#include "browser/WebEngineEntry.h"
#include "clock/Clock.h"
#include "net/Offline.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QStringList>
#include <QSurfaceFormat>
#include <QtGlobal>

#include <cerrno>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

// Qt's context that every OpenGL context of the process shares with (Qt Gui exports both;
// Qt WebEngine reaches them in the same way).
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace talvek::browser {

namespace {

bool g_loaded = false;

// Where the engine's library may be, most specific first: $TALVEK_WEBENGINE, beside the
// executable, the installed library folder next to the executable's (an installed
// program), the build tree (a program of the build tree), the folder it is installed to.
QStringList candidates()
{
    QStringList paths;
    const QString own = qEnvironmentVariable("TALVEK_WEBENGINE");
    if (!own.isEmpty())
        paths << own;
    const QString name = QStringLiteral(TALVEK_WEBENGINE_FILE);
    const QString dir = QCoreApplication::applicationDirPath();
    if (!dir.isEmpty()) {
        paths << QDir(dir).filePath(name);
        paths << QDir(dir).filePath(QStringLiteral("../lib/talvek/") + name);
    }
    paths << QStringLiteral(TALVEK_WEBENGINE_BUILT);
    paths << QStringLiteral(TALVEK_WEBENGINE_INSTALLED);
    return paths;
}

// Whether this process may make a user namespace, which the engine's sandbox needs where
// it does not run as root: tried in a child that ends at once.
bool userNamespacesUsable()
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0)
        ::_exit(::unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Sets the engine's environment for this process (before its library is loaded).
void prepareEngineStart()
{
    const bool root = ::geteuid() == 0;
    const bool sandboxOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    // Only a process that would run the sandbox needs to know whether it can.
    const bool sandboxWanted = !root && !sandboxOff && !flags.split(' ').contains("--no-sandbox");
    const bool userNamespaces = !sandboxWanted || userNamespacesUsable();
    const WebViewFactory::EngineStart start =
        WebViewFactory::engineStart(root, userNamespaces, sandboxOff, flags);
    if (start.withoutSandbox)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (start.flags != flags)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", start.flags);
}

// The engine's helper program, where the engine looks for it; without it the engine ends
// the process when it starts.
bool engineHelperFound()
{
    const QString name = QStringLiteral("QtWebEngineProcess");
    const QString own = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    const QStringList paths = !own.isEmpty()
        ? QStringList{own}
        : QStringList{QDir(QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath)).filePath(name),
                      QDir(QCoreApplication::applicationDirPath()).filePath(name)};
    for (const QString &path : paths)
        if (QFileInfo::exists(path))
            return true;
    qWarning("web view: %s not found", qPrintable(paths.join(QLatin1String(", "))));
    return false;
}

// The engine hands its pictures to the window through OpenGL contexts shared with one
// context of the whole process, which must stand before its library is loaded: without it
// the engine warns at every start ("Please set Qt::AA_ShareOpenGLContexts ...") and draws
// without OpenGL. Qt::AA_ShareOpenGLContexts set before the application object would make
// that context at every start of the program, browser or not (on this machine's software
// OpenGL: 80 ms and 25 more libraries, LLVM among them, before the first window), so the
// loader makes it here, before the first view, where the attribute would have made it: no
// OpenGL context of the program exists before the first view (the windows draw without
// OpenGL). A program that set the attribute has it already.
void shareOpenGLContexts()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext; // lives as long as the engine: to the process's end
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        qWarning("web view: no OpenGL context; the engine draws without OpenGL");
        delete context;
        return;
    }
    qt_gl_set_global_share_context(context);
}

class EngineFactory : public WebViewFactory {
public:
    WebView *create(QWidget *parent) override
    {
        return loadEngine() ? m_create(parent, &net::isOffline) : nullptr;
    }

    void prepare() override
    {
        if (loadEngine() && m_prepare)
            m_prepare(&net::isOffline);
    }

private:
    // Loads the engine's library once; whether views can be made.
    bool loadEngine()
    {
        if (!screenForViews())
            return false;
        if (!m_tried) {
            m_tried = true;
            if (!engineHelperFound())
                return false;
            prepareEngineStart();
            shareOpenGLContexts();
            for (const QString &path : candidates()) {
                if (!QFileInfo::exists(path))
                    continue;
                m_library.setFileName(path);
                if (!m_library.load()) {
                    qWarning("web view: %s", qPrintable(m_library.errorString()));
                    continue;
                }
                m_create = reinterpret_cast<TalvekWebEngineCreate>(
                    m_library.resolve(TALVEK_WEBENGINE_CREATE));
                m_prepare = reinterpret_cast<TalvekWebEnginePrepare>(m_library.resolve(TALVEK_WEBENGINE_PREPARE));
                g_loaded = true;
                break;
            }
        }
        return m_create != nullptr;
    }

    bool m_tried = false;
    QLibrary m_library; // never unloaded: views and WebEngine's threads live on
    TalvekWebEngineCreate m_create = nullptr;
    TalvekWebEnginePrepare m_prepare = nullptr;
};

} // namespace

std::function<void(const QUrl &, WebView::PageReply)> WebView::translationPage;

void WebView::later(int ms, QObject *context, std::function<void()> fn) { singleShot(ms, context, std::move(fn)); }

bool WebViewFactory::engineLoaded() { return g_loaded; }

WebViewFactory::EngineStart WebViewFactory::engineStart(bool root, bool userNamespaces, bool sandboxOff,
                                                        const QByteArray &flags)
{
    EngineStart start;
    start.withoutSandbox = !sandboxOff && !flags.split(' ').contains("--no-sandbox") && (root || !userNamespaces);
    start.flags = flags;
    bool language = false;
    for (const QByteArray &flag : flags.split(' '))
        language = language || flag.startsWith("--lang=");
    if (!language)
        start.flags = (flags.trimmed() + " --lang=de").trimmed();
    return start;
}

WebViewFactory &WebViewFactory::inProcess()
{
    static EngineFactory engine;
    return engine;
}

bool WebViewFactory::screenForViews()
{
    // WebEngine needs a widget application on a real screen.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace talvek::browser
