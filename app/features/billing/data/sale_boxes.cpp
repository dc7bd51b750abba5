#include "features/billing/data/sale_boxes.h"

namespace morvane {

void flushSaleBoxes(BillBox bills, stowbox::LazyBox<stowbox::Value> billStamps, StockBoxes stock,
                    RecipeDocBoxes recipes) {
    // Every box a stock change writes, since the sale's stock records wait for this flush, and
    // the recipe consumption written after its ingredients' stock: a power cut after the save
    // would otherwise leave the ingredients taken out and the bill without its consumption.
    stowbox::flushTogether(bills.bills(), billStamps, stock.movements.movements(), stock.movements.index(),
                           stock.products, stock.lots, stock.purchaseInvoices, stock.syncQueue,
                           stock.settings, stock.stockStamps, recipes.docs, recipes.index);
}

}  // namespace morvane
