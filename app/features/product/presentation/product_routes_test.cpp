// The catalogue's locations each reach their screen's route beside the stock screens' routes, in
// the order the app lists them, and nothing else under them does.
#include "features/product/presentation/product_routes.h"

#include <gtest/gtest.h>

#include "core/media/platform/desktop_file_export.h"
#include "core/service_locator.h"
#include "core/startup/root_state_holders.h"
#include "features/billing/domain/pos_stock_policy.h"
#include "features/inventory/presentation/inventory_routes.h"
#include "tests/support/product_screen_shop.h"

namespace morvane {
namespace {

// Joins the inventory and catalogue routes into one list, inventory first, and matches each
// location against the whole list, so a route of one set that hides a route of the other shows up
// here.
TEST(ProductRoutes, EveryCatalogueLocationMatchesItsOwnRoute) {
    test::ProductScreenShop shop;
    ServiceLocator locator;
    RootStateHolders holders{locator};
    // The routes keep references to these locals, so they are declared before the routes and
    // destroyed after them.
    PosStockPolicy stockPolicy{shop.base.stock.boxes().settings, shop.profile};
    std::vector<RouteDefinition> routes =
        inventoryRoutes({.holders = holders, .businessProfile = shop.profile, .clock = shop.base.stock.clock, .navigation = {}});
    // The returned vector lives until the loop ends, so its definitions can be moved out one by
    // one.
    for (RouteDefinition& route : productRoutes({.holders = holders,
                                                 .businessProfile = shop.profile,
                                                 .files = DesktopFileExport::instance(),
                                                 .exportsFolder = {},
                                                 .clock = shop.base.stock.clock,
                                                 .navigation = {},
                                                 .categories = shop.categories,
                                                 .catalogGroups = shop.groups,
                                                 .stockPolicy = stockPolicy}))
        routes.push_back(std::move(route));

    struct Case {
        const char* location;
        // No pattern means the location must match no route at all.
        std::optional<QString> pattern;
    };
    // "/products/low-stock" is not among the catalogue's routes and comes from the inventory ones.
    // "/products/edit" lacks its id and "/products/labels" is unknown; neither may fall back to
    // "/products", although that is a prefix of both.
    const Case rows[] = {
        {"/products", "/products"},
        {"/products/add", "/products/add"},
        {"/products/edit/p-1", "/products/edit/:id"},
        {"/products/variant-groups", "/products/variant-groups"},
        {"/products/variant-groups/edit", "/products/variant-groups/edit"},
        {"/products/addon-groups/edit", "/products/addon-groups/edit"},
        {"/products/item-groups", "/products/item-groups"},
        {"/products/low-stock", "/products/low-stock"},
        {"/products/import-export", "/products/import-export"},
        {"/products/menu-scan", "/products/menu-scan"},
        {"/products/edit", std::nullopt},
        {"/products/labels", std::nullopt},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.location);
        const auto matched = matchLocation(routes, RouteState::parse(QString::fromLatin1(row.location)));
        // A mismatch ends the test here, so below this line a match implies that the row has a
        // pattern to compare with.
        ASSERT_EQ(matched.has_value(), row.pattern.has_value());
        if (matched) {
            // The last entry of the match is the deepest route. For "/products/edit/p-1" its full
            // pattern is "/products/edit/:id", with the placeholder and not the id.
            EXPECT_EQ(matched->back().state.fullPattern, *row.pattern);
        }
    }
}

}  // namespace
}  // namespace morvane
