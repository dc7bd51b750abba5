// What a counter's calls cost the database: every statement is a round trip to PostgreSQL, and
// with fifty shops' counters pushing at once those trips are most of the processor's work. A
// statement run twice with the same values in one call, or a transaction of its own for what
// the call's other transaction could read, is waste that no test of what the call answers sees.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <type_traits>
#include <variant>

#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Backend;
using testing::ServerRig;

constexpr std::int64_t kJanuary = 1'767'225'600'000;  // the rig's clock at start
constexpr int kLines = 5;

// The statements of one call, in order, with their values.
class Statements final {
public:
    explicit Statements(Database& database) : m_database(database) {
        database.watchStatementsForTests([this](std::string_view sql, const SqlParams& params) {
            std::lock_guard lock(m_mutex);
            m_run.emplace_back(std::string(sql), params);
        });
    }
    ~Statements() { m_database.watchStatementsForTests({}); }
    Statements(const Statements&) = delete;
    Statements& operator=(const Statements&) = delete;

    int count() const { return static_cast<int>(m_run.size()); }
    int transactions() const {
        return static_cast<int>(std::ranges::count_if(m_run, [](const auto& run) { return run.first == "BEGIN"; }));
    }
    // Each statement that ran more than once with the same values, with how often.
    std::string repeated() const {
        std::map<std::string, int> times;  // the statement with its values → how often it ran
        for (const auto& [sql, params] : m_run) {
            if (sql == "BEGIN" || sql == "COMMIT") continue;
            std::string run = sql;
            for (const SqlValue& value : params)
                run += " | " + std::visit([](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::nullptr_t>) return std::string("NULL");
                    else if constexpr (std::is_same_v<V, std::string>) return "'" + v + "'";
                    else return std::to_string(v);
                }, value);
            ++times[run];
        }
        std::string text;
        for (const auto& [run, n] : times)
            if (n > 1) text += std::to_string(n) + "x " + run + "\n";
        return text;
    }

private:
    Database& m_database;
    std::mutex m_mutex;
    std::vector<std::pair<std::string, SqlParams>> m_run;  // guarded by m_mutex
};

Json product(int n, std::int64_t baseVersion, double stock) {
    return {{"id", "p" + std::to_string(n)}, {"name", "Item " + std::to_string(n)}, {"price", 10 + n}, {"stock", stock},
            {"base_version", baseVersion}, {"updated_at_ms", kJanuary}};
}

// One bill of five lines, each of another product, with their sale movements and the products
// as the counter holds them after the sale: what a counter pushes as it saves a bill.
Json billPush(const std::string& billNo) {
    Json items = Json::array(), movements = Json::array(), products = Json::array();
    for (int n = 0; n < kLines; ++n) {
        items.push_back({{"product_id", "p" + std::to_string(n)}, {"quantity", 1}, {"price", 10 + n}});
        movements.push_back({{"id", "m" + std::to_string(n)}, {"product_id", "p" + std::to_string(n)}, {"type", "sale"},
                             {"quantity", 1}, {"previous_stock", 20}, {"new_stock", 19}, {"bill_id", "b1"},
                             {"reference_no", billNo}, {"created_at_ms", kJanuary}, {"updated_at_ms", kJanuary}});
        products.push_back(product(n, 1, 19));
    }
    Json bill = {{"id", "b1"}, {"bill_no", billNo}, {"total", 60}, {"items", items}, {"created_at_ms", kJanuary},
                 {"updated_at_ms", kJanuary}, {"base_version", 0}};
    return {{"bills", {bill}}, {"stock_movements", movements}, {"products", products}, {"push_id", "push-bill"}};
}

class SyncStatementsTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        seller = rig.signUp("9876543210", "Sharma Kirana", "counter-a");
        other = rig.signIn("9876543210", "counter-b");
        Json catalogue = Json::array();
        for (int n = 0; n < kLines; ++n) catalogue.push_back(product(n, 0, 20));
        ASSERT_EQ(rig.post("/api/sync_push", {{"products", catalogue}}, seller).status, 200);
        const testing::Answer first = rig.get("/api/sync_pull?since_ms=0&media=meta&include_images=1", other);
        ASSERT_EQ(first.status, 200) << first.bytes;
        otherCursor = first.body["next_cursor"];
    }

    ServerRig rig{GetParam()};
    std::string seller;
    std::string other;
    std::int64_t otherCursor = 0;
};

TEST_P(SyncStatementsTest, ABillsNumberItsPushAndTheOtherCountersPullRunNoStatementTwiceAndNoTransactionTooMany) {
    struct Call {
        const char* name;
        int transactions;            // at most, on SQLite
        int transactionsOnPostgres;  // at most
        int statements;              // at most, BEGIN and COMMIT included
        int roundTrips;              // at most, on PostgreSQL
    };
    // The bill's push: its session, the shop's lock, the push id's kept reply; the products read
    // together, none written again for the stock its sale left; the bill read, its number looked
    // up and claimed, the bill written; the movements written in one statement and their sales
    // moved in another; the shop's last change, and the kept replies.
    // On PostgreSQL a transaction's BEGIN goes with its first statement, the writes that no
    // statement reads back with the next one or the commit, and the bill's lines with their sales,
    // the stored copies of the push's records, its bill's number and its claim with the shop's
    // lock, which a session the server knows from its last call sends with its check: the push
    // is two trips, the second its commit. The number's look for one given back and the pull's
    // reads go with the check; the number past the series' last goes with the commit, and so
    // does the pull's note of where the counter stands, in the pull's own transaction (on SQLite
    // a write of its own, so that the pull's reads do not hold off every other writer).
    const Call kCalls[] = {
        {"a bill's number", 1, 1, 6, 2}, {"the bill's push", 1, 1, 15, 2}, {"the other counter's pull", 2, 1, 12, 2}};
    std::string billNo;
    for (const Call& call : kCalls) {
        SCOPED_TRACE(call.name);
        Statements statements(rig.server().database());
        const std::size_t tripsBefore = rig.server().database().roundTripsForTests();
        const std::string name = call.name;
        if (name == "a bill's number") {
            const testing::Answer number = rig.post("/api/invoice_number", {{"action", "next"}}, seller);
            ASSERT_EQ(number.status, 200) << number.bytes;
            billNo = number.body["bill_no"];
        } else if (name == "the bill's push") {
            const testing::Answer pushed = rig.post("/api/sync_push", billPush(billNo), seller, "push-bill");
            ASSERT_EQ(pushed.status, 200) << pushed.bytes;
            ASSERT_EQ(pushed.body["conflicts"].size(), 0u) << pushed.bytes;
        } else {
            const testing::Answer pulled = rig.get("/api/sync_pull?since_ms=1&cursor=" + std::to_string(otherCursor) +
                                                       "&media=meta&include_images=1",
                                                   other);
            ASSERT_EQ(pulled.status, 200) << pulled.bytes;
            ASSERT_EQ(pulled.body["events"].size(), 1u + kLines) << pulled.bytes;  // the bill and its movements
        }
        EXPECT_EQ(statements.repeated(), "");
        EXPECT_LE(statements.transactions(), GetParam() == Backend::postgres ? call.transactionsOnPostgres : call.transactions);
        EXPECT_LE(statements.count(), call.statements);
        const int trips = static_cast<int>(rig.server().database().roundTripsForTests() - tripsBefore);
        if (GetParam() == Backend::postgres) {
            EXPECT_LE(trips, call.roundTrips);
        }
        std::printf("%s: %d statements in %d transactions, %d round trips\n", call.name, statements.count(),
                    statements.transactions(), trips);
    }
}

// The other counter a sale behind edits two of its products, which the seller repriced with the
// sale: each conflict hands it the stock
// without the seller's sale, which its next pull brings. The seller's movements since its pull
// were read and parsed again for each product in conflict, a day's movements for each product
// of a counter that was a day away.
TEST_P(SyncStatementsTest, APushOfSeveralProductsInConflictReadsTheOtherCountersMovementsOnce) {
    Json sale = billPush("");
    sale.erase("bills");
    sale.erase("push_id");
    for (Json& repriced : sale["products"]) repriced["price"] = 99;
    ASSERT_EQ(rig.post("/api/sync_push", sale, seller).status, 200);
    Json edits = Json::array();
    for (int n = 0; n < 2; ++n) {
        Json edited = product(n, 1, 20);
        edited["name"] = "Renamed " + std::to_string(n);
        edits.push_back(edited);
    }
    Statements statements(rig.server().database());
    const testing::Answer late = rig.post("/api/sync_push", {{"products", edits}}, other);
    ASSERT_EQ(late.status, 200) << late.bytes;
    ASSERT_EQ(late.body["conflicts"].size(), 2u) << late.bytes;
    for (const Json& conflict : late.body["conflicts"]) EXPECT_EQ(conflict["server"]["stock"], 20) << conflict.dump();
    EXPECT_EQ(statements.repeated(), "");
}

INSTANTIATE_TEST_SUITE_P(BothDatabases, SyncStatementsTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
