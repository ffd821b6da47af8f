#pragma once
// A scripted web view for tests of the windows that show one (no WebEngine, no network).
//
//   FakeWebViewGuard fake;                  // WebViewFactory::current() makes FakeWebViews
//   ... the window makes its view ...
//   FakeWebView *view = fake.factory.last();
//   QCOMPARE(view->loads.last(), QUrl("http://x/"));   // load() recorded the URL
//   view->finishLoad("Titel");              // the page arrives: title and loadFinished(true)
//   view->setSelection("Wort");
//   view->copySelection();                  // the clipboard holds "Wort" once the loop turns
//   FakeWebView *popup = view->requestPopup(QUrl("http://x/neu"));   // newWindowRequested
//
// What happens by itself, as the real view does it:
//   - load(url), back(), forward(), reload() and setHtml() begin a load: loadStarted(),
//     loadProgress(0) and urlChanged(url) at once; the load stays open until finishLoad()
//     or stop() (stop() ends an open load with loadFinished(false));
//   - "javascript:" URLs are refused: recorded in loads, nothing else happens;
//   - while net::isOffline(), a load of an http, https or ftp URL fails at once:
//     loadStarted(), urlChanged(url), loadFinished(false), and offlineRefused(url) once the
//     event loop turns;
//   - copySelection(), toPlainText(), toHtml() and printToPdf() answer after the event loop
//     turns (queued), never inside the call;
//   - selectAll() selects the whole plain text.
// Everything else is set by the test: setSelection(), setPlainText(), setPageHtml(),
// progress(), hoverLink(), hoverElement(), finishLoad(), requestPopup(), failPrint.

#include "browser/WebViewBase.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace talvek::browser {

class FakeWebView : public WebViewBase {
    Q_OBJECT
public:
    explicit FakeWebView(QWidget *parent = nullptr);
    ~FakeWebView() override;

    // WebView
    QWidget *widget() override;
    void load(const QUrl &url) override;
    void setHtml(const QString &html, const QUrl &baseUrl) override;
    void back() override;
    void forward() override;
    void reload() override;
    void stop() override;
    QUrl url() const override { return m_url; }
    QString title() const override { return m_title; }
    QString selectedText() const override { return m_selection; }
    void copySelection() override;
    void selectAll() override;
    void toPlainText(std::function<void(const QString &)> done) override;
    void toHtml(std::function<void(const QString &)> done) override;
    void printToPdf(const QString &path, std::function<void(bool)> done) override;

    // --- the test's side ---
    // Ends the open load: loadProgress(100) (when ok), titleChanged(title) when the title
    // changed, loadFinished(ok). Without an open load it still sets the title and emits.
    void finishLoad(const QString &title, bool ok = true);
    // loadProgress(percent) of the open load.
    void progress(int percent);
    // The pointer over a link: statusTextChanged(text) ("" = off the link).
    void hoverLink(const QString &text);
    // The pointer onto an element: elementHovered(tag, name, type, value).
    void hoverElement(const QString &tag, const QString &name = {}, const QString &type = {},
                      const QString &value = {});
    void setSelection(const QString &text) { m_selection = text; }
    // The page's text (toPlainText, selectAll) and its HTML (toHtml).
    void setPlainText(const QString &text) { m_plainText = text; }
    void setPageHtml(const QString &html) { m_html = html; }
    // The page opens a window: a new FakeWebView (its URL loading, when url is valid) is
    // handed out with newWindowRequested(view); the receiver owns it. Returns it (it may be
    // gone already when the receiver deleted it at once).
    FakeWebView *requestPopup(const QUrl &url = {});

    // Whether a load is open (begun, not yet finished or stopped).
    bool loading() const { return m_loading; }
    // printToPdf answers false (and writes nothing) when set.
    bool failPrint = false;

    // What the window asked for, in order.
    QList<QUrl> loads;          // load() calls, refused ones included
    QStringList htmlSet;        // setHtml() calls
    int backCount = 0, forwardCount = 0, reloadCount = 0, stopCount = 0;
    int copyCount = 0, selectAllCount = 0;
    QStringList printedTo;      // printToPdf() paths

private:
    void begin(const QUrl &url);

    QPointer<QWidget> m_widget;
    QUrl m_url;
    QString m_title, m_selection, m_plainText, m_html;
    bool m_loading = false;
    QList<QUrl> m_history;
    int m_at = -1;
};

// Makes FakeWebViews (or none, when refuse is set: create() gives nullptr as where no web
// view can be made).
class FakeWebViewFactory : public WebViewFactory {
public:
    WebView *create(QWidget *parent) override;
    // The views made, oldest first (entries become null when a view is deleted).
    QList<QPointer<FakeWebView>> made;
    FakeWebView *last() const { return made.isEmpty() ? nullptr : made.last().data(); }
    bool refuse = false;
};

// Installs a FakeWebViewFactory for the guard's lifetime.
struct FakeWebViewGuard : SeamGuard<WebViewFactory, FakeWebViewFactory> {
    FakeWebViewFactory &factory = test;
};

} // namespace talvek::browser
