// The guarded locations ask the rights the counter's menus ask before offering them, so a typed
// location is no way into them.
#include "config/routes/menu_route_guard.h"

#include <gtest/gtest.h>

#include <set>

namespace morvane {
namespace {

// A row holds a path, the rights of the role and the permission the refusal must name, where
// nullopt means that the location opens.
TEST(MenuRouteGuard, EachLocationNeedsTheRightItsMenuEntryAsks) {
    const std::set<AppPermission> stockOnly{AppPermission::stock};
    const std::set<AppPermission> both{AppPermission::stock, AppPermission::purchases};
    const std::set<AppPermission> purchasesOnly{AppPermission::purchases};
    struct Case {
        const char* path;
        std::set<AppPermission> rights;
        std::optional<AppPermission> expected;
    };
    // "/inventory/purchase" comes with three sets of rights: stock alone is refused for purchases,
    // purchases alone for stock, and both together open it. "/inventoryx" and "/suppliersx" open
    // with no rights at all, which pins that a guarded prefix ends at a slash.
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
        {"/purchases", {}, AppPermission::purchases},
        {"/purchases/new", stockOnly, AppPermission::purchases},
        {"/purchases/new", purchasesOnly, std::nullopt},
        {"/suppliers/add", stockOnly, AppPermission::purchases},
        {"/suppliersx", {}, std::nullopt},
        {"/expenses", purchasesOnly, AppPermission::expenses},
        {"/expenses", {AppPermission::expenses}, std::nullopt},
        {"/customers/collect", stockOnly, AppPermission::customers},
        {"/customers/42", {AppPermission::customers}, std::nullopt},
    };
    for (const Case& row : rows) {
        // One EXPECT_EQ serves all the rows, so the trace is what tells which path failed.
        SCOPED_TRACE(row.path);
        // The lambda plays the role's rights and holds the row by reference, which is enough
        // because the guard uses it only during the call.
        EXPECT_EQ(menuRouteRefusal(QString::fromLatin1(row.path),
                               [&row](AppPermission permission) { return row.rights.contains(permission); }),
                  row.expected);
    }
}

}  // namespace
}  // namespace morvane
