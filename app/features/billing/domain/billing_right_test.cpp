// Who may save a sale: the billing right first, then the waiters' switch, which only a table's
// sale by a waiter meets.
#include "features/billing/domain/billing_right.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

TEST(BillingRightTest, TheRightToBillThenTheWaitersSwitchAtATable) {
    const QString denied = QStringLiteral("Your role (Kitchen) cannot access Billing.");
    struct Case {
        const char* name;
        BillingRight right;
        bool table;
        // No value means the sale may be billed. That differs from a refusal with an empty text,
        // which would still be a refusal.
        std::optional<QString> refusal;
    };
    // The third case fails both checks and must get the role's denial, which fixes their order.
    // The owner, the cashier and the waiter's takeaway sale all pass with the switch off, because
    // it counts only when the role is waiter and the sale is a table's.
    const Case cases[] = {
        {"an owner at the counter", {.canBill = true, .role = StaffRole::owner, .waitersMayBill = false}, false, {}},
        {"a kitchen login", {.canBill = false, .deniedMessage = denied, .role = StaffRole::kitchen}, false, denied},
        {"the right is asked before the switch", {.canBill = false, .deniedMessage = denied, .role = StaffRole::waiter,
                                                  .waitersMayBill = false}, true, denied},
        {"a waiter at a table the shop lets bill", {.canBill = true, .role = StaffRole::waiter, .waitersMayBill = true},
         true, {}},
        {"a waiter at a table while waiters may not bill",
         {.canBill = true, .role = StaffRole::waiter, .waitersMayBill = false}, true, kWaitersMayNotBill},
        {"a waiter's takeaway sale is no table's", {.canBill = true, .role = StaffRole::waiter, .waitersMayBill = false},
         false, {}},
        {"a cashier at a table", {.canBill = true, .role = StaffRole::cashier, .waitersMayBill = false}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the optional itself, so both a missing refusal and a wrong message fail.
        EXPECT_EQ(billingRefusal(c.right, c.table), c.refusal);
    }
}

}  // namespace
}  // namespace morvane
