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

// What the bill is as a document under the GST invoice rules, printed under the shop's GSTIN:
// "Tax Invoice" from a shop registered for GST, "Bill of Supply" when the bill charged no tax (exempt
// goods only). Empty from a shop that is not registered, and on a credit note, which is titled as one.
QString billDocumentTitle(const Bill& bill, bool gstRegistered);

}  // namespace morvane
