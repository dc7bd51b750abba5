/*
 * Takes guest orders through a rig server from end to end: a shop signs up and pushes its products
 * and a recipe, a guest posts the public page's form, and the shop's counters read and change the
 * order through /api/menu_orders. The fixture holds what the tests share: the rig, the first
 * counter's token and the shop's menu link, which is read only after the push. Its helpers leave
 * refusals for the test to judge, and a test reads the list again after a change to see what was
 * stored. Lists come newest first, so an index follows from the order of earlier posts.
 */
#include <gtest/gtest.h>

#include <regex>

#include "server/restaurant/qr_orders.h"
#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::FormField;
using testing::ServerRig;

// Midnight UTC at the start of 2026, which is why an order placed before the clock moves is
// expected to carry 2026-01-01T00:00:00Z.
constexpr std::int64_t kJanuary = 1'767'225'600'000;  // the rig's clock at start

// The keys of `more` are written last, so they replace a default of the same name or add a new
// one: {"base_version", 1} takes the place of the 0, while {"is_active", false} is added.
Json dish(const std::string& id, const std::string& name, double price, Json more = Json::object()) {
    Json product{{"id", id}, {"name", name}, {"price", price}, {"stock", 0}, {"base_version", 0}, {"updated_at_ms", kJanuary}};
    for (auto it = more.begin(); it != more.end(); ++it) product[it.key()] = it.value();
    return product;
}

// GoogleTest builds a new fixture for each test and backend, so each test has its own rig, with
// order numbers from 1 and visits from V-1. Tests may therefore run in any order.
class QrOrdersTest : public ::testing::TestWithParam<Backend> {
protected:
    // The steps depend on one another: signing up gives the token the push needs, and the menu
    // link is read from a pull made with that same token.
    void SetUp() override {
        counter = rig.signUp("9876543210", "Anand Cafe", "counter-1");
        // Paneer is what the tikka is cooked from; the lassi is off the menu today.
        const Json recipe{{"id", "r-tikka"}, {"menuItemId", "tikka"}, {"status", "active"},
                          {"versions", Json::array({{{"ingredients", Json::array({{{"ingredientId", "paneer"}, {"qty", 0.2}}})}}})},
                          {"updated_at_ms", kJanuary}};
        // The push id is given twice, in the body and as the call's last argument, and the two
        // agree. A later push in a test takes an id of its own, as "p2" does.
        const Answer pushed = rig.post("/api/sync_push",
                                       {{"push_id", "p1"},
                                        {"products", Json::array({dish("dosa", "Masala Dosa", 90), dish("tikka", "Paneer Tikka", 220.5),
                                                                  dish("paneer", "Paneer 1 kg", 400),
                                                                  dish("lassi", "Lassi", 60, {{"is_active", false}}),
                                                                  dish("chai", "<b>Chai</b> & \"more\"", 20)})},
                                        {"recipe_docs", Json::array({recipe})}},
                                       counter, "p1");
        // A fatal failure in SetUp keeps GoogleTest from running the test's body, so a broken push
        // shows up here and not as a puzzling failure in a later check.
        ASSERT_EQ(pushed.status, 200) << pushed.bytes;
        menu = pull(counter)["public_menu"];
    }
    Json pull(const std::string& token) { return rig.get("/api/sync_pull?since_ms=0&fast=1", token).body; }
    // The method is const, and operator[] on a const JSON object needs the key to be there, so
    // value() is used: a menu without a slug gives "/menu/" and a failed check.
    std::string page() const { return "/menu/" + menu.value("menu_slug", ""); }
    // Sends the form as a guest's browser would, with a fixed guest name. Counts are text so that
    // a test can post "0", "-1" or "100", and the answer comes back unchecked because some tests
    // expect a refusal.
    Answer order(const std::string& table, const std::string& mobile, std::vector<std::pair<std::string, std::string>> qty,
                 const std::string& note = {}) {
        std::vector<FormField> fields{{"table", table, {}, {}}, {"name", "Asha", {}, {}}, {"mobile", mobile, {}, {}},
                                      {"note", note, {}, {}}};
        // One field for each dish, named after its id: {"dosa", "2"} becomes the field qty:dosa
        // with the value 2.
        for (const auto& [id, count] : qty) fields.push_back({"qty:" + id, count, {}, {}});
        return rig.postForm(page(), fields);
    }
    // EXPECT is used because GoogleTest's ASSERT macros work only in functions that return void; a
    // failed poll is reported and the test goes on.
    Json orders(const std::string& token) {
        const Answer answer = rig.get("/api/menu_orders", token);
        EXPECT_EQ(answer.status, 200) << answer.bytes;
        return answer.body["orders"];
    }
    // Serves each kind of write, since the body alone tells an order's change from a visit's
    // closing or a ticket's ring. The status is left for the caller to check.
    Answer change(const Json& body, const std::string& token) { return rig.post("/api/menu_orders", body, token); }

    ServerRig rig{GetParam()};
    std::string counter;
    Json menu;
};

// The link may be printed and put on tables, so it has to stay the same from pull to pull, whether
// the pull starts from a time or from a cursor, and differ between shops.
TEST_P(QrOrdersTest, EveryPullCarriesTheShopsOwnMenuLink) {
    // The pattern takes 4 to 64 characters (one, then 2 to 62, then one), with hyphens only
    // inside. A missing slug reads as empty text here and fails it.
    const std::string slug = menu.value("menu_slug", "");
    // As the counter's check of the link reads a slug.
    EXPECT_TRUE(std::regex_match(slug, std::regex("^[a-z0-9](?:[a-z0-9-]{2,62}[a-z0-9])$"))) << slug;
    EXPECT_EQ(menu["menu_url"], rig.server().url() + "/menu/" + slug);
    EXPECT_EQ(pull(counter)["public_menu"], menu);
    EXPECT_EQ(rig.get("/api/sync_pull?cursor=1", counter).body["public_menu"], menu);
    const std::string other = rig.signUp("9123456780", "Sagar Hotel", "counter-9");
    EXPECT_NE(pull(other)["public_menu"]["menu_slug"], slug);
}

// Paneer is a product like the others, but the recipe names it as an ingredient, and that alone
// keeps it off the page. The lassi is left out by its is_active of false.
TEST_P(QrOrdersTest, TheGuestsPageOffersTheDishesButNotWhatTheyAreCookedFrom) {
    const Answer shown = rig.get(page() + "?table=T4");
    ASSERT_EQ(shown.status, 200);
    // The "<" closing the cell is part of the check: without it, a price shown as 90.00 would
    // match too. Whole rupees show no decimals, and 220.5 shows two.
    EXPECT_NE(shown.bytes.find("Masala Dosa</td><td>\u20b990<"), std::string::npos) << shown.bytes;
    EXPECT_NE(shown.bytes.find("Paneer Tikka</td><td>\u20b9220.50<"), std::string::npos);
    EXPECT_EQ(shown.bytes.find("Paneer 1 kg"), std::string::npos);
    EXPECT_EQ(shown.bytes.find("Lassi"), std::string::npos);
    // A name the counter typed is text on the page, never markup.
    EXPECT_NE(shown.bytes.find("&lt;b&gt;Chai&lt;/b&gt; &amp; &quot;more&quot;"), std::string::npos);
    EXPECT_EQ(shown.bytes.find("<b>Chai"), std::string::npos);
    // The table in the link's query comes back as the value of the form's table field, so the
    // guest who opened a table's link need not type it.
    EXPECT_NE(shown.bytes.find("name=\"table\" value=\"T4\""), std::string::npos);
    EXPECT_EQ(rig.get(page() + "/").status, 200);
    EXPECT_EQ(rig.get("/menu/nosuchshop1").status, 404);
}

TEST_P(QrOrdersTest, AGuestsOrderReachesTheCountersInTheTablesVisit) {
    // One post covers three rules: the number is cut down to its ten digits, the tikka is priced
    // with its half rupee, and the paneer is dropped without the order being refused.
    const Answer placed = order("T4", "+91 98111 22233", {{"dosa", "2"}, {"tikka", "1"}, {"paneer", "5"}}, "less spicy");
    ASSERT_EQ(placed.status, 200) << placed.bytes;
    EXPECT_NE(placed.bytes.find("Your order 1 has reached the counter"), std::string::npos);
    // The label is in lower case on purpose: visits are found by the lowered label, so this round
    // must join the one opened as "T4".
    ASSERT_EQ(order("t4", "9811122233", {{"chai", "3"}}).status, 200);
    ASSERT_EQ(order("T7", "9000011111", {{"dosa", "1"}}).status, 200);

    const Json listed = orders(counter);
    ASSERT_EQ(listed.size(), 3u);
    // Three orders were placed, so index 2 is the first of them, 1 is the second round at T4 and 0
    // is the order from T7.
    const Json& first = listed[2];  // newest first
    EXPECT_EQ(first["order_no"], "1");
    EXPECT_EQ(first["table_label"], "T4");
    EXPECT_EQ(first["customer_mobile"], "9811122233");
    EXPECT_EQ(first["note"], "less spicy");
    EXPECT_EQ(first["status"], "new");
    EXPECT_EQ(first["paid"], false);
    EXPECT_EQ(first["created_at"], "2026-01-01T00:00:00Z");
    // 2 × 90 + 1 × 220.50; paneer is not a dish and is not ordered.
    ASSERT_EQ(first["items"].size(), 2u);
    // The JSON type here keeps its keys in order and compares them in that order, so this also
    // fixes the sequence id, name, qty, price, amount.
    EXPECT_EQ(first["items"][0], (Json{{"id", "dosa"}, {"name", "Masala Dosa"}, {"qty", 2}, {"price", 90.0}, {"amount", 180.0}}));
    EXPECT_DOUBLE_EQ(first["total"].get<double>(), 400.5);
    EXPECT_EQ(first["session_status"], "OPEN");
    EXPECT_EQ(first["session_no"], "V-1");
    // The second round at the same table joins its visit; the other table has its own.
    EXPECT_EQ(listed[1]["session_id"], first["session_id"]);
    EXPECT_NE(listed[0]["session_id"], first["session_id"]);
    // The two rounds gave the same number in two forms, with and without +91 and spaces. They
    // match only because the ten digits are what is compared.
    EXPECT_EQ(first["guest_mismatch"], false);
}

// The flag belongs to the visit and not just to the later guest's order: both orders carry it,
// while the visit keeps the mobile of the guest who opened it.
TEST_P(QrOrdersTest, AnotherNumberJoiningATablesVisitIsFlagged) {
    order("T4", "9811122233", {{"dosa", "1"}});
    order("T4", "9000011111", {{"chai", "1"}});
    const Json listed = orders(counter);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["guest_mismatch"], true);
    EXPECT_EQ(listed[1]["guest_mismatch"], true);
    EXPECT_EQ(listed[0]["session_customer_mobile"], "9811122233");
}

// The counters' page shows what was done and billed, with its filters of done and rejected
// orders and its closed visits: a poll that left them out kept an order billed a moment ago from
// being marked paid.
TEST_P(QrOrdersTest, ABilledVisitsOrdersShowDoneInTheClosedVisit) {
    order("T4", "9811122233", {{"dosa", "1"}});
    order("T4", "9811122233", {{"chai", "2"}});
    order("T7", "9000011111", {{"dosa", "1"}});
    Json listed = orders(counter);
    // Copied out now, because `listed` is filled anew below while the visit's id is still needed
    // for closing it and for comparing with the next guest's visit.
    const std::int64_t visit = listed[2]["session_id"];
    // The two orders are put in different states before billing, one accepted and one still new
    // but paid, to show that closing brings both to done.
    EXPECT_EQ(change({{"id", listed[2]["id"]}, {"status", "accepted"}}, counter).status, 200);
    EXPECT_EQ(change({{"id", listed[1]["id"]}, {"paid", true}}, counter).status, 200);
    listed = orders(counter);
    EXPECT_EQ(listed[2]["status"], "accepted");
    EXPECT_EQ(listed[1]["paid"], true);

    // The T7 order's id in the call is not of this visit: it stays as it is.
    ASSERT_EQ(change({{"kind", "close_session"}, {"session_id", visit}, {"bill_no", "INV/25-26/0007"},
                      {"order_ids", Json::array({listed[2]["id"], listed[1]["id"], listed[0]["id"]})}},
                     counter)
                  .status,
              200);
    listed = orders(counter);
    // Closing drops nothing from the list and does not reorder it, so the indexes from before
    // still hold: 0 is T7, and 1 and 2 are the billed visit.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0]["table_label"], "T7");
    EXPECT_EQ(listed[0]["status"], "new");
    EXPECT_EQ(listed[0]["session_status"], "OPEN");
    for (const Json& billed : {listed[1], listed[2]}) {
        EXPECT_EQ(billed["status"], "done");
        EXPECT_EQ(billed["session_status"], "CLOSED");
        EXPECT_EQ(billed["session_bill_no"], "INV/25-26/0007");
    }
    // Payment can follow the bill, so the paid mark must still be taken on an order whose visit is
    // closed.
    EXPECT_EQ(change({{"id", listed[2]["id"]}, {"paid", true}}, counter).status, 200);
    EXPECT_EQ(orders(counter)[2]["paid"], true);
    // The table's next guest starts a visit of their own.
    order("T4", "9222233333", {{"dosa", "1"}});
    listed = orders(counter);
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_NE(listed[0]["session_id"], visit);
    // Visits are numbered across the shop and not per table: T4 opened V-1, T7 opened V-2, and
    // T4's new visit is V-3.
    EXPECT_EQ(listed[0]["session_no"], "V-3");
    EXPECT_EQ(listed[0]["session_status"], "OPEN");
}

// Clearing differs from billing in what happens to the orders: close_session turns them to done,
// while here the new one stays new and the rejected one stays rejected.
TEST_P(QrOrdersTest, AClearedVisitIsClosedAndItsOrdersKeepWhatTheShopDidWithThem) {
    order("T4", "9811122233", {{"dosa", "1"}});
    order("T4", "9811122233", {{"chai", "1"}});
    Json listed = orders(counter);
    change({{"id", listed[1]["id"]}, {"status", "rejected"}}, counter);
    // The bill number may be empty and no order ids are needed, yet both orders read CLOSED
    // afterwards, since that state belongs to the visit they share.
    ASSERT_EQ(change({{"kind", "reset_session"}, {"session_id", listed[0]["session_id"]}, {"bill_no", ""},
                      {"order_ids", Json::array()}},
                     counter)
                  .status,
              200);
    listed = orders(counter);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]["status"], "new");
    EXPECT_EQ(listed[1]["status"], "rejected");
    for (const Json& cleared : listed) {
        EXPECT_EQ(cleared["session_status"], "CLOSED");
        EXPECT_EQ(cleared["session_bill_no"], "");
    }
}

// A poll reads a bounded number of orders by their index, however many the shop has taken: the
// newest, and every older one a guest still waits on; an older order that was dealt with, of a
// closed visit, is no longer listed.
TEST_P(QrOrdersTest, APollListsTheNewestOrdersAndEveryOlderOneStillWaiting) {
    order("T1", "9811122233", {{"dosa", "1"}});  // still waiting, far down the shop's history
    order("T2", "9000011111", {{"chai", "1"}});  // billed long ago
    Json listed = orders(counter);
    // Both are copies, as `listed` is replaced later. T2 ordered last, so it is at index 0 and T1
    // at index 1.
    const Json waiting = listed[1];
    const Json billed = listed[0];
    ASSERT_EQ(change({{"kind", "close_session"}, {"session_id", billed["session_id"]}, {"bill_no", "INV/25-26/0001"},
                      {"order_ids", Json::array({billed["id"]})}},
                     counter)
                  .status,
              200);
    // With 300 later orders the billed one is the 301st newest, so it drops out only while a
    // poll's newest part holds at most 300. A larger bound there needs a larger number here.
    constexpr int kLaterOrders = 300;
    {
        // The later orders go straight into the rig's database through placeGuestOrder, which
        // spares 300 form posts. The inner block ends this Database before the next poll.
        Database database(rig.database().url(), 1);
        database.write([&](SqlConnection& sql) {
            // placeGuestOrder wants the shop's id, which the fixture does not hold, so it is
            // looked up by the menu's slug.
            const std::int64_t shopId =
                sql.exec("SELECT shop_id FROM public_menus WHERE slug = ?", {menu.value("menu_slug", "")}).at(0).integer(0);
            for (int i = 0; i < kLaterOrders; ++i)
                placeGuestOrder(sql, shopId,
                                {.table = "T9", .name = "Ravi", .mobile = "9222233333", .note = {},
                                 .items = Json::array({{{"id", "chai"}, {"name", "Chai"}, {"qty", 1}, {"price", 20.0}, {"amount", 20.0}}}),
                                 .total = 20},
                                rig.nowMs());
        });
    }
    listed = orders(counter);
    // The list is the 300 orders of T9 and the waiting one: indexes 0 to 299 are T9's, and index
    // 300 is T1's, older than them all.
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(kLaterOrders + 1));
    EXPECT_EQ(listed[kLaterOrders - 1]["table_label"], "T9");
    EXPECT_EQ(listed[kLaterOrders]["id"], waiting["id"]);
    for (const Json& listedOrder : listed) EXPECT_NE(listedOrder["id"], billed["id"]);
}

TEST_P(QrOrdersTest, AGuestOrderThatCannotBeTakenIsRefusedAndNothingIsKept) {
    struct Case {
        const char* name;
        std::string table, mobile;
        std::vector<std::pair<std::string, std::string>> qty;
        const char* says;
    };
    // A count of 0 means the dish was not picked, so it ends in "at least one dish", while -1 and
    // 100 are counts out of range. Ids that are not on the menu are passed over, which leaves that
    // order empty.
    const Case cases[] = {
        {"no table", "", "9811122233", {{"dosa", "1"}}, "Enter your table number."},
        {"a table text too long", std::string(21, 'T'), "9811122233", {{"dosa", "1"}}, "Enter your table number."},
        {"no mobile", "T4", "", {{"dosa", "1"}}, "Enter your 10-digit mobile number."},
        {"a short mobile", "T4", "98111", {{"dosa", "1"}}, "Enter your 10-digit mobile number."},
        {"no dish", "T4", "9811122233", {{"dosa", "0"}}, "Pick at least one dish."},
        {"only what is not on the menu", "T4", "9811122233", {{"paneer", "2"}, {"lassi", "1"}, {"ghost", "1"}},
         "Pick at least one dish."},
        {"too many of a dish", "T4", "9811122233", {{"dosa", "100"}}, "Pick between 1 and 99 of a dish."},
        {"fewer than none", "T4", "9811122233", {{"dosa", "-1"}}, "Pick between 1 and 99 of a dish."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer refused = order(c.table, c.mobile, c.qty);
        EXPECT_EQ(refused.status, 400);
        EXPECT_NE(refused.bytes.find(c.says), std::string::npos) << refused.bytes;
    }
    // The form lacks a mobile and a dish as well, yet the answer is 404 and not 400: the shop is
    // looked up before the fields are judged.
    EXPECT_EQ(rig.postForm("/menu/nosuchshop1", {{"table", "T4", {}, {}}}).status, 404);
    EXPECT_TRUE(orders(counter).empty());
}

// A stranger gets the same 404 as for an id that does not exist, so the answer does not tell that
// the order is there.
TEST_P(QrOrdersTest, AnotherShopNeitherSeesNorChangesTheOrders) {
    order("T4", "9811122233", {{"dosa", "1"}});
    const Json mine = orders(counter)[0];
    const std::string stranger = rig.signUp("9123456780", "Sagar Hotel", "counter-9");
    EXPECT_TRUE(orders(stranger).empty());
    EXPECT_EQ(change({{"id", mine["id"]}, {"status", "rejected"}}, stranger).status, 404);
    EXPECT_EQ(change({{"id", mine["id"]}, {"paid", true}}, stranger).status, 404);
    EXPECT_EQ(change({{"kind", "close_session"}, {"session_id", mine["session_id"]}, {"bill_no", "X"},
                      {"order_ids", Json::array({mine["id"]})}},
                     stranger)
                  .status,
              404);
    // The owner reads the order again, because a 404 alone would not prove that nothing was
    // written before the refusal.
    const Json after = orders(counter);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["status"], "new");
    EXPECT_EQ(after[0]["paid"], false);
    EXPECT_EQ(after[0]["session_status"], "OPEN");
}

TEST_P(QrOrdersTest, ChangesTheServerCannotTakeAreRefused) {
    order("T4", "9811122233", {{"dosa", "1"}});
    const Json mine = orders(counter)[0];
    struct Case {
        const char* name;
        Json body;
        int status;
    };
    // The statuses split two ways: 400 for a body that cannot be understood or lacks a part, and
    // 404 for a well-formed one whose id, here 999, matches nothing.
    const Case cases[] = {
        {"an id as text", {{"id", "1"}, {"status", "done"}}, 400},
        {"an unknown status", {{"id", mine["id"]}, {"status", "cooking"}}, 400},
        {"neither status nor paid", {{"id", mine["id"]}}, 400},
        {"no such order", {{"id", 999}, {"status", "done"}}, 404},
        {"a visit without its bill", {{"kind", "close_session"}, {"session_id", mine["session_id"]}, {"order_ids", Json::array()}}, 400},
        {"no such visit", {{"kind", "reset_session"}, {"session_id", 999}, {"bill_no", ""}, {"order_ids", Json::array()}}, 404},
        {"an unknown kind", {{"kind", "tip"}}, 400},
        {"a ring of another kind", {{"kind", "kot_eaten"}, {"table", "T4"}, {"ticket", 3}}, 400},
        {"a ring without a ticket", {{"kind", "kot_new"}, {"table", "T4"}, {"ticket", 0}}, 400},
        {"a ring of a long table text", {{"kind", "kot_new"}, {"table", std::string(61, 'T')}, {"ticket", 3}}, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(change(c.body, counter).status, c.status);
    }
    EXPECT_EQ(rig.get("/api/menu_orders", "not-a-session").status, 401);
    EXPECT_EQ(change({{"id", mine["id"]}, {"status", "done"}}, "not-a-session").status, 401);
    // Several of the calls above named this very order, so its status still being new shows that
    // none of them wrote anything.
    EXPECT_EQ(orders(counter)[0]["status"], "new");
}

TEST_P(QrOrdersTest, AKitchenTicketsRingIsKeptForTheShop) {
    EXPECT_EQ(change({{"kind", "kot_new"}, {"table", "T4"}, {"ticket", 12}}, counter).status, 200);
    EXPECT_EQ(change({{"kind", "kot_ready"}, {"table", ""}, {"ticket", 13}}, counter).status, 200);
    // An empty table is taken and worded as a takeaway in the message, but it is stored as empty
    // text, as the rows below show.
    EXPECT_EQ(rig.saidAfter("Staff ring kot_ready: "), "ticket 13 of a takeaway.");
    std::vector<std::string> rings;
    rig.server().database().read([&](SqlConnection& sql) {
        for (const SqlRow& row : sql.exec("SELECT kind, table_label, ticket FROM staff_rings ORDER BY id"))
            rings.push_back(row.text(0) + " " + row.text(1) + " " + std::to_string(row.integer(2)));
    });
    // The two spaces in the second entry are the empty table label between the kind and the
    // ticket.
    EXPECT_EQ(rings, (std::vector<std::string>{"kot_new T4 12", "kot_ready  13"}));
}

TEST_P(QrOrdersTest, ADishShowsItsPictureToGuestsAndNothingElseIsServed) {
    // The space after \xe0 ends the hex escape; a hex digit right after it would be read as part
    // of the number. These bytes and the base64 text below stand for one picture and must change
    // together.
    const std::string jpeg = "\xff\xd8\xff\xe0 a tiny dosa";
    const std::string b64 = "/9j/4CBhIHRpbnkgZG9zYQ==";
    // The dosa was first pushed in SetUp with base_version 0, so this second push of it names
    // version 1 as the one it builds on.
    ASSERT_EQ(rig.post("/api/sync_push",
                       {{"push_id", "p2"}, {"products", Json::array({dish("dosa", "Masala Dosa", 90, {{"base_version", 1}, {"image_b64", b64}, {"image_ext", "jpg"}})})}},
                       counter, "p2")
                  .status,
              200);
    const std::string slug = menu["menu_slug"];
    EXPECT_NE(rig.get(page()).bytes.find("<img src=\"/media/" + slug + "/dosa\""), std::string::npos);
    const Answer picture = rig.get("/media/" + slug + "/dosa");
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(picture.bytes, jpeg);
    EXPECT_EQ(rig.get("/media/" + slug + "/chai").status, 404);
    EXPECT_EQ(rig.get("/media/nosuchshop1/dosa").status, 404);
    const std::string other = rig.signUp("9123456780", "Sagar Hotel", "counter-9");
    // The other shop has a valid slug but no such picture, so a dish's id is looked up only within
    // the shop the slug names.
    EXPECT_EQ(rig.get("/media/" + pull(other)["public_menu"]["menu_slug"].get<std::string>() + "/dosa").status, 404);
}

// Without this no TEST_P above would run. The name function puts the backend into each test's
// name, so a failure tells which database it came from.
INSTANTIATE_TEST_SUITE_P(Databases, QrOrdersTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
