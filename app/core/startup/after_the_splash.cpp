/*
 * Compares the router's path with kFirstLocation and either calls the work at once or connects a
 * handler to locationChanged that calls it on the first other path and then never again.
 */
#include "core/startup/after_the_splash.h"

#include <memory>
#include <utility>

#include "config/routes/app_router.h"
#include "config/routes/app_routes.h"

namespace morvane {

void startAfterTheSplash(AppRouter& router, std::function<void()> start) {
    if (router.currentPath() != kFirstLocation) {
        start();
        return;
    }
    // The handler has to disconnect itself, but its connection exists only once connect() has
    // returned; the shared handle is captured first and filled afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&router, &AppRouter::locationChanged, &router,
                                   [&router, connection, start = std::move(start)] {
                                       if (router.currentPath() == kFirstLocation) return;
                                       // Cut before the work runs, so a location change made by
                                       // `start` itself cannot start it twice.
                                       QObject::disconnect(*connection);
                                       start();
                                   });
}

}  // namespace morvane
