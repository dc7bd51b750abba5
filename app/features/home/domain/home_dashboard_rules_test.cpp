/*
 * Pins the dashboard rules at the values where their results change.
 */
#include "features/home/domain/home_dashboard_rules.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(HomeDashboardRules, GridColumnsFollowTheWidth) {
    // 671 / 112 drops its fraction to 5 and 672 / 112 is exactly 6; 1400 / 112 is 12, held at 6.
    const std::pair<int, int> cases[] = {{320, 4}, {599, 4}, {600, 5}, {671, 5}, {672, 6}, {1400, 6}};
    for (const auto& [width, columns] : cases) {
        SCOPED_TRACE(width);
        EXPECT_EQ(homeTileColumns(width), columns);
    }
}

TEST(HomeDashboardRules, TileKeysAndBadges) {
    EXPECT_EQ(homeTileKey("Bill History"), "home_bill_history");
    EXPECT_EQ(homeTileKey("QR orders"), "home_qr_orders");
    EXPECT_EQ(homeTileKey("Best  sellers!"), "home_best_sellers_");
    // No character here, the space included, is in a-z or 0-9, so the whole title is one run and
    // gives one "_" after the prefix.
    EXPECT_EQ(homeTileKey("बिल इतिहास"), "home__");
    const std::pair<int, const char*> badges[] = {{-1, ""}, {0, ""}, {3, "3"}, {9, "9"}, {10, "9+"}, {12, "9+"}};
    for (const auto& [count, text] : badges) EXPECT_EQ(countBadgeText(count), text);
}

TEST(HomeDashboardRules, TheBellCountsEachKindOfAttentionOnce) {
    BellInputs inputs{.newQrOrders = 2,
                      .notices = {{.id = "qr-order-7"}, {.id = "push-1"}, {.id = "read", .read = true}},
                      .lowStock = 4,
                      .lastSyncOk = false,
                      .lastSyncError = "Timed out"};
    // 2 orders + 1 unread notice (push-1) + 1 for low stock + 1 for the sync error.
    EXPECT_EQ(dashboardBellCount(inputs), 5);
    inputs.lastSyncError.clear();
    EXPECT_EQ(dashboardBellCount(inputs), 4);
    inputs.lowStock = 0;
    inputs.newQrOrders = 0;
    // Only push-1 is left.
    EXPECT_EQ(dashboardBellCount(inputs), 1);
}

}  // namespace
}  // namespace morvane
