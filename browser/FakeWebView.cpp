/*
 * Stands in for a browser engine by keeping the page state in members and emitting a load's
 * signals itself. load(), back(), forward() and reload() go through begin(), which leaves the load
 * open until finishLoad() or stop() ends it; setHtml() opens one on its own, without the offline
 * check or a history entry. Calls are recorded before they are judged, so refused or idle ones
 * count too. Callback answers are queued on the view and are dropped if it is deleted before the
 * loop turns.
 */
#include "browser/FakeWebView.h"

#include "net/Offline.h"

#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>
#include <QWidget>

namespace talvek::browser {

FakeWebView::FakeWebView(QWidget *parent) : WebViewBase(parent)
{
    m_widget = new QWidget(parent);
    m_widget->setObjectName(QStringLiteral("FakeWebView"));
}

FakeWebView::~FakeWebView()
{
    // The parent widget may have deleted it first; the QPointer is then null and the delete does
    // nothing.
    delete m_widget.data();
}

QWidget *FakeWebView::widget() { return m_widget; }

void FakeWebView::begin(const QUrl &url)
{
    // A refused load starts and ends within the call, so loading() is already false for its slots.
    // m_url still takes the address, so a later reload() tries it again.
    if (net::isOffline() && isNetworkScheme(url.scheme())) {
        m_loading = false;
        emit loadStarted();
        m_url = url;
        emit urlChanged(url);
        emit loadFinished(false);
        // As the real view says it: after the call, once the loop turns.
        QMetaObject::invokeMethod(
            this, [this, url] { emit offlineRefused(url); }, Qt::QueuedConnection);
        return;
    }
    m_loading = true;
    emit loadStarted();
    emit loadProgress(0);
    m_url = url;
    emit urlChanged(url);
}

void FakeWebView::load(const QUrl &url)
{
    loads.append(url);
    if (isScriptUrl(url))
        return;
    // A new address drops the entries ahead: with A, B, C and m_at 0, loading D leaves A, D and
    // m_at 1. In a fresh view m_at is -1 and mid() takes nothing.
    m_history = m_history.mid(0, m_at + 1);
    m_history.append(url);
    m_at = m_history.size() - 1;
    begin(url);
}

void FakeWebView::setHtml(const QString &html, const QUrl &baseUrl)
{
    htmlSet.append(html);
    m_html = html;
    QTextDocument doc;
    doc.setHtml(html);
    m_plainText = doc.toPlainText();
    m_loading = true;
    emit loadStarted();
    emit loadProgress(0);
    m_url = baseUrl;
    emit urlChanged(baseUrl);
}

void FakeWebView::back()
{
    ++backCount;
    if (m_at > 0)
        begin(m_history.at(--m_at));
}

void FakeWebView::forward()
{
    ++forwardCount;
    if (m_at + 1 < m_history.size())
        begin(m_history.at(++m_at));
}

void FakeWebView::reload()
{
    ++reloadCount;
    if (m_url.isValid())
        begin(m_url);
}

void FakeWebView::stop()
{
    ++stopCount;
    if (m_loading) {
        m_loading = false;
        emit loadFinished(false);
    }
}

void FakeWebView::copySelection()
{
    ++copyCount;
    WebViewBase::copySelection();
}

void FakeWebView::selectAll()
{
    ++selectAllCount;
    m_selection = m_plainText;
}

void FakeWebView::toPlainText(std::function<void(const QString &)> done)
{
    // The text is captured now, so a setPlainText() before the loop turns does not change this
    // answer.
    QMetaObject::invokeMethod(
        this, [done, text = m_plainText] { done(text); }, Qt::QueuedConnection);
}

void FakeWebView::toHtml(std::function<void(const QString &)> done)
{
    QMetaObject::invokeMethod(
        this, [done, html = m_html] { done(html); }, Qt::QueuedConnection);
}

void FakeWebView::printToPdf(const QString &path, std::function<void(bool)> done)
{
    printedTo.append(path);
    bool ok = false;
    if (!failPrint) {
        QPdfWriter writer(path);
        QPainter painter;
        // Fails when the file cannot be opened for writing; ok then stays false.
        if (painter.begin(&writer)) {
            QTextDocument doc;
            doc.setPlainText(m_plainText.isEmpty() ? m_title : m_plainText);
            doc.setPageSize(QSizeF(writer.width(), writer.height()));
            doc.drawContents(&painter);
            ok = painter.end();
        }
    }
    QMetaObject::invokeMethod(this, [done, ok] { done(ok); }, Qt::QueuedConnection);
}

void FakeWebView::finishLoad(const QString &title, bool ok)
{
    m_loading = false;
    if (ok)
        emit loadProgress(100);
    if (title != m_title) {
        m_title = title;
        emit titleChanged(title);
    }
    emit loadFinished(ok);
}

void FakeWebView::progress(int percent) { emit loadProgress(percent); }

void FakeWebView::hoverLink(const QString &text) { emit statusTextChanged(text); }

void FakeWebView::hoverElement(const QString &tag, const QString &name, const QString &type, const QString &value)
{
    emit elementHovered(tag, name, type, value);
}

FakeWebView *FakeWebView::requestPopup(const QUrl &url)
{
    auto *popup = new FakeWebView(nullptr);
    QPointer<FakeWebView> guard(popup);
    // The load begins before the popup is handed out, so the receiver misses loadStarted and
    // urlChanged and has to ask url().
    if (url.isValid())
        popup->load(url);
    emit newWindowRequested(popup);
    return guard.data();
}

WebView *FakeWebViewFactory::create(QWidget *parent)
{
    if (refuse)
        return nullptr;
    auto *view = new FakeWebView(parent);
    made.append(view);
    return view;
}

} // namespace talvek::browser
