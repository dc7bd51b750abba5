// What the activity log screen makes of the audit trail: its filter chips, the earliest time a
// date filter shows, the labels and lines of an entry's tile, and the text that a copy puts on the
// clipboard. The labels are the trail's own words, never translated.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/activity/activity_entry.h"

namespace morvane {

struct ActivityChip {
    const char* key;
    const char* label;
};

inline constexpr std::array<ActivityChip, 10> kActivityModuleChips = {{{"all", "All"},
                                                                       {"bills", "Bills"},
                                                                       {"orders", "Orders"},
                                                                       {"stock", "Stock"},
                                                                       {"items", "Items"},
                                                                       {"customers", "Customers"},
                                                                       {"suppliers", "Suppliers"},
                                                                       {"purchases", "Purchases"},
                                                                       {"expenses", "Expenses"},
                                                                       {"settings", "Settings"}}};

inline constexpr std::array<ActivityChip, 4> kActivityDateChips = {
    {{"all", "All dates"}, {"today", "Today"}, {"7d", "Last 7 days"}, {"30d", "Last 30 days"}}};

struct ActivityFilter {
    QString module = QStringLiteral("all");  // a key of the module chips
    QString date = QStringLiteral("all");    // a key of the date chips
    QString query{};                         // the search field's text as typed
};

// The earliest time the date filter shows at the moment `nowMs`: the start of today's local date
// for "today", seven or thirty whole days of 24 hours back for "7d" and "30d"; none for "all".
std::optional<QDateTime> activitySince(const QString& dateKey, std::int64_t nowMs);

// Whether an entry passes the filter at the moment `nowMs`.
std::function<bool(const ActivityEntry&)> activityShows(const ActivityFilter& filter, std::int64_t nowMs);

// What an empty list says: that nothing matches while any filter or query is set (a query of
// blanks counts), else what will show up here.
QString activityEmptyText(const ActivityFilter& filter);

// The badge of a module: its chip's label, or the stored key itself for a module without a badge
// of its own ("orders" shows as "orders").
QString activityModuleLabel(const QString& module);
// "created" "Created", "voided" "Cancelled", ...; any other action with its "_" as blanks.
QString activityActionLabel(const QString& action);
// "before → after", an empty side as "—"; empty when both are.
QString activityChange(const ActivityEntry& entry);
// The tile's time: "dd MMM, hh:mm AP" in local time.
QString activityTileTime(const ActivityEntry& entry);

// One line per entry, in the order given, joined by "\n": the time with its year, the user, the
// summary, and the change in brackets when there is one.
QString activityCopyText(const QList<ActivityEntry>& entries);

}  // namespace morvane
