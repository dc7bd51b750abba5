// GSTR-1: the outward supplies of the period, as the return lists them.
#include "features/order/domain/reports/gstr1_report.h"

#include <cmath>

namespace morvane::reports {

using namespace report_rules;

ReportResult gstr1Report(const BillRefs& bills) {
    ReportResult result{.type = ReportType::gstr1,
                        .columns = {"Date", "Invoice", "Customer", "GSTIN", "Taxable", "CGST", "SGST", "IGST",
                                    "Total"}};
    double taxable = 0, cgst = 0, sgst = 0, igst = 0, total = 0;
    for (const Bill* bill : bills) {
        if (bill->isVoided) continue;
        const double sign = signOf(*bill);
        const double t = signedTaxable(*bill);
        const double c = std::fabs(bill->cgstAmount) * sign;
        const double s = std::fabs(bill->sgstAmount) * sign;
        const double i = std::fabs(bill->igstAmount) * sign;
        const double g = std::fabs(bill->total) * sign;
        taxable += t;
        cgst += c;
        sgst += s;
        igst += i;
        total += g;
        result.rows.append({d(bill->createdAt), bill->billNo, orWalkIn(bill->customerName),
                            orDash(bill->customerGstin), money(t), money(c), money(s), money(i), money(g)});
    }
    result.summary.set("Invoices", count(result.rows.size()));
    result.summary.set("Taxable", money(taxable));
    result.summary.set("CGST", money(cgst));
    result.summary.set("SGST", money(sgst));
    result.summary.set("IGST", money(igst));
    result.summary.set("Total", money(total));
    return result;
}

}  // namespace morvane::reports
