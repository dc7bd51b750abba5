// The stored movements in the order of their times, kept in step with the box, so the stock
// screens' ledger is a snapshot handed out at once rather than every movement read and sorted
// again at each load.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "features/inventory/data/stock_movement_model.h"
#include "features/inventory/domain/stock_ledger.h"
#include "stowbox/box/box.h"

namespace morvane {

// Made at the first snapshot by one walk of the box and sorted once; after it, a movement stored
// with the newest time joins at the end. A movement stored again, or one older than the newest,
// is put in its place in a copy when a snapshot holds the list; a deletion (an undone change, a
// wipe) drops the list, which is made anew at the next snapshot.
class MovementTimeline final {
public:
    explicit MovementTimeline(stowbox::Box<StockMovementModel> movements);

    // The ledger as it stands, newest first. Throws stowbox::StowboxError when the box is closed.
    StockLedger snapshot();
    // The movements stored for times from `fromMs` to `toMs`, both included, newest first.
    QList<StockMovement> between(std::int64_t fromMs, std::int64_t toMs);

private:
    using Models = std::vector<std::shared_ptr<const StockMovementModel>>;
    struct Held {
        std::shared_ptr<Models> byTime;  // oldest first; none until first needed, or after a deletion
        std::size_t boxLength = 0;       // the box's length as last seen, to tell a new key from a replaced one
    };
    static void take(Held& held, std::size_t boxLength, std::shared_ptr<const StockMovementModel> movement);
    // The list as it stands, made first when it is not held.
    const std::shared_ptr<Models>& byTime();

    stowbox::Box<StockMovementModel> m_movements;
    std::shared_ptr<Held> m_held;  // shared with the box's listener, which may outlive this object
};

}  // namespace morvane
