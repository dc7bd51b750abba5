// GST reports.
#include "features/order/domain/reports/gst_reports.h"

#include <cmath>

#include "core/utils/number_text.h"
#include "features/order/domain/reports/keyed_totals.h"

namespace morvane::reports {

using namespace report_rules;

namespace {

double gstRateOf(const ProductsById& products, const QString& productId) {
    const Product* product = productOf(products, productId);
    return product ? product->gstRate : 0;
}

}  // namespace

ReportResult gstReport(const BillRefs& bills) {
    ReportResult result{.type = ReportType::gst,
                        .columns = {"Invoice", "Date", "GSTIN", "Taxable", "Discount", "CGST", "SGST", "IGST",
                                    "Total GST", "Grand Total"}};
    double taxable = 0, cgst = 0, sgst = 0, igst = 0, gst = 0, discount = 0, total = 0;
    for (const Bill* bill : bills) {
        // The value before tax, as the HSN summary and GSTR-1 count it: on prices that include GST
        // the subtotal still holds the tax.
        const double value = signedTaxable(*bill);
        result.rows.append({bill->billNo, dt(bill->createdAt), bill->shopGstin, money(value),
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
        for (const BillLineItem& line : bill->items) {
            QString hsn = line.hsnCode.trimmed();
            if (hsn.isEmpty()) hsn = QStringLiteral("\u2014");
            Group& group = groups.at(hsn + QLatin1Char('|') + fixedNumberText(line.gstRate, 2),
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
            group.qty += line.quantity * sign;
            group.taxable += taxable * sign;
            group.gst += tax * sign;
            if (bill->isInterstate) {
                group.igst += tax * sign;
            } else {
                group.cgst += tax * sign / 2;
                group.sgst += tax * sign / 2;
            }
        }
    }
    std::vector<Group>& sorted = groups.records();
    std::sort(sorted.begin(), sorted.end(), [](const Group& a, const Group& b) {
        return a.hsn != b.hsn ? a.hsn < b.hsn : a.rate < b.rate;
    });
    ReportResult result{.type = ReportType::hsnSummary,
                        .columns = {"HSN/SAC", "GST %", "Qty", "Taxable", "CGST", "SGST", "IGST", "Total GST"}};
    // The totals are those of the rows as shown, so that the summary is what its rows add up to.
    Group sum;
    for (const Group& group : sorted) {
        // Each part is rounded from the group's rounded tax, so the parts add up to the total to the paisa.
        const double taxable = roundHalfAwayFromZero(group.taxable, 2);
        const double gst = roundHalfAwayFromZero(group.gst, 2);
        const double igst = roundHalfAwayFromZero(group.igst, 2);
        const double cgst = roundHalfAwayFromZero(group.cgst, 2);
        const double sgst = gst - igst - cgst;
        sum.taxable += taxable;
        sum.cgst += cgst;
        sum.sgst += sgst;
        sum.igst += igst;
        sum.gst += gst;
        result.rows.append({group.hsn, fixedNumberText(group.rate, 2), plainNumber(group.qty), money(taxable),
                            money(cgst), money(sgst), money(igst), money(gst)});
    }
    result.summary.set("HSN lines", count(result.rows.size()));
    result.summary.set("Taxable", money(sum.taxable));
    result.summary.set("CGST", money(sum.cgst));
    result.summary.set("SGST", money(sum.sgst));
    result.summary.set("IGST", money(sum.igst));
    result.summary.set("Total GST", money(sum.gst));
    return result;
}

ReportResult gstr2Report(const std::vector<PurchaseInvoice>& invoices, const ProductsById& products,
                         const ReportFilters& filters, const QDateTime& now) {
    const ReportPeriod period = filters.dateRange(now);
    ReportResult result{.type = ReportType::gstr2,
                        .columns = {"Date", "Invoice", "Supplier", "Taxable", "CGST", "SGST", "Tax",
                                    "Invoice total"}};
    double taxable = 0, tax = 0;
    for (const PurchaseInvoice& invoice : invoices) {
        if (!inPeriod(invoice.date, period)) continue;
        // Purchase costs are taken as exclusive of tax.
        double value = invoice.lines.empty() ? invoice.subtotal : 0;
        double input = 0;
        for (const PurchaseLine& line : invoice.lines) {
            value += line.qty * line.unitCost;
            input += line.qty * line.unitCost * gstRateOf(products, line.productId) / 100;
        }
        taxable += value;
        tax += input;
        result.rows.append({d(invoice.date), invoice.invoiceNo, orDash(invoice.supplierName), money(value),
                            money(input / 2), money(input / 2), money(input), money(invoice.subtotal)});
    }
    result.summary.set("Invoices", count(result.rows.size()));
    result.summary.set("Taxable", money(taxable));
    result.summary.set("Input tax", money(tax));
    result.summary.set("CGST", money(tax / 2));
    result.summary.set("SGST", money(tax / 2));
    return result;
}

ReportResult gstr3bReport(const BillRefs& bills, const MovementRefs& purchases, const ProductsById& products) {
    double t = 0, c = 0, s = 0, i = 0;
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        const double sign = signOf(*bill);
        t += signedTaxable(*bill);
        c += std::fabs(bill->cgstAmount) * sign;
        s += std::fabs(bill->sgstAmount) * sign;
        i += std::fabs(bill->igstAmount) * sign;
    }
    double a = 0, h = 0;
    for (const StockMovement* movement : purchases) {
        const double value = movement->quantity * movement->unitCost;
        a += value;
        h += gstRateOf(products, movement->productId) * value / 100 / 2;
    }
    const double output = c + s + i;
    ReportResult result{
        .type = ReportType::gstr3b,
        .columns = {"Section", "Taxable", "CGST", "SGST", "IGST", "Tax"},
        .rows = {{"Outward supplies", money(t), money(c), money(s), money(i), money(output)},
                 {"Inward supplies (item GST %)", money(a), money(h), money(h), "0.00", money(2 * h)},
                 {QStringLiteral("Tax payable (outward \u2212 inward)"), money(t - a), money(c - h), money(s - h),
                  money(i), money(output - 2 * h)}}};
    result.summary.set("Output tax", money(output));
    result.summary.set("Input tax", money(2 * h));
    result.summary.set("Payable", money(output - 2 * h));
    return result;
}

}  // namespace morvane::reports
