// What the restaurant floor holds at one moment: every table, every session of any status, and
// what the last handler reported.
#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"

namespace morvane {

struct RestaurantState {
    QList<DiningTable> tables{};     // by sort order; a new table is appended
    QList<TableSession> sessions{};  // in stored order; a new session is appended
    bool loaded = false;             // the first load finished, well or not
    std::optional<QString> lastOpenedSessionId{};  // opened, resumed or reopened last
    std::optional<QString> lastKotId{};            // the ticket cut last
    std::optional<QString> lastError{};            // the last refusal or failure reported

    bool operator==(const RestaurantState&) const = default;

    const TableSession* sessionById(const std::optional<QString>& id) const;
    TableSession* sessionById(const std::optional<QString>& id);
    const TableSession* activeSessionFor(const DiningTable& table) const;
    const DiningTable* tableById(const QString& id) const;
    // The billed session of the table, also through a merged table, changed last; of two changed
    // at the same time the earlier in the list.
    const TableSession* latestBilledSessionFor(const QString& tableId) const;
};

}  // namespace morvane
