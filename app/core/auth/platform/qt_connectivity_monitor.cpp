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

QtConnectivityMonitor::~QtConnectivityMonitor() {
    watch({});
}

bool QtConnectivityMonitor::hasConnection() const {
    const QNetworkInformation* info = information();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

void QtConnectivityMonitor::watch(std::function<void(bool connected)> changed) {
    QObject::disconnect(m_reachability);
    QObject::disconnect(m_medium);
    QNetworkInformation* info = information();
    if (!info || !changed) return;
    const auto tell = [this, changed] { changed(hasConnection()); };
    m_reachability = QObject::connect(info, &QNetworkInformation::reachabilityChanged, info, tell);
    m_medium = QObject::connect(info, &QNetworkInformation::transportMediumChanged, info, tell);
}

}  // namespace morvane
