// The wastage movements of the stock ledger, found through an index by kind: the recipe screens
// value a day's or the whole wastage without walking every movement.
#pragma once

#include <QList>

#include "features/inventory/data/movement_box.h"

namespace morvane {

class WastageMovements final {
public:
    explicit WastageMovements(MovementBox movements);

    // In the ledger's key order.
    QList<StockMovementModel> all();

private:
    MovementBox m_movements;
};

}  // namespace morvane
