// The stock locations each reach their screen's route, and nothing else under them does.
#include "features/inventory/presentation/inventory_routes.h"

#include <gtest/gtest.h>

#include "core/business/business_profile_settings.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "features/restaurant/data/restaurant_mode_settings.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

// Checks which pattern each location resolves to, then that a query value arrives decoded.
TEST(InventoryRoutes, EveryStockLocationMatchesItsOwnRoute) {
    test::FakeClock clock;
    test::TempStowbox stowbox;
    stowbox::Box<stowbox::Value> settings = stowbox.box("settings");
    RestaurantModeSettings restaurantMode{settings};
    BusinessProfileSettings profile{settings, restaurantMode, clock};
    ServiceLocator locator;
    RootStateHolders holders{locator};
    const std::vector<RouteDefinition> routes =
        inventoryRoutes({.holders = holders, .businessProfile = profile, .clock = clock, .navigation = {}});

    struct Case {
        const char* location;
        // None means that the location must match no route.
        std::optional<QString> pattern;
    };
    // The last two rows must fail: an unknown child of the hub, and the bare parent of the
    // low-stock path.
    const Case rows[] = {
        {"/inventory", "/inventory"},
        {"/inventory/history?q=rice", "/inventory/history"},
        {"/inventory/stock-in", "/inventory/stock-in"},
        {"/inventory/purchase-return", "/inventory/purchase-return"},
        {"/inventory/wastage", "/inventory/wastage"},
        {"/inventory/opening", "/inventory/opening"},
        {"/products/low-stock", "/products/low-stock"},
        {"/inventory/stock-sideways", std::nullopt},
        {"/products", std::nullopt},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.location);
        const auto matched = matchLocation(routes, RouteState::parse(QString::fromLatin1(row.location)));
        // An assertion that stops the test, because the pattern is dereferenced below and would be
        // empty if an unexpected match got through.
        ASSERT_EQ(matched.has_value(), row.pattern.has_value());
        if (matched) {
            // The last entry is the deepest route matched, so a child location is compared with
            // the child's pattern and not the hub's.
            EXPECT_EQ(matched->back().state.fullPattern, *row.pattern);
        }
    }
    // The hub percent-encodes the search it puts into q, so "rice%20dal" has to come back with its
    // space.
    const auto history = matchLocation(routes, RouteState::parse("/inventory/history?q=rice%20dal"));
    ASSERT_TRUE(history);
    EXPECT_EQ(history->back().state.queryParameter("q"), "rice dal");
}

}  // namespace
}  // namespace morvane
