// The stock a saved bill still holds, as stock lines: what a void or an edit puts back.
#pragma once

#include <QList>

#include "features/inventory/domain/sale_stock_line.h"
#include "features/order/domain/bill.h"

namespace morvane {

// One line per bill line with a quantity still sold (returns taken off), with its batch, expiry,
// MRP and note; no preferred lot, so stock goes back as the lines were printed.
QList<SaleStockLine> stockLinesStillSold(const Bill& bill);

}  // namespace morvane
