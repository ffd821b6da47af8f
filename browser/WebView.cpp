// The real factory: loads the engine's library (talvek_webengine, the only part of the
// suite that links Qt WebEngine) at the first view, so that a program that never shows a
// web page never maps WebEngine.
#include "browser/WebView.h"

#include "browser/WebEngineEntry.h"
#include "net/Offline.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibrary>
#include <QStringList>
#include <QtGlobal>

namespace talvek::browser {

namespace {

bool g_loaded = false;

// Where the engine's library may be, most specific first: $TALVEK_WEBENGINE, beside the
// executable, the installed library folder next to the executable's, the folder it was
// installed to, the build tree.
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
    paths << QStringLiteral(TALVEK_WEBENGINE_INSTALLED);
    paths << QStringLiteral(TALVEK_WEBENGINE_BUILT);
    return paths;
}

class EngineFactory : public WebViewFactory {
public:
    WebView *create(QWidget *parent) override
    {
        // WebEngine needs a widget application on a real screen.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        const QString platform = QGuiApplication::platformName();
        if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
            return nullptr;
        if (!m_tried) {
            m_tried = true;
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
                g_loaded = true;
                break;
            }
        }
        return m_create ? m_create(parent, &net::isOffline) : nullptr;
    }

private:
    bool m_tried = false;
    QLibrary m_library; // never unloaded: views and WebEngine's threads live on
    TalvekWebEngineCreate m_create = nullptr;
};

} // namespace

std::function<QByteArray(const QUrl &)> WebView::translationPage;

bool WebViewFactory::engineLoaded() { return g_loaded; }

WebViewFactory &WebViewFactory::real()
{
    static EngineFactory engine;
    return engine;
}

} // namespace talvek::browser
