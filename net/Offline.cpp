#include "net/Offline.h"

#include "net/NetGate.h"

#include <mutex>
#include <vector>

namespace talvek::net {

// The state is the gate's: the process's socket calls hold it, below every page and unit.
bool isOffline() { return gate::isOffline(); }

namespace {
std::mutex g_toldMutex;
std::vector<std::function<void(bool)>> &told()
{
    static std::vector<std::function<void(bool)>> list;
    return list;
}
} // namespace

void setOffline(bool offline)
{
    if (gate::isOffline() == offline)
        return;
    gate::setOffline(offline);
    std::vector<std::function<void(bool)>> now;
    {
        std::lock_guard lock(g_toldMutex);
        now = told();
    }
    for (const auto &tell : now)
        tell(offline);
}

void whenSwitched(std::function<void(bool offline)> tell)
{
    std::lock_guard lock(g_toldMutex);
    told().push_back(std::move(tell));
}

} // namespace talvek::net
