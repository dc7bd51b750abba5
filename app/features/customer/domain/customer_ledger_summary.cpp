// Dues of a customer from their bills, or from what the bill store keeps of them, and their opening due.
#include "features/customer/domain/customer_ledger_summary.h"

#include <algorithm>

namespace morvane {

CustomerLedgerSummary CustomerLedgerSummary::fromBills(std::span<const Bill> bills, double openingDue) {
    CustomerBillDues dues;
    for (const Bill& bill : bills) {
        if (bill.isVoided) continue;
        dues.totalBilled += bill.total;
        dues.owed.append({.billId = bill.id, .due = bill.dueAmount});
    }
    return fromDues(dues, openingDue);
}

CustomerLedgerSummary CustomerLedgerSummary::fromDues(const CustomerBillDues& dues, double openingDue) {
    const double due = std::max(0.0, dues.billDue() + openingDue);
    return CustomerLedgerSummary{.totalBilled = dues.totalBilled, .paid = std::max(0.0, dues.totalBilled - due), .due = due};
}

double CustomerLedgerSummary::moneyGiven(std::span<const Bill> bills, std::span<const CustomerPayment> payments) {
    double given = 0;
    for (const Bill& bill : bills)
        if (!bill.isVoided) given += bill.counterTaken();
    for (const CustomerPayment& payment : payments) given += payment.amount;
    return given;
}

}  // namespace morvane
