/*
 * Lists a snapshot's movements by bill, product and wastage as places in the snapshot, turned into
 * keys only when asked for. Each take must come before seal, which sorts the two hashed lists that
 * the look-ups by text search. Only hashes are kept, so a look-up can also return keys of another
 * text with the same hash.
 */
#include "features/inventory/data/movement_snapshot_lists.h"

#include <algorithm>

#include "features/inventory/domain/stock_movement_type.h"
#include "features/order/data/bill_id_print.h"
#include "stowbox/box/lazy_box_snapshot.h"

namespace morvane {

namespace {

std::uint64_t hashOf(const QString& text) { return stableIdHash(text.toStdString()); }

}  // namespace

MovementSnapshotLists::MovementSnapshotLists(std::shared_ptr<const stowbox::LazyBoxSnapshot> snapshot)
    : m_snapshot(std::move(snapshot)) {}

void MovementSnapshotLists::take(std::size_t place, const StockMovementModel& movement) {
    const auto at = std::uint32_t(place);
    if (!movement.referenceNo.isEmpty()) m_references.emplace_back(hashOf(movement.referenceNo), at);
    if (!movement.productId.isEmpty()) m_products.emplace_back(hashOf(movement.productId), at);
    if (movement.type == stockMovementTypeName(StockMovementType::wastage)) m_wastage.push_back(at);
}

void MovementSnapshotLists::seal() {
    // Pairs sort by hash, then place, so one bill's places stand together in snapshot order.
    std::ranges::sort(m_references);
    std::ranges::sort(m_products);
}

std::vector<stowbox::Key> MovementSnapshotLists::keysOf(const Listed& listed, const QString& text) const {
    const std::uint64_t hash = hashOf(text);
    // Place 0 is the lowest, so the search lands on the hash's first entry: in (7,2), (9,0),
    // (9,5), hash 9 gives places 0 and 5.
    const auto first = std::ranges::lower_bound(listed, std::pair{hash, std::uint32_t(0)});
    std::vector<stowbox::Key> keys;
    for (auto it = first; it != listed.end() && it->first == hash; ++it) keys.push_back(m_snapshot->key(it->second));
    return keys;
}

std::vector<stowbox::Key> MovementSnapshotLists::ofReference(const QString& referenceNo) const {
    return keysOf(m_references, referenceNo);
}

std::vector<stowbox::Key> MovementSnapshotLists::ofProduct(const QString& productId) const {
    return keysOf(m_products, productId);
}

std::vector<stowbox::Key> MovementSnapshotLists::wastage() const {
    std::vector<stowbox::Key> keys;
    keys.reserve(m_wastage.size());
    for (const std::uint32_t place : m_wastage) keys.push_back(m_snapshot->key(place));
    return keys;
}

}  // namespace morvane
