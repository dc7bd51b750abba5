/*
 * Checks on each backend of kBackends what counters get of the stored label designs. The tests
 * write rows straight into the tables and read them back over HTTP through the rig. Admin
 * templates belong to one shop, so each pull is made with the session of the counter that signed
 * up for it; the catalogue is asked for with no session at all.
 */
#include <gtest/gtest.h>

#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

class LabelTemplatesTest : public ::testing::TestWithParam<Backend> {
protected:
    // Needs a sign-up first, as it looks the shop up by its user's mobile, which is stored with
    // "+91" before the ten digits given to signUp.
    std::int64_t shopOf(const std::string& national) {
        std::int64_t shop = 0;
        rig.server().database().read([&](SqlConnection& sql) {
            shop = sql.exec("SELECT shop_id FROM users WHERE mobile = ?", {"+91" + national}).at(0).integer(0);
        });
        return shop;
    }
    // As the shop's admin keeps a design for its counters.
    void keep(std::int64_t shopId, const std::string& id, const Json& design, std::int64_t stamp, bool deleted = false) {
        rig.server().database().write([&](SqlConnection& sql) {
            sql.exec("INSERT INTO label_templates (shop_id, id, template, updated_ms, deleted) VALUES (?, ?, ?, ?, ?)",
                     {shopId, id, design.dump(), stamp, std::int64_t{deleted ? 1 : 0}});
        });
    }

    ServerRig rig{GetParam()};
};

const Json kShelf{{"name", "Shop shelf price"}, {"gapPaper", true}, {"copies", 1},
                  {"layout", {{"v", 1}, {"widthMm", 50}, {"heightMm", 25}, {"fields", Json::array()}}}};

TEST_P(LabelTemplatesTest, EveryPullCarriesTheShopsAdminTemplatesAndNoOtherShops) {
    const std::string counter = rig.signUp("9876543210", "Anand Cafe", "counter-1");
    const std::string other = rig.signUp("9123456780", "Sagar Hotel", "counter-9");
    const std::int64_t shop = shopOf("9876543210");
    // shopOf starts from 0, so this stops the test before rows are kept under no real shop.
    ASSERT_NE(shop, 0);
    keep(shop, "adm-shelf", kShelf, 1'765'000'000'000);
    keep(shop, "adm-old", Json::object(), 1'765'000'100'000, true);
    keep(shopOf("9123456780"), "adm-theirs", kShelf, 1'765'000'000'000);

    // An ordered_json compares its members in sequence, so the id and the stamp are added after
    // the design's own keys, in the order adminLabelTemplatesOf adds them.
    Json expected = kShelf;
    expected["id"] = "adm-shelf";
    expected["updated_at_ms"] = 1'765'000'000'000;
    // "adm-old" comes first by its id, "o" sorting before "s", although it was kept second and has
    // the later stamp.
    const Json both = Json::array({{{"id", "adm-old"}, {"is_deleted", true}, {"updated_at_ms", 1'765'000'100'000}}, expected});
    EXPECT_EQ(rig.get("/api/sync_pull?since_ms=0&fast=1", counter).body["label_templates"], both);
    // A pull by cursor must carry the whole list too, the removed template included.
    EXPECT_EQ(rig.get("/api/sync_pull?cursor=1", counter).body["label_templates"], both);
    const Json theirs = rig.get("/api/sync_pull?since_ms=0", other).body["label_templates"];
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0]["id"], "adm-theirs");
}

TEST_P(LabelTemplatesTest, TheStickerCatalogueIsOpenToEveryCounter) {
    // With no designs the answer still holds an empty array rather than null.
    EXPECT_EQ(rig.get("/api/template").body, (Json{{"data", Json::array()}}));
    rig.server().database().write([&](SqlConnection& sql) {
        // Inserted with "b" first, so the expected order can come only from the sort by id.
        sql.exec("INSERT INTO sticker_designs (id, design) VALUES ('b', ?), ('a', ?)",
                 {Json{{"_id", "b"}, {"name", "Rack label"}}.dump(), Json{{"_id", "a"}, {"name", "Price tag"}}.dump()});
    });
    const Answer catalogue = rig.get("/api/template");
    ASSERT_EQ(catalogue.status, 200);
    EXPECT_EQ(catalogue.body["data"], Json::parse(R"([{"_id":"a","name":"Price tag"},{"_id":"b","name":"Rack label"}])"));
}

INSTANTIATE_TEST_SUITE_P(Databases, LabelTemplatesTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
