#include "features/restaurant/presentation/bloc/stored_bill_settling.h"

#include <QDebug>
#include <QUuid>

#include <algorithm>
#include <exception>

#include "core/utils/clock.h"
#include "features/order/domain/bill.h"
#include "features/restaurant/data/restaurant_store.h"
#include "features/restaurant/presentation/bloc/floor_handlers.h"

namespace morvane {

bool closeSessionOfStoredBill(RestaurantStore& store, const Clock& clock, const Bill& bill) {
    try {
        RestaurantState floor{.tables = store.loadTables(), .sessions = store.loadSessions(), .loaded = true};
        const TableSession* session = floor.sessionById(bill.sessionId);
        // Merged away, cancelled or billed by another bill: nothing to close. Billed by this one
        // while a table still points at it: a power cut kept the session's write and lost the
        // tables', and the close, which comes to the same again, frees them.
        if (!session) return true;
        const bool billedHere = session->status == TableSessionStatus::billed && session->billId == bill.id;
        if (session->status != TableSessionStatus::open && !billedHere) return true;
        if (billedHere && std::ranges::none_of(floor.tables, [&](const DiningTable& table) {
                return table.activeSessionId == bill.sessionId;
            }))
            return true;
        const FloorContext context{.now = QDateTime::fromMSecsSinceEpoch(clock.nowMs()),
                                   .newId = [] { return QUuid::createUuid().toString(QUuid::WithoutBraces); }};
        const std::optional<FloorChange> change =
            applyFloorEvent(floor, CloseSessionAfterBill{bill.sessionId, bill.id, bill.billNo, bill.dueAmount}, context);
        if (!change) return false;
        store.saveTables(change->state.tables);
        store.saveSessions(change->state.sessions);
        store.flush();
        store.noteWriteBesideHolder();
        return true;
    } catch (const std::exception& error) {
        qWarning().noquote() << QStringLiteral("[restaurant] the table of bill %1 stays open: %2")
                                    .arg(bill.billNo, QString::fromUtf8(error.what()));
        return false;
    }
}

}  // namespace morvane
