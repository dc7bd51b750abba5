#include "features/billing/data/sale_boxes.h"

namespace morvane {

void flushSaleBoxes(BillBox bills, stowbox::LazyBox<stowbox::Value> billStamps, StockBoxes stock) {
    stowbox::flushTogether(bills.bills(), billStamps, stock.movements.movements(), stock.movements.index(),
                           stock.products, stock.lots, stock.syncQueue, stock.settings);
}

}  // namespace morvane
