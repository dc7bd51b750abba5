/*
 * Checks the token rule first as plain functions with fixed input, then through /api/token_number
 * on a rig server, once for each storage backend. The route tests sign two counters in to one
 * shop, so both draw on the same stored series, and the earlier calls of a test decide the number
 * it expects next. The server's clock limits the day a counter may name, so a test that moves to a
 * new day advances the rig's clock before asking for it.
 */
#include "server/restaurant/token_numbers.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

TEST(TokenRuleTest, TheNextTokenFollowsTheCountersRules) {
    struct Case {
        const char* name;
        std::int64_t last;
        const char* lastDay;
        bool dailyReset;
        std::int64_t digits, start;
        const char* today;
        TokenStep next;
    };
    // With 3 digits the largest token is 999, so after 999 comes the start, 100. With 2 digits a
    // start of 500 is held to 99; the new day sets the last number to 98, and the next is 99. A
    // width of 0 is held to 1, so after 9 the series goes back to 1. Without the reset the step
    // keeps the old day as well as the running number.
    const Case cases[] = {
        {"the first of a new series", 0, "", true, 3, 1, "20260101", {"20260101", 1}},
        {"the next of the day", 41, "20260101", true, 3, 1, "20260101", {"20260101", 42}},
        {"a new day starts again", 41, "20260101", true, 3, 1, "20260102", {"20260102", 1}},
        {"without the reset a new day goes on", 41, "20260101", false, 3, 1, "20260102", {"20260101", 42}},
        {"past the width's largest back to the start", 999, "20260101", true, 3, 100, "20260101", {"20260101", 100}},
        {"below the start jumps to it", 3, "20260101", true, 3, 100, "20260101", {"20260101", 100}},
        {"a start past the width is held to it", 0, "", true, 2, 500, "20260101", {"20260101", 99}},
        {"a width of 0 counts as one digit", 9, "20260101", true, 0, 1, "20260101", {"20260101", 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextToken(c.last, c.lastDay, c.dailyReset, c.digits, c.start, c.today), c.next);
    }
}

TEST(TokenRuleTest, TheDayIsTheShopsDayInIndia) {
    EXPECT_EQ(indiaDay(1'767'225'600'000), "20260101");                        // 05:30 in India
    // India is 5 hours 30 minutes ahead, which is 19,800,000 ms. One millisecond more is taken off
    // here, so the instant falls just before midnight there.
    EXPECT_EQ(indiaDay(1'767'225'600'000 - 5 * 3'600'000 - 1'800'001), "20251231");  // 23:59:59.999 the day before
}

class TokenNumberRoutesTest : public ::testing::TestWithParam<Backend> {
protected:
    // Both tokens belong to one shop, the second by signing in with the same mobile from another
    // counter.
    void SetUp() override {
        first = rig.signUp("9876543210", "Anand Cafe", "counter-1");
        second = rig.signIn("9876543210", "counter-2");
    }
    // The call as a counter makes it, with its own day and the shop's rules.
    Answer next(const std::string& token, const std::string& day, Json rules = Json::object()) {
        Json body{{"action", "next"}, {"day", day}, {"daily_reset", true}, {"digits", 3}, {"start_number", 1}};
        // The given rules are written over the defaults, so {"start_number", 998} changes the
        // start and leaves the three digits and the daily reset as they are.
        for (auto it = rules.begin(); it != rules.end(); ++it) body[it.key()] = it.value();
        return rig.post("/api/token_number", body, token);
    }
    std::int64_t number(const std::string& token, const std::string& day, Json rules = Json::object()) {
        const Answer answer = next(token, day, std::move(rules));
        EXPECT_EQ(answer.status, 200) << answer.bytes;
        // Tokens start at 1 or more, so -1 can stand for an answer without a number and never
        // match an expected one.
        return answer.body.value("number", std::int64_t{-1});
    }

    ServerRig rig{GetParam()};
    std::string first, second;
};

TEST_P(TokenNumberRoutesTest, TwoCountersOfAShopNeverHandOutOneToken) {
    EXPECT_EQ(number(first, "20260101"), 1);
    EXPECT_EQ(number(second, "20260101"), 2);
    EXPECT_EQ(number(first, "20260101"), 3);
    // Another shop's series is its own.
    const std::string other = rig.signUp("9123456780", "Sagar Hotel", "counter-9");
    EXPECT_EQ(number(other, "20260101"), 1);
    // The first shop goes on at 4, so the other shop's call took nothing from its series.
    EXPECT_EQ(number(second, "20260101"), 4);
}

// On PostgreSQL two calls at once both read the series before either wrote it, and handed two
// orders the same token.
TEST_P(TokenNumberRoutesTest, CountersAskingAtOnceTakeOneTokenEach) {
    constexpr int kCounters = 6;
    constexpr int kCalls = 10;
    std::mutex taken;
    // A multiset, because a set would swallow a token handed out twice. The lock guards it while
    // the threads run.
    std::multiset<std::int64_t> numbers;
    std::vector<std::thread> counters;
    // The thread number is captured by value, as the loop goes on changing it. Odd threads call as
    // the first counter and even ones as the second.
    for (int c = 0; c < kCounters; ++c)
        counters.emplace_back([&, c] {
            for (int call = 0; call < kCalls; ++call) {
                // The call is made before the lock is taken; inside it the calls would run one
                // after another and never meet in the database.
                const Answer answer = next(c % 2 ? first : second, "20260101");
                std::lock_guard lock(taken);
                numbers.insert(answer.status == 200 ? answer.body.value("number", std::int64_t{-1}) : -1);
            }
        });
    for (std::thread& counter : counters) counter.join();
    std::multiset<std::int64_t> expected;
    // 6 threads with 10 calls each must give exactly 1 to 60. A failed call adds -1, so it breaks
    // the match too.
    for (std::int64_t n = 1; n <= kCounters * kCalls; ++n) expected.insert(n);
    EXPECT_EQ(numbers, expected);
}

TEST_P(TokenNumberRoutesTest, ANewDayStartsTheSeriesAgainButALateCounterDoesNot) {
    EXPECT_EQ(number(first, "20260101"), 1);
    EXPECT_EQ(number(first, "20260101"), 2);
    // Needed before the new day is asked for: with the server still on 1 January, "20260102" would
    // be held to "20260101", and the next number would be 3 and not 1.
    rig.advanceClock(24LL * 3'600'000);
    EXPECT_EQ(number(first, "20260102"), 1);
    // The other counter's clock still says yesterday: it carries on today's series.
    EXPECT_EQ(number(second, "20260101"), 2);
    EXPECT_EQ(number(first, "20260102"), 3);
}

TEST_P(TokenNumberRoutesTest, ACounterWhoseClockRunsYearsAheadDoesNotMoveTheSeriesThere) {
    EXPECT_EQ(number(first, "20260101"), 1);
    // Taken as the server's own day: the series stays on it.
    EXPECT_EQ(number(second, "21000101"), 2);
    rig.advanceClock(24LL * 3'600'000);
    // The series starts again only because the stored day stayed at "20260101". Had "21000101"
    // been kept, this call would have gone on with 3.
    EXPECT_EQ(number(first, "20260102"), 1);
}

// A start of 998 in three digits leaves just two tokens: 998, 999, and then 1000 is past the
// width, so 998 comes round again.
TEST_P(TokenNumberRoutesTest, TheRulesOfTheCallHoldTheNumber) {
    EXPECT_EQ(number(first, "20260101", {{"start_number", 998}}), 998);
    EXPECT_EQ(number(first, "20260101", {{"start_number", 998}}), 999);
    EXPECT_EQ(number(first, "20260101", {{"start_number", 998}}), 998);
}

TEST_P(TokenNumberRoutesTest, Refusals) {
    struct Case {
        const char* name;
        Json body;
        int status;
        const char* code;
    };
    // The route refuses a negative or non-integer rule outright, though nextToken would hold an
    // out-of-range number to its limits.
    const Case cases[] = {
        {"another action", {{"action", "reset"}}, 400, "BAD_ACTION"},
        {"a day not of eight digits", {{"action", "next"}, {"day", "2026-1-1"}, {"daily_reset", true}, {"digits", 3}, {"start_number", 1}},
         400, "BAD_TOKEN_REQUEST"},
        {"digits as text", {{"action", "next"}, {"day", "20260101"}, {"daily_reset", true}, {"digits", "3"}, {"start_number", 1}},
         400, "BAD_TOKEN_REQUEST"},
        {"a negative start", {{"action", "next"}, {"day", "20260101"}, {"daily_reset", true}, {"digits", 3}, {"start_number", -1}},
         400, "BAD_TOKEN_REQUEST"},
        {"no reset switch", {{"action", "next"}, {"day", "20260101"}, {"digits", 3}, {"start_number", 1}}, 400, "BAD_TOKEN_REQUEST"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer = rig.post("/api/token_number", c.body, first);
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body["code"], c.code);
    }
    // The body is well formed on purpose: the request's shape is judged before the session, so a
    // bad body would get 400 here and not 401.
    EXPECT_EQ(next("not-a-session", "20260101").status, 401);
    // None of them took a number.
    EXPECT_EQ(number(first, "20260101"), 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, TokenNumberRoutesTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
