#include "features/billing/data/sale_boxes.h"

namespace morvane {

void flushSaleBoxes(BillBox bills, stowbox::LazyBox<stowbox::Value> billStamps, StockBoxes stock,
                    RecipeDocBoxes recipes, stowbox::LazyBox<stowbox::Value> activityLog) {
    // Every box a stock change writes, since the sale's stock records wait for this flush, and
    // the recipe consumption written after its ingredients' stock: a power cut after the save
    // would otherwise leave the ingredients taken out and the bill without its consumption. The
    // bill's activity line goes along, where it would otherwise wait for the disk on its own.
    stowbox::flushTogether(bills.bills(), billStamps, stock.movements.movements(), stock.movements.index(),
                           stock.products, stock.lots, stock.purchaseInvoices, stock.syncQueue,
                           stock.settings, stock.stockStamps, recipes.docs, recipes.index, activityLog);
}

}  // namespace morvane
