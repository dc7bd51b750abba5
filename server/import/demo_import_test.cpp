// A shop that tried the program on the demo back office carries on with the server: its counters
// stay signed in and pull from where they stood, its stock, pictures and bills are as the demo
// had them, and its bill series goes on without handing out a number twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "server/accounts/accounts.h"
#include "server/accounts/secrets.h"
#include "server/import/demo_import.h"
#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Backend;
using testing::ServerRig;

// Milliseconds since 1970, this is midnight UTC at the start of 1 January 2026. The day "20260101"
// in the token series below is the same day, and it falls before the financial year turns in
// April, so bills made at this instant belong to 25-26.
constexpr std::int64_t kJanuary = 1'767'225'600'000;  // the rig's clock at start, in the year "25-26"

// The first twelve digits of the token's digest: how the demo told one counter from another.
std::string demoDevice(const std::string& token) { return sha256Hex(token).substr(0, 12); }

// Wraps a payload the way writeRecords reads it: "v" becomes the record's version and "t" its
// stamp. "deleted" must stay false for a stock movement to count towards the product's figure.
Json record(std::int64_t version, std::int64_t stamp, Json payload) {
    return {{"v", version}, {"t", stamp}, {"deleted", false}, {"payload", std::move(payload)}};
}

// The created_at_ms matters beyond the bill itself: giveOwnNumber works out the financial year
// from it, so a renumbered bill stays in the 25-26 series. Starting at version 1 makes the
// renumbered one version 2.
Json demoBill(const std::string& id, const std::string& billNo) {
    return record(1, kJanuary, {{"id", id}, {"bill_no", billNo}, {"total", 30.0}, {"created_at_ms", kJanuary}});
}

// A demo shop of two counters: tea sold three of twenty; three bills, of which the last holds a
// number the first holds too (the demo handed a stored bill's number out again); the series handed
// out four numbers and got the third back. Counter A pulled up to change 5 of 8.
void writeDemoFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a test can read the folder.
    const auto write = [&folder](const char* name, const Json& document) { std::ofstream(folder / name) << document.dump(); };
    // What both counters share. The update calls below add each one's token digest, row and device
    // id, and for the second also replace "Front PC" with "Back PC".
    const Json session = {{"account", 2}, {"device_name", "Front PC"}, {"platform", "windows"}, {"app_version", "0.1.0"},
                          {"created_at", "2025-12-30T10:00:00Z"}, {"last_seen_at", "2025-12-31T10:00:00Z"}};
    Json a = session, b = session;
    // The folder holds the digest of the token, while the tests sign in with the plain "token-a".
    // The import copies the digest into the session as it stands, so no counter needs a new token.
    a.update({{"token_sha256", sha256Hex("token-a")}, {"row", 1}, {"device_id", "dev-a"}});
    b.update({{"token_sha256", sha256Hex("token-b")}, {"row", 2}, {"device_id", "dev-b"}, {"device_name", "Back PC"}});
    // Account 1 is the password account with no mobile, and it has no entry in sync.json, so its
    // shop is imported from an empty document. Account 2 signs in by mobile and owns the records
    // below.
    write("state.json",
          {{"version", 1},
           {"accounts",
            {{{"id", 1}, {"username", "demo"}, {"mobile", ""}, {"shop_name", ""}, {"business_type", ""},
              {"profile_pending", false}, {"password_salt", "0011"}, {"password_hash", "aabb"}},
             {{"id", 2}, {"username", "9876543210"}, {"mobile", "+919876543210"}, {"shop_name", "Sharma"},
              {"business_type", "grocery"}, {"profile_pending", false}, {"password_salt", ""}, {"password_hash", ""}}}},
           {"sessions", {a, b}}});

    // The demo's log in order. The size is read before the push, so the places run from 1 to 7.
    Json events = Json::array();
    const auto logged = [&events](const char* type, const char* id) {
        events.push_back({{"seq", events.size() + 1}, {"type", type}, {"id", id}, {"op", "update"}, {"at", kJanuary}});
    };
    // Tea is logged at 1 and again at 6, and the import keeps the later place, so a counter
    // standing at 5 is still sent it. Group g1 is left out of the log on purpose: put() gives it
    // the next place, 8.
    for (const auto& [type, id] : {std::pair{"product", "tea"}, {"shop", "main"}, {"stock_movement", "m1"}, {"bill", "b1"},
                                   {"bill", "b2"}, {"product", "tea"}, {"bill", "b3"}})
        logged(type, id);
    // The sale takes the figure from 20 to 17. The import adds what the movement moved to the
    // stock_base of 20, while the "stock" of 20.0 inside the tea payload below is dropped, so a
    // pull showing 20 would mean the movement was lost.
    Json movement = record(1, kJanuary, {{"id", "m1"}, {"product_id", "tea"}, {"type", "sale"}, {"quantity", 3.0},
                                         {"previous_stock", 20.0}, {"new_stock", 17.0}});
    movement["seq"] = 3;
    // The spaces around " Sharma Kirana " exercise the trimming in writeShopAndOwner, and the name
    // differs from "Sharma" in state.json to show which of the two wins. Only counter A has a
    // device and a cursor entry, so B's session starts at cursor 0.
    write("sync.json",
          {{"shops",
            {{"2",
              {{"records",
                {{"product", {{"tea", record(2, kJanuary, {{"id", "tea"}, {"name", "Tea"}, {"price", 11.0}, {"stock", 20.0}})}}},
                 {"stock", {{"m1", movement}}},
                 {"bill", {{"b1", demoBill("b1", "INV/25-26/0001")}, {"b2", demoBill("b2", "INV/25-26/0002")},
                           {"b3", demoBill("b3", "INV/25-26/0001")}}},
                 {"catalog_group", {{"g1", record(1, kJanuary, {{"id", "g1"}, {"name", "Drinks"}})}}}}},
               {"stock_base", {{"tea", 20.0}}},
               {"pictures", {{"tea", {{"b64", "aGVsbG8="}, {"version", 3}}}}},
               {"shop", {{"name", " Sharma Kirana "}, {"footer", "Thank you"}, {"version", 1}, {"updated_at_ms", kJanuary}}},
               {"events", events},
               {"seq", events.size()},
               {"devices", {{demoDevice("token-a"), {{"name", "Counter 1"}, {"last_sync_ms", kJanuary - 5000}}}}},
               {"cursors", {{demoDevice("token-a"), 5}}},
               {"replies",
                {{"push-7",
                  {{"bill_renames", {{{"id", "b2"}, {"to", "INV/25-26/0002"}}}},
                   {"entity_versions", Json::array()},
                   {"conflicts", Json::array()}}}}}}}}}});
    // With last at 4, the import writes places 1 to 4: b1 holds 0001, b2 holds 0002, 0003 is
    // marked released, and 0004 has neither a bill nor the mark, which stands for a number still
    // out with a counter.
    write("invoice_numbers.json", {{"2", {{"last", {{"25-26", 4}}}, {"released", {"INV/25-26/0003"}}}}});
    // A waiter with a PIN, and a login whose mobile is the owner's own account.
    write("staff.json", {{"staff",
                          {{{"id", 1}, {"account", 2}, {"phone", "919812345678"}, {"display_name", "Ravi"}, {"role", "waiter"},
                            {"is_active", true}, {"pin", {{"salt", "00"}, {"hash", "11"}}}},
                           {{"id", 2}, {"account", 2}, {"phone", "919876543210"}, {"display_name", "Owner again"},
                            {"role", "cashier"}, {"is_active", true}}}},
                         {"owner_pins", Json::object()},
                         {"next_id", 3}});
    // Table T4's visit is open, another number joined it; T2's was billed. The password account's
    // shop has an order and a job of its own, which stay there.
    write("token_numbers.json", {{"2", {{"day", "20260101"}, {"last", 41}}}, {"1", {{"day", "20260101"}, {"last", 7}}}});
    // The total is worked out by hand from the one item, 2 at 10.0. The visit number must match a
    // visit below, as the order's session status and bill number are expected to come from there.
    const auto order = [](int id, int account, int visit, const char* table, const char* mobile, const char* status) {
        return Json{{"id", id}, {"account", account}, {"order_no", std::to_string(id)}, {"customer_name", "Asha"},
                    {"customer_mobile", mobile}, {"table_label", table}, {"note", ""},
                    {"items", {{{"id", "tea"}, {"name", "Tea"}, {"qty", 2}, {"price", 10.0}, {"amount", 20.0}}}},
                    {"total", 20.0}, {"status", status}, {"paid", false}, {"created_at", "2025-12-31T10:00:00Z"},
                    {"session_id", visit}};
    };
    const auto visit = [](int id, int account, const char* table, const char* status, const char* billNo) {
        return Json{{"id", id}, {"account", account}, {"session_no", "V-" + std::to_string(id)}, {"table_label", table},
                    {"status", status}, {"customer_name", "Asha"}, {"customer_mobile", "9811122233"}, {"bill_no", billNo}};
    };
    // Order 3 joins visit 1 from 9000011111 while the visit belongs to 9811122233, which is what
    // the guest_mismatch check relies on. Order 4 is the password account's and must not show up
    // for counter A.
    write("qr_orders.json", {{"orders", {order(1, 2, 1, "T4", "9811122233", "new"), order(2, 2, 2, "T2", "9811122233", "done"),
                                         order(3, 2, 1, "T4", "9000011111", "accepted"),
                                         order(4, 1, 3, "T9", "9811122233", "new")}},
                             {"visits", {visit(1, 2, "T4", "OPEN", ""), visit(2, 2, "T2", "CLOSED", "INV/25-26/0002"),
                                         visit(3, 1, "T9", "OPEN", "")}}});
    // Job ids run across both accounts here: 5 is shop 2's and 6 is shop 1's. The test on print
    // jobs leans on this to show that each shop goes on from its own last job.
    write("print_relay.json", {{"next_id", 7},
                               {"jobs", {{{"id", 5}, {"account", 2}, {"kind", "kot"}, {"client_key", "kot-t4-1"},
                                          {"payload", {{"tableLabel", "T4"}}}},
                                         {{"id", 6}, {"account", 1}, {"kind", "bill"}, {"client_key", "bill-9"},
                                          {"payload", {{"bill", {{"billNo", "X"}}}}}}}}});
}

bool mentions(const std::vector<std::string>& notes, const std::string& text) {
    return std::ranges::any_of(notes, [&text](const std::string& note) { return note.find(text) != std::string::npos; });
}

// Each test gets its own folder and its own server, once for each storage backend. Nothing is
// imported until the test calls import(), so a test can change the folder first.
class DemoImportTest : public ::testing::TestWithParam<Backend> {
protected:
    // The random suffix keeps tests that run at the same time from writing into, or removing, each
    // other's folder.
    DemoImportTest() : m_folder(std::filesystem::temp_directory_path() / ("morvane-demo-import-" + randomHex(6))) {
        writeDemoFolder(m_folder);
    }
    ~DemoImportTest() override { std::filesystem::remove_all(m_folder); }

    // Reads the folder afresh at each call. The folder is read before importDemo is entered, so a
    // file that cannot be read stops the import before its transaction begins. A second call in
    // one test meets a database that already holds shops.
    DemoImportSummary import() { return importDemo(rig.server().database(), readDemoFolder(m_folder), kJanuary); }

    // Cursor 0 asks for the whole shop with since_ms=0; a cursor above 0, such as 5, sends
    // since_ms=1&cursor=5 and asks for the changes after it. The status check is an EXPECT because
    // ASSERT cannot be used in a function that returns a value.
    Json pull(const std::string& token, std::int64_t cursor) {
        std::string query = "/api/sync_pull?since_ms=" + std::string(cursor > 0 ? "1&cursor=" + std::to_string(cursor) : "0");
        const testing::Answer answer = rig.get(query + "&media=meta&include_images=1", token);
        EXPECT_EQ(answer.status, 200) << answer.bytes;
        return answer.body;
    }

    // Keys a pulled list by id, so the checks do not depend on the order in which the server lists
    // records.
    static Json byId(const Json& list) {
        Json out = Json::object();
        for (const Json& item : list) out[item["id"].get<std::string>()] = item;
        return out;
    }

    std::filesystem::path m_folder;
    ServerRig rig{GetParam()};
};

TEST_P(DemoImportTest, SignedInCountersCarryOnWithTheShopAsTheDemoHadIt) {
    const DemoImportSummary summary = import();
    // Account 1 counts as a shop although it has no records, since every account in state.json
    // gets one. Both sessions belong to account 2.
    EXPECT_EQ(summary.shops, 2);
    EXPECT_EQ(summary.sessions, 2);

    const testing::Answer status = rig.get("/api/status", "token-a");
    ASSERT_EQ(status.status, 200) << status.bytes;
    EXPECT_EQ(status.body["user"]["id"], 2) << "the counter's owner id changed";
    EXPECT_EQ(status.body["user"]["shop_name"], "Sharma Kirana");
    // A token the demo did not know is still refused, so the 200 above comes from the imported
    // session.
    EXPECT_EQ(rig.get("/api/status", "token-c").status, 401);

    const Json shop = pull("token-b", 0);
    const Json products = byId(shop["products"]);
    EXPECT_EQ(products["tea"]["stock"], 17.0) << "the stock is its base less the sale";
    EXPECT_EQ(products["tea"]["price"], 11.0);
    EXPECT_EQ(products["tea"]["version"], 2);
    // The picture's version is its own, 3, and is kept apart from the product's version 2.
    EXPECT_EQ(products["tea"]["image_version"], 3);
    EXPECT_EQ(shop["shop"]["footer"], "Thank you");
    EXPECT_EQ(byId(shop["catalog_groups"]).size(), 1u);
    const Json bills = byId(shop["bills"]);
    // b1 last changed at place 4 and b3 at 7, so b1 is met first and keeps the number they share.
    EXPECT_EQ(bills["b1"]["bill_no"], "INV/25-26/0001");
    EXPECT_EQ(bills["b2"]["bill_no"], "INV/25-26/0002");
    // The number given back goes out first, as the series would have given it.
    EXPECT_EQ(bills["b3"]["bill_no"], "INV/25-26/0003") << "two bills hold one number";
    EXPECT_EQ(bills["b3"]["provisional_no"], "INV/25-26/0001");
    // The renumbering raises the version from 1 to 2, so counters that hold the bill at version 1
    // take the new number.
    EXPECT_EQ(bills["b3"]["version"], 2);
    EXPECT_TRUE(mentions(summary.notes, "INV/25-26/0003")) << "the renumbered bill is not told";

    // Counter A pulled up to change 5: it gets what changed after, the renumbered bill, and what
    // the demo sent only with whole snapshots.
    const Json changes = pull("token-a", 5);
    std::set<std::pair<std::string, std::string>> changed;
    for (const Json& event : changes["events"]) changed.insert({event["entity_type"].get<std::string>(), event["entity_id"].get<std::string>()});
    // Tea stands at 6, g1 at 8, and b3 was moved from 7 to 9 when it was renumbered. The shop, the
    // movement, b1 and b2 stand at 2 to 5, which counter A has already pulled.
    EXPECT_EQ(changed, (std::set<std::pair<std::string, std::string>>{{"product", "tea"}, {"bill", "b3"}, {"catalog_group", "g1"}}));
    EXPECT_TRUE(pull("token-a", changes["next_cursor"].get<std::int64_t>())["events"].empty());
    // B sees A among the counters, as of A's last pull on the demo.
    EXPECT_EQ(shop["peer_devices"], (Json{{{"device_id", "dev-a"}, {"device_name", "Front PC"}, {"last_sync_ms", kJanuary - 5000}}}));
}

TEST_P(DemoImportTest, TheSeriesGoesOnPastEveryNumberItHandedOutAndARetriedPushGetsItsAnswer) {
    import();
    // The body carries a bill b9 that the first push-7 had nothing to do with, so an answer made
    // from this body could be told from the stored one.
    const Json retried = rig.post("/api/sync_push", {{"push_id", "push-7"}, {"bills", {demoBill("b9", "INV-A1B2-0001")["payload"]}}},
                                  "token-a", "push-7")
                             .body;
    EXPECT_EQ(retried["bill_renames"], (Json{{{"id", "b2"}, {"to", "INV/25-26/0002"}}})) << retried.dump();

    // 0004 is out with a counter: its bill keeps it, and a bill numbered offline takes 0005.
    Json held = demoBill("b4", "INV/25-26/0004")["payload"];
    Json offline = demoBill("b5", "INV-A1B2-0002")["payload"];
    // The loop goes over pointers because a list of the bills themselves would hold copies, and
    // the change would not reach the two that are pushed.
    for (Json* bill : {&held, &offline}) (*bill)["base_version"] = 0;
    const testing::Answer pushed = rig.post("/api/sync_push", {{"push_id", "push-8"}, {"bills", {held, offline}}}, "token-a", "push-8");
    ASSERT_EQ(pushed.status, 200) << pushed.bytes;
    // Only b5 is renamed. 0003 went to b3 during the import and 0004 is b4's, so the next place is
    // 5, and the number asked for below is 6.
    EXPECT_EQ(pushed.body["bill_renames"], (Json{{{"id", "b5"}, {"to", "INV/25-26/0005"}}})) << pushed.bytes;
    const testing::Answer next = rig.post("/api/invoice_number", {{"action", "next"}}, "token-a");
    EXPECT_EQ(next.body["bill_no"], "INV/25-26/0006") << next.bytes;
    EXPECT_EQ(byId(pull("token-a", 0)["bills"]).count("b9"), 0u) << "the retried push was written again";
}

TEST_P(DemoImportTest, TheTokenSeriesTheGuestsOrdersAndTheJobsStillToPrintGoOnWhereTheDemoLeftThem) {
    const DemoImportSummary summary = import();
    // The summary counts across both shops: three orders of shop 2 and one of shop 1, and one
    // print job of each. Counter A is shown only its own shop's share below.
    EXPECT_EQ(summary.qrOrders, 4);
    EXPECT_EQ(summary.printJobs, 2);
    const testing::Answer token = rig.post("/api/token_number",
                                           {{"action", "next"}, {"day", "20260101"}, {"daily_reset", true}, {"digits", 3},
                                            {"start_number", 1}},
                                           "token-a");
    // The series stood at 41 on the same day, so the daily reset does not apply. A series that had
    // not come along would begin at start_number 1.
    EXPECT_EQ(token.body["number"], 42) << token.bytes;

    Json orders = rig.get("/api/menu_orders", "token-a").body["orders"];
    // The newest order comes first, so the indexes 0, 1 and 2 are orders 3, 2 and 1.
    ASSERT_EQ(orders.size(), 3u) << orders.dump();
    EXPECT_EQ(orders[0]["id"], 3);
    EXPECT_EQ(orders[0]["status"], "accepted");
    EXPECT_EQ(orders[0]["session_status"], "OPEN");
    EXPECT_EQ(orders[0]["guest_mismatch"], true);
    EXPECT_EQ(orders[1]["status"], "done");
    EXPECT_EQ(orders[1]["session_status"], "CLOSED");
    EXPECT_EQ(orders[1]["session_bill_no"], "INV/25-26/0002");
    EXPECT_EQ(orders[2]["items"][0]["id"], "tea");
    // The next guest at T4 joins its open visit, under the shop's next number.
    const std::string slug = pull("token-a", 0)["public_menu"].value("menu_slug", "");
    // The table is sent as "t4" in small letters and must still find the visit opened at "T4". The
    // mobile is the visit's own.
    ASSERT_EQ(rig.postForm("/menu/" + slug, {{"table", "t4", {}, {}}, {"mobile", "9811122233", {}, {}}, {"qty:tea", "1", {}, {}}})
                  .status,
              200);
    orders = rig.get("/api/menu_orders", "token-a").body["orders"];
    ASSERT_EQ(orders.size(), 4u);
    // Shop 2's last order was 3, so this one is 4, although the demo had already used 4 for the
    // other shop's order.
    EXPECT_EQ(orders[0]["id"], 4);
    EXPECT_EQ(orders[0]["session_id"], 1);

    const Json jobs = rig.get("/api/print_relay", "token-a").body["jobs"];
    ASSERT_EQ(jobs.size(), 1u) << jobs.dump();
    EXPECT_EQ(jobs[0]["id"], 5);
    EXPECT_EQ(jobs[0]["payload"]["tableLabel"], "T4");
    // Sent again under its key, it is the same job; a new one comes after it.
    const Json payload = {{"tableLabel", "T4"}};
    EXPECT_EQ(rig.post("/api/print_relay", {{"kind", "kot"}, {"client_key", "kot-t4-1"}, {"payload", payload}}, "token-a").body["job_id"], 5);
    // The shop's own last job was 5, so the new one is 6. Neither the demo's next_id of 7 nor job
    // 6 of the other shop moves this count.
    EXPECT_EQ(rig.post("/api/print_relay", {{"kind", "kot"}, {"client_key", "kot-t4-2"}, {"payload", payload}}, "token-a").body["job_id"], 6);
}

TEST_P(DemoImportTest, TheStaffLoginsComeAlongWithoutTheirPins) {
    const DemoImportSummary summary = import();
    const testing::Answer staff = rig.get("/api/staff", "token-a");
    ASSERT_EQ(staff.status, 200) << staff.bytes;
    // The second login's mobile, 9876543210 without its 91, is already the owner's username, so
    // writeStaff skips it and leaves a note.
    ASSERT_EQ(staff.body["staff"].size(), 1u) << staff.bytes;
    EXPECT_EQ(staff.body["staff"][0]["display_name"], "Ravi");
    EXPECT_EQ(staff.body["staff"][0]["phone"], "919812345678");
    EXPECT_EQ(staff.body["staff"][0]["role"], "waiter");
    EXPECT_EQ(staff.body["staff"][0]["has_pin"], false);
    EXPECT_TRUE(mentions(summary.notes, "Ravi sets a counter PIN again"));
    EXPECT_TRUE(mentions(summary.notes, "Owner again")) << "the login left out is not told";
}

TEST_P(DemoImportTest, ThePasswordAccountKeepsItsShopAndIsGivenANewPassword) {
    EXPECT_EQ(import().passwordUsername, "demo");
    // The import sets the hash of a random password that it tells no one, so the account cannot be
    // entered until a new password is made below.
    EXPECT_EQ(rig.post("/api/login", {{"username", "demo"}, {"password", ""}}).status, 401);
    const PasswordSignIn renewed = ensurePasswordAccount(rig.server().database(), true, kJanuary);
    EXPECT_EQ(renewed.username, "demo");
    const testing::Answer in = rig.post("/api/login", {{"username", "demo"}, {"password", renewed.password}});
    ASSERT_EQ(in.status, 200) << in.bytes;
    // The sign-in reaches the user under the demo's id, so the password account still owns the
    // shop it had.
    EXPECT_EQ(in.body["user"]["id"], 1);
}

TEST_P(DemoImportTest, ASecondImportIsRefusedAndChangesNothing) {
    // The count is 7 here: tea, the movement, three bills, the group and the shop. Renumbering b3
    // updates its row and adds none, so the summary can be compared with the row count below.
    const int records = import().records;
    EXPECT_THROW(import(), std::runtime_error);
    std::int64_t kept = 0;
    rig.server().database().read([&](SqlConnection& sql) { kept = sql.exec("SELECT COUNT(*) FROM records").at(0).integer(0); });
    EXPECT_EQ(kept, records);
}

TEST_P(DemoImportTest, ADamagedFileIsNamedAndNothingIsWritten) {
    // Opening the file this way empties it first, so the JSON breaks off in the middle of shop 2.
    std::ofstream(m_folder / "sync.json") << "{\"shops\": {\"2\": ";
    try {
        import();
        ADD_FAILURE() << "a damaged sync.json was taken";
    } catch (const std::runtime_error& error) {
        // The message is checked, not just the exception type, since whoever runs the import must
        // learn which of the folder's files to look at.
        EXPECT_NE(std::string(error.what()).find("sync.json"), std::string::npos) << error.what();
    }
    std::int64_t shops = 0;
    rig.server().database().read([&](SqlConnection& sql) { shops = sql.exec("SELECT COUNT(*) FROM shops").at(0).integer(0); });
    EXPECT_EQ(shops, 0);
}

// Runs each test above once for every backend in kBackends. GoogleTest needs the names made here
// to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Backends, DemoImportTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
