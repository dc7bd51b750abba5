/*
 * Groups a box's movements by one text field, so a look-up reads one group instead of the whole
 * box. The first look-up, or a call to build, fills the groups, and from then on the box's
 * listener updates them with each write. A group may still hold a movement that has since changed
 * its value, so a look-up checks what it finds against the box.
 */
#include "features/inventory/data/movement_index.h"

#include <algorithm>

#include "features/inventory/data/stock_boxes.h"

namespace morvane {

namespace {

void add(QHash<QString, std::vector<std::shared_ptr<StockMovementModel>>>& index, MovementIndex::Field field,
         std::shared_ptr<StockMovementModel> movement) {
    std::vector<std::shared_ptr<StockMovementModel>>& group = index[(*movement).*field];
    // A movement stored again (a pull of one already here) replaces its earlier copy.
    std::erase_if(group, [&](const auto& held) { return held->id == movement->id; });
    group.push_back(std::move(movement));
}

}  // namespace

MovementIndex::MovementIndex(stowbox::Box<StockMovementModel> movements, Field field)
    : m_movements(std::move(movements)), m_held(std::make_shared<Held>(Held{field, std::nullopt})) {
    // A weak pointer, so that the box's notifier does not keep the groups in memory once no index
    // holds them.
    m_movements.impl()->notifier().listen([held = std::weak_ptr<Held>(m_held)](const stowbox::BoxEvent& event) {
        const std::shared_ptr<Held> holder = held.lock();
        if (!holder || !holder->index) return;
        std::shared_ptr<StockMovementModel> movement =
            event.value ? event.value->asRecord<StockMovementModel>() : nullptr;
        // Without a movement there is no field value to tell which group has changed, so all of
        // them go.
        if (movement)
            add(*holder->index, holder->field, std::move(movement));
        else
            holder->index.reset();
    });
}

void MovementIndex::build() {
    Index built;
    for (std::shared_ptr<StockMovementModel>& movement : m_movements.values())
        if (movement) built[(*movement).*(m_held->field)].push_back(std::move(movement));
    m_held->index = std::move(built);
}

std::vector<std::shared_ptr<StockMovementModel>> MovementIndex::of(const QString& value) {
    if (!m_held->index) build();
    std::vector<std::shared_ptr<StockMovementModel>> out;
    const auto found = m_held->index->constFind(value);
    // Unlike operator[], constFind leaves no empty group behind for a value that no movement has.
    if (found == m_held->index->cend()) return out;
    // A movement stored again with another value (a renamed bill's) stays behind in its old group;
    // only what the box holds now counts.
    for (const std::shared_ptr<StockMovementModel>& held : *found) {
        std::shared_ptr<StockMovementModel> now = m_movements.get(recordKey(held->id));
        if (now && (*now).*(m_held->field) == value) out.push_back(std::move(now));
    }
    return out;
}

}  // namespace morvane
