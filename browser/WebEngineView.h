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

// The QWebEngineView of a WebEngineView: hands the page's new windows (pop-ups) to it.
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

class WebEngineView : public WebViewBase {
    Q_OBJECT
public:
    // At most this many pop-up views are alive at a time; a page that opens more gets none.
    static constexpr int kMaxPopups = 20;

    // A view whose widget is a child of parent (a pop-up's has no parent until its
    // receiver places it).
    WebEngineView(QWidget *parent, bool popup);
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

    // A new pop-up view for the page's request (nullptr when the cap is reached or nobody
    // takes new windows); called by EngineWidget.
    QWebEngineView *openPopup();

private:
    void trigger(QWebEnginePage::WebAction action);
    // The element under the pointer: a script of ours in every document (and the frames
    // the engine gives the channel) reports each mouse-over over a web channel.
    void reportHoveredElements();

    QPointer<EngineWidget> m_view;
    QWebChannel *m_hoverChannel = nullptr;
    bool m_popup;
    QHash<QString, std::function<void(bool)>> m_printing;
};

} // namespace talvek::browser
