/*
 * Fetches the ledger's wastage movements through the movement box and hands them out as a list of
 * copies in a fixed order.
 */
#include "features/recipe/data/wastage_movements.h"

#include <algorithm>

namespace morvane {

WastageMovements::WastageMovements(MovementBox movements) : m_movements(std::move(movements)) {}

QList<StockMovementModel> WastageMovements::all() {
    std::vector<std::shared_ptr<StockMovementModel>> found = m_movements.wastage();
    // The sort makes the result independent of the order the box returns.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    QList<StockMovementModel> movements;
    for (const auto& movement : found) movements.append(*movement);
    return movements;
}

}  // namespace morvane
