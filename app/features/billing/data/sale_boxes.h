// The boxes a sale's save writes, flushed together before the screen shows the sale as saved.
#pragma once

#include "features/inventory/data/stock_boxes.h"
#include "features/order/data/bill_box.h"

namespace morvane {

// The settings box goes last: it holds the stock change's point of commit and the bill number,
// and a crash before it lands leaves the checkout journal to finish the sale.
void flushSaleBoxes(BillBox bills, StockBoxes stock);

}  // namespace morvane
