// The stored stock lot: round trips, records of older versions and damaged records.
#include "features/inventory/data/stock_lot_model_adapter.h"

#include <gtest/gtest.h>

#include "tests/support/record_bytes.h"
#include "tests/support/unreadable_record.h"

namespace morvane {
namespace {

using stowbox::Value;

// Builds a record from just the listed fields, which lets a test leave fields out, repeat them or
// give them another kind.
StockLot read(const std::vector<test::Field>& fields) {
    return test::readWithAdapter(StockLotModelAdapter(), test::fieldBytes(fields))->toEntity();
}

// Goes through the model and the adapter both ways, so a field forgotten in any of the four
// conversions shows up as a difference.
StockLot roundTrip(const StockLot& lot) {
    return test::storedRoundTrip<StockLotModel>(std::make_shared<StockLotModelAdapter>(),
                                                StockLotModel::fromEntity(lot))
        ->toEntity();
}

// Every value differs from the model's default, so a dropped field cannot pass unnoticed. The
// dates end in odd milliseconds, 999 and 001, which rounding to seconds would lose, and the
// supplier's name mixes scripts to test the text encoding.
const StockLot kLot{
    .id = "0c9e4f7a-1b2d-4e3f-8a6b-5c7d9e1f2a3b",
    .productId = "p-7",
    .batchNo = "B-2406",
    .expiry = QDateTime::fromMSecsSinceEpoch(1735669799999),
    .mfg = QDateTime::fromMSecsSinceEpoch(1704067200001),
    .qty = 12.5,
    .unitCost = 41.25,
    .sellingPrice = 55,
    .mrp = 60,
    .supplierName = "गुप्ता Agencies",
    .source = "PURCHASE",
    .createdAtMs = 1717225200123,
    .ownPrices = true,
};

TEST(StockLotModelAdapter, EveryFieldSurvivesTheWayTheBoxStoresItWithOrWithoutDates) {
    EXPECT_EQ(roundTrip(kLot), kLot);
    StockLot undated = kLot;
    undated.expiry.reset();
    undated.mfg.reset();
    EXPECT_EQ(roundTrip(undated), undated);
    const test::Bytes bytes = test::adapterBytes(StockLotModelAdapter(), StockLotModel::fromEntity(undated));
    EXPECT_EQ(test::writtenIndices(bytes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Index 3 is the expiry: a lot without one still writes the field, as a null.
    EXPECT_TRUE(test::readFieldBytes(bytes).get(3)->isNull());
}

// Only id and product are required; the rest of the first record comes from the defaults.
TEST(StockLotModelAdapter, RecordsOfOlderVersionsReadWithDefaults) {
    const StockLot minimal = read({{0, "l1"}, {1, "p1"}});
    EXPECT_EQ(minimal, (StockLot{.id = "l1", .productId = "p1", .source = "OPEN"}));
    EXPECT_TRUE(minimal.isOpen());

    // The expiry is stored as null and the manufacture date is left out, and both must read as no
    // date. Index 4 appears twice, first with 5 and then with 6. The figures are whole numbers
    // where the model holds doubles.
    const StockLot older = read({{0, "l1"},
                                 {1, "p1"},
                                 {2, "B1"},
                                 {3, Value()},
                                 {4, 5},
                                 {5, 20},
                                 {6, "IN"},
                                 {7, 99},
                                 {9, 30},
                                 {10, 35},
                                 {4, 6}});
    EXPECT_FALSE(older.expiry.has_value());
    EXPECT_FALSE(older.mfg.has_value());
    // The later of the two values for index 4 wins.
    EXPECT_DOUBLE_EQ(older.qty, 6.0);
    EXPECT_DOUBLE_EQ(older.unitCost, 20.0);
    EXPECT_DOUBLE_EQ(older.sellingPrice, 30.0);
    EXPECT_DOUBLE_EQ(older.mrp, 35.0);
    EXPECT_EQ(older.supplierName, "");
    // Its figures are copies of its item's of the day, never the batch's own price.
    EXPECT_FALSE(older.ownPrices);
    EXPECT_EQ(older.ownSellingPrice(), std::nullopt);
    EXPECT_EQ(older.ownMrp(), std::nullopt);
}

// Each case spoils one field of a record that is otherwise readable. The integer fields are
// strict: 1.7e12 as an expiry and 1.0 as a creation time are refused because they are doubles,
// though their values are whole.
TEST(StockLotModelAdapter, MissingRequiredFieldsAndWrongKindsAreUnreadable) {
    test::expectEachUnreadable(StockLotModelAdapter(), "StockLotModel", {{0, "l1"}, {1, "p1"}},
                               {{0, std::nullopt},
                                {1, std::nullopt},
                                {1, Value()},
                                {2, 1},
                                {3, 1.7e12},
                                {4, "5"},
                                {6, false},
                                {7, 1.0},
                                {8, "2024-01-01"}});
}

}  // namespace
}  // namespace morvane
