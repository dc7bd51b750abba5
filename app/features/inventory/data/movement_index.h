// The movements of one product, or of one bill or document number, without walking the whole
// ledger, which the box, keyed by movement id, cannot avoid on its own.
#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "features/inventory/data/stock_movement_model.h"
#include "stowbox/box/box.h"

namespace morvane {

// Movements grouped by one of their text fields. Built at `build` or at the first look-up, and kept
// in step with every write to the box after it. Movements are only ever added; a deletion (an
// undone change, a wipe) drops the index, which is built anew at the next look-up.
class MovementIndex final {
public:
    using Field = QString StockMovementModel::*;

    MovementIndex(stowbox::Box<StockMovementModel> movements, Field field);

    void build();
    // The stored movements whose field holds `value`, in no set order.
    std::vector<std::shared_ptr<StockMovementModel>> of(const QString& value);

private:
    using Index = QHash<QString, std::vector<std::shared_ptr<StockMovementModel>>>;
    struct Held {
        Field field;
        std::optional<Index> index;  // none until first needed, or after a deletion
    };

    stowbox::Box<StockMovementModel> m_movements;
    std::shared_ptr<Held> m_held;  // shared with the box's listener, which may outlive this object
};

}  // namespace morvane
