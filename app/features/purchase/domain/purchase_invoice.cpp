// The derived amounts of a purchase invoice.
#include "features/purchase/domain/purchase_invoice.h"

namespace morvane {

double PurchaseInvoice::subtotalOf(std::span<const PurchaseLine> lines) {
    double sum = 0;
    for (const PurchaseLine& line : lines) sum += line.total();
    return sum;
}

}  // namespace morvane
