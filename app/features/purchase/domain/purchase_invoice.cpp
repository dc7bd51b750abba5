// The derived amounts of a purchase invoice.
#include "features/purchase/domain/purchase_invoice.h"

namespace morvane {

double PurchaseInvoice::subtotalOf(std::span<const PurchaseLine> lines) {
    double sum = 0;
    for (const PurchaseLine& line : lines) sum += line.invoiced();
    return sum;
}

PurchaseLineTax PurchaseInvoice::inputTax() const {
    // The sum's rate stays 0, since lines may be taxed at different rates and no single one would
    // describe them.
    PurchaseLineTax sum;
    if (!gst || !gst->registered()) return sum;
    for (const PurchaseLine& line : lines) {
        // A line without a recorded tax adds nothing, not even to the taxable value.
        if (!line.tax) continue;
        sum.taxable += line.tax->taxable;
        sum.cgst += line.tax->cgst;
        sum.sgst += line.tax->sgst;
        sum.igst += line.tax->igst;
    }
    return sum;
}

}  // namespace morvane
