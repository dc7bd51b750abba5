#include "features/billing/domain/sale_credit.h"

#include <algorithm>
#include <vector>

#include "core/utils/phone_number.h"
#include "features/billing/domain/sale_guards.h"
#include "features/customer/domain/customer_ledger_summary.h"

namespace morvane {

std::optional<QString> saleCreditLimitError(const QList<Customer>& customers, const QList<Bill>& bills,
                                            const QString& mobile, double due, const QString& editedBillId) {
    if (!(due > kMoneyEpsilon)) return std::nullopt;
    const QString normalized = PhoneNumber::normalize(mobile);
    if (normalized.isEmpty()) return std::nullopt;
    const QString key = PhoneNumber::key(normalized);
    const auto customer = std::find_if(customers.begin(), customers.end(), [&](const Customer& c) {
        const QString theirs = PhoneNumber::key(c.mobile);
        return !theirs.isEmpty() && theirs == key;
    });
    if (customer == customers.end()) return std::nullopt;
    std::vector<Bill> others;
    for (const Bill& bill : bills)
        if (bill.id != editedBillId) others.push_back(bill);
    const CustomerLedgerSummary owed = CustomerLedgerSummary::forMobile(others, normalized, customer->openingDue);
    return creditLimitMessage(customer->creditLimit, due, owed.due);
}

}  // namespace morvane
