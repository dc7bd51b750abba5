// What the stock screens show: the ledger, its filtered view and the outcome of the last movement.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/inventory/domain/stock_ledger.h"
#include "features/inventory/domain/stock_movement.h"

namespace morvane {

enum class InventoryStatus { initial, loading, loaded, saving, success, error };

struct InventoryStateChanges;

struct InventoryState {
    InventoryStatus status = InventoryStatus::initial;
    StockLedger movements{};  // the whole ledger as last loaded, newest first
    StockLedger filtered{};   // `movements` through the filter in force
    std::optional<StockMovementType> filterType{};  // none: every kind
    QString searchQuery{};  // as it was sent, not trimmed
    std::optional<QString> message{};  // the text of the last success or failure
    std::optional<StockMovement> lastCreated{};  // replaced by each successful create, never cleared

    // Every value given replaces the current one; `clearFilterType` and `clearMessage` win over a
    // value given with them.
    InventoryState copyWith(const InventoryStateChanges& changes) const;

    friend bool operator==(const InventoryState&, const InventoryState&) = default;
};

struct InventoryStateChanges {
    std::optional<InventoryStatus> status{};
    std::optional<StockLedger> movements{};
    std::optional<StockLedger> filtered{};
    std::optional<StockMovementType> filterType{};
    bool clearFilterType = false;
    std::optional<QString> searchQuery{};
    std::optional<QString> message{};
    bool clearMessage = false;
    std::optional<StockMovement> lastCreated{};
};

}  // namespace morvane
