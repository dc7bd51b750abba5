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

// `billStamps` is the box of the bills' change stamps, `activityLog` the activity log's.
struct SaleBoxes {
    BillBox bills;
    stowbox::LazyBox<stowbox::Value> billStamps;
    StockBoxes stock;
    RecipeDocBoxes recipes;
    stowbox::LazyBox<stowbox::Value> activityLog;

    // Whichever of them a power cut takes back, the checkout journal, written before the sale's
    // first record, finishes the sale or takes it back at the next start.
    void flush() const;
    // Whether what the sale writes from now on reaches the disk, after a kill or a power cut, only
    // as a prefix of the order it is written in, until `flush` (stowbox::keepsWriteOrderUntilFlushed):
    // the checkout journal, written first, then needs no flush of its own before the records it
    // guards, and the save waits for the disk once.
    bool keepWriteOrderUntilFlushed() const;
};

}  // namespace morvane
