// Names of a movement's kind, known or not.
#include "features/inventory/domain/stock_movement.h"

namespace morvane {

QString StockMovement::typeName() const {
    return type == StockMovementType::unknown ? unknownTypeName : stockMovementTypeName(type);
}

QString StockMovement::typeLabel() const {
    return type == StockMovementType::unknown ? unknownTypeName : stockMovementTypeLabel(type);
}

}  // namespace morvane
