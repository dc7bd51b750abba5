// Supplier payment records as stored: their exact field layout, older ids and amounts, damaged records.
#include "features/purchase/data/supplier_payment_model_adapter.h"

#include <gtest/gtest.h>

#include "tests/support/record_bytes.h"
#include "tests/support/unreadable_record.h"

namespace morvane {
namespace {

using namespace morvane::test;
using stowbox::Value;
using Kind = stowbox::Value::Kind;

// The odd 171 ms at the end would expose any rounding to whole seconds.
constexpr std::int64_t kPaidMs = 1717171717171;

// Must describe the same payment as storedPayment() for the same id, because the tests compare one
// against the other.
SupplierPayment payment(const QString& id) {
    return SupplierPayment{.id = id,
                           .supplierId = "s-1",
                           .invoiceId = "i-3",
                           .amount = 500,
                           .paymentMode = "upi",
                           .note = "June",
                           .createdAt = QDateTime::fromMSecsSinceEpoch(kPaidMs)};
}

// The amount is written 500.0 to make the expected field a real; a plain 500 would make it an
// integer, which is what the older-record case below uses.
std::vector<Field> storedPayment(const char* id) {
    return {{0, id}, {1, "s-1"}, {2, "i-3"}, {3, 500.0}, {4, "upi"}, {5, "June"}, {6, kPaidMs}};
}

const SupplierPaymentModelAdapter kAdapter;

TEST(SupplierPaymentModelAdapter, WritesEveryFieldInFieldOrderWithTheAmountAsAReal) {
    // Generated once and kept, so both sides of the round trip hold the same id. The byte
    // comparison uses the fixed "p-1" instead, since its expected fields are written out by hand.
    const SupplierPayment fresh = payment(SupplierPayment::newId());
    EXPECT_EQ(adapterBytes(kAdapter, SupplierPaymentModel::fromEntity(payment("p-1"))),
              fieldBytes(storedPayment("p-1")));
    EXPECT_EQ(storedRoundTrip<SupplierPaymentModel>(std::make_shared<SupplierPaymentModelAdapter>(),
                                                    SupplierPaymentModel::fromEntity(fresh))
                  ->toEntity(),
              fresh);

    const SupplierPayment blank{.createdAt = QDateTime::fromMSecsSinceEpoch(0)};
    for (const SupplierPayment& p : {fresh, blank}) {
        const Bytes bytes = adapterBytes(kAdapter, SupplierPaymentModel::fromEntity(p));
        // For the blank payment this also shows that an amount of 0 is still written as a real and
        // that empty texts are written as Text rather than null.
        EXPECT_EQ(writtenLayout(bytes), inFieldOrder({Kind::Text, Kind::Text, Kind::Text, Kind::Real,
                                                      Kind::Text, Kind::Text, Kind::Integer}));
        // The blank payment must come back with an empty paymentMode, not "cash", because its
        // field is present.
        EXPECT_EQ(readWithAdapter(kAdapter, bytes)->toEntity(), p);
    }
}

TEST(SupplierPaymentModelAdapter, ReadsOlderRecordsAsStored) {
    // Starts from the full payment so that the supplier and time stay, then sets the other four
    // members to what read() gives for absent fields.
    SupplierPayment bare = payment("1717171717171");
    bare.invoiceId = bare.note = "";
    bare.amount = 0;
    bare.paymentMode = "cash";

    struct Case {
        const char* name;
        std::vector<Field> fields;
        SupplierPayment expected;
    };
    // The integer case swaps only field 3 for 500 and still expects the amount 500 of
    // payment("p-1"). The last two cases share one expected payment, since a null and a missing
    // field must read alike.
    const Case kCases[] = {
        {"an id made of the time in ms", storedPayment("1717171717171"), payment("1717171717171")},
        {"an amount stored as an integer", replaced(storedPayment("p-1"), 3, 500), payment("p-1")},
        {"only the required fields", {{0, "1717171717171"}, {1, "s-1"}, {6, kPaidMs}}, bare},
        {"nulls take the defaults",
         {{0, "1717171717171"},
          {1, "s-1"},
          {2, nullptr},
          {3, nullptr},
          {4, nullptr},
          {5, nullptr},
          {6, kPaidMs}},
         bare},
    };
    for (const Case& c : kCases) {
        // The cases share one assertion, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readWithAdapter(kAdapter, fieldBytes(c.fields))->toEntity(), c.expected);
    }
}

TEST(SupplierPaymentModelAdapter, RefusesAMissingRequiredFieldOrAWrongKindNamingTheField) {
    // Each entry spoils one field of a good record. The integer 1717171717171 in field 0 has the
    // digits of an older id but the wrong kind, and the optional fields 3 and 4 are refused when
    // they hold a text or a boolean.
    expectEachUnreadable(kAdapter, "SupplierPaymentModel", storedPayment("p-1"),
                         {{0, std::nullopt},
                          {1, std::nullopt},
                          {6, std::nullopt},
                          {0, Value()},
                          {1, Value()},
                          {6, Value()},
                          {0, 1717171717171},
                          {3, "500"},
                          {4, true}});
}

}  // namespace
}  // namespace morvane
