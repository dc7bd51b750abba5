// The period filter that goes with ListFilterHeader.
#pragma once

#include <QDateTime>
#include <QString>

namespace morvane {

// "today" keeps dates of the present local day, "month" of the present local month; "all" and
// any other period keep every date. `now` is the present.
bool listDateInRange(const QDateTime& date, const QString& period, const QDateTime& now);

}  // namespace morvane
