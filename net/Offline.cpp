#include "net/Offline.h"

#include "net/NetGate.h"

namespace talvek::net {

// The state is the gate's: the process's socket calls hold it, below every page and unit.
bool isOffline() { return gate::isOffline(); }

void setOffline(bool offline)
{
    if (gate::isOffline() != offline)
        gate::setOffline(offline);
}

} // namespace talvek::net
