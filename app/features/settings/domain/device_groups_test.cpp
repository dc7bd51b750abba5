// The devices page's folding of sessions into devices: which sessions share a card, the order of
// cards and of sessions in them, their titles and time texts.
#include "features/settings/domain/device_groups.h"

#include <gtest/gtest.h>

#include "tests/support/fixed_time_zone.h"

namespace morvane {
namespace {

// Of the three times that sorting can use, only lastSeenAt is filled in. A session made without it
// therefore sorts at the epoch, and several such sessions tie and keep their input order.
ActiveDevice session(std::int64_t id, const char* deviceId, const char* name, const char* platform,
                     std::optional<QString> seen = std::nullopt, bool current = false) {
    return {.id = id, .deviceId = deviceId, .deviceName = name, .platform = platform, .lastSeenAt = std::move(seen),
            .isCurrent = current};
}

// The groups as their sessions' ids, in order.
QList<QList<std::int64_t>> idsOf(const QList<DeviceGroup>& groups) {
    // Nested ids show the order of the groups and of the sessions inside them in a single
    // comparison.
    QList<QList<std::int64_t>> ids;
    for (const DeviceGroup& group : groups) {
        // The empty list goes in first, so that last() below refers to this group's ids.
        ids.append(QList<std::int64_t>());
        for (const ActiveDevice& s : group.sessions) ids.last().append(s.id);
    }
    return ids;
}

// The zone is a named local, so it lives until the test ends. The last case needs it: 04:00 UTC
// counts as 09:30 local and so comes before the session at 09:00 local, although its text reads
// earlier.
TEST(DeviceGroups, SessionsFoldByDeviceIdThenNameAndPlatformThenAlone) {
    const test::FixedTimeZone zone;
    const struct {
        const char* what;
        QList<ActiveDevice> sessions;
        QList<QList<std::int64_t>> groups;
    } cases[] = {
        {"two phones of one model stay apart by their ids",
         {session(1, "a1", "Redmi Note 12", "android", "2025-03-01 10:00:00"),
          session(2, "b2", "Redmi Note 12", "android", "2025-03-01 09:00:00")},
         {{1}, {2}}},
        {"one device id signed in twice is one card, newest first",
         {session(1, "a1", "Counter", "windows", "2025-03-01 08:00:00"),
          session(2, " a1 ", "counter", "windows", "2025-03-01 09:00:00")},
         {{2, 1}}},
        {"without ids, one name on one platform in any case and blanks is one card",
         {session(1, "", "  Redmi ", "Android", "2025-03-01 08:00:00"),
          session(2, "", "redmi", "android", "2025-03-01 09:00:00"), session(3, "", "redmi", "ios", "2025-03-01 07:00")},
         {{2, 1}, {3}}},
        {"unnamed sessions with ids group by id",
         {session(1, "a1", "Device", "android"), session(2, "b2", "Device", "android"), session(3, "a1", " ", "android")},
         {{1, 3}, {2}}},
        {"with neither id nor name each session is its own",
         {session(1, "", "", "web"), session(2, "", " ", "web")},
         {{1}, {2}}},
        {"this device's card and session stand first though another was seen later",
         {session(1, "x", "Tab", "android", "2025-03-02 10:00:00"),
          session(2, "me", "Till", "windows", "2025-03-01 10:00:00"),
          session(3, "me", "Till", "windows", "2025-03-01 08:00:00", true)},
         {{3, 2}, {1}}},
        {"a session whose times are missing or unreadable is the oldest; UTC and local times compare as instants",
         {session(1, "a", "A", "web", "not a time"), session(2, "b", "B", "web", "2025-03-01T04:00:00Z"),
          session(3, "c", "C", "web", "2025-03-01 09:00:00")},
         {{2}, {3}, {1}}},  // 04:00 UTC is 09:30 in the shop
    };
    // The description is printed on failure, since the ids alone would not tell which rule broke.
    for (const auto& c : cases) EXPECT_EQ(idsOf(groupDevices(c.sessions)), c.groups) << c.what;
}

// Titles are trimmed, and the platform is added only when the name does not contain it in any
// letter case. "Android tablet" therefore gets no brackets, and an empty platform adds none
// either.
TEST(DeviceGroups, TitlesAndTimeTexts) {
    const test::FixedTimeZone zone;
    const struct {
        const char* name;
        const char* platform;
        QString title;
    } titles[] = {
        {" Redmi Note 12 ", "ANDROID", "Redmi Note 12 (Android)"},
        {"Android tablet", "android", "Android tablet"},
        {"", "windows", "Unknown device (Windows)"},
        {"Till", "", "Till"},
    };
    // The group is built by hand because title reads only its first session; the key "k" plays no
    // part.
    for (const auto& t : titles)
        EXPECT_EQ((DeviceGroup{"k", {session(1, "", t.name, t.platform)}}.title()), t.title) << t.name;

    // A time without a zone keeps its hour, so 21:05 reads 09:05 PM, while 04:00 UTC moves by five
    // and a half hours. Missing and empty texts read alike, but an unreadable one comes back
    // unchanged.
    const struct {
        std::optional<QString> text;
        QString shown;
    } times[] = {
        {std::nullopt, "Unknown"},
        {"", "Unknown"},
        {"yesterday", "yesterday"},
        {"2025-03-01 21:05:00", "01 Mar 2025, 09:05 PM"},
        {"2025-03-01T04:00:00Z", "01 Mar 2025, 09:30 AM"},  // UTC shown in the shop's time
    };
    // A missing text has nothing to print, so the failure message puts "(none)" in its place.
    for (const auto& t : times) EXPECT_EQ(deviceTimeText(t.text), t.shown) << t.text.value_or("(none)").toStdString();
}

}  // namespace
}  // namespace morvane
