// Each product's sum of the signed stock changes of all its movements, kept in the stock
// movements' index beside its lists, so that a sync pull reconciles a product's stock without
// reading the product's years of movements. Shared by the index's own changes and the draft a
// worker makes of it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "features/inventory/data/stock_movement_model.h"
#include "features/inventory/domain/pulled_stock.h"
#include "stowbox/binary/key.h"
#include "stowbox/binary/value.h"

namespace morvane::movement_sums {

using Units = StockDeltaSum::Units;

// Under the text key "sum:" + product id, the units as two integers, high half first; none for a
// movement without a product or an id too long for a key.
std::optional<stowbox::Key> keyOf(const std::string& productId);
stowbox::Value valueOf(Units units);
// What a stored value holds; 0 for none or one that is not two integers.
Units unitsIn(const stowbox::Value* value);

// What an edit of the index changes in the sums, by product id.
class SumChanges final {
public:
    void add(const StockMovementModel& movement) { by(movement, 1); }
    void remove(const StockMovementModel& movement) { by(movement, -1); }
    const std::map<std::string, Units>& changes() const { return m_changes; }
    bool empty() const { return m_changes.empty(); }
    void clear() { m_changes.clear(); }
    // The first product's change, let go here.
    std::pair<std::string, Units> takeFirst() {
        auto first = m_changes.extract(m_changes.begin());
        return {std::move(first.key()), first.mapped()};
    }

private:
    void by(const StockMovementModel& movement, int sign);

    std::map<std::string, Units> m_changes;
};

}  // namespace morvane::movement_sums
