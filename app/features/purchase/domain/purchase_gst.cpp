// The tax of one purchase line.
#include "features/purchase/domain/purchase_gst.h"

#include <algorithm>

#include "core/utils/gstin.h"
#include "core/utils/number_text.h"

namespace morvane {

namespace {

double paise(double amount) {
    return roundHalfAwayFromZero(amount, 2);
}

}  // namespace

PurchaseLineTax purchaseLineTax(double value, double rate, const PurchaseGst& gst) {
    const double worth = paise(value);
    // A registered supplier's line at 0 percent ends here with its whole worth taxable. An
    // unregistered supplier's typed rate is dropped, so 18 is recorded as 0.
    if (!gst.registered() || !(rate > 0)) return {.rate = gst.registered() ? std::max(rate, 0.0) : 0, .taxable = worth};
    PurchaseLineTax line{.rate = rate};
    double tax = 0;
    if (gst.costIncludesGst) {
        // 1180 at 18 percent gives 1180 × 100 / 118 = 1000. The tax is the remaining 180, taken by
        // subtraction so that both parts add back to the worth.
        line.taxable = paise(worth * 100 / (100 + rate));
        tax = paise(worth - line.taxable);
    } else {
        line.taxable = worth;
        tax = paise(worth * rate / 100);
    }
    if (gst.interstate) {
        line.igst = tax;
    } else {
        line.cgst = paise(tax / 2);
        line.sgst = paise(tax - line.cgst);
    }
    return line;
}

bool isInterstateSupply(const QString& supplierGstin, const QString& shopStateCode) {
    const std::optional<QString> supplierState = Gstin::stateCode(supplierGstin);
    const QString shopState = shopStateCode.trimmed();
    // A shop state that is not two characters long counts as unknown.
    return supplierState && shopState.size() == 2 && *supplierState != shopState;
}

}  // namespace morvane
