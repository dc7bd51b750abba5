/*
 * Exercises the shop's synced data directly, with no server, file or real clock behind it: each
 * call is handed its device name and its time as arguments. Small builders make the JSON a counter
 * would send, and each test starts from an empty document with a bill series of its own. A test
 * then pushes as one or more counters, checks the replies, and pulls to see what was kept. The
 * order of the pushes matters, because versions rise as records are written and a later push is
 * judged by the version or the stamp it carries.
 */
#include "tests/support/demo_back_office/demo_sync_shop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/sync/change_stamp.h"

namespace morvane {
namespace {

using demo::DemoSyncShop;
using Json = nlohmann::ordered_json;

// The default base version 0 suits a first push, which is then stored as version 1; a later edit
// passes the version its copy was made from. The price is fixed, so two products with the same
// name differ only in stock, stamp and base version.
Json product(const char* id, double stock, std::int64_t stamp, int baseVersion = 0, const char* name = "Tea") {
    return {{"id", id}, {"name", name}, {"price", 10.0}, {"stock", stock}, {"base_version", baseVersion},
            {"updated_at_ms", stamp}};
}

// The product is fixed to "p1", so a test that looks at stock has to push a product of that id.
// `previous` and `next` are the figures the counter itself saw, which may disagree between
// counters.
Json movement(const char* id, const char* type, double quantity, double previous, double next, std::int64_t at) {
    return {{"id", id},       {"product_id", "p1"}, {"type", type},        {"quantity", quantity},
            {"previous_stock", previous}, {"new_stock", next}, {"created_at_ms", at}, {"updated_at_ms", at}};
}

Json bill(const char* id, const char* number, std::int64_t at, int baseVersion = 0) {
    return {{"id", id}, {"bill_no", number}, {"created_at_ms", at}, {"base_version", baseVersion}, {"updated_at_ms", at}};
}

// A shop whose bill series hands out "INV/26-27/0001", "INV/26-27/0002", ... as its server's
// numbers would.
DemoSyncShop shopWithSeries() {
    // The count is shared because the lambda is kept inside a std::function that outlives this
    // call and may be copied: all copies go on from one number. The bill's time is ignored, so the
    // series never changes with the date. The padding to four digits turns 1 into "0001".
    auto last = std::make_shared<int>(0);
    return DemoSyncShop(Json::object(), [last](std::int64_t) {
        return QStringLiteral("INV/26-27/%1").arg(++*last, 4, 10, QLatin1Char('0'));
    });
}

// Carries no id: the reply names the shop's one record "main" by itself.
Json shopRecord(const char* name, const char* footer, std::int64_t stamp, int baseVersion) {
    return {{"name", name}, {"footerText", footer}, {"logoPath", ""}, {"base_version", baseVersion},
            {"updated_at_ms", stamp}};
}

// One field of each record, as text that can be compared in one go. Strings come as they are and
// anything else as its JSON, so version 1 reads "1" and a field the record lacks reads "null".
std::vector<std::string> column(const Json& list, const char* key) {
    std::vector<std::string> values;
    for (const Json& item : list) {
        const Json value = item.value(key, Json());
        values.push_back(value.is_string() ? value.get<std::string>() : value.dump());
    }
    return values;
}

TEST(DemoSyncShop, ProvisionalBillNumbersBecomeTheShopsOwnOnceEach) {
    DemoSyncShop shop = shopWithSeries();
    // Of the two bills only b1 has a number made up on the counter; b2 already carries one of the
    // shop's form. Comparing the whole rename list below also proves that b2 is not in it.
    const Json first = shop.push(
        {{"push_id", "a-1"}, {"bills", {bill("b1", "INV-AAAA-0001", 1), bill("b2", "INV/26-27/0042", 2)}}}, "counter-a", 100);
    EXPECT_EQ(first["bill_renames"], (Json{{{"id", "b1"}, {"to", "INV/26-27/0001"}}}));
    const Json second = shop.push({{"push_id", "b-1"}, {"bills", {bill("b3", "INV-BBBB-0001", 3)}}}, "counter-b", 100);
    EXPECT_EQ(second["bill_renames"][0]["to"], "INV/26-27/0002");

    // The same push again gets the same answer, and no new number.
    EXPECT_EQ(shop.push({{"push_id", "a-1"}, {"bills", {bill("b1", "INV-AAAA-0001", 1)}}}, "counter-a", 200), first);
    // The repeated push left b2 out and still got the first reply, so the answer hangs on the push
    // id and not on the content. Both bills must still be here, at version 1.
    const Json pulled = shop.pull({}, "counter-b", 300);
    EXPECT_EQ(column(pulled["bills"], "bill_no"),
              (std::vector<std::string>{"INV/26-27/0001", "INV/26-27/0042", "INV/26-27/0002"}));
    EXPECT_EQ(column(pulled["bills"], "version"), (std::vector<std::string>{"1", "1", "1"}));
    // The number a bill was first printed under stays with it after the rename; b2 was never
    // renamed and so has none.
    EXPECT_EQ(column(pulled["bills"], "provisional_no"),
              (std::vector<std::string>{"INV-AAAA-0001", "null", "INV-BBBB-0001"}));
}

TEST(DemoSyncShop, AnOlderBaseVersionIsAConflictUnlessOnlyTheStockDiffers) {
    DemoSyncShop shop = shopWithSeries();
    shop.push({{"push_id", "1"}, {"products", {product("p1", 10, 1)}}}, "a", 100);             // version 1
    shop.push({{"push_id", "2"}, {"products", {product("p1", 9, 2, 1, "Tea")}}}, "b", 100);     // version 2
    // Based on version 1 while the server holds 2, but name and price are equal, so it is accepted
    // and becomes version 3.
    const Json sale = shop.push({{"push_id", "3"}, {"products", {product("p1", 8, 3, 1, "Tea")}}}, "a", 100);
    EXPECT_TRUE(sale["conflicts"].empty());  // a sale on each counter is no conflict
    EXPECT_EQ(sale["entity_versions"][0]["version"], 3);

    // The same old base version 1, now with another name, which cannot be merged the way a stock
    // figure can. The movement in the same push is still taken.
    const Json edit = shop.push({{"push_id", "4"},
                                 {"stock_movements", {movement("m1", "sale", 2, 8, 6, 4)}},
                                 {"products", {product("p1", 6, 4, 1, "Masala Tea")}}},
                                "b", 100);
    // An assertion that ends the test, because indexing a const JSON array past its end is
    // undefined.
    ASSERT_EQ(edit["conflicts"].size(), 1u);
    const Json& conflict = edit["conflicts"][0];
    EXPECT_EQ(conflict["type"], "product");
    EXPECT_EQ(conflict["version"], 3);
    EXPECT_EQ(conflict["name"], "Tea");
    EXPECT_EQ(conflict["server"]["name"], "Tea");
    // The copy's stock leaves out the sale this push brought: the counter adds its own sale back.
    EXPECT_EQ(conflict["server"]["stock"], 10.0);
    // The first figure 10 less the 2 of m1 gives 8. The 9 and 8 pushed earlier came without
    // movements and count for nothing here.
    EXPECT_EQ(shop.pull({}, "a", 200)["products"][0]["stock"], 8.0);
}

TEST(DemoSyncShop, AShopRecordPushedOnAnOlderCopyThanTheServersIsAConflict) {
    DemoSyncShop shop = shopWithSeries();
    const Json first = shop.push({{"push_id", "a-1"}, {"shop", shopRecord("Chai Point", "Thanks", 10, 0)}}, "a", 100);
    EXPECT_EQ(first["entity_versions"], (Json{{{"type", "shop"}, {"id", "main"}, {"version", 1}}}));
    // Both counters edit version 1; A's edit reaches the server first.
    shop.push({{"push_id", "a-2"}, {"shop", shopRecord("Chai Point", "Visit again", 20, 1)}}, "a", 200);
    // B's stamp 30 is newer than A's 20, yet the edit is refused: the base version decides, 1
    // against the server's 2.
    const Json late = shop.push({{"push_id", "b-1"}, {"shop", shopRecord("Chai Corner", "Thanks", 30, 1)}}, "b", 300);

    ASSERT_EQ(late["conflicts"].size(), 1u) << late.dump();
    EXPECT_EQ(late["conflicts"][0]["type"], "shop");
    EXPECT_EQ(late["conflicts"][0]["name"], "Chai Point");
    EXPECT_EQ(late["conflicts"][0]["version"], 2);
    EXPECT_EQ(late["conflicts"][0]["server"]["footerText"], "Visit again");
    // The refused push must leave no trace, neither its name or footer nor a further version.
    const Json snapshot = shop.pull({}, "b", 400);
    EXPECT_EQ(snapshot["shop"]["footerText"], "Visit again");
    EXPECT_EQ(snapshot["shop"]["version"], 2);

    // B's own copy sent again unchanged after it took the server's is no conflict.
    const Json again = shop.push({{"push_id", "b-2"}, {"shop", shopRecord("Chai Point", "Visit again", 30, 1)}}, "b", 500);
    // The base version sent is still 1, so it is the equal content that spares this push a
    // conflict.
    EXPECT_TRUE(again["conflicts"].empty()) << again.dump();
}

TEST(DemoSyncShop, StockCountsEveryMovementOnceOnTopOfTheFirstFigure) {
    DemoSyncShop shop = shopWithSeries();
    shop.push({{"push_id", "1"},
               {"stock_movements", {movement("open", "opening", 10, 0, 10, 1)}},
               {"products", {product("p1", 10, 1)}}},
              "a", 100);
    shop.push({{"push_id", "2"}, {"stock_movements", {movement("s1", "sale", 3, 10, 7, 2)}}}, "b", 100);
    // Counter A sends s1 again under another push id, so only the movement's own id can tell that
    // it was counted. Its s2 starts from 10 because A had not seen the sale made on B.
    shop.push({{"push_id", "3"}, {"stock_movements", {movement("s1", "sale", 3, 10, 7, 2), movement("s2", "sale", 1, 10, 9, 3)}}},
              "a", 100);
    // 10 - 3 - 1 = 6. Counting s1 twice would give 3, and trusting A's last figure would give 9.
    EXPECT_EQ(shop.pull({}, "a", 200)["products"][0]["stock"], 6.0);
}

TEST(DemoSyncShop, PullsGiveEachChangedRecordOnceAsItStandsAfterTheCursor) {
    DemoSyncShop shop = shopWithSeries();
    shop.pull({}, "a", 50);
    shop.push({{"push_id", "1"}, {"customers", {{{"id", "c1"}, {"name", "Ravi"}, {"updated_at_ms", 5}}}}}, "a", 100);
    // A `sinceMs` of 1 with cursor 0 is answered with events from the start of the log, where an
    // empty query gets a snapshot.
    const Json first = shop.pull({.sinceMs = 1, .cursor = 0}, "b", 150);
    const std::int64_t cursor = first["next_cursor"].get<std::int64_t>();
    ASSERT_EQ(first["events"].size(), 1u);

    shop.push({{"push_id", "2"}, {"customers", {{{"id", "c1"}, {"name", "Ravi K"}, {"base_version", 1}, {"updated_at_ms", 6}}}}}, "a", 200);
    shop.push({{"push_id", "3"}, {"customers", {{{"id", "c1"}, {"name", "Ravi Kumar"}, {"base_version", 2}, {"updated_at_ms", 7}}}}}, "a", 200);
    shop.push({{"push_id", "4"}, {"bills", {{{"id", "b1"}, {"is_deleted", true}, {"updated_at_ms", 8}}}}}, "a", 200);
    const Json later = shop.pull({.sinceMs = 150, .cursor = cursor}, "b", 300);
    // Three pushes but two events: both edits of c1 fold into one that carries its latest state,
    // version 3.
    ASSERT_EQ(later["events"].size(), 2u);
    EXPECT_EQ(later["events"][0]["payload"]["name"], "Ravi Kumar");
    EXPECT_EQ(later["events"][0]["payload"]["version"], 3);
    EXPECT_EQ(later["events"][1]["operation"], "delete");
    EXPECT_GT(later["next_cursor"].get<std::int64_t>(), cursor);
    EXPECT_EQ(later["peer_devices"][0]["device_id"], "a");

    // With nothing new the cursor stays where it was, so a counter can keep asking from it.
    const Json nothing = shop.pull({.sinceMs = 300, .cursor = later["next_cursor"]}, "b", 400);
    EXPECT_TRUE(nothing["events"].empty());
    EXPECT_EQ(nothing["next_cursor"], later["next_cursor"]);
}

// Today's clock in milliseconds does not fit 32 bits; half the time its low 32 bits read as a
// negative number, which a counter takes for a stamp older than anything it holds.
TEST(DemoSyncShop, StampsAndSyncTimesOfTodayComeBackWhole) {
    // Cut to a signed 32-bit number this would read -2143115264, so a narrowing anywhere on the
    // way shows up below.
    constexpr std::int64_t kToday = 1'797'448'181'760;  // 2026-12-16
    DemoSyncShop shop = shopWithSeries();
    shop.push({{"push_id", "1"}, {"products", {product("p1", 10, kToday)}}, {"bills", {{{"id", "b1"}, {"is_deleted", true}, {"updated_at_ms", kToday}}}}},
              "a", kToday);
    shop.pull({}, "a", kToday);
    const Json snapshot = shop.pull({}, "b", kToday + 1);
    EXPECT_EQ(snapshot["products"][0]["updated_at_ms"], kToday);
    // The bill was only ever pushed as deleted, and the snapshot still lists it with the stamp of
    // its deletion.
    EXPECT_EQ(snapshot["bills"][0]["updated_at_ms"], kToday);
    EXPECT_EQ(snapshot["peer_devices"][0]["last_sync_ms"], kToday);
    const Json events = shop.pull({.sinceMs = 1, .cursor = 0}, "b", kToday + 2);
    EXPECT_EQ(events["events"][0]["payload"]["updated_at_ms"], kToday);
}

// A counter whose clock said 2100 pushed an expense and the shop settings; kept with that stamp,
// every later edit from a counter with the right time was an older copy, refused as a conflict.
TEST(DemoSyncShop, AStampFarAheadOfTheServersClockDoesNotFreezeTheRecord) {
    constexpr std::int64_t kNow = 1'797'448'181'760;
    constexpr std::int64_t kYear2100 = 4'102'444'800'000;
    // One minute past the furthest a counter's clock may run ahead of kNow: later than a stamp
    // held to that limit, but far earlier than 2100.
    constexpr std::int64_t kLater = kNow + kPeerClockAheadMs + 60'000;
    DemoSyncShop shop = shopWithSeries();
    shop.push({{"push_id", "1"},
               {"expenses", {{{"id", "e1"}, {"title", "Rent"}, {"amount", 100}, {"updated_at_ms", kYear2100}}}},
               {"business_profile", {{"gst_enabled", true}, {"updated_at_ms", kYear2100}}}},
              "wrong-clock", kNow);
    const Json edit = shop.push(
        {{"push_id", "2"},
         {"expenses", {{{"id", "e1"}, {"title", "Rent"}, {"amount", 120}, {"updated_at_ms", kLater}}}},
         {"business_profile", {{"gst_enabled", false}, {"updated_at_ms", kLater}}}},
        "right-clock", kLater);
    EXPECT_TRUE(edit["conflicts"].empty()) << edit.dump();
    const Json pulled = shop.pull({}, "third", kLater + 1);
    ASSERT_EQ(pulled["expenses"].size(), 1u);
    EXPECT_EQ(pulled["expenses"][0]["amount"], 120);
    EXPECT_EQ(pulled["business_profile"]["gst_enabled"], false);
}

TEST(DemoSyncShop, AFastSnapshotLeavesTheOlderHistoryForItsPages) {
    DemoSyncShop shop = shopWithSeries();
    Json bills = Json::array();
    // 405 bills: 200 in the fast snapshot, 200 on the first page and 5 on the second.
    const std::size_t total = DemoSyncShop::kFastRecords * 2 + 5;
    for (std::size_t i = 0; i < total; ++i)
        bills.push_back(bill(std::string("b").append(std::to_string(1000 + i)).c_str(), "INV/1",
                             static_cast<std::int64_t>(1000 + i)));
    shop.push({{"push_id", "1"}, {"bills", bills}}, "a", 100);

    const Json fast = shop.pull({.fast = true}, "b", 200);
    std::size_t seen = fast["bills"].size();
    EXPECT_EQ(seen, DemoSyncShop::kFastRecords);
    Json history = fast["history"];
    int pages = 0;
    // Ends when a page brings no history object or a cursor of 0. The default 0 makes value()
    // return an int, which is enough for these times of 1000 to 1404.
    while (history.is_object() && history.value("bills_before_ms", 0) > 0) {
        const Json page = shop.history({.billsBeforeMs = history["bills_before_ms"],
                                        .billsBeforeId = QString::fromStdString(history["bills_before_id"])});
        seen += page["bills"].size();
        history = page.value("history", Json());
        ++pages;
    }
    // A bill lost or repeated where two pages meet would change this sum.
    EXPECT_EQ(seen, total);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(shop.pull({}, "b", 300)["bills"].size(), total);  // a snapshot that is not fast has it all
}

}  // namespace
}  // namespace morvane
