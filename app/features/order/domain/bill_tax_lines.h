// A bill's tax by kind, as every receipt of it shows it: CGST and SGST or IGST, each with its rate.
#pragma once

#include <QList>
#include <QString>

#include "features/order/domain/bill.h"

namespace morvane {

struct BillTaxLine {
    QString label;  // "CGST (2.5%)"; the rate is left off when the bill's lines are taxed at more than one
    double amount = 0;

    bool operator==(const BillTaxLine&) const = default;
};

// Nothing for a bill without tax. A bill with tax but none of it split (saved before the split was
// kept) shows its whole GST at the bill's flat rate, whole. A credit note's lines carry its amounts
// as stored, below zero.
QList<BillTaxLine> billTaxLines(const Bill& bill);

}  // namespace morvane
