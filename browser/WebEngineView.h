#pragma once
// The real web view: a QWebEngineView behind WebView. Built into a library of its own
// (talvek_webengine), loaded by WebViewFactory::real() at the first view; nothing else in
// the suite links Qt WebEngine.

#include "browser/WebViewBase.h"

#include <QHash>
#include <QPointer>
#include <QWebEngineView>
#include <functional>

class QLabel;
class QWebChannel;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
class QWebEngineProfile;

namespace talvek::browser {

class WebEngineView;

// What the page script of ours calls over the web channel: the element under the pointer,
// handed on as the view's elementHovered.
class HoverBridge : public QObject {
    Q_OBJECT
public:
    HoverBridge(WebView *view, QObject *parent) : QObject(parent), m_view(view) {}

public slots:
    void hovered(const QString &tag, const QString &name, const QString &type, const QString &value);

private:
    WebView *m_view;
};

// The QWebEngineView of a WebEngineView. The page's new windows (pop-ups) go to the
// WebEngineView through the page's request, which names the address.
class EngineWidget : public QWebEngineView {
    Q_OBJECT
public:
    EngineWidget(WebEngineView *owner, QWebEngineProfile *profile, QWidget *parent);

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
    bool event(QEvent *e) override;

    // The text of the notice over the page while the page's process could not start or has
    // ended abnormally.
    static const QString kFailureText;

private:
    friend class WebEngineView;
    void showFailure();

    WebEngineView *m_owner;
    QLabel *m_failure = nullptr;
};

// A pop-up that its opener fills (window.open() of no address or of "about:blank", then
// document.write or innerHTML) has never loaded a page of its own, and this platform's
// engine ends the whole process as soon as such a page is shown. Its page therefore stays
// unshown (filledPage), and the view shows a copy of it instead: the page's HTML, on the
// opener's address, without its scripts (they ran in the page already), taken again
// whenever the page has changed (kCopyEveryMs). Its address and title are the page's own.
// Loading an address in it, a link or a form followed in the copy, ends the copying: from
// then on the view is an ordinary one.
class WebEngineView : public WebViewBase {
    Q_OBJECT
public:
    // At most this many pop-up views are alive at a time; a page that opens more gets none.
    static constexpr int kMaxPopups = 20;
    // How often a copied pop-up looks whether its page has changed.
    static constexpr int kCopyEveryMs = 250;

    // A view whose widget is a child of parent (a pop-up's has no parent until its
    // receiver places it). filledFrom: for a pop-up that its opener fills, the opener's
    // address (the copy's base); empty for every other view.
    WebEngineView(QWidget *parent, bool popup, const QUrl &filledFrom = QUrl());
    ~WebEngineView() override;

    QWidget *widget() override;
    void load(const QUrl &url) override;
    void setHtml(const QString &html, const QUrl &baseUrl) override;
    void back() override;
    void forward() override;
    void reload() override;
    void stop() override;
    QUrl url() const override;
    QString title() const override;
    QString selectedText() const override;
    void selectAll() override;
    void toPlainText(std::function<void(const QString &)> done) override;
    void toHtml(std::function<void(const QString &)> done) override;
    void printToPdf(const QString &path, std::function<void(bool)> done) override;

    // Whether the pop-up is copied (filled by its opener, and not yet left).
    bool copying() const { return m_filledPage && m_copying; }

private:
    // A new pop-up view for the page's request (none when the cap is reached or nobody
    // takes new windows).
    void openPopup(QWebEngineNewWindowRequest &request);
    // The page's own events, handed on as the view's.
    void connectPage(QWebEnginePage *page);
    // Takes the filled page's HTML into the shown copy where it changed, and looks again
    // kCopyEveryMs later.
    void copyFilledPage();
    // The copy is left: the view shows what it loads as any other.
    void endCopying();
    void trigger(QWebEnginePage::WebAction action);
    // The element under the pointer: a script of ours in every document (and the frames
    // the engine gives the channel) reports each mouse-over over a web channel.
    void reportHoveredElements();

    QPointer<EngineWidget> m_view;
    QWebChannel *m_hoverChannel = nullptr;
    bool m_popup;
    QPointer<QWebEnginePage> m_filledPage; // the pop-up's own page, never shown
    QUrl m_filledFrom;
    bool m_copying = false;
    QString m_copied;
    QHash<QString, std::function<void(bool)>> m_printing;
};

} // namespace talvek::browser
