#include "features/billing/data/sale_boxes.h"

namespace morvane {

void flushSaleBoxes(BillBox bills, StockBoxes stock) {
    bills.flush();
    stock.movements.flush();
    stock.products.flush();
    stock.lots.flush();
    stock.syncQueue.flush();
    stock.settings.flush();
}

}  // namespace morvane
