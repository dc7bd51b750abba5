#include "features/restaurant/presentation/bloc/restaurant_state.h"

#include <utility>

namespace morvane {

const TableSession* RestaurantState::sessionById(const std::optional<QString>& id) const {
    if (!id) return nullptr;
    for (const TableSession& session : sessions)
        if (session.id == *id) return &session;
    return nullptr;
}

TableSession* RestaurantState::sessionById(const std::optional<QString>& id) {
    return const_cast<TableSession*>(std::as_const(*this).sessionById(id));
}

const TableSession* RestaurantState::activeSessionFor(const DiningTable& table) const {
    return sessionById(table.activeSessionId);
}

const DiningTable* RestaurantState::tableById(const QString& id) const {
    for (const DiningTable& table : tables)
        if (table.id == id) return &table;
    return nullptr;
}

const TableSession* RestaurantState::latestBilledSessionFor(const QString& tableId) const {
    const TableSession* latest = nullptr;
    for (const TableSession& session : sessions) {
        if (session.status != TableSessionStatus::billed) continue;
        if (session.tableId != tableId && !session.mergedTableIds.contains(tableId)) continue;
        if (!latest || session.updatedAt > latest->updatedAt) latest = &session;
    }
    return latest;
}

}  // namespace morvane
