// The stored stock movement: round trips, records of older versions, damaged records, and kinds
// this version does not know.
#include "features/inventory/data/stock_movement_model_adapter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/record_bytes.h"
#include "tests/support/unreadable_record.h"

namespace morvane {
namespace {

using stowbox::Value;

// Encodes the listed fields in the order given and reads them through the adapter, so a test can
// build records that the current writer would not produce, such as repeated or missing indices.
StockMovement read(const std::vector<test::Field>& fields) {
    return test::readWithAdapter(StockMovementModelAdapter(), test::fieldBytes(fields))->toEntity();
}

// Goes from entity to model, through storage and back to an entity, so a value lost in either
// conversion fails the comparison as surely as one lost in the bytes.
StockMovement roundTrip(const StockMovement& movement) {
    return test::storedRoundTrip<StockMovementModel>(std::make_shared<StockMovementModelAdapter>(),
                                                     StockMovementModel::fromEntity(movement))
        ->toEntity();
}

// The fields a movement cannot be read without.
const std::vector<test::Field> kRequired{
    {0, "m1"}, {1, "p1"}, {2, "Tea"}, {3, "sale"}, {11, std::int64_t{1717225200000}}};

// The extra fields go after the required ones. An extra with an index already in kRequired is
// therefore the later of the two, which is how tests replace the name or the kind.
std::vector<test::Field> requiredWith(std::vector<test::Field> more) {
    std::vector<test::Field> fields = kRequired;
    fields.insert(fields.end(), more.begin(), more.end());
    return fields;
}

// The values are picked to expose loss: fractions in the figures, a name outside ASCII, and a time
// ending in 123 ms that rounding to seconds would change. There is no bill and no refund, so a
// test that needs one sets it on a copy.
const StockMovement kMovement{
    .id = "6f1c2a5e-8d3b-4c1e-9a7f-2b5d8e0c4a11",
    .productId = "p-42",
    .productName = "Basmati चावल 5kg",
    .type = StockMovementType::purchaseReturn,
    .quantity = 2.5,
    .previousStock = 10.25,
    .newStock = 7.75,
    .unitCost = 83.4,
    .supplier = "Sharma Traders",
    .referenceNo = "INV/24-25/118",
    .note = "torn bags",
    .createdAt = QDateTime::fromMSecsSinceEpoch(1717225200123),
};

TEST(StockMovementModelAdapter, EveryFieldSurvivesTheWayTheBoxStoresIt) {
    EXPECT_EQ(roundTrip(kMovement), kMovement);
    const test::Bytes bytes =
        test::adapterBytes(StockMovementModelAdapter(), StockMovementModel::fromEntity(kMovement));
    // Without a bill or refund the record ends at index 11; neither 12 nor 13 is written, not even
    // as an empty value.
    EXPECT_EQ(test::writtenIndices(bytes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(*test::readFieldBytes(bytes).get(3), Value("purchaseReturn"));
}

// Movements of other kinds, and those stored before, carry no bill: they keep the older form.
TEST(StockMovementModelAdapter, TheBillOfASaleVoidOrReturnIsStoredInAFieldOfItsOwn) {
    StockMovement ofBill = kMovement;
    ofBill.type = StockMovementType::sale;
    ofBill.billId = "3b1d7c0e-52a4-4f7e-9c61-0d2e8b5a9f40";
    EXPECT_EQ(roundTrip(ofBill), ofBill);
    const test::Bytes bytes =
        test::adapterBytes(StockMovementModelAdapter(), StockMovementModel::fromEntity(ofBill));
    EXPECT_EQ(test::writtenIndices(bytes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // A record built by hand proves that index 12 is the bill by itself, which a round trip could
    // not show if writer and reader agreed on a wrong index.
    EXPECT_EQ(read(requiredWith({{12, "b-7"}})).billId, "b-7");
}

// What a supplier paid back for goods sent back is money in: the return keeps it with itself.
TEST(StockMovementModelAdapter, ASuppliersRefundIsStoredAfterTheBillField) {
    StockMovement refunded = kMovement;
    refunded.supplierRefund = 34.25;
    EXPECT_EQ(roundTrip(refunded), refunded);
    const test::Bytes bytes =
        test::adapterBytes(StockMovementModelAdapter(), StockMovementModel::fromEntity(refunded));
    // This movement has no bill, yet index 12 is written along with 13: a refund brings the bill
    // field with it, so the indices run on without a gap.
    EXPECT_EQ(test::writtenIndices(bytes), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(*test::readFieldBytes(bytes).get(13), Value(34.25));
}

TEST(StockMovementModelAdapter, EveryKnownKindIsStoredByItsName) {
    // Relies on the known kinds being numbered from 0 with unknown right after them. A kind added
    // before unknown is covered without touching the test, and fails here if it has no stored name
    // or no direction.
    for (int i = 0; i < static_cast<int>(StockMovementType::unknown); ++i) {
        StockMovement movement = kMovement;
        movement.type = static_cast<StockMovementType>(i);
        SCOPED_TRACE(stockMovementTypeName(movement.type).toStdString());
        EXPECT_EQ(roundTrip(movement), movement);
        EXPECT_NE(stockDirection(movement.type), StockDirection::none);
    }
}

TEST(StockMovementModelAdapter, RecordsWithoutTheLaterFieldsReadWithDefaults) {
    // The fields left out of the expected movement take the defaults of StockMovement, so the
    // comparison also covers bill and refund.
    EXPECT_EQ(read(kRequired), (StockMovement{.id = "m1",
                                              .productId = "p1",
                                              .productName = "Tea",
                                              .type = StockMovementType::sale,
                                              .createdAt = QDateTime::fromMSecsSinceEpoch(1717225200000)}));

    // An older form: quantities written as integers; no unit cost, supplier, reference or note.
    const StockMovement older = read(requiredWith({{4, 3}, {5, 10}, {6, 7}}));
    // The stored integer 3 must come back as the double 3.0; the two stock figures follow the same
    // rule.
    EXPECT_DOUBLE_EQ(older.quantity, 3.0);
    EXPECT_DOUBLE_EQ(older.previousStock, 10.0);
    EXPECT_DOUBLE_EQ(older.newStock, 7.0);
    EXPECT_EQ(older.unitCost, 0);
    EXPECT_EQ(older.supplier, "");
    EXPECT_EQ(older.referenceNo, "");
    EXPECT_EQ(older.note, "");
}

TEST(StockMovementModelAdapter, TheLastOfARepeatedIndexWinsAndUnknownIndicesAreIgnored) {
    // Index 2 occurs twice, first as "Tea" and then as "New name". Index 8 is present but null,
    // which for the supplier reads like a missing field.
    const StockMovement movement = read(requiredWith({{2, "New name"}, {40, "later field"}, {8, Value()}}));
    EXPECT_EQ(movement.productName, "New name");
    EXPECT_EQ(movement.supplier, "");
}

TEST(StockMovementModelAdapter, MissingRequiredFieldsAndWrongKindsAreUnreadable) {
    // Each pair changes one field of a readable record: nullopt leaves it out, a value takes its
    // place. A null name is refused although a null supplier is accepted, and an integer is
    // refused for the unit cost in field 7 although fields 4 to 6 accept one.
    test::expectEachUnreadable(StockMovementModelAdapter(), "StockMovementModel", kRequired,
                               {{0, std::nullopt},
                                {1, std::nullopt},
                                {2, std::nullopt},
                                {3, std::nullopt},
                                {11, std::nullopt},
                                {2, Value()},
                                {0, 7},
                                {3, 4},
                                {4, "3"},
                                {7, 12},
                                {8, true},
                                {11, 1.5},
                                {11, "0"}});
}

TEST(StockMovementModelAdapter, ARecordCutShortRunsOutOfBytes) {
    test::Bytes bytes = test::fieldBytes(kRequired);
    // The two ends of the range: no bytes at all, and a record that lacks just its last byte.
    for (std::size_t keep : {std::size_t{0}, bytes.size() - 1}) {
        try {
            test::readWithAdapter(StockMovementModelAdapter(),
                                  test::Bytes(bytes.begin(), bytes.begin() + keep));
            ADD_FAILURE() << "the record was read from " << keep << " bytes";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "Not enough bytes available.");
        }
    }
}

// A kind this version does not know used to read as stockIn, so every stock count took it for
// stock received, and writing it back made it a stockIn for good.
TEST(StockMovementModelAdapter, AnUnknownKindCountsNowhereAndIsWrittenBackAsStored) {
    // Two of these differ from stockIn just in case or an underscore, so the match of stored names
    // has to be exact.
    for (const char* stored : {"StockIn", "stock_in", "transfer", ""}) {
        SCOPED_TRACE(stored);
        const StockMovement movement = read(requiredWith({{3, stored}}));
        EXPECT_EQ(movement.type, StockMovementType::unknown);
        EXPECT_EQ(stockDirection(movement.type), StockDirection::none);
        EXPECT_EQ(movement.typeName(), stored);
        EXPECT_EQ(movement.typeLabel(), stored);
        // The model gets the stored text back, not a name for unknown, so saving the record again
        // loses nothing for a version that does know the kind.
        EXPECT_EQ(StockMovementModel::fromEntity(movement).type, stored);
        EXPECT_EQ(roundTrip(movement), movement);
    }
}

}  // namespace
}  // namespace morvane
