// The wastage movements of the stock ledger, found through an index by kind: the recipe screens
// value a day's or the whole wastage without walking every movement.
#pragma once

#include <QList>

#include "features/inventory/data/movement_index.h"
#include "features/inventory/data/stock_movement_model.h"
#include "stowbox/box/box.h"

namespace morvane {

class WastageMovements final {
public:
    explicit WastageMovements(stowbox::Box<StockMovementModel> movements);

    // In the ledger's key order.
    QList<StockMovementModel> all();

private:
    MovementIndex m_byType;
};

}  // namespace morvane
