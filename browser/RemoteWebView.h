#pragma once
// The program's side of the talking browser's pages in a process of their own. The engine
// process (talvek-web, WebHost.cpp) runs Qt WebEngine; the program never loads it, so no
// page and no failure of the engine can end the program. One engine process serves every
// view of the program; it starts with the first view (or WebViewFactory::prepare()) and
// again after it ended.
//
// A RemoteWebView is a WebView whose widget is an empty native window: the engine process
// puts the page's window into it and keeps it at its size. The view keeps the page's
// address, title and selection as the engine process reports them, so that the window
// asks them at once; what takes the page's answer (text, HTML, PDF) comes back later, or
// empty where the engine ended first. The keyboard follows the window's focus: a click into
// the page gives the view the window's focus and the page the keys; keys given to the view
// go to the page. X gives a key to the window under the pointer, so the engine process
// hands back every key typed over a page that does not have the window's focus, and the
// keys the window takes before its page (F1 to F35, Escape, Alt with a letter) always;
// they reach the window's shortcuts and its focused control as if typed there. Where the
// engine process ends while views live, each view says so (engineEnded) and shows nothing
// more.

#include "browser/WebViewBase.h"

#include <QHash>
#include <QPointer>

class QWidget;

namespace talvek::browser {

class EngineProcess;

class RemoteWebView : public WebViewBase {
    Q_OBJECT
public:
    ~RemoteWebView() override;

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
    void selectAll() override;
    void toPlainText(std::function<void(const QString &)> done) override;
    void toHtml(std::function<void(const QString &)> done) override;
    void printToPdf(const QString &path, std::function<void(bool)> done) override;

    // The text the engine process says of this view's window where its engine ended.
    static const QString kEngineEndedText;

private:
    friend class EngineProcess;
    RemoteWebView(EngineProcess *engine, int id, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void received(const QString &kind, const QVariantList &args);
    void ended();
    void send(const QString &kind, const QVariantList &args = {});
    // Places the page's window into the widget once the widget has a window of its own.
    void embed();

    QPointer<EngineProcess> m_engine;
    int m_id;
    QPointer<QWidget> m_holder;
    bool m_embedded = false;
    bool m_ended = false;
    bool m_made = true;
    bool m_returning = false; // a key of the window's, back from the page, is being delivered
    QUrl m_url;
    QString m_title;
    QString m_selection;
    QHash<int, std::function<void(const QVariant &)>> m_answers;
};

} // namespace talvek::browser
