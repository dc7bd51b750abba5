/*
 * Groups the box's movements by product in memory. The first look-up fills the index from all
 * stored values, and the listener then changes that same index through the shared state or drops
 * it. Writes heard while there is no index are passed over, since the next filling reads them from
 * the box.
 */
#include "features/inventory/data/movements_by_product.h"

#include <algorithm>

namespace morvane {

namespace {

void add(QHash<QString, std::vector<std::shared_ptr<StockMovementModel>>>& index,
         std::shared_ptr<StockMovementModel> movement) {
    std::vector<std::shared_ptr<StockMovementModel>>& ofProduct = index[movement->productId];
    // A movement stored again (a pull of one already here) replaces its earlier copy.
    std::erase_if(ofProduct, [&](const auto& held) { return held->id == movement->id; });
    ofProduct.push_back(std::move(movement));
}

}  // namespace

MovementsByProduct::MovementsByProduct(stowbox::Box<StockMovementModel> movements)
    : m_movements(std::move(movements)), m_held(std::make_shared<Held>()) {
    // Held weakly, so the listener does nothing once this object is gone.
    m_movements.impl()->notifier().listen([held = std::weak_ptr<Held>(m_held)](const stowbox::BoxEvent& event) {
        const std::shared_ptr<Held> holder = held.lock();
        if (!holder || !holder->index) return;
        std::shared_ptr<StockMovementModel> movement =
            event.value ? event.value->asRecord<StockMovementModel>() : nullptr;
        if (movement)
            add(*holder->index, std::move(movement));
        else
            holder->index.reset();
    });
}

std::vector<std::shared_ptr<StockMovementModel>> MovementsByProduct::of(const QString& productId) {
    if (!m_held->index) {
        Index built;
        for (std::shared_ptr<StockMovementModel>& movement : m_movements.values())
            if (movement) built[movement->productId].push_back(std::move(movement));
        m_held->index = std::move(built);
    }
    // constFind adds no entry for a product without movements, as operator[] would. The list
    // returned is a copy, but its movements are shared with the index.
    const auto found = m_held->index->constFind(productId);
    return found == m_held->index->cend() ? std::vector<std::shared_ptr<StockMovementModel>>() : *found;
}

}  // namespace morvane
