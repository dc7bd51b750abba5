// Seating of QR table orders at their tables: what the floor asks of the QR-order side.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

struct FloorPlan {
    QList<DiningTable> tables;
    QList<TableSession> sessions;
};

class QrTablePlanner {
public:
    virtual ~QrTablePlanner() = default;
    // The floor with the open QR orders seated at the tables their labels name, leaving the
    // session `activeSessionId` (open in the table order) alone; none when nothing changes.
    virtual std::optional<FloorPlan> plan(const std::function<QString()>& newSessionId, const QDateTime& now,
                                          const QList<TableSession>& sessions,
                                          const std::optional<QString>& activeSessionId,
                                          const QList<DiningTable>& tables) = 0;
};

}  // namespace morvane
