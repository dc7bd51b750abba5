// One product's movements without walking the whole ledger, which the box, keyed by movement id,
// cannot avoid on its own.
#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "features/inventory/data/stock_movement_model.h"
#include "stowbox/box/box.h"

namespace morvane {

// Built at the first look-up and kept in step with every write to the box after it. Movements are
// only ever added; a deletion (an undone change, a wipe) drops the index, which is built anew at
// the next look-up.
class MovementsByProduct final {
public:
    explicit MovementsByProduct(stowbox::Box<StockMovementModel> movements);

    // The product's stored movements, in no set order.
    std::vector<std::shared_ptr<StockMovementModel>> of(const QString& productId);

private:
    using Index = QHash<QString, std::vector<std::shared_ptr<StockMovementModel>>>;
    struct Held {
        std::optional<Index> index;  // none until first needed, or after a deletion
    };

    stowbox::Box<StockMovementModel> m_movements;
    std::shared_ptr<Held> m_held;  // shared with the box's listener, which may outlive this object
};

}  // namespace morvane
