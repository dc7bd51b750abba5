// What screens ask of the inventory state holder.
#pragma once

#include <QString>

#include <optional>
#include <variant>

#include "features/inventory/domain/create_stock_movement_params.h"
#include "features/inventory/domain/stock_movement_type.h"

namespace morvane {

struct LoadInventoryMovements {
    bool silent = false;  // a silent reload never shows the loading status
    friend bool operator==(const LoadInventoryMovements&, const LoadInventoryMovements&) = default;
};

struct FilterInventoryMovements {
    std::optional<StockMovementType> type{};  // none: every kind
    QString query{};
    friend bool operator==(const FilterInventoryMovements&, const FilterInventoryMovements&) = default;
};

struct CreateInventoryMovement {
    CreateStockMovementParams params;
    friend bool operator==(const CreateInventoryMovement&, const CreateInventoryMovement&) = default;
};

using InventoryEvent = std::variant<LoadInventoryMovements, FilterInventoryMovements, CreateInventoryMovement>;

}  // namespace morvane
