#include "features/billing/data/sale_boxes.h"

namespace morvane {

void flushSaleBoxes(BillBox bills, StockBoxes stock) {
    stowbox::flushTogether(bills, stock.movements, stock.products, stock.lots, stock.syncQueue, stock.settings);
}

}  // namespace morvane
