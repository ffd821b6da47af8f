#pragma once
// The one symbol that the engine's library (talvek_webengine) offers its loader
// (WebViewFactory::real()): a new real view for parent. isOffline is the process's offline
// switch (net::isOffline of the program that loaded the library).

#include <QtGlobal>

class QWidget;
namespace talvek::browser {
class WebView;
}

extern "C" {
using TalvekWebEngineCreate = talvek::browser::WebView *(*)(QWidget *parent, bool (*isOffline)());
}
#define TALVEK_WEBENGINE_CREATE "talvek_webengine_create"
