#include "net/Offline.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace talvek::net {

namespace {
std::atomic<bool> g_offline{false};
std::mutex g_listenersLock;
std::vector<OfflineListener> g_listeners;
} // namespace

bool isOffline() { return g_offline.load(); }

void setOffline(bool offline)
{
    if (g_offline.exchange(offline) == offline)
        return;
    std::vector<OfflineListener> listeners;
    {
        const std::lock_guard<std::mutex> lock(g_listenersLock);
        listeners = g_listeners;
    }
    for (OfflineListener listener : listeners)
        listener(offline);
}

void addOfflineListener(OfflineListener listener)
{
    if (!listener)
        return;
    const std::lock_guard<std::mutex> lock(g_listenersLock);
    g_listeners.push_back(listener);
}

} // namespace talvek::net
