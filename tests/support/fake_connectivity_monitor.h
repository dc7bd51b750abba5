// A network connection that a test switches on and off.
#pragma once

#include "core/auth/platform/connectivity_monitor.h"

namespace morvane::test {

class FakeConnectivityMonitor final : public ConnectivityMonitor {
public:
    bool hasConnection() const override { return m_connected; }
    void setConnected(bool connected) { m_connected = connected; }

private:
    bool m_connected = true;
};

}  // namespace morvane::test
