#pragma once
// The symbols that the engine's library (talvek_webengine) offers its loader
// (WebViewFactory::real()): a new real view for parent, where isOffline is the process's
// offline switch (net::isOffline of the program that loaded the library: its pages' loads
// are refused while it is on, with a page that says so); and the engine's start without
// a view yet (its profile made, the engine's processes started), for the first view to
// come at once.

#include <QtGlobal>

class QWidget;
namespace talvek::browser {
class WebView;
}

extern "C" {
using TalvekWebEngineCreate = talvek::browser::WebView *(*)(QWidget *parent, bool (*isOffline)());
using TalvekWebEnginePrepare = void (*)(bool (*isOffline)());
}
#define TALVEK_WEBENGINE_CREATE "talvek_webengine_create"
#define TALVEK_WEBENGINE_PREPARE "talvek_webengine_prepare"
