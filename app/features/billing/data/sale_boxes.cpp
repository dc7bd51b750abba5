#include "features/billing/data/sale_boxes.h"

namespace morvane {

void flushSaleBoxes(BillBox bills, stowbox::LazyBox<stowbox::Value> billStamps, StockBoxes stock) {
    stowbox::flushTogether(bills.bills(), billStamps, stock.movements, stock.products, stock.lots, stock.syncQueue,
                           stock.settings);
}

}  // namespace morvane
