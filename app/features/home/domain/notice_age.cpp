/*
 * Words a notice's age in two ways: the group compares local dates, the short age measures elapsed
 * time. At 09:00 a notice from 23:00 the night before is therefore under "Yesterday" but reads
 * "10h ago".
 */
#include "features/home/domain/notice_age.h"

namespace morvane {

QString noticeDayGroup(const QDateTime& at, const QDateTime& now) {
    const qint64 days = at.toLocalTime().date().daysTo(now.toLocalTime().date());
    // A future date gives negative days and lands here too.
    if (days < 1) return QStringLiteral("Today");
    if (days == 1) return QStringLiteral("Yesterday");
    if (days <= 6) return QStringLiteral("This week");
    return QStringLiteral("Earlier");
}

NoticeAge noticeTimeAgo(const QDateTime& at, const QDateTime& now) {
    // Division truncates toward zero, so 30 seconds ahead gives 0, "Just now".
    const qint64 minutes = at.msecsTo(now) / 60'000;
    if (minutes < 1) return {QStringLiteral("Just now")};
    if (minutes < 60) return {QStringLiteral("{n} min ago"), static_cast<int>(minutes)};
    const qint64 hours = minutes / 60;
    if (hours < 24) return {QStringLiteral("{n}h ago"), static_cast<int>(hours)};
    if (hours < 48) return {QStringLiteral("Yesterday")};
    return {QStringLiteral("{n}d ago"), static_cast<int>(hours / 24)};
}

}  // namespace morvane
