// One invoice's taxable value and tax per HSN code and rate, each rounded to the paisa as the
// invoice states it. The HSN summary and GSTR-1 both add up these parts, so the two agree to the
// paisa however many invoices the month holds: rounding a month's sums instead drifts from them.
#pragma once

#include <QList>
#include <QString>

#include "features/order/domain/bill.h"

namespace morvane::reports {

struct InvoiceTaxPart {
    QString hsn{};   // trimmed; empty when the lines had none
    QString name{};  // the first line's item name
    QString unit{};  // the first line's unit as sold; empty: the product's own
    double rate = 0;      // percent, the first line's exact rate
    double quantity = 0;  // as sold, returns not taken off
    double taxable = 0;   // rounded to the paisa
    double tax = 0;       // rounded to the paisa
    double cgst = 0;      // half the rounded tax, rounded; 0 on an interstate invoice
    double sgst = 0;      // the rest of the tax, so the halves add up to it
    double igst = 0;      // the whole tax on an interstate invoice

    bool operator==(const InvoiceTaxPart&) const = default;
};

// The bill discount is spread over the lines by their amounts; prices that include GST give the
// tax out of the price. Figures as the invoice or credit note states them, without its sign; the
// parts come in the order their code and rate first appear on the bill.
QList<InvoiceTaxPart> invoiceTaxParts(const Bill& bill);

}  // namespace morvane::reports
