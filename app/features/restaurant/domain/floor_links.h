// The tables' links to their sessions made again from the sessions, for a floor whose tables and
// sessions a stop left one change apart.
#pragma once

#include <QList>

#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

// A change of the floor writes its tables, then its sessions: a stop between the two leaves the
// tables ahead of the sessions. The open sessions stand for the floor: each table an open session
// holds (its own and those merged into it) points at it, its own table running or occupied by its
// items and a merged one occupied, and a table that points at a session missing, cancelled or
// closed, or open and not holding it, is free. A table held by a billed session keeps it, as a
// bill with money still due holds its table; reserved and cleaning tables that point at nothing
// stay as they are. Equal to `tables` when every link stands.
QList<DiningTable> tablesLinkedToSessions(QList<DiningTable> tables, const QList<TableSession>& sessions);

}  // namespace morvane
