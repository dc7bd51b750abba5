// GST reports.
#include "features/order/domain/reports/gst_reports.h"

#include <cmath>

#include "core/utils/number_text.h"
#include "features/order/domain/reports/keyed_totals.h"

namespace morvane::reports {

using namespace report_rules;

ReportResult gstReport(const BillRefs& bills) {
    ReportResult result{.type = ReportType::gst,
                        .columns = {"Invoice", "Date", "GSTIN", "Taxable", "Discount", "CGST", "SGST", "IGST",
                                    "Total GST", "Grand Total"}};
    double taxable = 0, cgst = 0, sgst = 0, igst = 0, gst = 0, discount = 0, total = 0;
    for (const Bill* bill : bills) {
        // The value before tax, as the HSN summary and GSTR-1 count it: on prices that include GST
        // the subtotal still holds the tax.
        const double value = signedTaxable(*bill);
        // The buyer's GSTIN: empty for a walk-in or an unregistered buyer. The shop's own is the same
        // on every invoice and tells the accountant nothing.
        result.rows.append({bill->billNo, dt(bill->createdAt), bill->customerGstin, money(value),
                            money(bill->discountAmount), money(bill->cgstAmount), money(bill->sgstAmount),
                            money(bill->igstAmount), money(bill->gstAmount), money(bill->total)});
        // A cancelled invoice is listed when asked for, but owes no tax.
        if (bill->isVoided) continue;
        taxable += value;
        cgst += bill->cgstAmount;
        sgst += bill->sgstAmount;
        igst += bill->igstAmount;
        gst += bill->gstAmount;
        discount += bill->discountAmount;
        total += bill->total;
    }
    result.summary.set("Invoices", count(result.rows.size()));
    result.summary.set("Taxable", money(taxable));
    result.summary.set("CGST", money(cgst));
    result.summary.set("SGST", money(sgst));
    result.summary.set("IGST", money(igst));
    result.summary.set("Total GST", money(gst));
    result.summary.set("Discount", money(discount));
    result.summary.set("Grand Total", money(total));
    return result;
}

ReportResult hsnSummaryReport(const BillRefs& bills) {
    struct Group {
        QString hsn;
        double rate = 0;
        double qty = 0, taxable = 0, cgst = 0, sgst = 0, igst = 0, gst = 0;
    };
    KeyedTotals<Group> groups;
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        const double sign = signOf(*bill);
        const double subtotal = std::fabs(bill->subtotal);
        const double discount = std::fabs(bill->discountAmount);
        // One invoice's figures per code and rate, unrounded until the invoice is done.
        KeyedTotals<Group> invoice;
        for (const BillLineItem& line : bill->items) {
            QString hsn = line.hsnCode.trimmed();
            if (hsn.isEmpty()) hsn = QStringLiteral("\u2014");
            Group& part = invoice.at(hsn + QLatin1Char('|') + fixedNumberText(line.gstRate, 2),
                                     Group{.hsn = hsn, .rate = line.gstRate});
            const double amount = line.unitNet() * line.quantity;
            const double share = subtotal > 0.0001 ? amount / subtotal : 0;
            const double net = std::max(0.0, amount - discount * share);
            const double rate = line.gstRate;
            double taxable = net;
            double tax = rate * net / 100;
            if (bill->gstInclusive && rate > 0) {
                taxable = net * 100 / (100 + rate);
                tax = net - taxable;
            }
            part.qty += line.quantity;
            part.taxable += taxable;
            part.gst += tax;
        }
        // Each invoice's tax is rounded to the paisa per code and rate, as the invoice states it and
        // as GSTR-1 counts it, and only then summed: rounding the month's sum instead drifts a few
        // paise from the invoices. The halves are split from the rounded tax, so they add up to it.
        for (const Group& part : invoice.records()) {
            Group& group = groups.at(part.hsn + QLatin1Char('|') + fixedNumberText(part.rate, 2),
                                     Group{.hsn = part.hsn, .rate = part.rate});
            const double taxable = roundHalfAwayFromZero(part.taxable, 2);
            const double tax = roundHalfAwayFromZero(part.gst, 2);
            group.qty += part.qty * sign;
            group.taxable += taxable * sign;
            group.gst += tax * sign;
            if (bill->isInterstate) {
                group.igst += tax * sign;
            } else {
                const double cgst = roundHalfAwayFromZero(tax / 2, 2);
                group.cgst += cgst * sign;
                group.sgst += (tax - cgst) * sign;
            }
        }
    }
    std::vector<Group>& sorted = groups.records();
    std::sort(sorted.begin(), sorted.end(), [](const Group& a, const Group& b) {
        return a.hsn != b.hsn ? a.hsn < b.hsn : a.rate < b.rate;
    });
    ReportResult result{.type = ReportType::hsnSummary,
                        .columns = {"HSN/SAC", "GST %", "Qty", "Taxable", "CGST", "SGST", "IGST", "Total GST"}};
    Group sum;
    for (const Group& group : sorted) {
        sum.taxable += group.taxable;
        sum.cgst += group.cgst;
        sum.sgst += group.sgst;
        sum.igst += group.igst;
        sum.gst += group.gst;
        result.rows.append({group.hsn, fixedNumberText(group.rate, 2), plainNumber(group.qty), money(group.taxable),
                            money(group.cgst), money(group.sgst), money(group.igst), money(group.gst)});
    }
    result.summary.set("HSN lines", count(result.rows.size()));
    result.summary.set("Taxable", money(sum.taxable));
    result.summary.set("CGST", money(sum.cgst));
    result.summary.set("SGST", money(sum.sgst));
    result.summary.set("IGST", money(sum.igst));
    result.summary.set("Total GST", money(sum.gst));
    return result;
}

namespace {

// What one purchase invoice brings to the inward side of the returns, from the GST its supplier's
// invoice charged as recorded at entry.
struct InwardSupply {
    enum class Kind { registered, unregistered, notRecorded };
    Kind kind = Kind::notRecorded;
    PurchaseLineTax tax{};  // the input tax credit; the value alone from an unregistered supplier
};

InwardSupply inwardOf(const PurchaseInvoice& invoice) {
    if (!invoice.gst) return {};
    if (invoice.gst->registered()) return {InwardSupply::Kind::registered, invoice.inputTax()};
    PurchaseLineTax value;
    for (const PurchaseLine& line : invoice.lines) value.taxable += line.tax ? line.tax->taxable : line.total();
    return {InwardSupply::Kind::unregistered, value};
}

QString inwardLabel(InwardSupply::Kind kind) {
    switch (kind) {
        case InwardSupply::Kind::registered: return QStringLiteral("Input tax");
        case InwardSupply::Kind::unregistered: return QStringLiteral("Unregistered supplier");
        case InwardSupply::Kind::notRecorded: break;
    }
    return QStringLiteral("No GST recorded");
}

}  // namespace

ReportResult gstr2Report(const std::vector<PurchaseInvoice>& invoices, const ReportFilters& filters,
                         const QDateTime& now) {
    const ReportPeriod period = filters.dateRange(now);
    ReportResult result{.type = ReportType::gstr2,
                        .columns = {"Date", "Invoice", "Supplier", "GSTIN", "Taxable", "CGST", "SGST", "IGST", "Tax",
                                    "Invoice total", "GST"}};
    PurchaseLineTax credit;
    double unregistered = 0;
    int notRecorded = 0;
    for (const PurchaseInvoice& invoice : invoices) {
        if (!inPeriod(invoice.date, period)) continue;
        // Input tax is only what the supplier's invoice charged, as entered: never worked out from
        // the items' own rates, which would claim credit no invoice gave.
        const InwardSupply inward = inwardOf(invoice);
        const PurchaseLineTax& tax = inward.tax;
        switch (inward.kind) {
            case InwardSupply::Kind::registered:
                credit.taxable += tax.taxable;
                credit.cgst += tax.cgst;
                credit.sgst += tax.sgst;
                credit.igst += tax.igst;
                break;
            case InwardSupply::Kind::unregistered: unregistered += tax.taxable; break;
            case InwardSupply::Kind::notRecorded: ++notRecorded; break;
        }
        result.rows.append({d(invoice.date), invoice.invoiceNo, orDash(invoice.supplierName),
                            orDash(invoice.gst ? invoice.gst->supplierGstin : QString()), money(tax.taxable),
                            money(tax.cgst), money(tax.sgst), money(tax.igst), money(tax.tax()),
                            money(invoice.subtotal), inwardLabel(inward.kind)});
    }
    result.summary.set("Invoices", count(result.rows.size()));
    result.summary.set("Taxable", money(credit.taxable));
    result.summary.set("CGST", money(credit.cgst));
    result.summary.set("SGST", money(credit.sgst));
    result.summary.set("IGST", money(credit.igst));
    result.summary.set("Input tax", money(credit.tax()));
    result.summary.set("Unregistered", money(unregistered));
    result.summary.set("No GST recorded", count(notRecorded));
    return result;
}

ReportResult gstr3bReport(const BillRefs& bills, const std::vector<PurchaseInvoice>& invoices,
                          const ReportFilters& filters, const QDateTime& now) {
    double t = 0, c = 0, s = 0, i = 0;
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        const double sign = signOf(*bill);
        t += signedTaxable(*bill);
        c += std::fabs(bill->cgstAmount) * sign;
        s += std::fabs(bill->sgstAmount) * sign;
        i += std::fabs(bill->igstAmount) * sign;
    }
    // The credit is the recorded input tax of the period's invoices from registered suppliers; a
    // purchase stored without its GST counts none.
    const ReportPeriod period = filters.dateRange(now);
    PurchaseLineTax in;
    for (const PurchaseInvoice& invoice : invoices) {
        if (!inPeriod(invoice.date, period)) continue;
        const InwardSupply inward = inwardOf(invoice);
        if (inward.kind != InwardSupply::Kind::registered) continue;
        in.taxable += inward.tax.taxable;
        in.cgst += inward.tax.cgst;
        in.sgst += inward.tax.sgst;
        in.igst += inward.tax.igst;
    }
    const double output = c + s + i;
    const double input = in.tax();
    ReportResult result{
        .type = ReportType::gstr3b,
        .columns = {"Section", "Taxable", "CGST", "SGST", "IGST", "Tax"},
        .rows = {{"Outward supplies", money(t), money(c), money(s), money(i), money(output)},
                 {"Input tax credit (recorded purchases)", money(in.taxable), money(in.cgst), money(in.sgst),
                  money(in.igst), money(input)},
                 {QStringLiteral("Tax payable (outward \u2212 inward)"), money(t - in.taxable), money(c - in.cgst),
                  money(s - in.sgst), money(i - in.igst), money(output - input)}}};
    result.summary.set("Output tax", money(output));
    result.summary.set("Input tax", money(input));
    result.summary.set("Payable", money(output - input));
    return result;
}

}  // namespace morvane::reports
