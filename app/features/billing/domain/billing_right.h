// Who may save a sale as a bill: the engine asks this on every save, whichever screen sent it,
// so a way round the checkout screen's own check cannot bill.
#pragma once

#include <QString>

#include <optional>

#include "core/auth/staff_role.h"

namespace morvane {

inline const QString kWaitersMayNotBill = QStringLiteral("Billing is turned off for waiters");

struct BillingRight {
    bool canBill = false;      // the role holds the billing permission
    QString deniedMessage{};   // what the role is told when it does not
    StaffRole role = StaffRole::kitchen;
    bool waitersMayBill = true;  // the shop's switch
};

// The refusal, or none: without the billing permission, its denial; a waiter billing a table
// while the shop does not let waiters bill, kWaitersMayNotBill. Pure.
std::optional<QString> billingRefusal(const BillingRight& right, bool tableSession);

}  // namespace morvane
