#include "features/billing/data/sale_boxes.h"

namespace morvane {

void flushSaleBoxes(BillBox bills, stowbox::LazyBox<stowbox::Value> billStamps, StockBoxes stock) {
    // Every box a stock change writes, since the sale's stock records wait for this flush.
    stowbox::flushTogether(bills.bills(), billStamps, stock.movements.movements(), stock.movements.index(),
                           stock.products, stock.lots, stock.purchaseInvoices, stock.syncQueue, stock.settings);
}

}  // namespace morvane
