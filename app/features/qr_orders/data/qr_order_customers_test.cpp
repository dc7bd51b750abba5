// Guests of the QR menu filed as customers: one customer per mobile however it was typed, the
// guest's name only over a stand-in, each order's line once across restarts, and notes that stay
// within their cap without losing what the staff wrote.
#include "features/qr_orders/data/qr_order_customers.h"

#include <gtest/gtest.h>

#include "tests/support/fake_clock.h"
#include "tests/support/fake_customer_repository.h"

namespace morvane {
namespace {

// The padded name and the item with quantity 0 are deliberate: the expected lines below show the
// name trimmed and "Water" left out.
QrOrder guest(std::int64_t id, QString mobile, QString name = QString(), double total = 130) {
    return {.id = id, .orderNo = QString::number(id), .customerName = std::move(name),
            .customerMobile = std::move(mobile),
            .items = {{.name = " Masala Chai ", .qty = 2}, {.name = "Dosa", .qty = 1}, {.name = "Water", .qty = 0}},
            .total = total};
}

// The repository and the clock are declared before `customers`, which keeps references to both;
// members are built in this order and destroyed in reverse.
class QrOrderCustomersTest : public ::testing::Test {
protected:
    test::FakeCustomerRepository repository;
    test::FakeClock clock;
    QrOrderCustomers customers{repository, clock};
};

TEST_F(QrOrderCustomersTest, EveryWayOfTypingAMobileFilesOneCustomer) {
    // Orders 1 to 3 carry one number typed three ways. Order 4 has too few digits, and the last
    // has a usable mobile but the id 0, so accepting either would show as a second customer.
    customers.remember({guest(1, "+91 98765 43210"), guest(2, "098765-43210"), guest(3, "9876543210"),
                        guest(4, "98765"), guest(0, "9123456789")});
    ASSERT_EQ(repository.customers.size(), 1);
    const Customer& filed = repository.customers[0];
    EXPECT_EQ(filed.name, "QR customer");
    EXPECT_EQ(filed.notes, "QR order\n"
                           "[qr:1] 1 · 2× Masala Chai, 1× Dosa · ₹130\n"
                           "[qr:2] 2 · 2× Masala Chai, 1× Dosa · ₹130\n"
                           "[qr:3] 3 · 2× Masala Chai, 1× Dosa · ₹130");
    EXPECT_EQ(filed.createdAt, QDateTime::fromMSecsSinceEpoch(clock.nowMs()));
}

TEST_F(QrOrderCustomersTest, AGuestsNameReplacesOnlyAStandIn) {
    struct Case {
        QString stored;
        QString given;
        QString expected;
    };
    const Case cases[] = {
        {"QR customer", " Asha ", "Asha"},
        {"", "Asha", "Asha"},
        {"Mr. Kumar", "Asha", "Mr. Kumar"},  // the shop's own entry
        {"QR customer", "", "QR customer"},
        {"Mr. Kumar", "", "Mr. Kumar"},
    };
    // Each case needs a new id, starting at 11, because one `customers` object serves them all and
    // skips ids it has saved. With a repeated id the later cases would leave the stored record
    // untouched.
    std::int64_t id = 10;
    for (const Case& c : cases) {
        // The record is put back for each case with a tax number, a credit limit and a note, so
        // the checks below also show that an order leaves these in place.
        repository.customers = {{.id = "c1", .name = c.stored, .mobile = "9876543210", .gstin = "29ABCDE1234F1Z5",
                                 .creditLimit = 500, .notes = "Likes it hot"}};
        customers.remember({guest(++id, "9876543210", c.given)});
        ASSERT_EQ(repository.customers.size(), 1);
        const Customer& saved = repository.customers[0];
        EXPECT_EQ(saved.name, c.expected) << c.stored.toStdString() << " / " << c.given.toStdString();
        EXPECT_EQ(saved.id, "c1");
        EXPECT_EQ(saved.gstin, "29ABCDE1234F1Z5");
        EXPECT_EQ(saved.creditLimit, 500);
        EXPECT_TRUE(saved.notes.startsWith(QLatin1String("Likes it hot\nQR order\n[qr:")));
    }
}

TEST_F(QrOrderCustomersTest, AnOrderIsWrittenOnceAcrossPollsAndRestarts) {
    customers.remember({guest(5, "9876543210")});
    customers.remember({guest(5, "9876543210")});
    // A second object starts with an empty set of saved ids, as after a restart, so only the tag
    // in the stored notes can stop order 5 from being written again.
    QrOrderCustomers afterRestart{repository, clock};
    afterRestart.remember({guest(5, "9876543210"), guest(6, "9876543210")});
    ASSERT_EQ(repository.customers.size(), 1);
    EXPECT_EQ(repository.customers[0].notes.count(QLatin1String("[qr:5]")), 1);
    EXPECT_EQ(repository.upserts.size(), 2);  // 5 once, then 6
}

TEST_F(QrOrderCustomersTest, NotesKeepOneHeadingTheirAmountsAndTheStaffsLinesWithinTheCap) {
    // Covers two rules at once: the staff's own words count as the heading whatever their case,
    // and 249.9996 is shown as ₹250 without decimals. The mobile may be empty because `withOrder`
    // does not look at it.
    EXPECT_EQ(QrOrderCustomers::withOrder(" Regular, qr ORDER guest ", guest(7, "", "", 249.9996)),
              "Regular, qr ORDER guest\n[qr:7] 7 · 2× Masala Chai, 1× Dosa · ₹250");
    EXPECT_EQ(QrOrderCustomers::line({.total = 249.5}), "Order · ₹249.50");

    QString notes = QStringLiteral("Pays by UPI\nAllergic to nuts");
    // Each three-digit order takes 46 characters with its line break, and the staff's lines with
    // the heading take 37. So 86 orders fit, 37 + 86 × 46 = 3993, and orders 115 to 200 remain.
    // That is why order 1 must be gone and order 150 still present.
    for (std::int64_t id = 1; id <= 200; ++id) notes = QrOrderCustomers::withOrder(notes, guest(id, ""));
    EXPECT_LE(notes.size(), 4000);
    EXPECT_TRUE(notes.startsWith(QLatin1String("Pays by UPI\nAllergic to nuts\nQR order\n")));
    EXPECT_FALSE(notes.contains(QLatin1String("[qr:1] ")));
    EXPECT_TRUE(notes.endsWith(QStringLiteral("[qr:200] 200 · 2× Masala Chai, 1× Dosa · ₹130")));
    EXPECT_TRUE(notes.contains(QLatin1String("[qr:150] ")));
}

}  // namespace
}  // namespace morvane
