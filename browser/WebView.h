#pragma once
// The talking browser's view of the open web, behind a small interface of its own: the
// window logic (Browser1B) knows only this, the real view runs Qt WebEngine in a library of
// its own that is loaded when the first view is made (talvek's start never loads it), and
// tests install a fake (WebViewFactory is a seam).
//
// Everything the page does comes back as signals; calls that need the page's answer take
// a callback that runs later on the window thread (WebEngine answers asynchronously).

#include "clock/Seam.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace talvek::browser {

class WebView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WebView() override = default;

    // The widget that shows the page (owned by the view).
    virtual QWidget *widget() = 0;

    virtual void load(const QUrl &url) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
    virtual QString title() const = 0;

    // The selected text now (empty when nothing is selected).
    virtual QString selectedText() const = 0;
    // Puts the selection on the clipboard (the clipboard changes later, or not at all when
    // nothing is selected).
    virtual void copySelection() = 0;
    virtual void selectAll() = 0;
    // The page's whole text.
    virtual void toPlainText(std::function<void(const QString &)> done) = 0;
    // The page's HTML (save).
    virtual void toHtml(std::function<void(const QString &)> done) = 0;
    // Prints the page to a PDF file (the printer seam prints it); done(ok).
    virtual void printToPdf(const QString &path, std::function<void(bool)> done) = 0;

    // The suite's own pages, served by the real view in-process under the scheme
    // kSuiteScheme ("talvek://uebersetzer/translate_t?..."): the translation page's answer
    // (HTML in UTF-8) for a request's URL, handed to reply at once or later, on the window
    // thread (empty where the page could not be made). The program sets it before it opens
    // the page (the engine's library has no code of the suite's own: it calls this, on the
    // window thread); unset, the page is not found.
    static constexpr const char *kSuiteScheme = "talvek";
    static constexpr const char *kTranslationHost = "uebersetzer";
    using PageReply = std::function<void(const QByteArray &html)>;
    static std::function<void(const QUrl &url, PageReply reply)> translationPage;

    // Runs fn once, ms later on the suite's clock, unless context is gone by then: the
    // real view's own pace (the engine's library has no code of the suite's own: it calls
    // this).
    static void later(int ms, QObject *context, std::function<void()> fn);

signals:
    void urlChanged(const QUrl &url);
    void titleChanged(const QString &title);
    void loadStarted();
    void loadProgress(int percent);
    void loadFinished(bool ok);
    // The view did not open url for the page itself (not for what a page fetches) because
    // the program is offline (net::isOffline()): the page before stays.
    void offlineRefused(const QUrl &url);
    // The status text: the link under the pointer ("" when none).
    void statusTextChanged(const QString &text);
    // The selection changed (selectedText() tells what it is now).
    void selectionChanged();
    // The engine that showed the page has ended abnormally (its process failed or was
    // killed): the page is gone, and the view shows nothing more. The window of the view
    // closes; a new view starts the engine anew. made is false where the engine could not
    // make the view at all (its library is missing, or there is no screen for it).
    void engineEnded(bool made);
    // The pointer entered an element of the page (or of a frame the engine reaches): its
    // tag name in capitals ("INPUT", "P"); for a form field (INPUT, TEXTAREA, SELECT) also
    // its name, its type and its value (a selection list's chosen entry), empty otherwise.
    void elementHovered(const QString &tag, const QString &name, const QString &type, const QString &value);
    // The page opened a new window (a pop-up): view is its page, owned by the receiver,
    // which shows it in a window of its own (or deletes it). The real view lets at most 20
    // pop-up views live at a time and refuses more, and refuses every pop-up while nothing
    // is connected here. A pop-up that its opener fills (no address, or "about:blank")
    // shows a copy of its page, taken anew as the opener writes on (WebEngineView.h).
    void newWindowRequested(talvek::browser::WebView *view);
};

class WebViewFactory : public Seam<WebViewFactory> {
public:
    virtual ~WebViewFactory() = default;
    // A new view for the window parent; nullptr where no web view can be made (the
    // library missing, no display): the window then says so.
    virtual WebView *create(QWidget *parent) = 0;
    // Gets ready to make the first view soon, where the program knows it will (the real
    // factory loads the engine's library and starts the engine, which takes a moment on
    // the window thread, so that the view then comes at once). Does nothing where a view
    // cannot be made, or where nothing is to be done.
    virtual void prepare() {}
    // Whether the real engine's library has been loaded into the process.
    static bool engineLoaded();

    // How the engine is to start, decided before its library is loaded (the engine reads
    // its environment once, when it starts): without its sandbox where it cannot run with
    // one (as root, or where no user namespace can be made), as the engine requires; its
    // own pages (error pages) in German. The user's own settings stay: a sandbox already
    // switched off, a language already named.
    struct EngineStart {
        bool withoutSandbox = false; // QTWEBENGINE_DISABLE_SANDBOX=1 is to be set
        QByteArray flags;            // QTWEBENGINE_CHROMIUM_FLAGS as the engine is to read it
    };
    static EngineStart engineStart(bool root, bool userNamespaces, bool sandboxOff, const QByteArray &flags);

    // The real one: the pages in a process of their own (talvek-web, RemoteWebView.h), so
    // that whatever the engine does with a page costs at most the views of that process:
    // started at the first create() or prepare(), it shows each view's page in a window
    // embedded in the view's widget, follows the program's offline switch, and is started
    // anew after it ended. It makes no view where inProcess() would make none.
    static WebViewFactory &real();

    // Qt WebEngine in this process (what the engine process itself uses): the library loaded at the first create() (found
    // through $TALVEK_WEBENGINE, beside the executable, in ../lib/talvek beside it, in the
    // build tree, or in the installed lib/talvek). It makes no view on the offscreen and
    // minimal platforms (no screen) or where the library is missing; while
    // net::isOffline() its views load nothing from the network and their pages make no
    // peer connection (WebRTC); "javascript:" URLs are never loaded. Before the library is loaded it sets the engine's environment as
    // engineStart() says for this process; where the engine's helper program
    // (QtWebEngineProcess) is missing, the library is not loaded either (the engine would
    // end the process), and no view is made.
    static WebViewFactory &inProcess();
    // Whether views can be made in this process at all: a widget application on a screen
    // (not the offscreen or minimal platform).
    static bool screenForViews();
};

} // namespace talvek::browser
