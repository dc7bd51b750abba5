/*
 * Counts the sittings whose status is exactly open; an empty list gives 0.
 */
#include "features/home/domain/dining_dashboard_counts.h"

namespace morvane {

DiningDashboardCounts DiningDashboardCounts::fromSessions(const QList<TableSessionStatus>& sessions) {
    return {.openTables = static_cast<int>(sessions.count(TableSessionStatus::open))};
}

}  // namespace morvane
