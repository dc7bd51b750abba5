/*
 * Compares calendar days, with both moments turned to local time first.
 */
#include "core/widgets/list_date_range.h"

namespace morvane {

bool listDateInRange(const QDateTime& date, const QString& period, const QDateTime& now) {
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (period == u"today") return day == today;
    // The year counts too: March 2025 is out when the present is March 2026.
    if (period == u"month") return day.year() == today.year() && day.month() == today.month();
    return true;
}

}  // namespace morvane
