// Supplier records as stored: their exact field layout, and how older or damaged records read.
#include "features/purchase/data/supplier_model_adapter.h"

#include <gtest/gtest.h>

#include "tests/support/record_bytes.h"
#include "tests/support/unreadable_record.h"

namespace morvane {
namespace {

using namespace morvane::test;
using stowbox::Value;
using Kind = stowbox::Value::Kind;

// Ends in 171 ms, so a layout that kept only whole seconds would fail the comparisons below.
constexpr std::int64_t kCreatedMs = 1717171717171;

// The expected layout is spelled out by hand rather than taken from the adapter. If read() and
// write() were renumbered together a round trip would still pass, but the byte comparison against
// this list would not.
std::vector<Field> storedSupplier() {
    return {{0, "s-1"},         {1, "Shree Traders"}, {2, "9822012345"},
            {3, "Market Yard"}, {4, "weekly"},        {5, kCreatedMs},
            {6, "27AAPFU0939F1ZV"}};
}

const SupplierModelAdapter kAdapter;

// Suppliers have no value equality, so compare what they hold.
void expectSupplier(const Supplier& actual, const Supplier& expected) {
    // EXPECT rather than ASSERT, so one run reports every member that differs instead of stopping
    // at the first.
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.mobile, expected.mobile);
    EXPECT_EQ(actual.address, expected.address);
    EXPECT_EQ(actual.notes, expected.notes);
    // QDateTime compares instants, so the local time that toEntity() returns equals the same
    // moment given in another zone.
    EXPECT_EQ(actual.createdAt, expected.createdAt);
    EXPECT_EQ(actual.gstin, expected.gstin);
}

TEST(SupplierModelAdapter, WritesEveryFieldInFieldOrderAndReadsBackTheSameSupplier) {
    const Supplier shree{.id = "s-1",
                         .name = "Shree Traders",
                         .mobile = "9822012345",
                         .address = "Market Yard",
                         .notes = "weekly",
                         .createdAt = QDateTime::fromMSecsSinceEpoch(kCreatedMs),
                         .gstin = "27AAPFU0939F1ZV"};
    // Pins the exact bytes first, then checks that a stored record comes back with the same
    // content.
    EXPECT_EQ(adapterBytes(kAdapter, SupplierModel::fromEntity(shree)), fieldBytes(storedSupplier()));
    expectSupplier(storedRoundTrip<SupplierModel>(std::make_shared<SupplierModelAdapter>(),
                                                  SupplierModel::fromEntity(shree))
                       ->toEntity(),
                   shree);

    // Everything but the time is left at its default, which covers empty texts and a time of 0.
    const Supplier blank{.createdAt = QDateTime::fromMSecsSinceEpoch(0)};
    for (const Supplier& supplier : {shree, blank}) {
        const Bytes bytes = adapterBytes(kAdapter, SupplierModel::fromEntity(supplier));
        // The blank supplier must give the same seven kinds as the full one: an empty text is
        // still written as Text, neither left out nor turned into null.
        EXPECT_EQ(writtenLayout(bytes),
                  inFieldOrder({Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Integer, Kind::Text}));
        expectSupplier(readWithAdapter(kAdapter, bytes)->toEntity(), supplier);
    }
}

TEST(SupplierModelAdapter, ReadsShortRecordsAndNullsWithEmptyTexts) {
    // The members not named here are null QStrings, which compare equal to the empty texts the
    // adapter returns.
    const Supplier bare{
        .id = "s-1", .name = "Shree Traders", .createdAt = QDateTime::fromMSecsSinceEpoch(kCreatedMs)};
    // A record stored before suppliers had a GSTIN reads with none.
    const std::vector<Field> kRecords[] = {
        {{0, "s-1"}, {1, "Shree Traders"}, {5, kCreatedMs}},
        {{0, "s-1"}, {1, "Shree Traders"}, {5, kCreatedMs}, {6, nullptr}},
        {{5, kCreatedMs},
         {2, nullptr},
         {1, "Shree Traders"},
         {0, "s-1"},
         {3, nullptr},
         {4, nullptr},
         {9, 1.5}},
    };
    // The three records lack the optional fields, hold a null GSTIN, or come out of order with
    // nulls and an unknown field 9. All must read as the same supplier.
    for (const auto& fields : kRecords)
        expectSupplier(readWithAdapter(kAdapter, fieldBytes(fields))->toEntity(), bare);
}

TEST(SupplierModelAdapter, RefusesAMissingRequiredFieldOrAWrongKindNamingTheField) {
    // Each entry damages one field of an otherwise good record: std::nullopt takes the field out,
    // Value() makes it null, and the rest store a wrong kind. Fields 2 and 6 may be missing or
    // null, yet a number in them is still refused rather than converted to text.
    expectEachUnreadable(kAdapter, "SupplierModel", storedSupplier(),
                         {{0, std::nullopt},
                          {1, std::nullopt},
                          {5, std::nullopt},
                          {0, Value()},
                          {1, Value()},
                          {5, Value()},
                          {2, 9822012345},
                          {6, 27},
                          {5, "1717171717171"}});
}

}  // namespace
}  // namespace morvane
