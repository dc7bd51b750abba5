/*
 * Packs a product's sum of stock changes into an index value and back, and gathers signed changes
 * by product in whole units.
 */
#include "features/inventory/data/movement_index_sums.h"

#include <cstdint>

#include "core/utils/utf8_text.h"

namespace morvane::movement_sums {

using stowbox::Key;
using stowbox::Value;

std::optional<Key> keyOf(const std::string& productId) {
    if (productId.empty()) return std::nullopt;
    std::string key = "sum:" + productId;
    if (key.size() > Key::kMaxTextKeyBytes) return std::nullopt;
    return Key(std::move(key));
}

Value valueOf(Units units) {
    const auto high = std::int64_t(units >> 64);
    // The low half keeps its bits, so it may be stored negative: -1 becomes {-1, -1}. unitsIn
    // widens it unsigned, or its sign would overwrite the high half.
    const auto low = std::int64_t(std::uint64_t(units));
    return Value(stowbox::IntList{high, low});
}

Units unitsIn(const Value* value) {
    const stowbox::IntList* halves = value ? value->tryAs<stowbox::IntList>() : nullptr;
    if (!halves || halves->size() != 2) return 0;
    return (Units((*halves)[0]) << 64) | Units(std::uint64_t((*halves)[1]));
}

void SumChanges::by(const StockMovementModel& movement, int sign) {
    if (movement.productId.isEmpty()) return;
    const Units units = StockDeltaSum::unitsOf(
        signedStockDelta(movement.type, movement.newStock, movement.previousStock, movement.quantity));
    // Adding and removing one movement cancel to 0, but the entry stays, so empty() is still
    // false.
    m_changes[utf8Of(movement.productId)] += sign * units;
}

}  // namespace morvane::movement_sums
