// The words and figures a movement shows on the stock lists.
#include "features/inventory/presentation/widgets/stock_movement_texts.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(StockMovementTexts, DirectionFollowsTheStockNotTheKind) {
    struct Case {
        const char* name;
        StockMovement movement;
        const char* quantity;
        const char* change;
    };
    const Case rows[] = {
        {"a stock in", {.type = StockMovementType::stockIn, .quantity = 5, .previousStock = 2, .newStock = 7},
         "+5.0", "2.0 → 7.0"},
        {"a count that lowered the stock",
         {.type = StockMovementType::adjustment, .quantity = 3, .previousStock = 10, .newStock = 7}, "-3.0",
         "10.0 → 7.0"},
        {"a count that kept it", {.type = StockMovementType::adjustment, .quantity = 0, .previousStock = 4, .newStock = 4},
         "+0.0", "4.0 → 4.0"},
        {"a sale into minus", {.type = StockMovementType::sale, .quantity = 1.5, .previousStock = 1, .newStock = -0.5},
         "-1.5", "1.0 → -0.5"},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(movementSignedQuantity(row.movement), row.quantity);
        EXPECT_EQ(movementStockChange(row.movement), QString::fromUtf8(row.change));
    }
}

TEST(StockMovementTexts, UnitCostShowsOnlyWhenThereIsOneWithTwoDecimals) {
    EXPECT_EQ(movementUnitCost({.unitCost = 0}), "");
    EXPECT_EQ(movementUnitCost({.unitCost = 12.5}), "₹12.50/unit");
    EXPECT_EQ(movementUnitCost({.unitCost = 0.125}), "₹0.13/unit");
}

TEST(StockMovementTexts, TimesUseTheTwelveHourClockInEnglish) {
    const StockMovement movement{.createdAt = QDateTime(QDate(2026, 3, 5), QTime(14, 30))};
    EXPECT_EQ(movementTime(movement, false), "05 Mar, 02:30 PM");
    EXPECT_EQ(movementTime(movement, true), "05 Mar 2026, 02:30 PM");
}

}  // namespace
}  // namespace morvane
