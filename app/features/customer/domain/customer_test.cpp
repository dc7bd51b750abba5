// Copies of customers and the QR-order lines of their notes.
#include "features/customer/domain/customer.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

// Created and updated times start out equal, so a copy that moves only the update time shows up in
// a comparison.
Customer asha() {
    const QDateTime created(QDate(2024, 1, 5), QTime(9, 30));
    return Customer{.id = "c-1",
                    .name = "Asha",
                    .mobile = "9876543210",
                    .gstin = "27ABCDE1234F1Z5",
                    .creditLimit = 5000,
                    .openingDue = 120.5,
                    .address = "Pune",
                    .notes = "regular",
                    .createdAt = created,
                    .updatedAt = created};
}

// The opening due is given as 0.0 over a stored 120.5: a given zero must be written, not mistaken
// for a field left out. Comparing whole customers also catches a change to a field that was not
// given.
TEST(Customer, CopyAlwaysTakesTheNewUpdateTimeAndOnlyTheFieldsGiven) {
    const Customer before = asha();
    const QDateTime now(QDate(2024, 2, 1), QTime(10, 0));
    const Customer after = before.copyWith(now, {.name = "Asha K", .openingDue = 0.0});

    Customer expected = before;
    expected.name = "Asha K";
    expected.openingDue = 0;
    expected.updatedAt = now;
    EXPECT_EQ(after, expected);
    EXPECT_EQ(before.copyWith(now).updatedAt, now);
}

// Equality takes in the update time, down to a single millisecond.
TEST(Customer, CustomersThatDifferOnlyInUpdateTimeDiffer) {
    const Customer one = asha();
    EXPECT_NE(one, one.copyWith(one.updatedAt.addMSecs(1)));
}

// The two answers are checked apart, because notes can mark a QR customer and still yield no
// latest order.
TEST(Customer, NotesTellQrCustomersAndTheirLatestOrder) {
    struct Case {
        const char* name;
        const char* notes;
        bool fromQrOrder;
        std::optional<QString> latest;
    };
    // In the first case the later [qr:15] line wins although nothing follows its tag, so the
    // result is none and does not fall back to "Table 4" of the line before. The words "QR order"
    // match in any case, the tag only in lower case.
    const Case kCases[] = {
        {"last tagged line without a summary gives none", "QR order\n[qr:12] Table 4\n[qr:15]", true,
         std::nullopt},
        {"the last tagged line wins", "QR order\n[qr:12] #101 Table 4\n[qr:15] #102 Counter", true,
         QString("#102 Counter")},
        {"a capitalised tag does not count", "QR order\n[QR:7] Counter", true, std::nullopt},
        {"blanks around the line and after the tag are trimmed", "qr ORDER\n   [qr:7]   Counter  \r", true,
         QString("Counter")},
        {"the tag must start the line", "x [qr:7] Counter", false, std::nullopt},
        {"the id must be digits", "[qr:] Counter\n[qr:a1] Table", false, std::nullopt},
        {"no notes", "", false, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Customer customer = asha();
        customer.notes = QString::fromUtf8(c.notes);
        EXPECT_EQ(customer.fromQrOrder(), c.fromQrOrder);
        // Compares optionals, so an empty string in place of none would fail.
        EXPECT_EQ(customer.latestQrOrder(), c.latest);
    }
}

}  // namespace
}  // namespace morvane
