// The one router of the app: built once, then reached by the pages' navigation and the root view.
#pragma once

#include <QString>

#include <any>
#include <memory>

#include "config/routes/app_router.h"

namespace morvane {

class AppRouterSlot final {
public:
    AppRouterSlot() = default;
    ~AppRouterSlot();
    AppRouterSlot(const AppRouterSlot&) = delete;
    AppRouterSlot& operator=(const AppRouterSlot&) = delete;

    // Builds the router at its first location. The router is made once: a second call throws
    // std::logic_error and leaves the first router as it is.
    AppRouter& configure(RouteTable routes, AppRouter::Redirect redirect, ValueNotifier<int>* refreshSignal,
                         const QString& initialLocation);

    bool isConfigured() const { return m_router != nullptr; }
    // Throws std::logic_error before `configure`.
    AppRouter& router() const;

    // For the pages, which are built while the router is still being made: each call reaches the
    // router when it is made. Before that the navigation is refused with std::logic_error.
    void go(const QString& location, std::any extra = {}) const { router().go(location, std::move(extra)); }
    void push(const QString& location, std::any extra = {}, AppRouter::PopListener onPopped = {}) const {
        router().push(location, std::move(extra), std::move(onPopped));
    }
    void pop(std::any result = {}) const { router().pop(std::move(result)); }

private:
    std::unique_ptr<AppRouter> m_router;
};

}  // namespace morvane
