// Which ended table sessions leave the open floor for the kept days, so the floor a table action
// saves and a merge reads stays as small as the dining room, whatever the shop's years.
#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

// The local day a session ended on: its closing, else its last change (a cancelled session from
// an older counter may carry no closing time).
QDate endedDay(const TableSession& session);

// The ids of the sessions of `floor` that leave it on `today`: ended before yesterday (today's and
// yesterday's stay, for the kitchen board and the day's reports), linked by no table (a due is
// still open on it), not the latest billed session of any table it stood for ("Reopen last bill"
// and a freed table's tickets read that one), and `pushed`: its last change here reached the
// server, so no counter ever misses it.
QSet<QString> sessionsLeavingFloor(const QList<TableSession>& floor, const QList<DiningTable>& tables,
                                   const QDate& today, const std::function<bool(const TableSession&)>& pushed);

}  // namespace morvane
