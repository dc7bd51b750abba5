/*
 * Sums a bill's lines into one part per trimmed HSN code and GST rate, first taking each line's
 * share of the bill discount off it. The sums stay unrounded while lines are added; a second pass
 * rounds each part and splits its tax by place of supply.
 */
#include "features/order/domain/reports/invoice_tax_parts.h"

#include <algorithm>
#include <cmath>

#include "core/utils/number_text.h"
#include "features/order/domain/reports/keyed_totals.h"

namespace morvane::reports {

QList<InvoiceTaxPart> invoiceTaxParts(const Bill& bill) {
    const double subtotal = std::fabs(bill.subtotal);
    const double discount = std::fabs(bill.discountAmount);
    // Unrounded until the invoice is done.
    KeyedTotals<InvoiceTaxPart> parts;
    for (const BillLineItem& line : bill.items) {
        const QString hsn = line.hsnCode.trimmed();
        InvoiceTaxPart& part = parts.at(hsn + QLatin1Char('|') + fixedNumberText(line.gstRate, 2),
                                        {.hsn = hsn, .name = line.name, .unit = line.unit, .rate = line.gstRate});
        const double amount = line.unitNet() * line.quantity;
        const double share = subtotal > 0.0001 ? amount / subtotal : 0;
        // On a subtotal of 400 with 40 off, a line of 100 has a share of 0.25, bears 10 and keeps
        // 90.
        const double net = std::max(0.0, amount - discount * share);
        double taxable = net;
        double tax = line.gstRate * net / 100;
        if (bill.gstInclusive && line.gstRate > 0) {
            // At 18 percent, a net of 118 gives 100 taxable and 18 tax.
            taxable = net * 100 / (100 + line.gstRate);
            tax = net - taxable;
        }
        part.quantity += line.quantity;
        part.taxable += taxable;
        part.tax += tax;
    }
    QList<InvoiceTaxPart> rounded;
    for (InvoiceTaxPart part : parts.records()) {
        part.taxable = roundHalfAwayFromZero(part.taxable, 2);
        part.tax = roundHalfAwayFromZero(part.tax, 2);
        if (bill.isInterstate) {
            part.igst = part.tax;
        } else {
            part.cgst = roundHalfAwayFromZero(part.tax / 2, 2);
            part.sgst = part.tax - part.cgst;
        }
        rounded.append(part);
    }
    return rounded;
}

}  // namespace morvane::reports
