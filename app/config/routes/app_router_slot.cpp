#include "config/routes/app_router_slot.h"

#include <stdexcept>

namespace morvane {

AppRouterSlot::~AppRouterSlot() = default;

AppRouter& AppRouterSlot::configure(RouteTable routes, AppRouter::Redirect redirect, ValueNotifier<int>* refreshSignal,
                                    const QString& initialLocation) {
    if (m_router) throw std::logic_error("Field 'router' has already been initialized.");
    // The first page is built inside the constructor; its navigation reaches the router only
    // once the constructor has returned, which is after the first frame.
    m_router = std::make_unique<AppRouter>(std::move(routes), std::move(redirect), refreshSignal, initialLocation);
    return *m_router;
}

AppRouter& AppRouterSlot::router() const {
    if (!m_router) throw std::logic_error("The router is not built yet.");
    return *m_router;
}

}  // namespace morvane
