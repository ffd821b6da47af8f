#pragma once
// The process-wide offline switch of the suite. Its state is held in the process's own
// socket calls (net/NetGate.h): while it is on, nothing in the process reaches the network
// (the talking browser's pages, frames, workers and peer connections as much as the suite's
// own fetches), and switching it on ends every connection to the network the process has
// open. The suite's fetches also fail at once with their own message; every browser window
// shows the same state.

#include <functional>

namespace talvek::net {

bool isOffline();
void setOffline(bool offline);

// Called with the new state after every change of the switch, on the thread that switched
// it (the talking browser's engine process follows the program's switch through this).
void whenSwitched(std::function<void(bool offline)> told);

} // namespace talvek::net
