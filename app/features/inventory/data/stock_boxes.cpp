#include "features/inventory/data/stock_boxes.h"

#include "core/data/stowbox_database.h"

namespace morvane {

StockBoxes StockBoxes::ofDatabase() {
    return {StowboxDatabase::productBox(), StowboxDatabase::stockMovementBox(), StowboxDatabase::stockLotBox(),
            StowboxDatabase::purchaseInvoiceBox(), StowboxDatabase::settingsBox(), StowboxDatabase::syncQueueBox()};
}

stowbox::Key recordKey(const QString& id) {
    return stowbox::Key(id.toStdString());
}

}  // namespace morvane
