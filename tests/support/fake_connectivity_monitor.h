// A network connection that a test switches on and off.
#pragma once

#include <functional>
#include <utility>

#include "core/auth/platform/connectivity_monitor.h"

namespace morvane::test {

class FakeConnectivityMonitor final : public ConnectivityMonitor {
public:
    bool hasConnection() const override { return m_connected; }
    void watch(std::function<void(bool connected)> changed) override { m_changed = std::move(changed); }

    // Tells the watcher when the state changes.
    void setConnected(bool connected) {
        const bool changed = connected != m_connected;
        m_connected = connected;
        if (changed && m_changed) m_changed(connected);
    }
    // Another network while connected, as when the computer moves from cable to Wi-Fi.
    void switchNetwork() {
        if (m_changed) m_changed(m_connected);
    }
    bool watched() const { return bool(m_changed); }

private:
    bool m_connected = true;
    std::function<void(bool)> m_changed;
};

}  // namespace morvane::test
