// The connectivity monitor over Qt's network information backends (NetworkManager on Linux).
#pragma once

#include <QObject>

#include "core/auth/platform/connectivity_monitor.h"

namespace morvane {

// Loads the platform's default backend on first use; without one the state is unknown, which
// counts as connected.
class QtConnectivityMonitor final : public ConnectivityMonitor {
public:
    QtConnectivityMonitor() = default;
    ~QtConnectivityMonitor() override;
    QtConnectivityMonitor(const QtConnectivityMonitor&) = delete;
    QtConnectivityMonitor& operator=(const QtConnectivityMonitor&) = delete;

    bool hasConnection() const override;
    void watch(std::function<void(bool connected)> changed) override;

private:
    QMetaObject::Connection m_reachability;
    QMetaObject::Connection m_medium;
};

}  // namespace morvane
