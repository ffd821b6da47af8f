#pragma once
// The symbols that the engine's library (talvek_webengine) offers its loader
// (WebViewFactory::real()): a new real view for parent, where isOffline is the process's
// offline switch (net::isOffline of the program that loaded the library); and what the
// loader calls on the window thread after each change of that switch (the engine's
// settings that a page reads when it is loaded follow it); and the engine's start without
// a view yet (its profile made, the engine's processes started), for the first view to
// come at once.

#include <QtGlobal>

class QWidget;
namespace talvek::browser {
class WebView;
}

extern "C" {
using TalvekWebEngineCreate = talvek::browser::WebView *(*)(QWidget *parent, bool (*isOffline)());
using TalvekWebEngineOfflineChanged = void (*)(bool offline);
using TalvekWebEnginePrepare = void (*)(bool (*isOffline)());
}
#define TALVEK_WEBENGINE_CREATE "talvek_webengine_create"
#define TALVEK_WEBENGINE_OFFLINE_CHANGED "talvek_webengine_offline_changed"
#define TALVEK_WEBENGINE_PREPARE "talvek_webengine_prepare"
