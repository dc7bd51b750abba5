// The dining figures of the dashboard: how many tables are sitting now.
#pragma once

#include <QList>

#include "features/restaurant/domain/table_session_status.h"

namespace morvane {

struct DiningDashboardCounts {
    int openTables = 0;  // billed, closed and cancelled sittings are not counted

    // Given the status of each stored table sitting. Pure.
    static DiningDashboardCounts fromSessions(const QList<TableSessionStatus>& sessions);

    friend bool operator==(const DiningDashboardCounts&, const DiningDashboardCounts&) = default;
};

}  // namespace morvane
