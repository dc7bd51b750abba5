/*
 * Checks both wordings of a notice's age on each side of their limits, against one fixed local
 * moment.
 */
#include "features/home/domain/notice_age.h"

#include <gtest/gtest.h>

namespace morvane {
namespace {

const QDateTime kNow(QDate(2026, 3, 15), QTime(9, 0));

TEST(NoticeAge, DayGroupsFollowLocalCalendarDates) {
    struct Case {
        QDateTime at;
        const char* group;
    };
    // The last two times are two minutes apart, and both are under seven full days old. Their
    // dates are 6 and 7 days back, so midnight alone parts "This week" from "Earlier".
    const Case cases[] = {
        {kNow.addSecs(30), "Today"},
        {QDateTime(QDate(2026, 3, 15), QTime(0, 0)), "Today"},
        {QDateTime(QDate(2026, 3, 14), QTime(23, 0)), "Yesterday"},
        {QDateTime(QDate(2026, 3, 14), QTime(0, 0)), "Yesterday"},
        {QDateTime(QDate(2026, 3, 13), QTime(23, 59)), "This week"},
        {QDateTime(QDate(2026, 3, 9), QTime(0, 1)), "This week"},
        {QDateTime(QDate(2026, 3, 8), QTime(23, 59)), "Earlier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(noticeDayGroup(c.at, kNow), c.group);
    }
}

TEST(NoticeAge, AgesCountWholeUnits) {
    struct Case {
        qint64 secondsAgo;
        NoticeAge age;
    };
    // The limits are tried one second apart: 86,399 seconds is still 23 hours, 86,400 is
    // "Yesterday", and 172,800 is the first to read in days, with n = 2.
    const Case cases[] = {
        {-30, {"Just now"}},
        {59, {"Just now"}},
        {60, {"{n} min ago", 1}},
        {59 * 60 + 59, {"{n} min ago", 59}},
        {3600, {"{n}h ago", 1}},
        {10 * 3600, {"{n}h ago", 10}},
        {24 * 3600 - 1, {"{n}h ago", 23}},
        {24 * 3600, {"Yesterday"}},
        {48 * 3600 - 1, {"Yesterday"}},
        {48 * 3600, {"{n}d ago", 2}},
        {9 * 24 * 3600 + 5, {"{n}d ago", 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        // A negative secondsAgo puts the notice after kNow.
        EXPECT_EQ(noticeTimeAgo(kNow.addSecs(-c.secondsAgo), kNow), c.age);
    }
}

}  // namespace
}  // namespace morvane
