/*
 * Asks the billing permission first and the waiters' switch second, and returns the first refusal
 * that applies.
 */
#include "features/billing/domain/billing_right.h"

namespace morvane {

std::optional<QString> billingRefusal(const BillingRight& right, bool tableSession) {
    if (!right.canBill) return right.deniedMessage;
    if (tableSession && right.role == StaffRole::waiter && !right.waitersMayBill) return kWaitersMayNotBill;
    return std::nullopt;
}

}  // namespace morvane
