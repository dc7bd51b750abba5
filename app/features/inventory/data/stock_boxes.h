// The boxes a stock change reads and writes.
#pragma once

#include "features/inventory/data/movement_box.h"
#include "features/inventory/data/stock_lot_model.h"
#include "features/product/data/product_model.h"
#include "features/purchase/data/purchase_invoice_model.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

struct StockBoxes {
    stowbox::Box<ProductModel> products;
    MovementBox movements;
    stowbox::Box<StockLotModel> lots;
    stowbox::Box<PurchaseInvoiceModel> purchaseInvoices;
    stowbox::Box<stowbox::Value> settings;   // the posting journal and the change stamps
    stowbox::Box<stowbox::Value> syncQueue;  // flushed with the stamps
    // The movements' change stamps (StockStamps), flushed wherever the movements are.
    stowbox::LazyBox<stowbox::Value> stockStamps;

    // The boxes of the open app database.
    static StockBoxes ofDatabase();
};

// A record id as the key it is stored under.
stowbox::Key recordKey(const QString& id);

}  // namespace morvane
