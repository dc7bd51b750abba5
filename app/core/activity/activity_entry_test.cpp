// The stored object of an activity entry, read tolerantly, and the activity screen's filter.
#include "core/activity/activity_entry.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/utils/json_text.h"

namespace morvane {
namespace {

using Json = nlohmann::ordered_json;

// The sample all tests share. Its id, role and entity id hold text that occurs in none of the
// searched fields, so the filter test can tell that a query for them finds nothing.
const ActivityEntry kVoid{.id = "1700000000000000",
                          .atMs = 1'700'000'000'000,
                          .userName = "Asha",
                          .role = "cashier",
                          .module = "bills",
                          .action = "voided",
                          .summary = "INV-12 of 450.00",
                          .entityId = "b12",
                          .before = "Paid",
                          .after = "Voided"};

TEST(ActivityEntry, WritesEveryKeyInOrderAndReadsItBack) {
    // Compares the exact text, so a renamed key, a changed order or a time written as a string
    // fails here.
    EXPECT_EQ(writeJsonText(kVoid.toJson()),
              R"({"id":"1700000000000000","atMs":1700000000000,"userName":"Asha","role":"cashier",)"
              R"("module":"bills","action":"voided","summary":"INV-12 of 450.00","entityId":"b12",)"
              R"("before":"Paid","after":"Voided"})");
    // The time in this object is still a signed integer, as toJson stored it, so the round trip
    // takes the direct branch of the integer reader. The parsed rows of the next test reach its
    // text branch instead.
    EXPECT_EQ(ActivityEntry::fromJson(kVoid.toJson()), kVoid);
}

TEST(ActivityEntry, ReadsOddStoredValuesWithoutFailing) {
    struct Case {
        const char* json;
        std::int64_t atMs;
        QString id;
    };
    // The first row swaps the types, a time as text and an id as a number, and both are still
    // read. The others hold no whole number as time, or no key at all, and fall back to 0 and the
    // empty text.
    const Case cases[] = {
        {R"({"atMs":"1700000000123","id":17})", 1'700'000'000'123, "17"},
        {R"({"atMs":true})", 0, ""},
        {R"({"atMs":"soon"})", 0, ""},
        {R"({"atMs":12.5})", 0, ""},
        {R"({})", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const ActivityEntry entry = ActivityEntry::fromJson(Json::parse(c.json));
        EXPECT_EQ(entry.atMs, c.atMs);
        EXPECT_EQ(entry.id, c.id);
        EXPECT_EQ(entry.summary, "");
    }
}

TEST(ActivityEntry, MatchesByModuleTimeAndTextOfTheVisibleFields) {
    const QDateTime at = kVoid.at();
    struct Case {
        std::optional<QDateTime> since;
        const char* module;
        const char* query;
        bool matches;
    };
    // The two rows with a time fix the boundary: `since` equal to the entry's time keeps it, one
    // millisecond later drops it. "paid" can match only through `before`, as no other searched
    // field contains it.
    const Case cases[] = {
        {std::nullopt, "all", "", true},         {std::nullopt, "bills", "  ", true},
        {std::nullopt, "items", "", false},      {at, "all", "", true},
        {at.addMSecs(1), "all", "", false},      {std::nullopt, "all", " inv-12 ", true},
        {std::nullopt, "all", "ASHA", true},     {std::nullopt, "all", "paid", true},  // before
        {std::nullopt, "all", "VOIDED", true},                                         // action and after
        {std::nullopt, "all", "cashier", false},  // the role is not searched
        {std::nullopt, "all", "b12", false},      // nor the record id
        {std::nullopt, "all", "1700", false},     // nor the entry id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + " / " + c.query);
        EXPECT_EQ(kVoid.matches(c.since, c.module, c.query), c.matches);
    }
}

TEST(ActivityEntry, CopyWithChangesOnlyTheAction) {
    // Starting from a full copy makes the comparison cover the untouched fields too, not just the
    // action.
    ActivityEntry expected = kVoid;
    expected.action = "refunded";
    EXPECT_EQ(kVoid.copyWith("refunded"), expected);
}

}  // namespace
}  // namespace morvane
