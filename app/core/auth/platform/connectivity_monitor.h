// Whether the computer has any network connection, as the account watcher asks before each check.
#pragma once

namespace morvane {

class ConnectivityMonitor {
public:
    virtual ~ConnectivityMonitor() = default;

    // False only when the system knows of no connection at all. A system that cannot tell counts
    // as connected: a check that then fails to reach the server changes nothing.
    virtual bool hasConnection() const = 0;
};

}  // namespace morvane
