#include "features/order/domain/list_price_sales.h"

#include "features/order/domain/credit_note.h"

namespace morvane {

QList<ListPriceSaleLine> listPriceSaleLinesOf(const Bill& bill) {
    QList<ListPriceSaleLine> lines;
    // A credit note repeats lines whose return its bill already took off.
    if (bill.isVoided || isCreditNote(bill)) return lines;
    for (const BillLineItem& line : bill.items) {
        const double net = line.quantity - line.returnedQty;
        if (line.productId.isEmpty() || !(net > 0)) continue;
        lines.append({line.productId, {.quantity = net, .revenue = line.price * net}});
    }
    return lines;
}

}  // namespace morvane
