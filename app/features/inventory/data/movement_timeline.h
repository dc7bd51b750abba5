// The stored movements in the order of their times, as the stock screens list them: a ledger is
// handed out at once from each day's count in the index, and a row reads its movement from the
// file only when it is shown; a search reads the movements on a worker.
#pragma once

#include <QList>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "features/inventory/data/movement_box.h"
#include "features/inventory/domain/stock_ledger.h"

namespace morvane {

// The days' counts are read once, at the first ledger, and kept in step with every write of the
// index after it through the index box's events, whoever writes it.
class MovementTimeline final {
public:
    explicit MovementTimeline(MovementBox movements);

    // The ledger as it stands, newest first. Throws stowbox::StowboxError when the box is closed.
    StockLedger snapshot();
    // The movements stored for times from `fromMs` to `toMs`, both included, newest first.
    QList<StockMovement> between(std::int64_t fromMs, std::int64_t toMs);

    // Days newest first, each with its count and the rows before it.
    struct Day {
        std::uint32_t day;
        std::size_t count;
        std::size_t firstRow;
    };
    using Days = std::vector<Day>;

private:
    struct Held {
        std::optional<std::map<std::uint32_t, std::size_t>>
            counts;                        // none until first needed, or after a clear
        std::shared_ptr<const Days> days;  // as the counts stand; none once they change
    };

    MovementBox m_movements;
    std::shared_ptr<Held> m_held;  // shared with the index's listener, which may outlive this object
};

}  // namespace morvane
