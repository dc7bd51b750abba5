// The connectivity monitor over Qt's network information backends (NetworkManager on Linux).
#pragma once

#include "core/auth/platform/connectivity_monitor.h"

namespace morvane {

// Loads the platform's default backend on first use; without one the state is unknown, which
// counts as connected.
class QtConnectivityMonitor final : public ConnectivityMonitor {
public:
    bool hasConnection() const override;
};

}  // namespace morvane
