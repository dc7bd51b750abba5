#include "features/order/domain/bill_tax_lines.h"

#include <QtNumeric>

#include "features/order/domain/credit_note.h"

namespace morvane {

namespace {

// Amounts this close to zero are rounding dust, not tax.
constexpr double kCountsAbove = 0.009;

// The one rate every taxed line carries, a line without a rate of its own taking the bill's; 0 when
// the lines carry more than one.
double singleRate(const Bill& bill) {
    double rate = 0;
    for (const BillLineItem& line : bill.items) {
        const double lineRate = line.gstRate > 0 ? line.gstRate : bill.gstPercent;
        if (lineRate <= 0) continue;
        if (rate > 0 && rate != lineRate) return 0;
        rate = lineRate;
    }
    return rate > 0 ? rate : bill.gstPercent;
}

QString rated(const char* kind, double rate) {
    const QString name = QString::fromLatin1(kind);
    return rate > 0 ? name + QStringLiteral(" (") + QString::number(rate, 'g', 6) + QStringLiteral("%)") : name;
}

}  // namespace

QList<BillTaxLine> billTaxLines(const Bill& bill) {
    // A credit note's tax is stored negative, and is the tax given back: weighed by its size.
    const double sign = bill.gstAmount < 0 ? -1 : 1;
    const auto counts = [sign](double amount) { return sign * amount > kCountsAbove; };
    if (!counts(bill.gstAmount)) return {};
    const double rate = singleRate(bill);
    QList<BillTaxLine> lines;
    if (counts(bill.cgstAmount)) lines.append({rated("CGST", rate / 2), bill.cgstAmount});
    if (counts(bill.sgstAmount)) lines.append({rated("SGST", rate / 2), bill.sgstAmount});
    if (counts(bill.igstAmount)) lines.append({rated("IGST", rate), bill.igstAmount});
    if (lines.isEmpty())
        lines.append({QStringLiteral("GST (%1%)").arg(qRound64(bill.gstPercent)), bill.gstAmount});
    return lines;
}

QString billDocumentTitle(const Bill& bill, bool gstRegistered) {
    if (!gstRegistered || isCreditNote(bill)) return {};
    return billTaxLines(bill).isEmpty() ? QStringLiteral("Bill of Supply") : QStringLiteral("Tax Invoice");
}

}  // namespace morvane
