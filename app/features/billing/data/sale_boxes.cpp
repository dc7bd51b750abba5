#include "features/billing/data/sale_boxes.h"

#include "stowbox/box/write_order.h"

namespace morvane {

namespace {

// Every box a stock change writes, since the sale's stock records wait for the sale's flush, and
// the recipe consumption written after its ingredients' stock: a power cut after the save would
// otherwise leave the ingredients taken out and the bill without its consumption. The bill's
// activity line goes along, where it would otherwise wait for the disk on its own.
template <class Call>
auto withEveryBoxOf(const SaleBoxes& sale, Call call) {
    const StockBoxes& stock = sale.stock;
    return call(sale.bills.bills(), sale.billStamps, stock.movements.movements(), stock.movements.index(),
                stock.products, stock.lots, stock.purchaseInvoices, stock.syncQueue, stock.settings,
                stock.stockStamps, sale.recipes.docs, sale.recipes.index, sale.activityLog);
}

}  // namespace

void SaleBoxes::flush() const {
    withEveryBoxOf(*this, [](const auto&... boxes) { stowbox::flushTogether(boxes...); });
}

bool SaleBoxes::keepWriteOrderUntilFlushed() const {
    return withEveryBoxOf(*this, [](const auto&... boxes) { return stowbox::keepsWriteOrderUntilFlushed(boxes...); });
}

}  // namespace morvane
