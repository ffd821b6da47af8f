// talvek-web: the talking browser's pages in a process of their own. A program starts it
// with its end of a socket pair (RemoteWebView.cpp) and makes its views through it: each
// view is a real web view (Qt WebEngine, WebViewFactory::inProcess()) in a frameless window
// that this process puts into the native window the program gives it. Whatever the engine
// does with a page, it ends at most this process. The process follows the program's
// offline switch (its own socket calls hold the state, as the program's do), asks the
// program for the suite's own pages, and ends when the program's line closes.
#include "browser/EngineLink.h"
#include "browser/WebView.h"
#include "desktop/Language.h"
#include "net/Offline.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <utility>

using namespace talvek;
using namespace talvek::browser;

namespace {

struct Hosted {
    QPointer<WebView> view;
    QPointer<QWidget> frame;
    bool focused = false; // the program's window gives the page its keys
};

// Keeps a frame's window inside the program's window it was given. Qt makes a frame's
// native window anew when the page first draws into it (the frame changes to a GL
// surface); each new one is put back into the program's window before it is shown.
class Embedding : public QObject {
public:
    Embedding(QWidget *frame, xcb_window_t into) : QObject(frame), m_frame(frame), m_into(into)
    {
        frame->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_frame && event->type() == QEvent::WinIdChange)
            place();
        return QObject::eventFilter(watched, event);
    }

private:
    void place()
    {
        // (Qt tells of a new window while it is still making it: asked through the
        // frame, it would be made again.)
        auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        QWindow *window = m_frame->windowHandle();
        if (!x11 || !window || !window->handle())
            return;
        auto cookie = xcb_reparent_window_checked(x11->connection(), xcb_window_t(window->winId()), m_into, 0, 0);
        xcb_generic_error_t *error = xcb_request_check(x11->connection(), cookie);
        if (qEnvironmentVariableIsSet("TALVEK_WEB_TRACE"))
            std::fprintf(stderr, "talvek-web: window %llx into %x: %d\n", (unsigned long long)window->winId(), m_into, error ? error->error_code : 0);
        free(error);
        xcb_flush(x11->connection());
    }

    QWidget *m_frame;
    xcb_window_t m_into;
};

class WebHost : public QObject {
public:
    // Serves the program at the other end of the socket fd; the process ends when the
    // program's end of the line closes.
    explicit WebHost(int fd)
        : m_link(fd, [this](const EngineMessage &m) { received(m); }, [] { QCoreApplication::quit(); }, this)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            m_link.send(QStringLiteral("keys"), 0, {window != nullptr});
        });
        WebView::translationPage = [this](const QUrl &url, WebView::PageReply reply) {
            const int ask = ++m_lastAsk;
            m_translations.insert(ask, std::move(reply));
            m_link.send(QStringLiteral("translate"), 0, {ask, url});
        };
    }

    ~WebHost() override
    {
        WebView::translationPage = nullptr;
        for (const Hosted &h : std::as_const(m_views)) {
            delete h.view.data();
            delete h.frame.data();
        }
    }

private:
    void received(const EngineMessage &m)
    {
        const QString &kind = m.kind;
        const QVariantList &a = m.args;
        if (kind == QLatin1String("offline")) {
            net::setOffline(a.value(0).toBool());
            return;
        }
        if (kind == QLatin1String("translated")) {
            if (auto reply = m_translations.take(a.value(0).toInt()))
                reply(a.value(1).toByteArray());
            return;
        }
        if (kind == QLatin1String("create")) {
            auto *frame = newFrame();
            WebView *view = WebViewFactory::inProcess().create(frame);
            if (!view) {
                delete frame;
                m_link.send(QStringLiteral("noview"), m.view);
                return;
            }
            host(m.view, view, frame);
            return;
        }
        const Hosted h = m_views.value(m.view);
        if (qEnvironmentVariableIsSet("TALVEK_WEB_TRACE"))
            std::fprintf(stderr, "talvek-web: %s for %d (%s)\n", qPrintable(kind), m.view, h.view ? "known" : "unknown");
        if (!h.view || !h.frame)
            return;
        WebView *view = h.view;
        QWidget *frame = h.frame;
        if (kind == QLatin1String("embed")) {
            // The frame's window goes into the program's window, at its top left, before it
            // is first shown (X moves it; Qt takes it for a window of its own).
            frame->resize(a.value(1).toInt(), a.value(2).toInt());
            frame->winId();
            if (!frame->property("talvekEmbedded").toBool()) {
                frame->setProperty("talvekEmbedded", true);
                new Embedding(frame, xcb_window_t(a.value(0).toULongLong()));
            }
            frame->setVisible(a.value(3).toBool());
        } else if (kind == QLatin1String("visible")) {
            frame->setVisible(a.value(0).toBool());
        } else if (kind == QLatin1String("resize")) {
            frame->resize(a.value(0).toInt(), a.value(1).toInt());
        } else if (kind == QLatin1String("blur")) {
            m_views[m.view].focused = false;
        } else if (kind == QLatin1String("type")) {
            // A key the program's window gives the page.
            QWidget *target = view->widget() && view->widget()->focusProxy() ? view->widget()->focusProxy()
                                                                              : view->widget();
            if (!target)
                return;
            const bool wasTyping = std::exchange(m_typing, true);
            QKeyEvent key(a.value(0).toBool() ? QEvent::KeyPress : QEvent::KeyRelease, a.value(1).toInt(),
                          Qt::KeyboardModifiers(a.value(2).toInt()), a.value(3).toString(), a.value(4).toBool());
            QCoreApplication::sendEvent(target, &key);
            m_typing = wasTyping;
        } else if (kind == QLatin1String("focus")) {
            m_views[m.view].focused = true;
            giveKeys(view, frame);
        } else if (kind == QLatin1String("load")) {
            view->load(a.value(0).toUrl());
        } else if (kind == QLatin1String("html")) {
            view->setHtml(a.value(0).toString(), a.value(1).toUrl());
        } else if (kind == QLatin1String("back")) {
            view->back();
        } else if (kind == QLatin1String("forward")) {
            view->forward();
        } else if (kind == QLatin1String("reload")) {
            view->reload();
        } else if (kind == QLatin1String("stop")) {
            view->stop();
        } else if (kind == QLatin1String("selectAll")) {
            view->selectAll();
        } else if (kind == QLatin1String("text") || kind == QLatin1String("toHtml")) {
            const int ask = a.value(0).toInt();
            const QPointer<WebHost> self(this);
            const int id = m.view;
            const auto done = [self, id, ask](const QString &text) {
                if (self)
                    self->m_link.send(QStringLiteral("answer"), id, {ask, text});
            };
            if (kind == QLatin1String("text"))
                view->toPlainText(done);
            else
                view->toHtml(done);
        } else if (kind == QLatin1String("pdf")) {
            const int ask = a.value(0).toInt();
            const QPointer<WebHost> self(this);
            const int id = m.view;
            view->printToPdf(a.value(1).toString(), [self, id, ask](bool ok) {
                if (self)
                    self->m_link.send(QStringLiteral("answer"), id, {ask, ok});
            });
        } else if (kind == QLatin1String("destroy")) {
            m_views.remove(m.view);
            delete view;
            delete frame;
        }
    }

    // The page takes the keyboard: the window manager knows only the program's window, so
    // the focus is set here, on the page's own window, and the window counts as active at
    // once (the engine drops a click into a page whose window is not active).
    static void giveKeys(WebView *view, QWidget *frame)
    {
        if (!frame->isVisible())
            return;
        if (auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>()) {
            xcb_set_input_focus(x11->connection(), XCB_INPUT_FOCUS_PARENT, xcb_window_t(frame->winId()),
                                XCB_CURRENT_TIME);
            xcb_flush(x11->connection());
        }
        if (QApplication::activeWindow() != frame)
            QApplication::setActiveWindow(frame);
        if (view->widget())
            view->widget()->setFocus(Qt::MouseFocusReason);
    }

    // A frameless window for one view, the view's widget filling it.
    static QWidget *newFrame()
    {
        auto *frame = new QWidget(nullptr, Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        auto *layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        return frame;
    }

    void host(int id, WebView *view, QWidget *frame)
    {
        if (view->widget()) {
            view->widget()->setParent(frame);
            frame->layout()->addWidget(view->widget());
            view->widget()->show();
        }
        m_views.insert(id, {view, frame});
        const auto tell = [this, id](const QString &kind, const QVariantList &args = {}) {
            m_link.send(kind, id, args);
        };
        connect(view, &WebView::urlChanged, this, [tell](const QUrl &url) { tell(QStringLiteral("url"), {url}); });
        connect(view, &WebView::titleChanged, this,
                [tell](const QString &title) { tell(QStringLiteral("title"), {title}); });
        connect(view, &WebView::loadStarted, this, [tell] { tell(QStringLiteral("loadStarted")); });
        connect(view, &WebView::loadProgress, this, [tell](int p) { tell(QStringLiteral("progress"), {p}); });
        connect(view, &WebView::loadFinished, this, [tell](bool ok) { tell(QStringLiteral("loadFinished"), {ok}); });
        connect(view, &WebView::offlineRefused, this,
                [tell](const QUrl &url) { tell(QStringLiteral("refused"), {url}); });
        connect(view, &WebView::statusTextChanged, this,
                [tell](const QString &text) { tell(QStringLiteral("status"), {text}); });
        connect(view, &WebView::selectionChanged, this,
                [tell, view] { tell(QStringLiteral("selection"), {view->selectedText()}); });
        connect(view, &WebView::elementHovered, this,
                [tell](const QString &tag, const QString &name, const QString &type, const QString &value) {
                    tell(QStringLiteral("hover"), {tag, name, type, value});
                });
        connect(view, &WebView::newWindowRequested, this, [this, id](WebView *popup) {
            const int popupId = ++m_lastPopup;
            host(popupId, popup, newFrame());
            m_link.send(QStringLiteral("popup"), id, {popupId});
        });
    }

    // The keys the program's window takes before its page go to the program.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const auto type = event->type();
        const bool press = type == QEvent::MouseButtonPress;
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride && !press)
            return QObject::eventFilter(watched, event);
        if (m_typing)
            return QObject::eventFilter(watched, event);
        // (An event comes to the frame's QWindow first, then to its widgets.)
        auto *window = qobject_cast<QWindow *>(watched);
        if (auto *widget = qobject_cast<QWidget *>(watched); !window && widget && widget->window())
            window = widget->window()->windowHandle();
        auto hosted = m_views.end();
        for (auto it = m_views.begin(); it != m_views.end(); ++it)
            if (window && it->frame && it->frame->windowHandle() == window)
                hosted = it;
        if (press) {
            // A click into the page gives it the keys: the program's window moves its focus
            // to the view, as a click into a page of its own would.
            if (hosted != m_views.end() && qobject_cast<QWindow *>(watched)) {
                if (QApplication::activeWindow() != hosted->frame && hosted->view)
                    giveKeys(hosted->view, hosted->frame);
                if (!hosted->focused) {
                    hosted->focused = true;
                    m_link.send(QStringLiteral("pressed"), hosted.key());
                }
            }
            return QObject::eventFilter(watched, event);
        }
        auto *key = static_cast<QKeyEvent *>(event);
        // X gives a key to the window under the pointer inside the window that has the
        // keyboard: where the program's window did not give the page its keys, every key
        // is the window's. Where it did, the window still takes its function keys, Escape
        // and its access keys (Alt with a letter) before the page.
        const auto k = key->key();
        const bool modifierAlone = k == Qt::Key_Alt || k == Qt::Key_Shift || k == Qt::Key_Control
            || k == Qt::Key_Meta || k == Qt::Key_AltGr;
        const bool accessKey = (key->modifiers() & Qt::AltModifier) && !(key->modifiers() & Qt::ControlModifier)
            && !modifierAlone;
        const bool windowKey = (k >= Qt::Key_F1 && k <= Qt::Key_F35) || k == Qt::Key_Escape || accessKey;
        const bool toWindow = hosted != m_views.end() && (windowKey || (!hosted->focused && !modifierAlone));
        if (!toWindow)
            return QObject::eventFilter(watched, event);
        if (type == QEvent::KeyPress) {
            if (qEnvironmentVariableIsSet("TALVEK_WEB_TRACE"))
                std::fprintf(stderr, "talvek-web: key %d to the program\n", k);
            m_link.send(QStringLiteral("key"), hosted.key(), {int(k), int(key->modifiers()), key->text()});
        }
        return true;
    }

    EngineLink m_link;
    QHash<int, Hosted> m_views;
    QHash<int, WebView::PageReply> m_translations;
    int m_lastAsk = 0;
    bool m_typing = false; // a key of the program's is going to a page
    int m_lastPopup = 1 << 24; // the program numbers its own views from 1
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("talvek-web"));
    QApplication::setQuitOnLastWindowClosed(false);
    desktop::installGermanQtTexts(); // the engine's own dialogs and pages in German
    bool number = false;
    const int fd = argc == 2 ? QByteArray(argv[1]).toInt(&number) : -1;
    if (!number || fd < 3 || ::fcntl(fd, F_GETFD) < 0) {
        std::fprintf(stderr, "usage: talvek-web <descriptor of the program's line>\n");
        return 2;
    }
    ::fcntl(fd, F_SETFD, FD_CLOEXEC); // not into the engine's own processes
    // The engine starts at once: a program starts this process when it will show a page.
    WebViewFactory::inProcess().prepare();
    auto host = std::make_unique<WebHost>(fd);
    const int rc = app.exec();
    host.reset();
    return rc;
}
