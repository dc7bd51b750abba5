// How old a notice reads on the notifications page: the day group it sits under and the short
// age beside its title. The English texts; the page translates them. Pure.
#pragma once

#include <QDateTime>
#include <QString>

namespace morvane {

// "Today" (also a time in the future), "Yesterday", "This week" (2 to 6 days) or "Earlier",
// by local calendar dates.
QString noticeDayGroup(const QDateTime& at, const QDateTime& now);

struct NoticeAge {
    QString text;  // "Just now", "{n} min ago", "{n}h ago", "Yesterday" or "{n}d ago"
    int n = 0;     // the whole units for "{n}"

    friend bool operator==(const NoticeAge&, const NoticeAge&) = default;
};

// Whole units of the time elapsed, fractions dropped.
NoticeAge noticeTimeAgo(const QDateTime& at, const QDateTime& now);

}  // namespace morvane
