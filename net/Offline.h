#pragma once
// The process-wide offline switch of the suite: while it is on, the talking browser loads
// nothing from the network and the suite's own fetches fail at once. Every browser window
// shows the same state.

namespace talvek::net {

bool isOffline();
void setOffline(bool offline);

} // namespace talvek::net
