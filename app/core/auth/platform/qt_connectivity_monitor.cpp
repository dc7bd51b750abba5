// Qt's reachability: only "disconnected" is no connection; local, site and online all may reach
// a back-office server, and unknown is given the benefit of the doubt.
#include "core/auth/platform/qt_connectivity_monitor.h"

#include <QNetworkInformation>

namespace morvane {

namespace {

QNetworkInformation* information() {
    static const bool loaded = QNetworkInformation::loadDefaultBackend();
    return loaded ? QNetworkInformation::instance() : nullptr;
}

}  // namespace

bool QtConnectivityMonitor::hasConnection() const {
    const QNetworkInformation* info = information();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

}  // namespace morvane
