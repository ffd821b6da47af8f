#include "browser/WebEngineView.h"

#include "browser/WebEngineEntry.h"

#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebChannel>
#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <atomic>

namespace talvek::browser {

namespace {

bool (*g_isOffline)() = nullptr;
QLoggingCategory::CategoryFilter s_previousFilter = nullptr;
std::atomic<int> g_popups{0};

bool offline() { return g_isOffline && g_isOffline(); }

// While the process is offline, a request to the network fails at once, before the engine
// tries it: a page that was not loaded says so (EnginePage) rather than waiting for the
// gate's refusal. What decides is the process's own socket calls (net/NetGate.h), which
// every connection of every page, frame and worker passes.
class OfflineInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        if (offline() && isNetworkScheme(info.requestUrl().scheme()))
            info.block(true);
    }
};

// --- the suite's own pages (WebView::kSuiteScheme) ---

// Answers the suite's own pages in-process: GET requests of the translation page, made by
// WebView::translationPage. Qt 6.4 hands a handler no request body, so the page's form is
// sent by GET.
class SuitePageHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QUrl url = job->requestUrl();
        if (url.host().compare(QLatin1String(WebView::kTranslationHost), Qt::CaseInsensitive) != 0 ||
            !WebView::translationPage) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The answer may come later (the dictionary is still being opened); the request may
        // be gone by then.
        const QPointer<QWebEngineUrlRequestJob> held(job);
        const auto reply = [held](const QByteArray &html) {
            if (!held)
                return;
            if (html.isEmpty()) {
                held->fail(QWebEngineUrlRequestJob::RequestFailed);
                return;
            }
            auto *body = new QBuffer(held);
            body->setData(html);
            body->open(QIODevice::ReadOnly);
            held->reply(QByteArrayLiteral("text/html;charset=utf-8"), body);
        };
        try {
            WebView::translationPage(url, reply);
        } catch (...) {
            reply({});
        }
    }
};

// The scheme is made known to the engine once, before its first profile or view.
void registerSuiteScheme()
{
    static const bool done = [] {
        QWebEngineUrlScheme scheme(WebView::kSuiteScheme);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
        return true;
    }();
    Q_UNUSED(done);
}

void installSuitePages(QWebEngineProfile *profile)
{
    profile->installUrlSchemeHandler(WebView::kSuiteScheme, new SuitePageHandler(profile));
}

// One profile for every view of the process: in memory only (nothing of the pages the
// user visits is written to disk), with the offline interceptor. A local page reads no
// other local file (the settings file beside a saved page holds passwords): the suite's
// own pages only link to each other and read nothing.
QWebEngineProfile *profile()
{
    static QWebEngineProfile *p = [] {
        auto *made = new QWebEngineProfile(qApp); // no storage name: off the record
        made->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        made->setUrlRequestInterceptor(new OfflineInterceptor(made));
        installSuitePages(made);
        return made;
    }();
    return p;
}

// Page actions the window does not want: loads of "javascript:" URLs. A local page's link
// to another local file (the help pages lead from one to the next) is opened by the view
// itself, as the window opens a file: the engine refuses the page's own request, since
// local pages may not reach local files, and the new page is only shown, never read by the
// one before it.
class EnginePage : public QWebEnginePage {
public:
    EnginePage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent) {}
    // Told of a page of the network not opened because the program is offline.
    std::function<void(const QUrl &)> refusedOffline;
    // Told, before it is followed, of a link or form the user follows in the page.
    std::function<void()> followed;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (isScriptUrl(url))
            return false;
        if (isMainFrame && offline() && isNetworkScheme(url.scheme())) {
            if (refusedOffline)
                QMetaObject::invokeMethod(
                    this, [this, url] { if (refusedOffline) refusedOffline(url); }, Qt::QueuedConnection);
            return false;
        }
        if (isMainFrame && followed && (type == NavigationTypeLinkClicked || type == NavigationTypeFormSubmitted))
            followed();
        if (isMainFrame && url.isLocalFile() && this->url().isLocalFile() && type != NavigationTypeTyped
            && type != NavigationTypeBackForward && type != NavigationTypeReload) {
            QMetaObject::invokeMethod(
                this, [this, url] { load(url); }, Qt::QueuedConnection);
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
};

} // namespace

EngineWidget::EngineWidget(WebEngineView *owner, QWebEngineProfile *prof, QWidget *parent)
    : QWebEngineView(parent), m_owner(owner)
{
    setPage(new EnginePage(prof, this));
}

const QString EngineWidget::kFailureText = QStringLiteral(
    "Die Webseite kann nicht angezeigt werden: die Web-Ansicht (Qt WebEngine) konnte nicht starten "
    "oder wurde beendet. Laden Sie die Seite neu.");

void EngineWidget::showFailure()
{
    if (!m_failure) {
        m_failure = new QLabel(kFailureText, this);
        m_failure->setObjectName(QStringLiteral("failureNotice"));
        m_failure->setWordWrap(true);
        m_failure->setAlignment(Qt::AlignCenter);
        m_failure->setAutoFillBackground(true);
        QPalette colours = m_failure->palette();
        colours.setColor(QPalette::Window, Qt::black);
        colours.setColor(QPalette::WindowText, Qt::white);
        m_failure->setPalette(colours);
        QFont font = m_failure->font();
        font.setPointSize(12);
        font.setBold(true);
        m_failure->setFont(font);
    }
    m_failure->setGeometry(rect());
    m_failure->show();
    m_failure->raise();
}

bool EngineWidget::event(QEvent *e)
{
    if (e->type() == QEvent::Resize && m_failure)
        m_failure->setGeometry(rect());
    return QWebEngineView::event(e);
}

// Every new window a page asks for comes to its WebEngineView as the page's request
// (connectPage); one it did not take is refused here.
QWebEngineView *EngineWidget::createWindow(QWebEnginePage::WebWindowType) { return nullptr; }

WebEngineView::WebEngineView(QWidget *parent, bool popup, const QUrl &filledFrom)
    : WebViewBase(parent), m_popup(popup), m_filledFrom(filledFrom)
{
    if (m_popup)
        ++g_popups;
    m_view = new EngineWidget(this, profile(), parent);
    QWebEnginePage *page = m_view->page();
    connectPage(page);
    connect(page, &QWebEnginePage::loadStarted, this, &WebView::loadStarted);
    connect(page, &QWebEnginePage::loadProgress, this, &WebView::loadProgress);
    connect(page, &QWebEnginePage::loadFinished, this, &WebView::loadFinished);
    connect(page, &QWebEnginePage::linkHovered, this, &WebView::statusTextChanged);
    connect(page, &QWebEnginePage::selectionChanged, this, &WebView::selectionChanged);
    // A page whose process could not start or ended abnormally is not left blank: the view
    // says so until the next load.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus && m_view)
                    m_view->showFailure();
            });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        if (m_view && m_view->m_failure)
            m_view->m_failure->hide();
    });
    reportHoveredElements();
    connect(page, &QWebEnginePage::pdfPrintingFinished, this,
            [this](const QString &path, bool ok) {
                auto done = m_printing.take(path);
                if (done)
                    done(ok);
            });
    if (!filledFrom.isEmpty()) {
        // The pop-up's own page, which the opener fills, is never shown (see the header).
        m_filledPage = new EnginePage(profile(), this);
        connectPage(m_filledPage);
        m_copying = true;
        static_cast<EnginePage *>(page)->followed = [this] { endCopying(); };
        WebView::later(kCopyEveryMs, this, [this] { copyFilledPage(); });
    }
}

WebEngineView::~WebEngineView()
{
    if (m_popup)
        --g_popups;
    delete m_view.data();
    delete m_filledPage.data();
}

void WebEngineView::connectPage(QWebEnginePage *page)
{
    auto *own = static_cast<EnginePage *>(page);
    own->refusedOffline = [this](const QUrl &url) { emit offlineRefused(url); };
    connect(page, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { openPopup(request); });
    // The address and the title are those of the page the window stands for: the filled
    // page while it is copied, the shown one otherwise.
    const auto current = [this, page] { return page == (copying() ? m_filledPage.data() : m_view->page()); };
    connect(page, &QWebEnginePage::urlChanged, this, [this, current](const QUrl &url) {
        if (m_view && current())
            emit urlChanged(url);
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this, current](const QString &title) {
        if (m_view && current())
            emit titleChanged(title);
    });
}

void WebEngineView::openPopup(QWebEngineNewWindowRequest &request)
{
    if (g_popups.load() >= kMaxPopups || !isSignalConnected(QMetaMethod::fromSignal(&WebView::newWindowRequested)))
        return;
    const QUrl asked = request.requestedUrl();
    const bool filled = asked.isEmpty() || asked.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0
        || isScriptUrl(asked);
    // The copy's base: the opener's address (a copied opener's own base).
    QUrl base = copying() ? m_filledFrom : url();
    if (base.isEmpty())
        base = QUrl(QStringLiteral("about:blank"));
    auto *popup = new WebEngineView(nullptr, true, filled ? base : QUrl());
    const QPointer<WebEngineView> held(popup);
    emit newWindowRequested(popup);
    if (!held || !held->m_view) // the receiver refused the window at once
        return;
    request.openIn(filled ? held->m_filledPage.data() : held->m_view->page());
}

namespace {

// The copy's HTML without its script elements: they ran in the filled page, and what they
// wrote is in the HTML already.
QString withoutScripts(QString html)
{
    static const QRegularExpression script(QStringLiteral("<script\\b[^>]*>.*?</script\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    return html.remove(script);
}

} // namespace

void WebEngineView::copyFilledPage()
{
    if (!copying() || !m_view)
        return;
    const QPointer<WebEngineView> self(this);
    m_filledPage->toHtml([self](const QString &html) {
        if (!self || !self->copying() || !self->m_view)
            return;
        if (html != self->m_copied) {
            self->m_copied = html;
            const QUrl own = self->m_filledPage->url();
            const bool blank = own.isEmpty() || own.scheme().compare(QLatin1String("about"), Qt::CaseInsensitive) == 0;
            self->m_view->setHtml(withoutScripts(html), blank ? self->m_filledFrom : own);
        }
        WebView::later(kCopyEveryMs, self.data(), [self] {
            if (self)
                self->copyFilledPage();
        });
    });
}

void WebEngineView::endCopying()
{
    if (!copying())
        return;
    m_copying = false;
}

QWidget *WebEngineView::widget() { return m_view; }

void WebEngineView::load(const QUrl &url)
{
    if (!m_view || isScriptUrl(url))
        return;
    endCopying();
    m_view->load(url);
}

void WebEngineView::setHtml(const QString &html, const QUrl &baseUrl)
{
    if (!m_view)
        return;
    endCopying();
    m_view->setHtml(html, baseUrl);
}

// Back, forward, reload and stop: the page's own actions, while the view lives.
void WebEngineView::trigger(QWebEnginePage::WebAction action)
{
    if (m_view)
        m_view->triggerPageAction(action);
}

void WebEngineView::back() { trigger(QWebEnginePage::Back); }
void WebEngineView::forward() { trigger(QWebEnginePage::Forward); }
void WebEngineView::reload() { trigger(QWebEnginePage::Reload); }
void WebEngineView::stop() { trigger(QWebEnginePage::Stop); }

QUrl WebEngineView::url() const
{
    if (copying())
        return m_filledPage->url();
    return m_view ? m_view->url() : QUrl();
}

QString WebEngineView::title() const
{
    if (copying())
        return m_filledPage->title();
    return m_view ? m_view->title() : QString();
}
QString WebEngineView::selectedText() const { return m_view ? m_view->selectedText() : QString(); }

void WebEngineView::selectAll()
{
    // The page's own "select all" needs the keyboard focus inside the page; the script
    // selects the whole document wherever the focus is (in a world of its own, so the
    // page's scripts cannot see or change it).
    // The engine reports no change of a selection that a script made: the view does.
    if (m_view) {
        const QPointer<WebEngineView> self(this);
        m_view->page()->runJavaScript(
            QStringLiteral("window.getSelection().selectAllChildren(document.body || document.documentElement);"),
            QWebEngineScript::ApplicationWorld, [self](const QVariant &) {
                if (self)
                    emit self->selectionChanged();
            });
    }
}

void WebEngineView::toPlainText(std::function<void(const QString &)> done)
{
    if (!m_view)
        return done(QString());
    // A copied pop-up's text is its own page's now, whether or not the copy has caught up.
    QWebEnginePage *page = copying() ? m_filledPage.data() : m_view->page();
    page->toPlainText([done](const QString &text) { done(text); });
}

void WebEngineView::toHtml(std::function<void(const QString &)> done)
{
    if (!m_view)
        return done(QString());
    QWebEnginePage *page = copying() ? m_filledPage.data() : m_view->page();
    page->toHtml([done](const QString &html) { done(html); });
}

void WebEngineView::printToPdf(const QString &path, std::function<void(bool)> done)
{
    if (!m_view || m_printing.contains(path))
        return done(false);
    m_printing.insert(path, std::move(done));
    m_view->page()->printToPdf(path);
}

// ---- the element under the pointer ----

namespace {

// Runs in a world of its own (the page's scripts see neither it nor the channel) from the
// creation of each document. Only the user's own mouse-overs count (a page's faked events
// are not trusted); a page that fires thousands a second is reported at most every 50 ms,
// the last one always. A password field's value stays in the page.
const char kHoverScript[] = R"JS(
(function () {
  'use strict';
  if (window.__talvekHover) return;
  window.__talvekHover = true;
  var bridge = null, pending = null, timer = 0, asked = false;
  function clip(v) {
    v = (v === undefined || v === null) ? '' : String(v);
    return v.length > 32767 ? v.substring(0, 32767) : v;
  }
  function flush() {
    if (!pending || !bridge) return false;
    var p = pending;
    pending = null;
    bridge.hovered(p[0], p[1], p[2], p[3]);
    return true;
  }
  function cool() {
    timer = flush() ? setTimeout(cool, 50) : 0;
  }
  function report() {
    if (timer) return;
    if (flush()) timer = setTimeout(cool, 50);
  }
  function connect() {
    if (asked || typeof qt === 'undefined' || !qt.webChannelTransport || typeof QWebChannel === 'undefined') return;
    asked = true;
    new QWebChannel(qt.webChannelTransport, function (channel) {
      bridge = channel.objects.talvekHover || null;
      report();
    });
  }
  window.addEventListener('mouseover', function (e) {
    if (!e.isTrusted) return;
    var el = e.target;
    if (!el || el.nodeType !== 1) return;
    var tag = String(el.tagName || '').toUpperCase();
    var name = '', type = '', value = '';
    if (tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT') {
      name = clip(el.name);
      type = clip(el.type);
      value = (tag === 'INPUT' && type.toLowerCase() === 'password') ? '' : clip(el.value);
    }
    pending = [tag, name, type, value];
    connect();
    report();
  }, true);
  connect();
  document.addEventListener('DOMContentLoaded', connect);
})();
)JS";

// qwebchannel.js (from Qt WebChannel's resources) and the script above.
QString hoverScriptSource()
{
    static const QString source = [] {
        QFile channelJs(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (!channelJs.open(QIODevice::ReadOnly)) {
            qWarning("WebEngineView: qwebchannel.js is missing; the element under the pointer is not reported");
            return QString();
        }
        return QString::fromUtf8(channelJs.readAll()) + QLatin1Char('\n') + QString::fromUtf8(kHoverScript);
    }();
    return source;
}

} // namespace

void HoverBridge::hovered(const QString &tag, const QString &name, const QString &type, const QString &value)
{
    // Whatever a page sends is text: a password's value is dropped here as well.
    const bool password = tag == QLatin1String("INPUT")
        && type.trimmed().compare(QLatin1String("password"), Qt::CaseInsensitive) == 0;
    emit m_view->elementHovered(tag, name, type, password ? QString() : value);
}

void WebEngineView::reportHoveredElements()
{
    const QString source = hoverScriptSource();
    if (!m_view || source.isEmpty())
        return;
    QWebEnginePage *page = m_view->page();
    m_hoverChannel = new QWebChannel(page);
    m_hoverChannel->registerObject(QStringLiteral("talvekHover"), new HoverBridge(this, m_hoverChannel));
    page->setWebChannel(m_hoverChannel, QWebEngineScript::ApplicationWorld);

    QWebEngineScript script;
    script.setName(QStringLiteral("talvek-hover"));
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    page->scripts().insert(script);
}

namespace {

// What every entry of the loader does first: the offline switch, the engine's logging, the
// suite's scheme.
void setUp(bool (*isOffline)())
{
    g_isOffline = isOffline;
    static const bool quiet = [] {
        // Loaded after the application was made, Qt 6.4's engine reports its OpenGL
        // set-up through a null context where none is shared, and crashes: that report
        // stays off.
        s_previousFilter = QLoggingCategory::installFilter([](QLoggingCategory *category) {
            if (s_previousFilter)
                s_previousFilter(category);
            if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0) {
                category->setEnabled(QtInfoMsg, false);
                category->setEnabled(QtDebugMsg, false);
            }
        });
        return true;
    }();
    Q_UNUSED(quiet);
    registerSuiteScheme();
}

} // namespace

// The loader's entries (see WebEngineEntry.h).
extern "C" Q_DECL_EXPORT WebView *talvek_webengine_create(QWidget *parent, bool (*isOffline)())
{
    setUp(isOffline);
    return new WebEngineView(parent, false);
}

extern "C" Q_DECL_EXPORT void talvek_webengine_prepare(bool (*isOffline)())
{
    setUp(isOffline);
    profile(); // the engine starts with the first profile
}

} // namespace talvek::browser
