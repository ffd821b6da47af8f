#pragma once
// What every web view does alike, the real one (WebEngineView) and the tests' scripted one
// (FakeWebView): the URLs it never loads, the schemes that reach the network, and the copy
// of the selection onto the clipboard. Inline only: the engine's library holds no code of
// the suite's own beyond its header.

#include "browser/WebView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QStringList>

namespace talvek::browser {

// A "javascript:" URL: never loaded.
inline bool isScriptUrl(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("javascript"), Qt::CaseInsensitive) == 0;
}

// A scheme that reaches the network: nothing of it is loaded while the program is offline.
inline bool isNetworkScheme(const QString &scheme)
{
    static const QStringList network{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("ws"), QStringLiteral("wss")};
    return network.contains(scheme.toLower());
}

class WebViewBase : public WebView {
public:
    using WebView::WebView;

    // The selection onto the clipboard once the loop turns, as one change (a clipboard
    // monitor sees one); nothing when nothing is selected.
    void copySelection() override
    {
        const QString text = selectedText();
        if (text.isEmpty())
            return;
        QMetaObject::invokeMethod(
            this, [text] { QGuiApplication::clipboard()->setText(text); }, Qt::QueuedConnection);
    }
};

} // namespace talvek::browser
