// What a customer was billed, has paid and still owes: from the dues the bill store keeps for their
// mobile, or from a list of their bills.
#pragma once

#include <QString>

#include <span>

#include "features/order/domain/bill.h"
#include "features/customer/domain/customer_payment.h"
#include "features/order/domain/customer_bill_dues.h"

namespace morvane {

// Never stored: the dues live on the bills, and the bill store keeps what they come to.
struct CustomerLedgerSummary {
    double totalBilled = 0;  // rupees; credit notes count with their negative totals
    double paid = 0;         // totalBilled - due, never below 0; the ledger shows moneyGiven
    double due = 0;          // bill dues plus the opening due, never below 0

    // Over bills the caller already chose as the customer's; voided bills do not count.
    static CustomerLedgerSummary fromBills(std::span<const Bill> bills, double openingDue);
    // What the bill store keeps for the customer's mobile, the same figures without the bills.
    static CustomerLedgerSummary fromDues(const CustomerBillDues& dues, double openingDue);
    // The money the customer gave: what the counter took for their bills, less what it refunded,
    // and every payment collected against their dues, opening due included. A collection lowers
    // the stored opening due, so `totalBilled` less `due` cannot tell it.
    static double moneyGiven(std::span<const Bill> bills, std::span<const CustomerPayment> payments);

    friend bool operator==(const CustomerLedgerSummary&, const CustomerLedgerSummary&) = default;
};

}  // namespace morvane
