/*
 * Gathers the open database's boxes for a stock change and makes record keys from ids.
 */
#include "features/inventory/data/stock_boxes.h"

#include "core/data/stowbox_database.h"
#include "core/utils/utf8_text.h"

namespace morvane {

// Filled by position, so the order must match the fields of StockBoxes.
StockBoxes StockBoxes::ofDatabase() {
    return {StowboxDatabase::productBox(),    StowboxDatabase::stockMovementBox(),
            StowboxDatabase::stockLotBox(),   StowboxDatabase::purchaseInvoiceBox(),
            StowboxDatabase::settingsBox(),   StowboxDatabase::syncQueueBox(),
            StowboxDatabase::stockStampsBox()};
}

stowbox::Key recordKey(const QString& id) {
    return stowbox::Key(utf8Of(id));
}

}  // namespace morvane
