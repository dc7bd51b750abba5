// What a customer was billed, has paid and still owes, worked out from their bills when needed.
#pragma once

#include <QString>

#include <span>

#include "features/order/domain/bill.h"

namespace morvane {

// Never stored: the dues live on the bills, so a summary is always made afresh from them.
struct CustomerLedgerSummary {
    double totalBilled = 0;  // rupees; credit notes count with their negative totals
    double paid = 0;         // totalBilled - due, never below 0
    double due = 0;          // bill dues plus the opening due, never below 0

    // Over bills the caller already chose as the customer's; voided bills do not count.
    static CustomerLedgerSummary fromBills(std::span<const Bill> bills, double openingDue);
    // Picks the customer's bills by phone match key in one pass. A mobile without a key matches
    // no bill, so only the opening due remains.
    static CustomerLedgerSummary forMobile(std::span<const Bill> bills, const QString& mobile,
                                           double openingDue);

    friend bool operator==(const CustomerLedgerSummary&, const CustomerLedgerSummary&) = default;
};

}  // namespace morvane
