#include "features/order/domain/bill_tax_lines.h"

#include <QtNumeric>

#include <optional>

namespace morvane {

namespace {

// Amounts this close to zero are rounding dust, not tax.
constexpr double kCountsAbove = 0.009;

// The one rate every taxed line carries, a line without a rate of its own taking the bill's.
std::optional<double> singleRate(const Bill& bill) {
    std::optional<double> rate;
    for (const BillLineItem& line : bill.items) {
        const double lineRate = line.gstRate > 0 ? line.gstRate : bill.gstPercent;
        if (lineRate <= 0) continue;
        if (rate && *rate != lineRate) return std::nullopt;
        rate = lineRate;
    }
    if (!rate && bill.gstPercent > 0) rate = bill.gstPercent;
    return rate;
}

QString rated(const char* kind, std::optional<double> rate) {
    const QString name = QString::fromLatin1(kind);
    return rate ? name + QStringLiteral(" (") + QString::number(*rate, 'g', 6) + QStringLiteral("%)") : name;
}

}  // namespace

QList<BillTaxLine> billTaxLines(const Bill& bill) {
    if (bill.gstAmount <= kCountsAbove) return {};
    const std::optional<double> rate = singleRate(bill);
    const std::optional<double> half = rate ? std::optional(*rate / 2) : std::nullopt;
    QList<BillTaxLine> lines;
    if (bill.cgstAmount > kCountsAbove) lines.append({rated("CGST", half), bill.cgstAmount});
    if (bill.sgstAmount > kCountsAbove) lines.append({rated("SGST", half), bill.sgstAmount});
    if (bill.igstAmount > kCountsAbove) lines.append({rated("IGST", rate), bill.igstAmount});
    if (lines.isEmpty())
        lines.append({QStringLiteral("GST (%1%)").arg(qRound64(bill.gstPercent)), bill.gstAmount});
    return lines;
}

}  // namespace morvane
