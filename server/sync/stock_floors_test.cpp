// Two counters of a shop that blocks selling below zero each sell the last unit before either
// syncs: the server holds the stock at 0, keeps both bills, and every counter's pull tells of it
// under the number the bill holds, for the rest of the shop's day in India.
#include "server/sync/stock_floors.h"

#include <gtest/gtest.h>

#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

constexpr std::int64_t kJanuary = 1'767'225'600'000;  // the rig's clock at start: 05:30 in India
constexpr std::int64_t kHourMs = 60 * 60 * 1000;

// A shop on a server of its own, signed up from one counter, and what its counters push and pull.
class FloorShop {
public:
    explicit FloorShop(Backend backend, const std::string& mobile = "9876543210")
        : rig(backend), counter(rig.signUp(mobile, "Sharma Kirana", "counter-a")) {}

    Answer push(const std::string& token, Json body) {
        const std::string id = "push-" + std::to_string(++m_pushes);
        body["push_id"] = id;
        const Answer answer = rig.post("/api/sync_push", body, token, id);
        EXPECT_EQ(answer.status, 200) << answer.bytes;
        return answer;
    }
    void settings(const Json& flags) {
        push(counter, {{"business_profile", {{"type", "grocery"}, {"flags", flags}, {"updated_at_ms", kJanuary}}}});
    }
    void stockUp(double stock) {
        push(counter, {{"products", Json::array({{{"id", "tea"}, {"name", "Tea"}, {"price", 10}, {"stock", stock},
                                                  {"base_version", 0}, {"updated_at_ms", kJanuary}}})}});
    }
    // A bill of `qty` tea under the number the counter gave it, with its sale movement.
    Answer sell(const std::string& token, const std::string& billId, const std::string& billNo, double qty) {
        return push(token, {{"stock_movements", Json::array({{{"id", "m-" + billId}, {"product_id", "tea"}, {"product_name", "Tea"},
                                                              {"type", "sale"}, {"quantity", qty}, {"previous_stock", 0},
                                                              {"new_stock", 0}, {"reference_no", billNo}, {"bill_id", billId},
                                                              {"created_at_ms", kJanuary}, {"updated_at_ms", kJanuary}}})},
                            {"bills", Json::array({{{"id", billId}, {"bill_no", billNo}, {"total", 10 * qty},
                                                    {"created_at_ms", kJanuary}, {"base_version", 0},
                                                    {"updated_at_ms", kJanuary}}})}});
    }
    Json pull(const std::string& token) {
        const Answer answer = rig.get("/api/sync_pull?since_ms=0&media=meta&include_images=1", token);
        EXPECT_EQ(answer.status, 200) << answer.bytes;
        return answer.body;
    }
    double teaStock(const std::string& token) {
        const Json all = pull(token);
        for (const Json& product : all["products"])
            if (product["id"] == "tea") return product["stock"].get<double>();
        return -999;
    }

    ServerRig rig;
    std::string counter;

private:
    int m_pushes = 0;
};

class StockFloorsTest : public ::testing::TestWithParam<Backend> {};

TEST_P(StockFloorsTest, TheLastUnitSoldOnTwoCountersIsHeldAtZeroAndToldUnderTheBillsNumberForTheDay) {
    FloorShop shop(GetParam());
    const std::string other = shop.rig.signIn("9876543210", "counter-b");
    shop.settings({{"inventory", true}, {"negative_stock_lock", true}});
    shop.stockUp(1);
    shop.sell(shop.counter, "b1", "INV-AAAA-0001", 1);
    const Answer late = shop.sell(other, "b2", "INV-BBBB-0001", 1);
    ASSERT_EQ(late.body["bill_renames"].size(), 1u);
    const std::string billNo = late.body["bill_renames"][0]["to"];

    const Json told = Json::array({{{"id", 1}, {"product_name", "Tea"}, {"bill_no", billNo}, {"created_at", "2026-01-01T05:30:00"}}});
    for (const std::string& token : {shop.counter, other}) {
        const Json pulled = shop.pull(token);
        EXPECT_EQ(pulled["bills"].size(), 2u) << "the bill stayed";
        EXPECT_EQ(pulled["stock_floors"], told);
        EXPECT_EQ(shop.teaStock(token), 0.0);
    }
    // A pull after a cursor carries them too, as every pull replaces the counters' list whole.
    const Json since = shop.rig.get("/api/sync_pull?since_ms=1&cursor=1&media=meta&include_images=1", other).body;
    EXPECT_EQ(since["stock_floors"], told);

    // Stock taken in again counts from 0, not from below it.
    shop.push(shop.counter, {{"stock_movements", Json::array({{{"id", "m-in"}, {"product_id", "tea"}, {"type", "stockIn"},
                                                              {"quantity", 5}, {"created_at_ms", kJanuary},
                                                              {"updated_at_ms", kJanuary}}})}});
    EXPECT_EQ(shop.teaStock(other), 5.0);

    // The shop's next day in India starts at 18:30 UTC: the notice is no longer carried.
    shop.rig.advanceClock(18 * kHourMs + kHourMs / 2 - 1);
    EXPECT_EQ(shop.pull(other)["stock_floors"], told);
    shop.rig.advanceClock(1);
    EXPECT_EQ(shop.pull(other)["stock_floors"], Json::array());
}

TEST_P(StockFloorsTest, OnlyAShopThatBlocksSellingBelowZeroIsHeldAtTheFloor) {
    struct Case {
        const char* name;
        Json flags;  // null: the shop never pushed its settings
        double stock;
        bool held;
    };
    const Case cases[] = {
        {"the lock on", {{"negative_stock_lock", true}}, 0, true},
        {"the lock off", {{"negative_stock_lock", false}}, -1, false},
        {"no lock, a shop of the counter", {{"inventory", true}}, 0, true},
        {"no lock, a restaurant of tables", {{"tables", true}}, -1, false},
        {"no lock, a kitchen of tickets", {{"kot", true}}, -1, false},
        {"settings never pushed", nullptr, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloorShop shop(GetParam());
        if (!c.flags.is_null()) shop.settings(c.flags);
        shop.stockUp(2);
        shop.sell(shop.counter, "b1", "INV-AAAA-0001", 3);
        EXPECT_EQ(shop.teaStock(shop.counter), c.stock);
        const Json floors = shop.pull(shop.counter)["stock_floors"];
        ASSERT_EQ(floors.size(), c.held ? 1u : 0u);
        if (c.held) {
            EXPECT_EQ(floors[0]["bill_no"], "INV/25-26/0001");
        }
    }
}

TEST_P(StockFloorsTest, AStockAlreadyBelowZeroGoesNoLowerAndAnotherShopHearsNothing) {
    FloorShop shop(GetParam());
    shop.stockUp(-2);  // counted below zero before the shop blocked it
    shop.settings({{"negative_stock_lock", true}});
    shop.sell(shop.counter, "b1", "INV-AAAA-0001", 1);
    EXPECT_EQ(shop.teaStock(shop.counter), -2.0);
    EXPECT_EQ(shop.pull(shop.counter)["stock_floors"].size(), 1u);

    const std::string stranger = shop.rig.signUp("9123456780", "Sagar Hotel", "counter-9");
    EXPECT_EQ(shop.pull(stranger)["stock_floors"], Json::array());
}

INSTANTIATE_TEST_SUITE_P(Databases, StockFloorsTest, ::testing::ValuesIn(testing::kBackends),
                         [](const ::testing::TestParamInfo<Backend>& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
