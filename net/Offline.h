#pragma once
// The process-wide offline switch of the suite: while it is on, the talking browser loads
// nothing from the network and the suite's own fetches fail at once. Every browser window
// shows the same state.

namespace talvek::net {

bool isOffline();
void setOffline(bool offline);

// Called after each change of the switch with its new state, on the thread that changed it
// (the window's), in the order they were added: what holds state of its own about the
// switch (the web engine's pages) follows it at once. Listeners stay for the process.
using OfflineListener = void (*)(bool offline);
void addOfflineListener(OfflineListener listener);

} // namespace talvek::net
