// Customer payment records as stored: their exact field layout, and how older or damaged records read.
#include "features/customer/data/customer_payment_model_adapter.h"

#include <gtest/gtest.h>

#include "tests/support/record_bytes.h"
#include "tests/support/unreadable_record.h"

namespace morvane {
namespace {

using namespace morvane::test;
using stowbox::Value;
using Kind = stowbox::Value::Kind;

// The 171 ms at the end would be lost by a conversion that worked in whole seconds.
constexpr std::int64_t kTakenMs = 1717171717171;

// The payment mode is deliberately not "cash", the default of read, so a mode that was never
// stored or read cannot pass unnoticed.
CustomerPayment upiPayment() {
    return CustomerPayment{.id = "5f0c6a1e-7c1b-4d8e-9a51-0c2d3e4f5a6b",
                           .customerId = "c-1",
                           .customerMobile = "9876543210",
                           .billId = "b-9",
                           .amount = 250.75,
                           .paymentMode = "upi",
                           .note = "part",
                           .createdAt = QDateTime::fromMSecsSinceEpoch(kTakenMs)};
}

// The hand-written counterpart of upiPayment(). It is kept apart from the adapter so that
// renumbering a field there breaks the byte comparison.
std::vector<Field> storedUpiPayment() {
    return {{0, "5f0c6a1e-7c1b-4d8e-9a51-0c2d3e4f5a6b"},
            {1, "c-1"},
            {2, "9876543210"},
            {3, "b-9"},
            {4, 250.75},
            {5, "upi"},
            {6, "part"},
            {7, kTakenMs}};
}

const CustomerPaymentModelAdapter kAdapter;

// The byte comparison fixes the layout, the round trip shows that nothing is lost in it. Either
// check alone would miss faults that the other finds.
TEST(CustomerPaymentModelAdapter, WritesEveryFieldInFieldOrderAndReadsBackTheSamePayment) {
    EXPECT_EQ(adapterBytes(kAdapter, CustomerPaymentModel::fromEntity(upiPayment())),
              fieldBytes(storedUpiPayment()));
    EXPECT_EQ(storedRoundTrip<CustomerPaymentModel>(std::make_shared<CustomerPaymentModelAdapter>(),
                                                    CustomerPaymentModel::fromEntity(upiPayment()))
                  ->toEntity(),
              upiPayment());

    // Only the date is given, since a default-built QDateTime is invalid and could not be compared
    // after the trip through milliseconds.
    const CustomerPayment blank{.createdAt = QDateTime::fromMSecsSinceEpoch(0)};
    for (const CustomerPayment& payment : {upiPayment(), blank}) {
        SCOPED_TRACE(payment.id.toStdString());
        const Bytes bytes = adapterBytes(kAdapter, CustomerPaymentModel::fromEntity(payment));
        // All eight fields are expected for the blank payment as well, so an empty note or bill id
        // is written as empty text and not left out.
        EXPECT_EQ(writtenLayout(bytes), inFieldOrder({Kind::Text, Kind::Text, Kind::Text, Kind::Text,
                                                      Kind::Real, Kind::Text, Kind::Text, Kind::Integer}));
        EXPECT_EQ(readWithAdapter(kAdapter, bytes)->toEntity(), payment);
    }
}

TEST(CustomerPaymentModelAdapter, ReadsShortRecordsWithTheirDefaults) {
    // Starts from the full payment, so the fields that remain in the short record are still
    // compared with their real values.
    CustomerPayment bare = upiPayment();
    bare.billId = bare.note = "";
    bare.paymentMode = "cash";
    CustomerPayment noMode = upiPayment();
    noMode.paymentMode = "cash";
    // An empty customer id is a value, not a missing field. It belongs to payments taken under a
    // mobile number alone and must not make the record unreadable.
    CustomerPayment anonymous = upiPayment();
    anonymous.customerId = "";

    struct Case {
        const char* name;
        std::vector<Field> fields;
        CustomerPayment expected;
    };
    // Fields 3, 5 and 6 are the optional ones. The second case drops field 5 alone, which shows
    // that the cash default does not depend on the others being absent.
    const Case kCases[] = {
        {"only the required fields", without(without(without(storedUpiPayment(), 3), 5), 6), bare},
        {"a record without a payment mode was a cash payment", without(storedUpiPayment(), 5), noMode},
        {"an empty customer id is kept", replaced(storedUpiPayment(), 1, ""), anonymous},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readWithAdapter(kAdapter, fieldBytes(c.fields))->toEntity(), c.expected);
    }
}

// The first ten cases take the required fields 0, 1, 2, 4 and 7, first absent and then with a
// default-built Value. The last two store integers where a real and a text belong; field 5 is
// refused despite its default, which serves only when the mode is not there.
TEST(CustomerPaymentModelAdapter, RefusesAMissingRequiredFieldOrAWrongKindNamingTheField) {
    // The amount is stored as a real; an integer there is no payment this app wrote.
    expectEachUnreadable(kAdapter, "CustomerPaymentModel", storedUpiPayment(),
                         {{0, std::nullopt},
                          {1, std::nullopt},
                          {2, std::nullopt},
                          {4, std::nullopt},
                          {7, std::nullopt},
                          {0, Value()},
                          {1, Value()},
                          {2, Value()},
                          {4, Value()},
                          {7, Value()},
                          {4, 250},
                          {5, 1}});
}

}  // namespace
}  // namespace morvane
