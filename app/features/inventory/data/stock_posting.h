// The posting routine of the stock writer: one movement checked, and its stock, purchase price,
// lots and supplier dues staged in a stock change.
#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

#include "core/error/store_guard.h"
#include "features/inventory/data/stock_change.h"
#include "features/inventory/domain/create_stock_movement_params.h"
#include "features/inventory/domain/stock_alert.h"
#include "features/inventory/domain/stock_lot.h"
#include "features/inventory/domain/stock_movement.h"

namespace morvane {

class StockLotStore;

// A refused request; what() is the message for the user, in UTF-8.
class StockRefusal final : public StoreRefusal {
public:
    using StoreRefusal::StoreRefusal;
};

struct PostedMovement {
    StockMovement movement;
    std::optional<LotConsumption> consumption;  // outgoing kinds only
    std::optional<StockAlert> alert;            // raised once the change is on disk
};

class StockPosting final {
public:
    // `lots` outlives the routine.
    explicit StockPosting(const StockLotStore& lots);

    // Throws StockRefusal before anything is staged when the request is refused.
    PostedMovement post(StockChange& change, const CreateStockMovementParams& params,
                        bool allowOversell = false) const;

private:
    // The lot side of the movement; `stockBefore` and `purchasePrice` are the product's before it.
    // The item's own price and MRP as they stood at the posting.
    struct ItemFigures {
        double price = 0;
        double mrp = 0;
    };
    std::optional<LotConsumption> moveLots(StockChange& change, const CreateStockMovementParams& params,
                                           const QString& productId, ItemFigures item, double stockBefore,
                                           double qty, double cost, double purchasePrice) const;
    // Takes `amount` off the supplier's open invoices, oldest first; gives back what was left over,
    // which the supplier refunds (0 when no supplier is named: nobody to refund it).
    double reduceSupplierDue(StockChange& change, const QString& supplier, double amount) const;

    const StockLotStore& m_lots;
};

}  // namespace morvane
