/*
 * Gathers places during one pass and answers look-ups by binary search. Each take appends to
 * unsorted lists, seal sorts them by hash or by time, and a read then narrows to a run of equal
 * hashes or a span of times. A read made before seal would search unsorted pairs and could miss
 * entries.
 */
#include "features/inventory/data/movement_walk_lists.h"

#include <algorithm>

#include "features/inventory/data/movement_index_lists.h"
#include "features/order/data/bill_id_print.h"

namespace morvane {

namespace {

std::uint64_t hashOf(const QString& text) { return stableIdHash(text.toStdString()); }

}  // namespace

MovementWalkLists::MovementWalkLists(std::size_t movements) {
    m_references.reserve(movements);
    m_products.reserve(movements);
    m_made.reserve(movements);
}

void MovementWalkLists::take(const stowbox::KeyPlace& place, const StockMovementModel& movement) {
    // Movements without a reference stay out of this list, so they do not all gather under the
    // hash of the empty text.
    if (!movement.referenceNo.isEmpty()) m_references.emplace_back(hashOf(movement.referenceNo), place);
    if (!movement.productId.isEmpty()) m_products.emplace_back(hashOf(movement.productId), place);
    if (movement_lists::isWastage(movement)) m_wastage.push_back(place);
    m_made.emplace_back(movement.createdAt, place);
}

void MovementWalkLists::seal() {
    // Ordered by hash alone, so entries of one hash come in no set order; the wastage is read
    // whole and keeps the walk's order.
    std::ranges::sort(m_references, {}, &Listed::value_type::first);
    std::ranges::sort(m_products, {}, &Listed::value_type::first);
    std::ranges::sort(m_made, {}, &decltype(m_made)::value_type::first);
}

std::vector<stowbox::KeyPlace> MovementWalkLists::placesOf(const Listed& listed, const QString& text) {
    const std::uint64_t hash = hashOf(text);
    const auto first = std::ranges::lower_bound(listed, hash, {}, &Listed::value_type::first);
    std::vector<stowbox::KeyPlace> places;
    for (auto it = first; it != listed.end() && it->first == hash; ++it) places.push_back(it->second);
    return places;
}

std::vector<stowbox::KeyPlace> MovementWalkLists::madeBetween(std::int64_t fromMs, std::int64_t toMs) const {
    using Made = decltype(m_made)::value_type;
    const auto first = std::ranges::lower_bound(m_made, fromMs, {}, &Made::first);
    // The search starts at `first`, so a reversed span such as 200 to 100 ends where it begins and
    // gives nothing, and the distance below is never negative.
    const auto last = std::ranges::upper_bound(first, m_made.end(), toMs, {}, &Made::first);
    std::vector<stowbox::KeyPlace> places;
    places.reserve(static_cast<std::size_t>(last - first));
    for (auto it = first; it != last; ++it) places.push_back(it->second);
    return places;
}

std::vector<stowbox::KeyPlace> MovementWalkLists::ofReference(const QString& referenceNo) const {
    return placesOf(m_references, referenceNo);
}

std::vector<stowbox::KeyPlace> MovementWalkLists::ofProduct(const QString& productId) const {
    return placesOf(m_products, productId);
}

}  // namespace morvane
