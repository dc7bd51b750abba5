/*
 * Turns a saved bill into the stock lines it still holds, leaving out lines that have been
 * returned in full.
 */
#include "features/order/domain/bill_stock_lines.h"

#include "core/billing/qty_tolerance.h"

namespace morvane {

QList<SaleStockLine> stockLinesStillSold(const Bill& bill) {
    QList<SaleStockLine> lines;
    for (const BillLineItem& line : bill.items) {
        // With 3 sold and 1 returned, 2 go back, so stock that a return has already restored isn't
        // restored twice.
        const double left = line.quantity - line.returnedQty;
        // Written as a negation so that a quantity that is not a number is skipped too.
        if (!(left > kQtyTolerance)) continue;
        lines.append({.productId = line.productId,
                      .quantity = left,
                      .batchNo = line.batchNo,
                      .expiryMs = line.expiryMs,
                      .mrp = line.mrp,
                      .note = line.note});
    }
    return lines;
}

}  // namespace morvane
