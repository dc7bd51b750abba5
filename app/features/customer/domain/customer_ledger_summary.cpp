// Dues of a customer from their bills and opening due.
#include "features/customer/domain/customer_ledger_summary.h"

#include <algorithm>

#include "core/utils/phone_number.h"

namespace morvane {

namespace {

template <class Keep>
CustomerLedgerSummary summarise(std::span<const Bill> bills, double openingDue, Keep keep) {
    double totalBilled = 0;
    double dueSum = 0;
    for (const Bill& bill : bills) {
        if (bill.isVoided || !keep(bill)) continue;
        totalBilled += bill.total;
        dueSum += bill.dueAmount;
    }
    const double due = std::max(0.0, dueSum + openingDue);
    return CustomerLedgerSummary{
        .totalBilled = totalBilled, .paid = std::max(0.0, totalBilled - due), .due = due};
}

}  // namespace

CustomerLedgerSummary CustomerLedgerSummary::fromBills(std::span<const Bill> bills, double openingDue) {
    return summarise(bills, openingDue, [](const Bill&) { return true; });
}

CustomerLedgerSummary CustomerLedgerSummary::forMobile(std::span<const Bill> bills, const QString& mobile,
                                                       double openingDue) {
    const QString key = PhoneNumber::key(mobile);
    if (key.isEmpty()) return fromBills({}, openingDue);
    return summarise(bills, openingDue,
                     [&key](const Bill& bill) { return PhoneNumber::same(bill.customerMobile, key); });
}

}  // namespace morvane
