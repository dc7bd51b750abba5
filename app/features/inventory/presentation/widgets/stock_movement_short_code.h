// The short code of each movement kind, as the stock lists label their rows and chips.
#pragma once

#include <QString>

#include "features/inventory/domain/stock_movement_type.h"

namespace morvane {

// "IN", "OUT", "PURCHASE", ...; the stored name for a kind this version does not know.
QString stockMovementShortCode(StockMovementType type);

}  // namespace morvane
