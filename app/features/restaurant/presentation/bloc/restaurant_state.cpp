#include "features/restaurant/presentation/bloc/restaurant_state.h"

namespace morvane {

const TableSession* RestaurantState::sessionById(const std::optional<QString>& id) const {
    if (!id) return nullptr;
    for (const TableSession& session : sessions)
        if (session.id == *id) return &session;
    return nullptr;
}

// Walks the list as a writer, so this state gets sessions of its own: a change through the
// pointer must never reach another state that shares the list, such as the holder's own or an
// answer already handed out.
TableSession* RestaurantState::sessionById(const std::optional<QString>& id) {
    if (!id) return nullptr;
    for (TableSession& session : sessions)
        if (session.id == *id) return &session;
    return nullptr;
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
