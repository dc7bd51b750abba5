// How two counters' copies of one restaurant floor become one: sessions record by record, one
// open session per table, one idle table per label and floor.
#pragma once

#include <QDateTime>
#include <QList>

#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

// The given tables without idle duplicates: tables whose floor and caption are one table keep
// the one most worth keeping (linked to an open session, then not available, then a seed id);
// a later one goes only while it is available, unlinked and without an open session. When
// nothing goes, the list comes back as it was; else sorted by sort order.
QList<DiningTable> collapseDuplicateTables(const QList<DiningTable>& tables, const QList<TableSession>& sessions);

// Of two copies of one session, here and from the server, the one to keep: the billed one, then
// the later change, more tickets, more kitchen progress, more lines; else the local copy.
const TableSession& pickSession(const TableSession& local, const TableSession& remote);

// Local sessions with the remote ones merged in by id (new ones appended), then open sessions of
// one table folded into the earliest opened. The keeper takes only the lines and tickets it lacks
// (by line id and ticket id) and is stamped `now` only when it took something, so a folded
// session sent back again changes nothing.
QList<TableSession> mergeSessions(const QList<TableSession>& local, const QList<TableSession>& remote,
                                  const QDateTime& now);

// Local tables with the remote ones merged in by id: a table busy here with an open session keeps
// its status and session and takes the remote label, seats, place and floor. Then the collapse.
QList<DiningTable> mergeTables(const QList<DiningTable>& local, const QList<DiningTable>& remote,
                               const QList<TableSession>& sessions);

}  // namespace morvane
