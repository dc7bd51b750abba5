// The stock locations ask the rights the counter's menus ask before offering them, so a typed
// location is no way into them.
#include "config/routes/stock_route_guard.h"

#include <gtest/gtest.h>

#include <set>

namespace morvane {
namespace {

// The rows pair a path and the rights held with the permission the guard must name, or nullopt
// where it lets the path through.
TEST(StockRouteGuard, StockLocationsNeedTheStockRightAndBuyingFormsThePurchasesRightToo) {
    const std::set<AppPermission> stockOnly{AppPermission::stock};
    const std::set<AppPermission> both{AppPermission::stock, AppPermission::purchases};
    const std::set<AppPermission> purchasesOnly{AppPermission::purchases};
    struct Case {
        const char* path;
        std::set<AppPermission> rights;
        std::optional<AppPermission> expected;
    };
    // "/inventory/purchase" with purchases alone expects stock, which pins the order of the two
    // checks. The last three rows hold no rights and must still open: "/inventoryx" merely begins
    // with the same letters, "/products" is not guarded though its low-stock page is, and
    // "/purchases" is no stock location to this guard.
    const Case rows[] = {
        {"/inventory", stockOnly, std::nullopt},
        {"/inventory", purchasesOnly, AppPermission::stock},
        {"/inventory/history", {}, AppPermission::stock},
        {"/inventory/stock-in", stockOnly, std::nullopt},
        {"/inventory/purchase", stockOnly, AppPermission::purchases},
        {"/inventory/purchase-return", stockOnly, AppPermission::purchases},
        {"/inventory/purchase", both, std::nullopt},
        {"/inventory/purchase", purchasesOnly, AppPermission::stock},
        {"/products/low-stock", {}, AppPermission::stock},
        {"/products/low-stock", stockOnly, std::nullopt},
        {"/inventoryx", {}, std::nullopt},
        {"/products", {}, std::nullopt},
        {"/purchases", {}, std::nullopt},
    };
    for (const Case& row : rows) {
        // Names the path in a failure, as the check below is the same for all rows.
        SCOPED_TRACE(row.path);
        EXPECT_EQ(stockRefusal(QString::fromLatin1(row.path),
                               [&row](AppPermission permission) { return row.rights.contains(permission); }),
                  row.expected);
    }
}

}  // namespace
}  // namespace morvane
