/*
 * Checks the bill numbers at two levels: financialYear as a plain function, and the series through
 * "/api/invoice_number" on a running test server. The route tests sign up shops, take and give
 * back numbers with next() and release(), and go to the database directly where a state is slow to
 * reach, such as a series near 9999, or not shown in the answers. The last test lets several
 * threads take numbers at once and then checks the tables for doubles and gaps.
 */
#include "server/numbers/bill_numbers.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

// The first two instants lie one second apart on either side of midnight in India. Both are still
// 31 March in UTC, so a year worked out without the offset would fail the second. The January case
// covers the months that belong to the year before, the 2099 case the wrap to "00".
TEST(FinancialYearTest, TurnsAtMidnightInIndiaOnTheFirstOfApril) {
    struct Case {
        const char* name;
        std::int64_t epochMs;
        const char* year;
    };
    const Case cases[] = {
        {"31 March 2026, 23:59:59 IST", 1'774'981'799'000, "25-26"},
        {"1 April 2026, 00:00 IST (18:30 UTC the day before)", 1'774'981'800'000, "26-27"},
        {"1 January 2026", 1'767'225'600'000, "25-26"},
        {"1 April 2099", 4'078'665'000'000, "99-00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(financialYear(c.epochMs), c.year);
    }
}

// Gives the tests one server per run, on the backend of the parameter, and short calls for the two
// actions of the route. A fresh rig means a shop's first number is 0001.
class InvoiceNumberRoutesTest : public ::testing::TestWithParam<Backend> {
protected:
    Answer next(const std::string& token) const { return rig.post("/api/invoice_number", {{"action", "next"}}, token); }
    Answer release(const std::string& token, const std::string& billNo) const {
        return rig.post("/api/invoice_number", {{"action", "release"}, {"bill_no", billNo}}, token);
    }
    // The shop of the only session there is.
    std::int64_t onlyShop() {
        // Takes the first session's shop, so it fits only a test that signed up a single shop;
        // front() also needs that session to exist.
        std::int64_t shop = 0;
        rig.server().database().read([&](SqlConnection& sql) { shop = sql.exec("SELECT shop_id FROM sessions").front().integer(0); });
        return shop;
    }

    ServerRig rig{GetParam()};
};

// The number is written out by the database as it notes it: four digits at least, every digit of
// a series past 9999, for the counter's call and for a bill numbered in its push alike.
TEST_P(InvoiceNumberRoutesTest, ANumberHasFourDigitsAtLeastAndAllOfThemPastTheFourth) {
    const std::string token = rig.signUp("9876543210", "Sharma Kirana");
    ASSERT_EQ(next(token).body["bill_no"], "INV/25-26/0001");
    struct Case {
        std::int64_t last;  // the series' last number before the call
        const char* next;
    };
    // Each case sits at a change of width: 8 gives 0009 with three zeros, 998 gives 0999 with one,
    // 9998 fills the four digits, and 9999 and 123455 go past them.
    const Case cases[] = {{8, "INV/25-26/0009"}, {998, "INV/25-26/0999"}, {9'998, "INV/25-26/9999"},
                          {9'999, "INV/25-26/10000"}, {123'455, "INV/25-26/123456"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        // Without a WHERE this sets all the series, which is fine with one shop signed up. The
        // call after it must answer last plus one.
        rig.server().database().write([&](SqlConnection& sql) { sql.exec("UPDATE bill_series SET last_seq = ?", {c.last}); });
        const Answer answer = next(token);
        ASSERT_EQ(answer.status, 200) << answer.bytes;
        EXPECT_EQ(answer.body["bill_no"], c.next);
        rig.server().database().read([&](SqlConnection& sql) {
            const SqlRows noted = sql.exec("SELECT seq, released, bill_id FROM bill_numbers WHERE bill_no = ?", {std::string(c.next)});
            // An ASSERT leaves only the lambda it stands in; that is enough here to keep noted[0]
            // from being read when no row came back.
            ASSERT_EQ(noted.size(), 1u);
            EXPECT_EQ(noted[0].integer(0), c.last + 1);
            EXPECT_EQ(noted[0].integer(1), 0);
            EXPECT_TRUE(noted[0].isNull(2)) << "out with its counter, no bill holds it yet";
        });
    }
    // A bill numbered on its counter offline takes the next number in its own push.
    rig.server().database().write([&](SqlConnection& sql) { sql.exec("UPDATE bill_series SET last_seq = 99999"); });
    // With the series at 99999, the pushed bill must be renamed to 100000, one digit past the
    // six-digit case's neighbour 99999. The number it arrives with is not one this series issued,
    // so it cannot be claimed.
    const Answer pushed = rig.post("/api/sync_push",
                                   {{"bills", {{{"id", "b-offline"}, {"bill_no", "INV-A1B2-0007"}, {"total", 50},
                                                {"created_at_ms", rig.nowMs()}, {"updated_at_ms", rig.nowMs()}, {"base_version", 0}}}}},
                                   token);
    ASSERT_EQ(pushed.status, 200) << pushed.bytes;
    ASSERT_EQ(pushed.body["bill_renames"].size(), 1u) << pushed.bytes;
    EXPECT_EQ(pushed.body["bill_renames"][0]["to"], "INV/25-26/100000") << pushed.bytes;
}

// Two shops may both hold "INV/25-26/0001", as numbers are kept apart by shop. A new financial
// year starts again at 0001 with no step to close the old one, since the series row is found by
// shop and year.
TEST_P(InvoiceNumberRoutesTest, EachShopNumbersItsBillsInItsOwnSeriesOfTheFinancialYear) {
    const std::string sharma = rig.signUp("9876543210", "Sharma Kirana");
    const std::string anand = rig.signUp("9123456780", "Anand Cafe");
    EXPECT_EQ(next(sharma).body["bill_no"], "INV/25-26/0001");
    EXPECT_EQ(next(sharma).body["bill_no"], "INV/25-26/0002");
    EXPECT_EQ(next(anand).body["bill_no"], "INV/25-26/0001");
    // Into April 2026, the counter checking its status on the way as one in use does: a session
    // idle for thirty days is signed out.
    for (int month = 0; month < 3; ++month) {
        // Three steps of 30 days carry the clock over 1 April. The LL matters: 2,592,000,000 ms is
        // more than a 32-bit int holds.
        rig.advanceClock(30LL * 24 * 60 * 60 * 1000);
        ASSERT_EQ(rig.get("/api/status", sharma).status, 200);
    }
    EXPECT_EQ(next(sharma).body["bill_no"], "INV/26-27/0001");
}

// 0003 is given back before 0002, yet 0002 must go out first: the lowest number wins, not the one
// that came back first. Only when both are gone does the series move on to 0004.
TEST_P(InvoiceNumberRoutesTest, ANumberGivenBackGoesOutAgainBeforeTheSeriesMovesOn) {
    const std::string token = rig.signUp("9876543210");
    next(token);
    next(token);
    next(token);
    EXPECT_EQ(release(token, "INV/25-26/0003").status, 200);
    EXPECT_EQ(release(token, "INV/25-26/0002").status, 200);
    EXPECT_EQ(next(token).body["bill_no"], "INV/25-26/0002");
    EXPECT_EQ(next(token).body["bill_no"], "INV/25-26/0003");
    EXPECT_EQ(next(token).body["bill_no"], "INV/25-26/0004");
}

// A counter the server knows sends the check of its session with its look for a number given
// back: one signed out since is refused a number, and the series goes on without a gap.
TEST_P(InvoiceNumberRoutesTest, ACounterSignedOutSinceItsLastNumberGetsNoneAndTheSeriesGoesOnWithoutAGap) {
    const std::string owner = rig.signUp("9876543210");
    const std::string counter = rig.signIn("9876543210", "counter-2");
    EXPECT_EQ(next(counter).body["bill_no"], "INV/25-26/0001");
    ASSERT_EQ(rig.post("/api/logout", Json::object(), counter).status, 200);
    // The refused call must take nothing. Had it moved the series on, the owner's next number
    // would be 0003 and 0002 would be a gap.
    EXPECT_EQ(next(counter).status, 401);
    EXPECT_EQ(next(owner).body["bill_no"], "INV/25-26/0002");
}

TEST_P(InvoiceNumberRoutesTest, ANumberABillHoldsIsNeverGivenOutAgain) {
    const std::string token = rig.signUp("9876543210");
    const std::string held = next(token).body["bill_no"];
    const std::int64_t shop = onlyShop();
    // Claims directly, without storing a bill, to show that bill_numbers alone guards the number.
    // The second claim finds bill_id set and matches no row.
    rig.server().database().write([&](SqlConnection& sql) {
        ASSERT_TRUE(claimBillNumber(sql, shop, held, "bill-1"));
        EXPECT_FALSE(claimBillNumber(sql, shop, held, "bill-2")) << "one number, two bills";
    });
    const Answer refused = release(token, held);
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.body["code"], "BILL_NO_IN_USE");
    // 0002 shows that the refused release did not put 0001 back among the waiting numbers.
    EXPECT_EQ(next(token).body["bill_no"], "INV/25-26/0002");
}

TEST_P(InvoiceNumberRoutesTest, Refusals) {
    const std::string token = rig.signUp("9876543210");
    const std::string stranger = rig.signUp("9123456780");
    // The stranger's number is "INV/25-26/0001". The first shop has taken none, so the same text
    // finds no row of its own and gives 404; a next() for `token` before this would spoil the
    // case.
    const std::string theirs = next(stranger).body["bill_no"];
    struct Case {
        const char* name;
        Json body;
        std::string token;
        int status;
    };
    const Case cases[] = {
        {"signed out", {{"action", "next"}}, "", 401},
        {"no action", Json::object(), token, 400},
        {"release without a number", {{"action", "release"}}, token, 400},
        {"a number never issued", {{"action", "release"}, {"bill_no", "INV/25-26/0099"}}, token, 404},
        {"another shop's number", {{"action", "release"}, {"bill_no", theirs}}, token, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rig.post("/api/invoice_number", c.body, c.token).status, c.status);
    }
}

// Threads with b = 2, 5 and 8 give their number back, so a counter keeps 7 of its 10 and the six
// keep 42 in all. The numbers given back go out again among the others, so the series may end
// anywhere up to 60, and the checks go by last_seq instead of a fixed total.
TEST_P(InvoiceNumberRoutesTest, CountersAskingAtOnceGetEveryNumberOnceWithoutAGap) {
    const std::string token = rig.signUp("9876543210");
    constexpr int kCounters = 6;
    constexpr int kBills = 10;
    // Both vectors have their full size before a thread starts, and a thread writes only to its
    // own slot, so they need no lock.
    std::vector<std::vector<std::string>> held(kCounters);  // what each counter kept for its bills
    std::vector<int> answered(kCounters, 0);
    std::vector<std::thread> counters;
    for (int c = 0; c < kCounters; ++c)
        counters.emplace_back([&, c] {
            for (int b = 0; b < kBills; ++b) {
                const Answer answer = next(token);
                // EXPECT and ASSERT are left to the main thread: a failed call just leaves
                // answered[c] short of kBills, which is checked after the join.
                if (answer.status != 200) continue;
                ++answered[c];
                // Every third number is given back, as a counter does with a bill it dropped.
                if (b % 3 == 2)
                    release(token, answer.body["bill_no"]);
                else
                    held[c].push_back(answer.body["bill_no"]);
            }
        });
    for (std::thread& counter : counters) counter.join();
    std::set<std::string> kept;
    std::size_t keptCount = 0;
    for (int c = 0; c < kCounters; ++c) {
        EXPECT_EQ(answered[c], kBills);
        kept.insert(held[c].begin(), held[c].end());
        keptCount += held[c].size();
    }
    // The set drops doubles, so a number kept by two counters makes it smaller than the plain
    // count.
    EXPECT_EQ(kept.size(), keptCount) << "a number went to two counters";
    // The series up to its last number is what the counters kept and what waits to go out again.
    rig.server().database().read([&](SqlConnection& sql) {
        const std::int64_t last = sql.exec("SELECT last_seq FROM bill_series").front().integer(0);
        // With the threads joined, a number is either kept or waiting. The union must have `last`
        // members and hold each number from 1 to `last`; a number lost on the way would show up by
        // name.
        std::set<std::string> series = kept;
        for (const SqlRow& row : sql.exec("SELECT bill_no FROM bill_numbers WHERE released = 1")) series.insert(row.text(0));
        EXPECT_EQ(static_cast<std::int64_t>(series.size()), last);
        for (std::int64_t seq = 1; seq <= last; ++seq) {
            char number[32];
            std::snprintf(number, sizeof number, "INV/25-26/%04lld", static_cast<long long>(seq));
            EXPECT_TRUE(series.contains(number)) << number << " is a gap";
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, InvoiceNumberRoutesTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
