// The boxes a sale's save writes, flushed together before the screen shows the sale as saved.
#pragma once

#include "features/inventory/data/stock_boxes.h"
#include "features/order/data/bill_box.h"

namespace morvane {

// The recipe store's documents and their index, where a sale's recipe consumption is written.
struct RecipeDocBoxes {
    stowbox::LazyBox<stowbox::Value> docs;
    stowbox::LazyBox<stowbox::Value> index;
};

// Whichever of them a power cut takes back, the checkout journal, on disk since the sale began,
// finishes the sale or takes it back at the next start.
// `billStamps` is the box of the bills' change stamps, `activityLog` the activity log's.
void flushSaleBoxes(BillBox bills, stowbox::LazyBox<stowbox::Value> billStamps, StockBoxes stock,
                    RecipeDocBoxes recipes, stowbox::LazyBox<stowbox::Value> activityLog);

}  // namespace morvane
