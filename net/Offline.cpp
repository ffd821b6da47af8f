#include "net/Offline.h"

#include <atomic>

namespace talvek::net {

namespace {
std::atomic<bool> g_offline{false};
}

bool isOffline() { return g_offline.load(); }
void setOffline(bool offline) { g_offline.store(offline); }

} // namespace talvek::net
