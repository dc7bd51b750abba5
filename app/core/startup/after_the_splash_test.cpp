// The one-time work after an update waits while the splash shows and starts once, when the first
// screen after it is placed, whatever the screens after that.
#include "core/startup/after_the_splash.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "config/routes/app_router_slot.h"
#include "config/routes/app_routes.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

// Each route shows a plain label with its own path; the path is captured by copy because the
// loop's list is gone when a screen is built.
RouteTable splashThenScreens() {
    RouteTable routes;
    for (const QString& path : {kFirstLocation, QStringLiteral("/"), QStringLiteral("/login")})
        routes.topLevel.push_back({path, [path](const RouteState&) { return new QLabel(path); }, {}});
    return routes;
}

TEST(AfterTheSplash, StartsOnceWhenTheFirstScreenAfterTheSplashIsPlaced) {
    // The screens are widgets, which need an application object before the first one is made.
    test::needApplication();
    AppRouterSlot slot;
    AppRouter& router = slot.configure(splashThenScreens(), {}, nullptr, kFirstLocation);
    int starts = 0;
    startAfterTheSplash(router, [&] { ++starts; });
    EXPECT_EQ(starts, 0) << "started while the splash shows";
    // A change that ends on the splash makes the handler return without disconnecting, so it goes
    // on waiting.
    router.go(kFirstLocation);
    EXPECT_EQ(starts, 0) << "started by the splash placed again";
    router.go(QStringLiteral("/login"));
    EXPECT_EQ(starts, 1);
    router.go(QStringLiteral("/"));
    // Leaving the splash a second time looks just like the first time to the handler, so the count
    // stays at 1 only because it was disconnected.
    router.go(kFirstLocation);
    router.go(QStringLiteral("/"));
    EXPECT_EQ(starts, 1) << "started again by a later screen";
}

TEST(AfterTheSplash, StartsAtOnceWhenTheSplashHasGoneAlready) {
    test::needApplication();
    AppRouterSlot slot;
    AppRouter& router = slot.configure(splashThenScreens(), {}, nullptr, QStringLiteral("/"));
    int starts = 0;
    // The router stands at "/", so the work runs before this call returns and no handler is
    // connected; the move to the login screen afterwards confirms it.
    startAfterTheSplash(router, [&] { ++starts; });
    EXPECT_EQ(starts, 1);
    router.go(QStringLiteral("/login"));
    EXPECT_EQ(starts, 1);
}

}  // namespace
}  // namespace morvane
