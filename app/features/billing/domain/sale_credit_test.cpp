// The checkout's credit-limit check over the dues the bill store keeps: what the customer owes on
// bills and from before, the bill being edited left out, and the mobile however it was typed.
#include "features/billing/domain/sale_credit.h"

#include <gtest/gtest.h>

#include "tests/support/fake_customer_repository.h"
#include "tests/support/order_test_shop.h"

namespace morvane {
namespace {

TEST(CheckoutCreditLimit, CountsTheKeptDuesAndTheOpeningDueLeavingTheEditedBillOut) {
    test::OrderTestShop shop;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(shop.stock().clock.nowMs());
    // Owing 300 and 200 on two bills; a voided bill's due and another customer's count for nothing.
    shop.store({.id = "a", .billNo = "INV-1", .createdAt = now, .total = 300, .dueAmount = 300, .customerMobile = "9876543210"});
    shop.store({.id = "b", .billNo = "INV-2", .createdAt = now, .total = 500, .dueAmount = 200, .customerMobile = "+91 98765 43210"});
    shop.store({.id = "v", .billNo = "INV-3", .createdAt = now, .total = 900, .dueAmount = 900, .isVoided = true,
                .customerMobile = "9876543210"});
    shop.store({.id = "o", .billNo = "INV-4", .createdAt = now, .total = 900, .dueAmount = 900, .customerMobile = "9123456789"});
    test::FakeCustomerRepository customers;
    customers.customers = {{.id = "c1", .name = "Asha", .mobile = "9876543210", .creditLimit = 1000, .openingDue = 100}};

    const struct {
        const char* name;
        const char* mobile;
        double due;
        const char* editedBillId;
        const char* remaining;  // the refusal's text of what is left of the limit; none when allowed
    } cases[] = {
        {"the limit reached exactly", "9876543210", 400, "", nullptr},
        {"a rupee over it", "09876543210", 401, "", "Remaining ₹400"},
        {"the edited bill's own due is replaced", "9876543210", 600, "b", nullptr},
        {"edited, still over", "9876543210", 601, "b", "Remaining ₹600"},
        {"nothing due", "9876543210", 0, "", nullptr},
        {"no stored customer of that mobile", "9000000000", 5000, "", nullptr},
        {"no mobile number at all", "walk-in", 5000, "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> refusal = checkoutCreditLimitError(customers, shop.repository(), c.mobile, c.due,
                                                                        QString::fromLatin1(c.editedBillId));
        ASSERT_EQ(refusal.has_value(), c.remaining != nullptr);
        if (refusal) {
            EXPECT_TRUE(refusal->contains(QString::fromUtf8(c.remaining))) << refusal->toStdString();
        }
    }
}

}  // namespace
}  // namespace morvane
