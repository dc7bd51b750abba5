/*
 * Checks that the slot refuses navigation before its router is made and refuses a second
 * configuration, counting page builds to tell whether one took place.
 */
#include "config/routes/app_router_slot.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <stdexcept>

#include "tests/support/widget_application.h"

namespace morvane {
namespace {

RouteTable splashOnly(int& builds) {
    RouteTable routes;
    routes.topLevel = {{QStringLiteral("/splash"), [&builds](const RouteState&) {
                            ++builds;
                            return new QLabel(QStringLiteral("splash"));
                        }, {}}};
    return routes;
}

TEST(AppRouterSlot, TheRouterIsMadeOnceAndASecondConfigurationIsRefused) {
    test::needApplication();
    AppRouterSlot slot;
    EXPECT_THROW(slot.go(QStringLiteral("/splash")), std::logic_error);

    int builds = 0;
    AppRouter& first = slot.configure(splashOnly(builds), {}, nullptr, QStringLiteral("/splash"));
    // The constructor goes to the first location, which builds one page.
    EXPECT_EQ(builds, 1);
    EXPECT_THROW(slot.configure(splashOnly(builds), {}, nullptr, QStringLiteral("/splash")), std::logic_error);
    EXPECT_EQ(&slot.router(), &first);

    slot.go(QStringLiteral("/splash"));
    // One build from the first configuration and one from this `go`: the refused configuration
    // added none, and going to the same location builds its page anew.
    EXPECT_EQ(builds, 2);
}

}  // namespace
}  // namespace morvane
