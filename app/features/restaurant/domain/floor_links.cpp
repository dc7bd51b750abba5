/*
 * Rebuilds the links in two passes: one over the sessions to learn which open session holds which
 * table, one over the tables to correct those that disagree. The lookups hold pointers into
 * `sessions`, which stays unchanged throughout, while `tables` is a copy that is edited and
 * returned.
 */
#include "features/restaurant/domain/floor_links.h"

#include <QHash>

namespace morvane {

QList<DiningTable> tablesLinkedToSessions(QList<DiningTable> tables, const QList<TableSession>& sessions) {
    QHash<QString, const TableSession*> byId;
    QHash<QString, const TableSession*> holderOf;  // table id: the open session that holds it
    for (const TableSession& session : sessions) {
        byId.insert(session.id, &session);
        if (session.status != TableSessionStatus::open) continue;
        // The table's own session before one it is merged into: a table holds one session.
        holderOf.insert(session.tableId, &session);
        // A merged table is entered only if it has no holder yet, whereas the insert above
        // replaces, so a table's own session wins whichever of the two comes first in the list.
        for (const QString& merged : session.mergedTableIds)
            if (!holderOf.contains(merged)) holderOf.insert(merged, &session);
    }
    for (DiningTable& table : tables) {
        if (const TableSession* holder = holderOf.value(table.id)) {
            // A link that already stands keeps the table's status as it is.
            if (table.activeSessionId == holder->id) continue;
            table.activeSessionId = holder->id;
            const bool ownTable = holder->tableId == table.id;
            table.status = ownTable && holder->hasItems() ? TableStatus::runningOrder : TableStatus::occupied;
            continue;
        }
        if (!table.activeSessionId) continue;
        const TableSession* pointed = byId.value(*table.activeSessionId);
        if (pointed && pointed->status == TableSessionStatus::billed) continue;
        table.activeSessionId.reset();
        table.status = TableStatus::available;
    }
    return tables;
}

}  // namespace morvane
