#include "browser/RemoteWebView.h"

#include "browser/EngineLink.h"
#include "net/Offline.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QScopeGuard>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPalette>
#include <QMetaMethod>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

// Qt's own way to let a window's shortcuts see a key first (what QTest uses for a key sent
// to a window): whether a shortcut took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject *o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString &text = QString(), bool autorep = false,
                                               ushort count = 1);

namespace talvek::browser {

// The program's engine process: started on demand, serving every view, ended with the
// program (it ends by itself when the program's end closes the line).
class EngineProcess : public QObject {
public:
    static EngineProcess &instance()
    {
        static QPointer<EngineProcess> engine;
        if (!engine)
            engine = new EngineProcess(qApp);
        return *engine;
    }

    // Starts the engine process where none runs; whether one runs or is starting.
    bool start()
    {
        if (m_process)
            return true;
        const QString program = hostProgram();
        if (program.isEmpty())
            return false;
        // The line: a socket pair, the engine process's end handed to it by its number
        // (open across its start only).
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            qWarning("web view: no line to the engine process: %s", std::strerror(errno));
            return false;
        }
        const int theirs = ends[1];
        m_link = new EngineLink(ends[0], [this](const EngineMessage &m) { received(m); }, [this] { ended(); }, this);
        m_link->send(QStringLiteral("offline"), 0, {net::isOffline()});
        m_process = new QProcess(this);
        m_process->setChildProcessModifier([theirs] { ::fcntl(theirs, F_SETFD, 0); });
        m_process->setProcessChannelMode(QProcess::ForwardedChannels);
        m_process->setInputChannelMode(QProcess::ManagedInputChannel);
        connect(m_process, &QProcess::finished, this, [this] { ended(); });
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                ended();
        });
        m_process->start(program, {QString::number(theirs)});
        ::close(theirs);
        return true;
    }

    RemoteWebView *newView(QWidget *parent)
    {
        if (!start())
            return nullptr;
        auto *view = new RemoteWebView(this, ++m_lastId, parent);
        m_views.insert(view->m_id, view);
        send({QStringLiteral("create"), view->m_id, {}});
        return view;
    }

    void send(const EngineMessage &m)
    {
        if (m_link)
            m_link->send(m);
    }

    void forget(int id) { m_views.remove(id); }

    // A press in one of the program's windows takes the keyboard back from a page that had it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && m_pageHasKeys) {
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->window()->windowHandle()) {
                m_pageHasKeys = false;
                w->window()->windowHandle()->requestActivate();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    explicit EngineProcess(QObject *parent) : QObject(parent)
    {
        net::whenSwitched([self = QPointer<EngineProcess>(this)](bool offline) {
            QMetaObject::invokeMethod(qApp, [self, offline] {
                if (self)
                    self->send({QStringLiteral("offline"), 0, {offline}});
            });
        });
        qApp->installEventFilter(this);
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { stopProcess(); });
    }
    ~EngineProcess() override { stopProcess(); }

    // Where talvek-web is, most specific first: $TALVEK_WEB_HOST, beside the executable, in
    // the installed library folder next to it, in the build tree, where it is installed.
    static QString hostProgram()
    {
        QStringList paths;
        const QString own = qEnvironmentVariable("TALVEK_WEB_HOST");
        if (!own.isEmpty())
            paths << own;
        const QString dir = QCoreApplication::applicationDirPath();
        if (!dir.isEmpty()) {
            paths << QDir(dir).filePath(QStringLiteral("talvek-web"));
            paths << QDir(dir).filePath(QStringLiteral("../lib/talvek/talvek-web"));
        }
        paths << QStringLiteral(TALVEK_WEB_HOST_BUILT) << QStringLiteral(TALVEK_WEB_HOST_INSTALLED);
        for (const QString &path : paths)
            if (QFileInfo(path).isExecutable())
                return path;
        qWarning("web view: talvek-web not found (%s)", qPrintable(paths.join(QLatin1String(", "))));
        return {};
    }

    void received(const EngineMessage &m)
    {
        if (m.kind == QLatin1String("keys")) {
            m_pageHasKeys = m.args.value(0).toBool();
            return;
        }
        if (m.kind == QLatin1String("popup")) {
            // A page opened a window: its view is the receiver's, or refused (deleted).
            RemoteWebView *opener = m_views.value(m.view);
            const int id = m.args.value(0).toInt();
            auto *view = new RemoteWebView(this, id, nullptr);
            m_views.insert(id, view);
            if (!opener || !opener->isSignalConnected(QMetaMethod::fromSignal(&WebView::newWindowRequested))) {
                delete view;
                return;
            }
            emit opener->newWindowRequested(view);
            return;
        }
        if (m.kind == QLatin1String("translate")) {
            // The suite's own page, asked for by a page of the engine process.
            const int ask = m.args.value(0).toInt();
            const QUrl url = m.args.value(1).toUrl();
            const QPointer<EngineProcess> self(this);
            const auto reply = [self, ask](const QByteArray &html) {
                if (self)
                    self->send({QStringLiteral("translated"), 0, {ask, html}});
            };
            if (!WebView::translationPage)
                return reply({});
            try {
                WebView::translationPage(url, reply);
            } catch (...) {
                reply({});
            }
            return;
        }
        if (RemoteWebView *view = m_views.value(m.view))
            view->received(m.kind, m.args);
    }

    // The engine process ended (or could not start): every view of it says so.
    void ended()
    {
        if (!m_process && !m_link)
            return;
        if (m_link)
            m_link->deleteLater();
        m_link = nullptr;
        if (m_process) {
            m_process->disconnect(this);
            m_process->deleteLater();
        }
        m_process = nullptr;
        m_pageHasKeys = false;
        const auto views = std::exchange(m_views, {});
        for (const QPointer<RemoteWebView> &view : views)
            if (view)
                view->ended();
    }

    void stopProcess()
    {
        if (!m_process)
            return;
        QProcess *process = m_process;
        m_process->disconnect(this);
        if (m_link) {
            m_link->close(); // the engine process ends by itself
            m_link->deleteLater();
            m_link = nullptr;
        }
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
        m_process = nullptr;
    }

    QPointer<QProcess> m_process;
    QPointer<EngineLink> m_link;
    QHash<int, QPointer<RemoteWebView>> m_views;
    int m_lastId = 0;
    bool m_pageHasKeys = false;
};

const QString RemoteWebView::kEngineEndedText =
    QStringLiteral("Die Webseite kann nicht angezeigt werden: die Web-Ansicht wurde beendet.");

RemoteWebView::RemoteWebView(EngineProcess *engine, int id, QWidget *parent)
    : WebViewBase(parent), m_engine(engine), m_id(id)
{
    m_holder = new QWidget(parent);
    m_holder->setObjectName(QStringLiteral("enginePage"));
    m_holder->setAttribute(Qt::WA_NativeWindow);
    m_holder->setAttribute(Qt::WA_DontCreateNativeAncestors);
    m_holder->setFocusPolicy(Qt::StrongFocus);
    // White until the page's window lies in it, as an empty page is: nothing of what lies
    // below the view shows through.
    m_holder->setAutoFillBackground(true);
    QPalette white = m_holder->palette();
    white.setColor(QPalette::Window, Qt::white);
    m_holder->setPalette(white);
    m_holder->installEventFilter(this);
}

RemoteWebView::~RemoteWebView()
{
    if (m_engine && !m_ended) {
        m_engine->send({QStringLiteral("destroy"), m_id, {}});
        m_engine->forget(m_id);
    }
    for (const auto &answer : std::exchange(m_answers, {}))
        answer(QVariant());
    delete m_holder.data();
}

QWidget *RemoteWebView::widget() { return m_holder; }

void RemoteWebView::send(const QString &kind, const QVariantList &args)
{
    if (m_engine && !m_ended)
        m_engine->send({kind, m_id, args});
}

void RemoteWebView::embed()
{
    if (m_embedded || !m_holder || m_ended)
        return;
    m_embedded = true;
    send(QStringLiteral("embed"),
         {quint64(m_holder->winId()), m_holder->width(), m_holder->height(), m_holder->isVisible()});
}

bool RemoteWebView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_holder) {
        switch (event->type()) {
        case QEvent::Show:
            embed();
            send(QStringLiteral("visible"), {true});
            break;
        case QEvent::Hide:
            send(QStringLiteral("visible"), {false});
            break;
        case QEvent::Resize:
            if (m_embedded)
                send(QStringLiteral("resize"), {m_holder->width(), m_holder->height()});
            break;
        case QEvent::FocusIn:
            send(QStringLiteral("focus"));
            break;
        case QEvent::FocusOut:
            // (The window going inactive keeps the page as its focus: the page's own window
            // took the keyboard.)
            if (auto reason = static_cast<QFocusEvent *>(event)->reason();
                reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                send(QStringLiteral("blur"));
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            if (m_returning)
                break; // a key of the page's that the window did not take
            // A key given to the view (by the window's key buttons, or typed while the
            // program's window had the keyboard) goes to the page; the window's own keys
            // have been through the window already.
            auto *key = static_cast<QKeyEvent *>(event);
            send(QStringLiteral("type"), {event->type() == QEvent::KeyPress, key->key(), int(key->modifiers()),
                                          key->text(), key->isAutoRepeat()});
            return true;
        }
        default:
            break;
        }
    }
    return WebViewBase::eventFilter(watched, event);
}

void RemoteWebView::load(const QUrl &url)
{
    if (!isScriptUrl(url))
        send(QStringLiteral("load"), {url});
}

void RemoteWebView::setHtml(const QString &html, const QUrl &baseUrl) { send(QStringLiteral("html"), {html, baseUrl}); }
void RemoteWebView::back() { send(QStringLiteral("back")); }
void RemoteWebView::forward() { send(QStringLiteral("forward")); }
void RemoteWebView::reload() { send(QStringLiteral("reload")); }
void RemoteWebView::stop() { send(QStringLiteral("stop")); }
void RemoteWebView::selectAll() { send(QStringLiteral("selectAll")); }

namespace {
int g_lastAnswer = 0;
}

void RemoteWebView::toPlainText(std::function<void(const QString &)> done)
{
    if (m_ended || !m_engine)
        return done(QString());
    const int ask = ++g_lastAnswer;
    m_answers.insert(ask, [done](const QVariant &v) { done(v.toString()); });
    send(QStringLiteral("text"), {ask});
}

void RemoteWebView::toHtml(std::function<void(const QString &)> done)
{
    if (m_ended || !m_engine)
        return done(QString());
    const int ask = ++g_lastAnswer;
    m_answers.insert(ask, [done](const QVariant &v) { done(v.toString()); });
    send(QStringLiteral("toHtml"), {ask});
}

void RemoteWebView::printToPdf(const QString &path, std::function<void(bool)> done)
{
    if (m_ended || !m_engine)
        return done(false);
    const int ask = ++g_lastAnswer;
    m_answers.insert(ask, [done](const QVariant &v) { done(v.toBool()); });
    send(QStringLiteral("pdf"), {ask, path});
}

void RemoteWebView::received(const QString &kind, const QVariantList &args)
{
    const QVariant first = args.value(0);
    if (kind == QLatin1String("noview")) {
        m_made = false; // the engine could not make this view
        ended();
    } else if (kind == QLatin1String("answer")) {
        if (auto answer = m_answers.take(first.toInt()))
            answer(args.value(1));
    } else if (kind == QLatin1String("url")) {
        m_url = first.toUrl();
        emit urlChanged(m_url);
    } else if (kind == QLatin1String("title")) {
        m_title = first.toString();
        emit titleChanged(m_title);
    } else if (kind == QLatin1String("loadStarted")) {
        emit loadStarted();
    } else if (kind == QLatin1String("progress")) {
        emit loadProgress(first.toInt());
    } else if (kind == QLatin1String("loadFinished")) {
        emit loadFinished(first.toBool());
    } else if (kind == QLatin1String("refused")) {
        emit offlineRefused(first.toUrl());
    } else if (kind == QLatin1String("status")) {
        emit statusTextChanged(first.toString());
    } else if (kind == QLatin1String("selection")) {
        m_selection = first.toString();
        emit selectionChanged();
    } else if (kind == QLatin1String("hover")) {
        emit elementHovered(first.toString(), args.value(1).toString(), args.value(2).toString(),
                            args.value(3).toString());
    } else if (kind == QLatin1String("pressed")) {
        // The user clicked into the page: the view takes the window's focus (and the page
        // the keyboard), as a page in the window itself would.
        if (m_holder && m_holder->window()) {
            // (Asked again of an active window, X would take the keyboard back from the
            // page's own window that the engine just gave it.)
            if (!m_holder->window()->isActiveWindow())
                m_holder->window()->activateWindow();
            m_holder->setFocus(Qt::MouseFocusReason);
        }
    } else if (kind == QLatin1String("key")) {
        // A key the window takes before its page, typed while the page had the keyboard.
        QWidget *window = m_holder ? m_holder->window() : nullptr;
        if (!window)
            return;
        QWidget *target = window->focusWidget() ? window->focusWidget() : window;
        const auto key = Qt::Key(first.toInt());
        const auto modifiers = Qt::KeyboardModifiers(args.value(1).toInt());
        const QString text = args.value(2).toString();
        const bool wasReturning = std::exchange(m_returning, true);
        const auto done = qScopeGuard([this, wasReturning] { m_returning = wasReturning; });
        // The window's access keys and shortcuts first, as for a key typed in it.
        if (window->windowHandle()
            && qt_sendShortcutOverrideEvent(window->windowHandle(), ulong(QDateTime::currentMSecsSinceEpoch()), key,
                                            modifiers, text))
            return;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        if (QWidget *still = window->focusWidget() ? window->focusWidget() : window) {
            QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
            QCoreApplication::sendEvent(still, &release);
        }
    }
}

void RemoteWebView::ended()
{
    if (m_ended)
        return;
    m_ended = true;
    for (const auto &answer : std::exchange(m_answers, {}))
        answer(QVariant());
    emit engineEnded(m_made);
}

namespace {

class RemoteFactory : public WebViewFactory {
public:
    WebView *create(QWidget *parent) override
    {
        if (!screenForViews())
            return nullptr;
        return EngineProcess::instance().newView(parent);
    }
    void prepare() override
    {
        if (screenForViews())
            EngineProcess::instance().start();
    }
};

} // namespace

WebViewFactory &WebViewFactory::real()
{
    static RemoteFactory remote;
    return remote;
}

} // namespace talvek::browser
