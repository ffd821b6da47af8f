#pragma once
// A small web view for the reading tests: a page text and a selection; the copy reaches
// the clipboard some virtual milliseconds later (or never), as WebEngine's does.

#include "browser/WebView.h"
#include "clock/Clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

namespace talvek::test {

class FakeReadingView : public browser::WebView {
public:
    QString page;
    QString selection;
    int copyDelayMs = 50; // < 0: the copy never arrives
    int copies = 0;

    // The window that shows the view takes the view and its widget as children.
    ~FakeReadingView() override
    {
        if (m_widget && !m_widget->parent())
            delete m_widget;
    }
    QWidget *widget() override { return m_widget; }
    void load(const QUrl &) override {}
    void setHtml(const QString &, const QUrl &) override {}
    void back() override {}
    void forward() override {}
    void reload() override {}
    void stop() override {}
    QUrl url() const override { return {}; }
    QString title() const override { return {}; }
    QString selectedText() const override { return selection; }
    void copySelection() override
    {
        ++copies;
        if (selection.isEmpty() || copyDelayMs < 0)
            return;
        const QString text = selection;
        talvek::singleShot(copyDelayMs, this, [text] { QGuiApplication::clipboard()->setText(text); });
    }
    void selectAll() override { selection = page; }
    void toPlainText(std::function<void(const QString &)> done) override
    {
        const QString text = page;
        talvek::singleShot(10, this, [text, done] { done(text); });
    }
    void toHtml(std::function<void(const QString &)> done) override { done(page); }
    void printToPdf(const QString &, std::function<void(bool)> done) override { done(false); }

private:
    QPointer<QWidget> m_widget = new QWidget;
};

class FakeReadingViewFactory : public browser::WebViewFactory {
public:
    explicit FakeReadingViewFactory(browser::WebView *view) : m_view(view) {}
    browser::WebView *create(QWidget *) override { return m_view; }

private:
    browser::WebView *m_view;
};

} // namespace talvek::test
