// What the worker's first walk of the stock movements' snapshot found, handed to the screen thread
// before the rest of the index is made: where the snapshot holds each reference's and product's
// movements and the wastage, so that a read that must see every movement it asks for need not
// wait for the whole making.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "features/inventory/data/stock_movement_model.h"
#include "stowbox/binary/key.h"

namespace stowbox {
class LazyBoxSnapshot;
}

namespace morvane {

// Filled on the worker, then sealed and only read on the screen thread. The lists name places of
// the snapshot by a hash of the text, so a look-up gives a few more keys than it asks for: the
// reader checks each movement's own fields.
class MovementSnapshotLists final {
public:
    // `snapshot` outlives the reads; only its keys are read here, which its reader leaves alone.
    explicit MovementSnapshotLists(std::shared_ptr<const stowbox::LazyBoxSnapshot> snapshot);

    void take(std::size_t place, const StockMovementModel& movement);
    // After the last take.
    void seal();

    std::vector<stowbox::Key> ofReference(const QString& referenceNo) const;
    std::vector<stowbox::Key> ofProduct(const QString& productId) const;
    std::vector<stowbox::Key> wastage() const;

private:
    using Listed = std::vector<std::pair<std::uint64_t, std::uint32_t>>;  // text hash, place
    std::vector<stowbox::Key> keysOf(const Listed& listed, const QString& text) const;

    std::shared_ptr<const stowbox::LazyBoxSnapshot> m_snapshot;
    Listed m_references;
    Listed m_products;
    std::vector<std::uint32_t> m_wastage;
};

}  // namespace morvane
