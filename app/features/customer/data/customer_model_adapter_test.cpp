// Customer records as stored: their exact field layout, and how older or damaged records read.
#include "features/customer/data/customer_model_adapter.h"

#include <gtest/gtest.h>

#include "tests/support/record_bytes.h"
#include "tests/support/unreadable_record.h"

namespace morvane {
namespace {

using namespace morvane::test;
using stowbox::Value;
using Kind = stowbox::Value::Kind;

// Both times have a part below the second (171 and 123 ms), so a conversion that cut them to whole
// seconds would fail the comparisons.
constexpr std::int64_t kCreatedMs = 1717171717171;
constexpr std::int64_t kUpdatedMs = 1718000000123;

// Every field is set and no two hold the same value, so a field that is dropped or swapped with
// another on the way shows up. The notes carry a line break and brackets to prove that text is
// kept as it stands.
Customer asha() {
    return Customer{.id = "c-1",
                    .name = "Asha",
                    .mobile = "9876543210",
                    .gstin = "27ABCDE1234F1Z5",
                    .creditLimit = 5000,
                    .openingDue = 120.5,
                    .address = "Pune",
                    .notes = "QR order\n[qr:4] #7",
                    .createdAt = QDateTime::fromMSecsSinceEpoch(kCreatedMs),
                    .updatedAt = QDateTime::fromMSecsSinceEpoch(kUpdatedMs)};
}

// Asha as the adapter stores her.
std::vector<Field> storedAsha() {
    // Spelled out by hand and not taken from the adapter, so that a changed number or kind in the
    // layout fails the test. The credit limit has to be 5000.0: a plain 5000 would make an integer
    // field.
    return {{0, "c-1"},        {1, "Asha"},
            {2, "9876543210"}, {3, "27ABCDE1234F1Z5"},
            {4, 5000.0},       {5, "QR order\n[qr:4] #7"},
            {6, kCreatedMs},   {7, kUpdatedMs},
            {8, 120.5},        {9, "Pune"}};
}

const CustomerModelAdapter kAdapter;

TEST(CustomerModelAdapter, WritesEveryFieldInFieldOrderAndReadsBackTheSameCustomer) {
    // Comparing bytes pins the layout itself. A round trip alone would still pass if read and
    // write were changed in the same wrong way.
    EXPECT_EQ(adapterBytes(kAdapter, CustomerModel::fromEntity(asha())), fieldBytes(storedAsha()));
    EXPECT_EQ(storedRoundTrip<CustomerModel>(std::make_shared<CustomerModelAdapter>(),
                                             CustomerModel::fromEntity(asha()))
                  ->toEntity(),
              asha());

    // Times at the epoch and 1 ms before it cover zero and a negative number. Both are given
    // because a default-built QDateTime is invalid and has no defined milliseconds to store.
    const Customer blank{.createdAt = QDateTime::fromMSecsSinceEpoch(0),
                         .updatedAt = QDateTime::fromMSecsSinceEpoch(-1)};
    for (const Customer& customer : {asha(), blank}) {
        SCOPED_TRACE(customer.name.toStdString());
        const Bytes bytes = adapterBytes(kAdapter, CustomerModel::fromEntity(customer));
        // The same ten kinds are expected for the blank customer as for the full one: write leaves
        // no field out for being empty or zero.
        EXPECT_EQ(writtenLayout(bytes),
                  inFieldOrder({Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Real, Kind::Text,
                                Kind::Integer, Kind::Integer, Kind::Real, Kind::Text}));
        EXPECT_EQ(readWithAdapter(kAdapter, bytes)->toEntity(), customer);
    }
}

TEST(CustomerModelAdapter, ReadsShortAndOddRecordsWithTheirDefaults) {
    // Each expected customer starts as a copy of asha() and differs only in what its stored record
    // lacks or overrides, so the untouched fields are checked too.
    Customer bare = asha();
    bare.gstin = bare.notes = bare.address = "";
    bare.creditLimit = bare.openingDue = 0;
    Customer older = asha();
    older.openingDue = 0;
    older.address = "";
    Customer noExtras = asha();
    noExtras.gstin = noExtras.notes = "";
    noExtras.creditLimit = 0;
    Customer renamed = asha();
    renamed.name = "Asha K";
    std::vector<Field> repeated = storedAsha();
    // Field 1 is now in the record twice, first as "Asha" and then as "Asha K"; the reader must
    // end with the second.
    repeated.emplace_back(1, "Asha K");
    std::vector<Field> later = storedAsha();
    // Numbers 10 and 200 lie past the last known field, 9. One holds text and the other an
    // integer, so the reader has to get past unknown values of either kind.
    later.emplace_back(10, "later");
    later.emplace_back(200, 5);

    struct Case {
        const char* name;
        std::vector<Field> fields;
        Customer expected;
    };
    const Case kCases[] = {
        {"only the required fields",
         {{0, "c-1"}, {1, "Asha"}, {2, "9876543210"}, {6, kCreatedMs}, {7, kUpdatedMs}},
         bare},
        {"an older record without opening due and address", without(without(storedAsha(), 8), 9), older},
        {"nulls take the defaults",
         replaced(replaced(replaced(storedAsha(), 3, nullptr), 4, nullptr), 5, nullptr), noExtras},
        {"the last of a repeated field wins", repeated, renamed},
        {"unknown fields are skipped", later, asha()},
    };
    for (const Case& c : kCases) {
        // The case name goes into the failure message, since the cases share a single check.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readWithAdapter(kAdapter, fieldBytes(c.fields))->toEntity(), c.expected);
    }
}

// The first ten cases go twice through the required fields 0, 1, 2, 6 and 7, once as absent and
// once with a default-built Value. The last five store another kind of value, also in the optional
// fields 3, 4 and 8: a default makes up for a field that is absent or null, not for one of the
// wrong kind.
TEST(CustomerModelAdapter, RefusesAMissingRequiredFieldOrAWrongKindNamingTheField) {
    // Amounts are stored as reals; an integer there is no customer this app wrote.
    expectEachUnreadable(kAdapter, "CustomerModel", storedAsha(),
                         {{0, std::nullopt},
                          {1, std::nullopt},
                          {2, std::nullopt},
                          {6, std::nullopt},
                          {7, std::nullopt},
                          {0, Value()},
                          {1, Value()},
                          {2, Value()},
                          {6, Value()},
                          {7, Value()},
                          {4, 5000},
                          {8, "120.5"},
                          {6, 1717171717171.0},
                          {3, 27},
                          {1, true}});
}

}  // namespace
}  // namespace morvane
