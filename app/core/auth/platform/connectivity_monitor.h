// Whether the computer has any network connection, as the account watcher asks before each check.
#pragma once

#include <functional>

namespace morvane {

class ConnectivityMonitor {
public:
    virtual ~ConnectivityMonitor() = default;

    // False only when the system knows of no connection at all. A system that cannot tell counts
    // as connected: a check that then fails to reach the server changes nothing.
    virtual bool hasConnection() const = 0;

    // `changed` hears of every change of the network from now on, with whether a connection is
    // there afterwards; a change of network while connected is told too. One watcher at a time:
    // a new one replaces the old, an empty function stops the telling. On the UI thread.
    virtual void watch(std::function<void(bool connected)> changed) = 0;
};

}  // namespace morvane
