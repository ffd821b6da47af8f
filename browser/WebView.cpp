// Placeholder until the WebEngine view is in: no view can be made.
#include "browser/WebView.h"

namespace talvek::browser {

namespace {
class NoWebViews : public WebViewFactory {
public:
    WebView *create(QWidget *) override { return nullptr; }
};
} // namespace

bool WebViewFactory::engineLoaded() { return false; }

WebViewFactory &WebViewFactory::real()
{
    static NoWebViews none;
    return none;
}

} // namespace talvek::browser
