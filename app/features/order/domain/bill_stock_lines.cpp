#include "features/order/domain/bill_stock_lines.h"

namespace morvane {

namespace {

constexpr double kQtyAbove = 0.0000001;

}  // namespace

QList<SaleStockLine> stockLinesStillSold(const Bill& bill) {
    QList<SaleStockLine> lines;
    for (const BillLineItem& line : bill.items) {
        const double left = line.quantity - line.returnedQty;
        if (!(left > kQtyAbove)) continue;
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
