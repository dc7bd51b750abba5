/*
 * Gathers the ids of ended sessions old enough to go, then takes back those still in use. Age and
 * `pushed` choose the candidates in one pass; a table's link, or being the latest billed session
 * of some table, then removes an id from the set. A session can be the latest for several tables
 * through its merged ids, and one of them is enough to keep it.
 */
#include "features/restaurant/domain/floor_retirement.h"

#include <QHash>

namespace morvane {

namespace {

// The same choice as the floor's own look-up: the latest change wins, the earlier in the list on
// a tie.
QSet<QString> latestBilledIds(const QList<TableSession>& floor) {
    // The pointers lead into `floor`, so they hold only while that list is unchanged; ids are
    // copied out before returning.
    QHash<QString, const TableSession*> latest;
    for (const TableSession& session : floor) {
        if (session.status != TableSessionStatus::billed) continue;
        const auto keep = [&](const QString& table) {
            // The first look-up of a table inserts a null pointer, which the next line takes as no
            // session yet.
            const TableSession*& kept = latest[table];
            if (!kept || kept->updatedAt < session.updatedAt) kept = &session;
        };
        keep(session.tableId);
        for (const QString& table : session.mergedTableIds) keep(table);
    }
    QSet<QString> ids;
    for (const TableSession* session : std::as_const(latest)) ids.insert(session->id);
    return ids;
}

}  // namespace

QDate endedDay(const TableSession& session) {
    // The day is read after the change to local time: a closing at 20:00 UTC falls on the next day
    // in a zone five hours ahead.
    return (session.closedAt ? *session.closedAt : session.updatedAt).toLocalTime().date();
}

QSet<QString> sessionsLeavingFloor(const QList<TableSession>& floor, const QList<DiningTable>& tables,
                                   const QDate& today, const std::function<bool(const TableSession&)>& pushed) {
    // With today the 18th this is the 17th: a session ended on the 16th may leave, one ended on
    // the 17th stays.
    const QDate yesterday = today.addDays(-1);
    QSet<QString> leaving;
    for (const TableSession& session : floor)
        if (session.status != TableSessionStatus::open && endedDay(session) < yesterday && pushed(session))
            leaving.insert(session.id);
    if (leaving.isEmpty()) return leaving;
    for (const DiningTable& table : tables)
        if (table.activeSessionId) leaving.remove(*table.activeSessionId);
    for (const QString& id : latestBilledIds(floor)) leaving.remove(id);
    return leaving;
}

}  // namespace morvane
