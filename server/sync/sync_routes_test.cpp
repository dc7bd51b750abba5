/*
 * Runs the push, pull and image calls end to end against a server rig, once for each storage
 * backend. Two counters are signed in to one shop; a test pushes JSON records as one of them, then
 * pulls as the other or as the same one, and checks the events, versions, conflicts, bill numbers
 * and stock that come back. State runs on from step to step within a test: each accepted change
 * raises a record's version, which the next edit must name as its base, and a pull hands back the
 * cursor the next one starts from. Some checks read the database or ask for the next invoice
 * number, to show that a refused or repeated push left nothing behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <vector>

#include "server/accounts/sessions.h"
#include "server/storage/database.h"
#include "server/testing/server_rig.h"

namespace morvane::server {
namespace {

using Json = nlohmann::ordered_json;
using testing::Answer;
using testing::Backend;
using testing::ServerRig;

// Milliseconds since 1970, here midnight UTC on 1 January 2026. The record builders stamp
// everything with it, so a test that needs a later or earlier stamp adds to it or subtracts from
// it.
constexpr std::int64_t kJanuary = 1'767'225'600'000;  // the rig's clock at start

// A `baseVersion` of 0 stands for a product the server has not given a version yet. Its first
// write is stored as version 1, so the next edit passes 1, the one after that 2. The stamp is the
// same for each copy, which leaves the base version to decide between two edits.
Json product(const std::string& id, const std::string& name, double price, std::int64_t baseVersion, double stock = 10) {
    return {{"id", id}, {"name", name}, {"price", price}, {"stock", stock}, {"base_version", baseVersion},
            {"updated_at_ms", kJanuary}};
}

// The default base version of 0 makes it a new bill. The number passed may be one the series
// handed out, one a counter made up while offline, or empty; the push decides which of them the
// bill keeps.
Json bill(const std::string& id, const std::string& billNo, double total, std::int64_t baseVersion = 0) {
    return {{"id", id}, {"bill_no", billNo}, {"total", total}, {"created_at_ms", kJanuary}, {"base_version", baseVersion},
            {"updated_at_ms", kJanuary}};
}

// Both stock fields are zero, so a stock expected after such a movement can come only from its
// type and quantity: a sale of 2 takes 2 off, a stock_in of 5 adds 5. A test of an adjustment
// writes its own JSON, since there the two fields matter.
Json movement(const std::string& id, const std::string& productId, const std::string& type, double quantity) {
    return {{"id", id}, {"product_id", productId}, {"type", type}, {"quantity", quantity}, {"previous_stock", 0},
            {"new_stock", 0}, {"created_at_ms", kJanuary}, {"updated_at_ms", kJanuary}};
}

// GoogleTest builds a new fixture for each test and backend, so each test starts with its own rig,
// an unused bill series and an empty shop. That is why tests can expect numbers such as
// INV/25-26/0001 outright.
class SyncRoutesTest : public ::testing::TestWithParam<Backend> {
protected:
    // Both counters use the same mobile number, which is what puts them in one shop. The sign-up
    // comes first because counter B activates in "login" mode, and the code must be requested
    // before `otpFor` can look it up.
    void SetUp() override {
        counterA = rig.signUp("9876543210", "Sharma Kirana", "counter-a");
        rig.post("/api/trial_otp_start", {{"country_code", "91"}, {"mobile", "9876543210"}});
        counterB = rig.post("/api/trial_activate", {{"country_code", "91"},
                                                    {"mobile", "9876543210"},
                                                    {"otp", rig.otpFor("9876543210")},
                                                    {"mode", "login"},
                                                    {"device_id", "counter-b"},
                                                    {"device_name", "Windows PC"}})
                       .body["token"];
    }

    // Takes the body by value, as the push id is written into it. Without an id each call gets a
    // fresh one, so two pushes with equal bodies are two pushes; naming an id twice makes the
    // second a retry. The id travels in the body and beside it, and the route prefers the one in
    // the body.
    Answer push(const std::string& token, Json body, const std::string& pushId = {}) {
        const std::string id = pushId.empty() ? "push-" + std::to_string(++m_pushes) : pushId;
        body["push_id"] = id;
        return rig.post("/api/sync_push", body, token, id);
    }
    // As the tests use it, a cursor of 0 with a time of 0 asks for the whole shop, which comes as
    // lists such as "products". A cursor, or a time above 0, asks for changes, which come as
    // "events". The default time of 1 therefore gives changes even when the cursor is left out.
    Answer pull(const std::string& token, std::int64_t cursor, std::int64_t sinceMs = 1) {
        std::string query = "/api/sync_pull?since_ms=" + std::to_string(sinceMs);
        if (cursor > 0) query += "&cursor=" + std::to_string(cursor);
        return rig.get(query + "&media=meta&include_images=1", token);
    }
    // The last change number written, read straight from the table. It has no shop filter, so it
    // suits only tests that write in a single shop, and the callers push something first so that
    // there is a row to read.
    std::int64_t changesKept() {
        std::int64_t count = 0;
        rig.server().database().read([&](SqlConnection& sql) { count = sql.exec("SELECT MAX(change_seq) FROM shop_changes").front().integer(0); });
        return count;
    }

    // Declared before the tokens because `SetUp` fills them from it; the parameter chooses the
    // storage backend.
    ServerRig rig{GetParam()};
    std::string counterA;
    std::string counterB;

private:
    // Numbers the ids `push` makes up, so that no two calls of one test share an id by accident.
    int m_pushes = 0;
};

// Three changes follow the cursor, two to the product and one to the customer, yet two events
// come: a record changed twice is sent once, as it stands now.
TEST_P(SyncRoutesTest, AnotherCounterPullsEachChangedRecordOnceAsItStandsAfterItsCursor) {
    ASSERT_EQ(push(counterA, {{"products", {product("p1", "Tea", 10, 0)}}}).status, 200);
    const Answer first = pull(counterB, 0, 0);
    ASSERT_EQ(first.status, 200) << first.bytes;
    const std::int64_t cursor = first.body["next_cursor"];
    ASSERT_EQ(first.body["products"].size(), 1u);

    // Each edit names the version the one before it left: 1 after the first write, then 2. A stale
    // base here would turn the edit into a conflict and the price would stay behind.
    push(counterA, {{"products", {product("p1", "Tea", 11, 1)}}});
    push(counterA, {{"products", {product("p1", "Tea", 12, 2)}}, {"customers", Json::array()}});
    push(counterA, {{"customers", {{{"id", "c1"}, {"name", "Sunita"}, {"base_version", 0}, {"updated_at_ms", kJanuary}}}}});

    const Answer changes = pull(counterB, cursor);
    ASSERT_EQ(changes.status, 200) << changes.bytes;
    const Json& events = changes.body["events"];
    ASSERT_EQ(events.size(), 2u) << events.dump();
    EXPECT_EQ(events[0]["entity_type"], "product");
    EXPECT_EQ(events[0]["entity_id"], "p1");
    EXPECT_EQ(events[0]["operation"], "update");
    EXPECT_EQ(events[0]["payload"]["price"], 12);
    // First write 1, price 11 makes 2, price 12 makes 3. The event shows the last of them, and
    // version 2 is never seen by counter B.
    EXPECT_EQ(events[0]["payload"]["version"], 3);
    EXPECT_EQ(events[1]["entity_type"], "customer");
    EXPECT_EQ(changes.body["server_time_ms"], rig.nowMs());
    ASSERT_EQ(changes.body["peer_devices"].size(), 0u) << "counter A has not pulled yet";

    // With nothing to take, the cursor comes back unchanged. The pull route compares it with the
    // one stored for the session to decide whether its note may skip the disk sync.
    const Answer nothing = pull(counterB, changes.body["next_cursor"]);
    EXPECT_TRUE(nothing.body["events"].empty());
    EXPECT_EQ(nothing.body["next_cursor"], changes.body["next_cursor"]);
    // The peers are the shop's other sessions with a last pull time above 0. This pull gives
    // counter A one, so it now appears in counter B's list; the caller's own row is left out.
    pull(counterA, 0, 0);
    ASSERT_EQ(pull(counterB, changes.body["next_cursor"]).body["peer_devices"].size(), 1u);
}

// A counter's pull leaves out what it pushed itself where the server kept it as sent, and hands it
// back what the server changed: a bill's number, a stamp from a clock ahead, a stock counted with
// another counter's sale. The other counter takes all of it.
TEST_P(SyncRoutesTest, ACounterIsHandedBackOnlyWhatTheServerChangedOfItsOwnPush) {
    // Both products start at version 1 with stocks 10 and 5, and both counters pull after that, so
    // each cursor stands just behind the changes under test.
    push(counterA, {{"products", {product("p1", "Tea", 10, 0, 10), product("p2", "Rice", 60, 0, 5)}}});
    const std::int64_t cursorA = pull(counterA, 0, 0).body["next_cursor"];
    const std::int64_t cursorB = pull(counterB, 0, 0).body["next_cursor"];
    // Taken before the clock moves, so the changes made a second later fall after it and a pull by
    // time finds them just as a pull by cursor does.
    const std::int64_t before = rig.nowMs();
    rig.advanceClock(1'000);
    // B sells two of p2, which A has not pulled when it sells one of each.
    ASSERT_EQ(push(counterB, {{"stock_movements", {movement("mb", "p2", "sale", 2)}}, {"products", {product("p2", "Rice", 60, 1, 3)}}})
                  .status,
              200);
    // Stamped ten minutes ahead of the server's clock, to make the server change a record it
    // otherwise accepts.
    Json ahead = {{"id", "c2"}, {"name", "Ravi"}, {"base_version", 0}, {"updated_at_ms", rig.nowMs() + 10 * 60 * 1000}};
    // Counter B's sale left p2 at version 1, as it brought only the stock the sale explains, so
    // base 1 still holds here and no conflict follows. For p1 the sent stock agrees with the
    // server, 10 - 1 = 9. For p2 counter A sends 5 - 1 = 4 while the server counts 5 - 2 - 1 = 2,
    // which makes a new version.
    const Answer pushed = push(counterA, {{"stock_movements", {movement("ma", "p1", "sale", 1), movement("ma2", "p2", "sale", 1)}},
                                          {"products", {product("p1", "Tea", 10, 1, 9), product("p2", "Rice", 60, 1, 4)}},
                                          {"bills", {bill("b1", "INV-A1B2-0007", 70)}},
                                          {"customers", {{{"id", "c1"}, {"name", "Sunita"}, {"base_version", 0}, {"updated_at_ms", kJanuary}},
                                                         ahead}}});
    ASSERT_EQ(pushed.status, 200) << pushed.bytes;
    ASSERT_TRUE(pushed.body["conflicts"].empty()) << pushed.bytes;

    // Keeps the order of the events, so the comparisons below check the order of the changes as
    // well as which ones came.
    const auto idsOf = [](const Answer& pulled) {
        std::vector<std::string> ids;
        for (const Json& event : pulled.body["events"]) ids.push_back(event["entity_id"]);
        return ids;
    };
    // The same changes are asked for in two ways, by cursor and by time with no cursor. Leaving
    // out a counter's own unchanged records has to work in both.
    const struct {
        const char* name;
        Answer pulled;
    } kPullsOfA[] = {{"after its cursor", pull(counterA, cursorA)}, {"after a time", pull(counterA, 0, before)}};
    for (const auto& [name, pulled] : kPullsOfA) {
        SCOPED_TRACE(name);
        ASSERT_EQ(pulled.status, 200) << pulled.bytes;
        // Missing are ma, ma2 and c1, kept as counter A sent them, and p1, which got no new
        // version. Present are counter B's sale and the three records the server altered.
        EXPECT_EQ(idsOf(pulled), (std::vector<std::string>{"mb", "p2", "b1", "c2"})) << pulled.bytes;
        std::map<std::string, Json> payloads;
        for (const Json& event : pulled.body["events"]) payloads[event["entity_id"]] = event["payload"];
        // Counter A sent 4, not knowing of the other sale; it is handed 2.
        EXPECT_EQ(payloads["p2"]["stock"], 5 - 2 - 1);
        EXPECT_EQ(payloads["b1"]["bill_no"], "INV/25-26/0001");
        // The stamp sent was ten minutes ahead; it comes back held to five minutes ahead of the
        // server's clock.
        EXPECT_EQ(payloads["c2"]["updated_at_ms"], rig.nowMs() + 5 * 60 * 1000);
    }
    // p1 comes with the stock A's sale left it at: B counts that sale from its movement.
    const Answer pulledByB = pull(counterB, cursorB);
    // Counter B gets c1 and both of counter A's sales too, but not mb, its own sale, which the
    // server kept as sent.
    EXPECT_EQ(idsOf(pulledByB), (std::vector<std::string>{"ma", "ma2", "p2", "b1", "c1", "c2"})) << pulledByB.bytes;
}

// A product sent after a sale with the stock the sale left it at, and nothing else changed, is
// no change of the product: every counter counts the sale from its movement. What else a copy
// brings, or a stock the server counts otherwise, is a new version for every counter.
TEST_P(SyncRoutesTest, AProductSentWithOnlyTheStockItsSaleLeftStaysAtItsVersion) {
    // Four products at stock 10 and version 1, one for each way the copy sent after a sale can
    // relate to what the server holds.
    push(counterA, {{"products", {product("tea", "Tea", 10, 0, 10), product("rice", "Rice", 60, 0, 10),
                                  product("dal", "Dal", 90, 0, 10), product("salt", "Salt", 20, 0, 10)}}});
    const std::int64_t cursor = pull(counterB, 0, 0).body["next_cursor"];
    // The stock of 9 is just what its sale leaves, so the flag alone makes this copy a change.
    Json cleared = product("dal", "Dal", 90, 1, 9);
    cleared["image_cleared"] = true;
    // Tea: 10 - 2 = 8, as sent, so nothing else changed. Rice: 10 - 1 = 9, as sent, but the price
    // went from 60 to 65. Salt: the server counts 9 where the copy says 4.
    const Answer sold = push(counterA, {{"stock_movements", {movement("m1", "tea", "sale", 2), movement("m2", "rice", "sale", 1),
                                                             movement("m3", "dal", "sale", 1), movement("m4", "salt", "sale", 1)}},
                                        {"products", {product("tea", "Tea", 10, 1, 8), product("rice", "Rice", 65, 1, 9), cleared,
                                                      product("salt", "Salt", 20, 1, 4)}}});
    ASSERT_EQ(sold.status, 200) << sold.bytes;
    ASSERT_TRUE(sold.body["conflicts"].empty()) << sold.bytes;
    std::map<std::string, std::int64_t> versions;
    for (const Json& noted : sold.body["entity_versions"])
        if (noted["type"] == "product") versions[noted["id"]] = noted["version"];
    // Tea is still reported, at the version it already had, so the sender learns its copy is
    // current. The other three move to 2.
    EXPECT_EQ(versions, (std::map<std::string, std::int64_t>{{"tea", 1}, {"rice", 2}, {"dal", 2}, {"salt", 2}}));

    // Salt is the telling row: the counter sent 4, but what travels on is the 9 counted from the
    // movements. A pushed stock does not overwrite the count.
    const struct {
        const char* id;
        double stock;  // as B is handed it
        const char* why;
    } kHandedToB[] = {{"rice", 9, "a new price"}, {"dal", 9, "a cleared photo"}, {"salt", 9, "a stock the server counts otherwise"}};
    std::map<std::string, double> products;
    const Answer changes = pull(counterB, cursor);
    for (const Json& event : changes.body["events"])
        if (event["entity_type"] == "product") products[event["entity_id"]] = event["payload"]["stock"];
    EXPECT_FALSE(products.contains("tea")) << changes.bytes;
    for (const auto& handed : kHandedToB) {
        SCOPED_TRACE(handed.why);
        ASSERT_TRUE(products.contains(handed.id)) << changes.bytes;
        EXPECT_EQ(products[handed.id], handed.stock);
    }
    // The snapshot shows the other half of the rule: tea stays at version 1 and sends no event,
    // yet its stock reads 10 - 2 = 8, so it follows the movements and not the product's last
    // version.
    const Answer snapshot = pull(counterB, 0, 0);
    std::map<std::string, double> counted;
    for (const Json& held : snapshot.body["products"]) counted[held["id"]] = held["stock"];
    EXPECT_EQ(counted["tea"], 8) << snapshot.bytes;
}

// A pull that takes nothing is noted without a sync of the disk; the other counters still see
// when it was made, as they weigh whether a counter has seen their last sales.
TEST_P(SyncRoutesTest, APullThatTakesNothingStillTellsTheOtherCountersWhenItWasMade) {
    // This first pull stores counter A's cursor. The next one ends at the same place, which is the
    // case the route commits as a note.
    const std::int64_t cursor = pull(counterA, 0, 0).body["next_cursor"];
    // Moves the clock so that the idle pull has a time of its own; otherwise the first pull's time
    // would satisfy the check below.
    rig.advanceClock(20'000);
    const Answer idle = pull(counterA, cursor);
    ASSERT_EQ(idle.status, 200) << idle.bytes;
    ASSERT_TRUE(idle.body["events"].empty());
    // Read before the clock moves on, so counter B's later pull cannot be mistaken for the time
    // expected of counter A.
    const std::int64_t idleAt = rig.nowMs();
    rig.advanceClock(1'000);
    const Json peers = pull(counterB, 0, 0).body["peer_devices"];
    ASSERT_EQ(peers.size(), 1u) << peers.dump();
    EXPECT_EQ(peers[0]["device_id"], "counter-a");
    EXPECT_EQ(peers[0]["last_sync_ms"], idleAt);
}

// Covers a push with two kinds of bill: one whose number came from the series beforehand and one
// with a number its counter made up.
TEST_P(SyncRoutesTest, ABillNumberedOfflineTakesTheNextNumberOfTheSeriesInItsOwnPush) {
    // Takes INV/25-26/0001 from the series, so the offline bill in the push must get 0002.
    const std::string online = rig.post("/api/invoice_number", {{"action", "next"}}, counterA).body["bill_no"];
    const Answer pushed = push(counterB, {{"bills", {bill("b-online", online, 100), bill("b-offline", "INV-A1B2-0007", 50)}}});
    ASSERT_EQ(pushed.status, 200) << pushed.bytes;
    // One rename, not two: b-online holds a number the series really gave out and keeps it.
    ASSERT_EQ(pushed.body["bill_renames"].size(), 1u) << pushed.body.dump();
    EXPECT_EQ(pushed.body["bill_renames"][0]["id"], "b-offline");
    EXPECT_EQ(pushed.body["bill_renames"][0]["to"], "INV/25-26/0002");

    const Answer snapshot = pull(counterA, 0, 0);
    for (const Json& stored : snapshot.body["bills"]) {
        if (stored["id"] != "b-offline") continue;
        EXPECT_EQ(stored["bill_no"], "INV/25-26/0002");
        EXPECT_EQ(stored["provisional_no"], "INV-A1B2-0007") << "the receipt went out with it";
    }
    // Sent again as the counter still holds it, the bill keeps its number and takes no other.
    const Answer again = push(counterB, {{"bills", {bill("b-offline", "INV-A1B2-0007", 50)}}});
    // The copy still has base version 0 and its offline number. The server knows the bill by its
    // id, repeats the rename so the counter can catch up, and raises no conflict.
    ASSERT_EQ(again.body["bill_renames"].size(), 1u);
    EXPECT_EQ(again.body["bill_renames"][0]["to"], "INV/25-26/0002");
    EXPECT_TRUE(again.body["conflicts"].empty()) << again.body.dump();
    // The check that the resend used up nothing: had it taken a number, the next one here would be
    // 0004.
    EXPECT_EQ(rig.post("/api/invoice_number", {{"action", "next"}}, counterA).body["bill_no"], "INV/25-26/0003");
}

// A number on a new bill counts only if the series gave it out and no other bill has it. Both
// failures are answered with a rename and not a refusal, so the sale still gets stored.
TEST_P(SyncRoutesTest, ABillWithANumberAnotherBillHoldsIsGivenItsOwn) {
    const std::string number = rig.post("/api/invoice_number", {{"action", "next"}}, counterA).body["bill_no"];
    push(counterA, {{"bills", {bill("b1", number, 100)}}});
    const Answer twice = push(counterB, {{"bills", {bill("b2", number, 70)}}});
    ASSERT_EQ(twice.body["bill_renames"].size(), 1u) << twice.body.dump();
    EXPECT_EQ(twice.body["bill_renames"][0]["id"], "b2");
    EXPECT_EQ(twice.body["bill_renames"][0]["to"], "INV/25-26/0002");
    // A number the series never handed out is not taken on trust either.
    const Answer made = push(counterB, {{"bills", {bill("b3", "INV/25-26/0500", 70)}}});
    ASSERT_EQ(made.body["bill_renames"].size(), 1u);
    // The next in line after 0002. The made-up 0500 neither stays on the bill nor pushes the
    // series forward.
    EXPECT_EQ(made.body["bill_renames"][0]["to"], "INV/25-26/0003");
}

// A number the series handed out is claimed by the bill written with it and by no copy that
// comes with it and is not written as a new bill: after each, a new bill with that number keeps it.
TEST_P(SyncRoutesTest, ANumberIsClaimedOnlyByTheNewBillWrittenWithIt) {
    // Each call uses up a number, so the order of the calls below decides which number is which.
    const auto next = [this] { return rig.post("/api/invoice_number", {{"action", "next"}}, counterA).body["bill_no"].get<std::string>(); };
    // Each case sends a copy carrying a fresh number that must not stick to it, then checks that a
    // new bill can still claim that number.
    struct Case {
        const char* name;
        const char* billId;
        const char* storedNo;  // the number the bill is stored with first, "" for none stored, "held" for one of the series
        std::int64_t baseVersion;
        bool deleted;
        const char* renamedTo;  // "held" where the bill keeps the number it holds, "" for no rename
    };
    // In the first case the copy is accepted as an edit but its bill already has a number; in the
    // second its base 0 is older than the stored bill; in the third there is no bill to number at
    // all.
    const Case kCases[] = {
        {"a stored bill that holds another number", "b-held", "held", 1, false, "held"},
        {"an older copy of a stored bill that holds none of the series", "b-odd", "A-17", 0, false, ""},
        {"a deletion of a bill never stored", "b-gone", "", 0, true, ""},
    };
    // Gives the bill that ends each case a new id, as only a bill not yet stored can claim a
    // number.
    int fresh = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string held;
        // Must come before `number` is drawn, since the two have to differ. In the first case
        // `held` is 0001 and `number` 0002; the later cases draw only `number`, 0003 and 0004.
        if (std::string(c.storedNo) == "held") held = next();
        // An empty text skips this push, so the third case meets a server that has never seen the
        // bill.
        if (*c.storedNo) {
            ASSERT_EQ(push(counterA, {{"bills", {bill(c.billId, held.empty() ? c.storedNo : held, 100)}}}).status, 200);
        }
        const std::string number = next();
        Json copy = bill(c.billId, number, 120, c.baseVersion);
        if (c.deleted) copy["is_deleted"] = true;
        const Answer sent = push(counterB, {{"bills", {copy}}});
        ASSERT_EQ(sent.status, 200) << sent.bytes;
        if (std::string(c.renamedTo) == "held") {
            ASSERT_EQ(sent.body["bill_renames"].size(), 1u) << sent.bytes;
            // The counter is told to go back to the number the bill was stored with, not to the
            // fresh one it sent.
            EXPECT_EQ(sent.body["bill_renames"][0]["to"], held);
        } else {
            EXPECT_TRUE(sent.body["bill_renames"].empty()) << sent.bytes;
        }
        // The real check: an empty rename list means this bill kept the number, which it could not
        // if the copy before it had claimed it.
        const Answer later = push(counterA, {{"bills", {bill("b-fresh-" + std::to_string(++fresh), number, 60)}}});
        ASSERT_EQ(later.status, 200) << later.bytes;
        EXPECT_TRUE(later.body["bill_renames"].empty()) << "the number went to the copy: " << later.bytes;
    }
}

// The retry's sale goes to the database with the shop's lock, before its id is known to be
// answered: only a rollback keeps it from counting the sale again.
TEST_P(SyncRoutesTest, APushRetriedWithItsIdGetsItsFirstAnswerAndWritesNothingAgain) {
    // Puts a stock of 10 in place for the retried sale to be counted against.
    ASSERT_EQ(push(counterA, {{"products", {product("p1", "Tea", 10, 0, 10)}}}).status, 200);
    const Json body = {{"bills", {bill("b1", "INV-A1B2-0001", 40)}}, {"stock_movements", {movement("m1", "p1", "sale", 2)}}};
    // A fixed id in place of a generated one, so that the second call below is taken as a retry of
    // this push.
    const Answer first = push(counterA, body, "u-0-1767225600000");
    ASSERT_EQ(first.status, 200) << first.bytes;
    // Read between the two pushes: the retry must leave the last change number just here.
    const std::int64_t changes = changesKept();
    const Answer retried = push(counterA, body, "u-0-1767225600000");
    ASSERT_EQ(retried.status, 200);
    // The whole reply is compared, renames and versions included, as it is the stored answer to
    // the first push that is sent again.
    EXPECT_EQ(retried.body, first.body);
    EXPECT_EQ(changesKept(), changes);
    // The bill took 0001 the first time; 0002 being next shows that the retry took none.
    EXPECT_EQ(rig.post("/api/invoice_number", {{"action", "next"}}, counterA).body["bill_no"], "INV/25-26/0002");
    const Answer snapshot = pull(counterB, 0, 0);
    ASSERT_EQ(snapshot.body["products"].size(), 1u) << snapshot.bytes;
    // A sale counted again would leave 10 - 2 - 2 = 6.
    EXPECT_DOUBLE_EQ(snapshot.body["products"][0]["stock"].get<double>(), 10 - 2);
}

// A push of a session this process knows sends the session's check with its sale and the shop's
// lock, in one round trip: a session that ended since its last push is refused as before, and
// the sale that went with its check moves no stock and takes no change of the shop.
TEST_P(SyncRoutesTest, APushOfASessionThatEndedSinceItsLastPushIsRefusedAndItsSaleMovesNothing) {
    ASSERT_EQ(push(counterA, {{"products", {product("p1", "Tea", 10, 0, 100)}}}).status, 200);
    // Reads the server's count directly, since the session under test can no longer pull once it
    // has ended. The product pushed above gives the row that `at(0)` needs.
    const auto stockOfTea = [this] {
        double stock = 0;
        rig.server().database().read([&](SqlConnection& sql) {
            stock = sql.exec("SELECT stock FROM product_stock WHERE product_id = 'p1'").at(0).real(0);
        });
        return stock;
    };
    // Signing out needs the session's token, while removal from another counter finds it by device
    // id, so each way of ending a session is handed both.
    struct Case {
        const char* name;
        std::function<void(const std::string& token, const std::string& deviceId)> end;
    };
    // The order matters: the last case moves the clock past the idle limit, which ends the
    // sessions left unused, counter A's among them, and the case before it still needs counter A
    // to list and remove devices.
    const Case kCases[] = {
        {"signed out on its counter", [this](const std::string& token, const std::string&) { rig.post("/api/logout", Json::object(), token); }},
        {"removed from another counter",
         [this](const std::string&, const std::string& deviceId) {
             const Answer listed = rig.get("/api/devices", counterA);
             for (const Json& device : listed.body["devices"]) {
                 if (device["device_id"] != deviceId) continue;
                 // A failed ASSERT returns only from this lambda, and works here because the
                 // lambda returns nothing; the test itself carries on and fails at the status
                 // check.
                 ASSERT_EQ(rig.post("/api/device_revoke", {{"id", device["id"]}}, counterA).status, 200);
             }
         }},
        {"idle for thirty days", [this](const std::string&, const std::string&) { rig.advanceClock(kSessionIdleMs + 1); }},
    };
    int counter = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // A new device for each case, as the one before it has lost its session.
        const std::string deviceId = "counter-gone-" + std::to_string(++counter);
        const std::string token = rig.signIn("9876543210", deviceId);
        const std::string sale = "m-" + deviceId;
        // This push has to succeed first: it is what makes the process remember the session, so
        // the next push sends its check together with the sale instead of ahead of it.
        ASSERT_EQ(push(token, {{"stock_movements", {movement(sale + "-1", "p1", "sale", 1)}}}).status, 200);
        // Both readings are taken after the accepted sale and before the session ends, so any
        // difference later is the refused push's doing.
        const double stock = stockOfTea();
        const std::int64_t changes = changesKept();
        c.end(token, deviceId);
        const Answer refused = push(token, {{"stock_movements", {movement(sale + "-2", "p1", "sale", 2)}}});
        EXPECT_EQ(refused.status, 401) << refused.bytes;
        // The refused sale was for 2, so a missing rollback would show as a stock 2 lower.
        EXPECT_EQ(stockOfTea(), stock);
        EXPECT_EQ(changesKept(), changes);
    }
}

// A pull of a session this process knows sends the session's check with its reads: one signed out
// since its last pull is refused and handed nothing of the shop.
TEST_P(SyncRoutesTest, APullOfASessionSignedOutSinceItsLastPullIsRefusedAndHandedNothing) {
    const std::string token = rig.signIn("9876543210", "counter-leaving");
    // Makes the session one the process knows, and gives the cursor the refused pull will use.
    const Answer first = pull(token, 0, 0);
    ASSERT_EQ(first.status, 200) << first.bytes;
    // Pushed after that cursor, so there is something a pull could wrongly hand over.
    ASSERT_EQ(push(counterA, {{"products", {product("p1", "Tea", 10, 0)}}}).status, 200);
    ASSERT_EQ(rig.post("/api/logout", Json::object(), token).status, 200);
    const Answer refused = pull(token, first.body["next_cursor"]);
    EXPECT_EQ(refused.status, 401) << refused.bytes;
    // Checks the body as well as the status, since the shop's rows were read in the same trip as
    // the session's check.
    EXPECT_FALSE(refused.body.contains("events")) << refused.bytes;
}

// The movements before the first removal go with the shop's lock, before the push knows where the
// shop's changes stand; those after it take their changes once it does. Every one takes its own
// change, in the order sent, and the other counter pulls each once.
TEST_P(SyncRoutesTest, APushsMovementsOnEitherSideOfARemovalTakeTheShopsNextChangesInTheirOrder) {
    ASSERT_EQ(push(counterA, {{"products", {product("p1", "Rice", 60, 0, 10), product("p2", "Dal", 90, 0, 20)}}}).status, 200);
    // The shop's last change so far; the pushed movements are expected to take the numbers right
    // after it.
    const std::int64_t cursor = pull(counterB, 0, 0).body["next_cursor"];
    // A removal of a movement the server never stored. It still takes a change of its own but
    // moves no stock.
    Json removed = movement("m0", "p1", "sale", 1);
    removed["is_deleted"] = true;
    // The removal stands third on purpose: m1 and m2 go ahead with the lock, while m0, m3 and m4
    // are written once the last change number is known. Both parts have to number on without a gap
    // or an overlap.
    const Json movements = {movement("m1", "p1", "sale", 2), movement("m2", "p2", "sale", 3), removed,
                            movement("m3", "p1", "stock_in", 4), movement("m4", "p2", "sale", 5)};
    const Answer pushed = push(counterA, {{"stock_movements", movements}});
    ASSERT_EQ(pushed.status, 200) << pushed.bytes;
    // Five movements, five changes, the removal included.
    EXPECT_EQ(changesKept(), cursor + 5);

    const Answer changes = pull(counterB, cursor);
    ASSERT_EQ(changes.status, 200) << changes.bytes;
    std::vector<std::string> pulled;
    for (const Json& event : changes.body["events"]) pulled.push_back(event["entity_id"]);
    // The order sent is kept across the join between the two parts.
    EXPECT_EQ(pulled, (std::vector<std::string>{"m1", "m2", "m0", "m3", "m4"})) << changes.bytes;
    EXPECT_EQ(changes.body["next_cursor"], cursor + 5);
    const Answer snapshot = pull(counterB, 0, 0);
    std::map<std::string, double> stock;
    for (const Json& stored : snapshot.body["products"]) stock[stored["id"]] = stored["stock"].get<double>();
    // The removed sale of 1 leaves no mark: p1 comes to 12, not 11.
    EXPECT_DOUBLE_EQ(stock["p1"], 10 - 2 + 4);
    EXPECT_DOUBLE_EQ(stock["p2"], 20 - 3 - 5);
}

// The first two pushes take both records to version 2, so whatever counter B sends with base 1 is
// out of date.
TEST_P(SyncRoutesTest, AnOlderCopyLosesToTheServersAndTheCounterIsGivenIt) {
    push(counterA, {{"products", {product("p1", "Tea", 10, 0)}},
                    {"customers", {{{"id", "c1"}, {"name", "Sunita"}, {"base_version", 0}, {"updated_at_ms", kJanuary}}}}});
    push(counterA, {{"products", {product("p1", "Masala Tea", 12, 1)}},
                    {"customers", {{{"id", "c1"}, {"name", "Sunita Devi"}, {"base_version", 1}, {"updated_at_ms", kJanuary}}}}});
    // Counter B edits what it holds, version 1, after counter A's edit reached the server.
    const Answer late = push(counterB, {{"products", {product("p1", "Tea", 15, 1)}},
                                        {"customers", {{{"id", "c1"}, {"name", "Sunita D"}, {"base_version", 1},
                                                        {"updated_at_ms", kJanuary + 1}}}}});
    // A conflict is part of a normal answer, not an error: the push as a whole succeeds and the
    // counter replaces its copy with the one in "server".
    ASSERT_EQ(late.status, 200);
    const Json& conflicts = late.body["conflicts"];
    ASSERT_EQ(conflicts.size(), 2u) << late.body.dump();
    EXPECT_EQ(conflicts[0]["type"], "product");
    EXPECT_EQ(conflicts[0]["name"], "Masala Tea");
    EXPECT_EQ(conflicts[0]["version"], 2);
    EXPECT_EQ(conflicts[0]["server"]["price"], 12);
    EXPECT_EQ(conflicts[0]["server"]["stock"], 10);
    EXPECT_EQ(conflicts[1]["type"], "customer");
    // Counter B's customer carries the later stamp, one millisecond on, and still loses: the base
    // version decides, not the clock.
    EXPECT_EQ(conflicts[1]["server"]["name"], "Sunita Devi");
    // Both records lost, so nothing was written and there is no new version to report.
    EXPECT_TRUE(late.body["entity_versions"].empty());

    // A copy that differs only in its stock is the same product sold on two counters: no conflict.
    const Answer sold = push(counterB, {{"products", {product("p1", "Masala Tea", 12, 1, 7)}}});
    // Its base is 1 against the stored 2, as in the losing push above, but name and price match
    // the stored copy. Only the stock differs, 7 against 10, and that is left to the movements.
    EXPECT_TRUE(sold.body["conflicts"].empty()) << sold.body.dump();
}

// A push's records of one kind are weighed each against its own stored copy, however many it
// holds; one sent twice in the same push meets the copy its first write left.
TEST_P(SyncRoutesTest, APushOfSeveralRecordsOfAKindWeighsEachAgainstItsOwnStoredCopy) {
    ASSERT_EQ(push(counterA, {{"products", {product("p1", "Tea", 10, 0, 10), product("p2", "Rice", 60, 0, 20),
                                            product("p3", "Dal", 90, 0, 30)}}})
                  .status,
              200);
    // p1 changes price, p2 only its stock, p4 is new and sits between stored ones, and p3 comes
    // twice with base 1. Its first copy makes version 2, so the second finds its base out of date.
    const Answer edited = push(counterA, {{"products", {product("p1", "Tea", 11, 1, 10), product("p2", "Rice", 60, 1, 5),
                                                        product("p4", "Salt", 20, 0, 7), product("p3", "Dal", 95, 1, 30),
                                                        product("p3", "Dal", 99, 1, 30)}}});
    ASSERT_EQ(edited.status, 200) << edited.bytes;
    std::map<std::string, std::int64_t> versions;
    for (const Json& noted : edited.body["entity_versions"]) versions[noted["id"]] = noted["version"];
    // p2 reaches version 2 although only its stock was sent differently: no movement explains
    // going from 20 to 5. The new p4 starts at 1.
    EXPECT_EQ(versions, (std::map<std::string, std::int64_t>{{"p1", 2}, {"p2", 2}, {"p3", 2}, {"p4", 1}})) << edited.bytes;
    ASSERT_EQ(edited.body["conflicts"].size(), 1u) << edited.bytes;
    EXPECT_EQ(edited.body["conflicts"][0]["id"], "p3");
    // The copy handed back is the 95 written moments earlier in the same push, not the 90 stored
    // before it.
    EXPECT_EQ(edited.body["conflicts"][0]["server"]["price"], 95);

    // Two products sold in one push, one of them past its stock in a shop that sells below zero.
    ASSERT_EQ(push(counterB, {{"stock_movements", {movement("m1", "p1", "sale", 2), movement("m2", "p2", "sale", 25),
                                                   movement("m1", "p1", "sale", 2)}}})
                  .status,
              200);
    const Answer late = push(counterB, {{"products", {product("p1", "Chai", 12, 1), product("p4", "Salt", 20, 1)}}});
    // p4 raises no conflict, as its base 1 is the stored version; p1 was moved to 2 by the earlier
    // push.
    ASSERT_EQ(late.body["conflicts"].size(), 1u) << late.bytes;
    EXPECT_EQ(late.body["conflicts"][0]["id"], "p1");
    const Answer snapshot = pull(counterA, 0, 0);
    std::map<std::string, double> stock;
    for (const Json& held : snapshot.body["products"]) stock[held["id"]] = held["stock"];
    // p1 is 10 - 2, as m1 counts once though sent twice. p2 is 20 - 25 = -5, so the 5 pushed
    // earlier never became its stock. p4 keeps 7 although its last copy carried the default of 10.
    EXPECT_EQ(stock, (std::map<std::string, double>{{"p1", 8}, {"p2", -5}, {"p3", 30}, {"p4", 7}})) << snapshot.bytes;
}

TEST_P(SyncRoutesTest, AConflictHandsTheLosingCounterTheStockAsItHoldsIt) {
    push(counterA, {{"products", {product("p1", "Tea", 10, 0, 20)}}});
    const std::int64_t cursor = pull(counterB, 0, 0).body["next_cursor"];
    // The sale and the product arrive together: 20 - 6 = 14 agrees with the sale, and the new
    // price takes the product to version 2.
    push(counterA, {{"products", {product("p1", "Tea", 11, 1, 14)}}, {"stock_movements", {movement("m1", "p1", "sale", 6)}}});
    // B sold three on its old copy and changed the price: it counts its own sale itself and takes
    // A's with its next pull, so the copy it is handed has neither.
    const Answer late =
        push(counterB, {{"products", {product("p1", "Tea", 12, 1, 17)}}, {"stock_movements", {movement("m2", "p1", "sale", 3)}}});
    ASSERT_EQ(late.body["conflicts"].size(), 1u) << late.body.dump();
    EXPECT_EQ(late.body["conflicts"][0]["server"]["price"], 11);
    // The server itself counts 20 - 6 - 3 = 11. Both sales are put back for this copy, 11 + 3 + 6
    // = 20; otherwise counter B would take them off a second time.
    EXPECT_EQ(late.body["conflicts"][0]["server"]["stock"], 20);
    const Json events = pull(counterB, cursor).body["events"];
    // Looks the product up by its kind because the sale of counter A comes in the same pull.
    const auto pulled = std::ranges::find_if(events, [](const Json& event) { return event["entity_type"] == "product"; });
    ASSERT_NE(pulled, events.end()) << events.dump();
    // 20 - 6 - 3, with both sales counted, unlike the copy in the conflict.
    EXPECT_EQ((*pulled)["payload"]["stock"], 11) << "the server's own count";
}

// The bill is stored as INV/25-26/0001 in place of its offline number, then deleted with base
// version 1.
TEST_P(SyncRoutesTest, ADeletedBillTravelsAsItsTombstoneAndKeepsItsNumber) {
    push(counterA, {{"bills", {bill("b1", "INV-A1B2-0001", 40)}}});
    const std::int64_t cursor = pull(counterB, 0, 0).body["next_cursor"];
    const Answer deleted = push(counterA, {{"bills", {{{"id", "b1"}, {"is_deleted", true}, {"base_version", 1},
                                                       {"updated_at_ms", kJanuary + 5}}}}});
    ASSERT_EQ(deleted.status, 200);
    const Answer changes = pull(counterB, cursor);
    ASSERT_EQ(changes.body["events"].size(), 1u);
    const Json& event = changes.body["events"][0];
    EXPECT_EQ(event["operation"], "delete");
    // Only the id, the flag and the deletion's stamp remain; total and number are gone from what
    // travels. These objects keep their key order, so the comparison fixes that too.
    EXPECT_EQ(event["payload"], Json({{"id", "b1"}, {"is_deleted", true}, {"updated_at_ms", kJanuary + 5}}));
    // The series goes on to 0002: deleting a bill does not free its number for another.
    EXPECT_EQ(rig.post("/api/invoice_number", {{"action", "next"}}, counterA).body["bill_no"], "INV/25-26/0002");
}

TEST_P(SyncRoutesTest, EachProductsStockIsKeptFromTheMovementsAsTheyFirstArrive) {
    // The stocks of 10 and 20 are where the count begins; from here on only movements change it.
    push(counterA, {{"products", {product("p1", "Rice", 60, 0, 10), product("p2", "Dal", 90, 0, 20)}}});
    push(counterA, {{"stock_movements", {movement("m1", "p1", "sale", 2), movement("m2", "p1", "stock_in", 5)}}});
    // The type is matched whatever its capitals, so "Sale" takes 1 off. The repeated m1 is known
    // by its id and counts once, though it now comes from the other counter.
    push(counterB, {{"stock_movements", {movement("m3", "p1", "Sale", 1), movement("m1", "p1", "sale", 2)}}});
    // Sent again beside a new sale of another product, each the only one of its product: the
    // sales of both go to the database with the movements, and the first one's is put back.
    push(counterB, {{"stock_movements", {movement("m1", "p1", "sale", 2), movement("m5", "p2", "sale", 3)}}});
    // An adjustment with quantity 0 says what it does through its two stocks. The count stands at
    // 10 - 2 + 5 - 1 = 12, and going from 12 to 11.5 takes off a half.
    push(counterB, {{"stock_movements", {{{"id", "m4"}, {"product_id", "p1"}, {"type", "adjustment"}, {"quantity", 0},
                                          {"previous_stock", 12}, {"new_stock", 11.5}, {"updated_at_ms", kJanuary}}}}});
    const Answer snapshot = pull(counterA, 0, 0);
    std::map<std::string, double> stock;
    for (const Json& stored : snapshot.body["products"]) stock[stored["id"]] = stored["stock"].get<double>();
    ASSERT_EQ(stock.size(), 2u) << snapshot.bytes;
    EXPECT_DOUBLE_EQ(stock["p1"], 10 - 2 + 5 - 1 - 0.5);
    EXPECT_DOUBLE_EQ(stock["p2"], 20 - 3);
}

TEST_P(SyncRoutesTest, AFirstPullGetsTheWholeShopAndEachShopOnlyItsOwn) {
    // "shop" and "business_profile" are single objects without an id, not lists, and come back in
    // the same form.
    push(counterA, {{"products", {product("p1", "Tea", 10, 0)}},
                    {"shop", {{"name", "Sharma General Store"}, {"base_version", 0}, {"updated_at_ms", kJanuary}}},
                    {"business_profile", {{"type", "grocery"}, {"updated_at_ms", kJanuary}}}});
    const Answer snapshot = pull(counterB, 0, 0);
    ASSERT_EQ(snapshot.status, 200);
    EXPECT_EQ(snapshot.body["products"].size(), 1u);
    EXPECT_TRUE(snapshot.body["bills"].empty());
    EXPECT_EQ(snapshot.body["shop"]["name"], "Sharma General Store");
    EXPECT_EQ(snapshot.body["business_profile"]["type"], "grocery");
    // The shop signed up as "Sharma Kirana"; the pushed shop record also changes the name the
    // status call gives.
    EXPECT_EQ(rig.get("/api/status", counterB).body["user"]["shop_name"], "Sharma General Store");

    const std::string elsewhere = rig.signUp("9123456780", "Anand Cafe", "cafe-1");
    const Answer theirs = pull(elsewhere, 0, 0);
    EXPECT_TRUE(theirs.body["products"].empty());
    // No shop record has been pushed there, so the key is absent and not an empty object.
    EXPECT_FALSE(theirs.body.contains("shop"));
    // The first shop has made changes beyond number 1, so an event here would be one of theirs.
    EXPECT_TRUE(pull(elsewhere, 1).body["events"].empty());
}

TEST_P(SyncRoutesTest, AFullPageOfChangesEndsAtItsLastAndTheRestFollows) {
    Json movements = Json::array();
    // One more than the page of 1000, the smallest number that needs a second page.
    for (int i = 0; i < 1001; ++i) {
        std::string id(1, 'm');
        id += std::to_string(i);
        // No product p1 has been pushed: movements are stored and travel on even when the server
        // does not hold their product.
        movements.push_back(movement(id, "p1", "sale", 1));
    }
    ASSERT_EQ(push(counterA, {{"stock_movements", movements}}).status, 200);
    const Answer page = pull(counterB, 0, 1);
    ASSERT_EQ(page.body["events"].size(), 1000u);
    // The page's cursor must be that of its last event. Were it the shop's last change, m1000
    // would be skipped for good.
    const Answer rest = pull(counterB, page.body["next_cursor"]);
    ASSERT_EQ(rest.body["events"].size(), 1u);
    EXPECT_EQ(rest.body["events"][0]["entity_id"], "m1000");
}

TEST_P(SyncRoutesTest, ANewCountersFastPullTakesTheNewestBillsAndPagesTheRestNewestFirst) {
    Json bills = Json::array();
    // Enough for the 200 bills of the fast pull and two pages of history after it.
    for (int i = 0; i < 450; ++i) {
        std::string id(1, 'b');
        // Starting at 1000 keeps the ids equally long, so their order as text is also their order
        // as numbers.
        id += std::to_string(1000 + i);
        Json made = bill(id, "", 10);
        made["created_at_ms"] = kJanuary + i / 2;  // two bills a millisecond: the id orders them
        bills.push_back(made);
    }
    ASSERT_EQ(push(counterA, {{"bills", bills}, {"products", {product("p1", "Tea", 10, 0)}}}).status, 200);
    const Answer fast = rig.get("/api/sync_pull?since_ms=0&media=meta&include_images=1&fast=1", counterB);
    ASSERT_EQ(fast.status, 200);
    ASSERT_EQ(fast.body["bills"].size(), 200u);
    // The last bill made, i = 449, shares its millisecond with b1448; the higher id comes first.
    EXPECT_EQ(fast.body["bills"][0]["id"], "b1449");
    EXPECT_EQ(fast.body["products"].size(), 1u);
    // The shop has no movements, so there is no place given to page them from.
    EXPECT_FALSE(fast.body["history"].contains("movements_before_ms"));
    std::set<std::string> seen;
    for (const Json& b : fast.body["bills"]) seen.insert(b["id"]);
    Json history = fast.body["history"];
    int pages = 0;
    while (history.contains("bills_before_ms")) {
        // The time and the id go back together, as two bills share each millisecond and the time
        // alone does not name one of them. The movements' place is left at zero and empty.
        const Answer page = rig.get("/api/sync_pull?fast=1&section=history&before_bills_ms=" +
                                        std::to_string(history["bills_before_ms"].get<std::int64_t>()) +
                                        "&before_bills_id=" + history["bills_before_id"].get<std::string>() +
                                        "&before_moves_ms=0&before_moves_id=",
                                    counterB);
        ASSERT_EQ(page.status, 200) << page.bytes;
        // `insert` reports whether the id was new, so a bill repeated between two pages fails
        // here, and the final count of 450 catches one left out.
        for (const Json& b : page.body["bills"]) EXPECT_TRUE(seen.insert(b["id"]).second) << b["id"] << " came twice";
        // A page with no "history" gives an empty object, which ends the loop.
        history = page.body.value("history", Json::object());
        // Stops a place that never moves on from looping forever; two pages are expected.
        ASSERT_LT(++pages, 5);
    }
    // 450 - 200 leaves 250 bills.
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(seen.size(), 450u);
}

// The fast pull reads the kinds beside the paged bills and movements by their names' order: a
// kind that sorts next to either ("business_profile", "stock_lots") must still come whole.
TEST_P(SyncRoutesTest, ANewCountersFastPullCarriesEveryOtherKindWhole) {
    // The names are used both as the lists of the push and as the lists of the pull, so a kind
    // added to the sync can be covered by adding its name here.
    const char* const kOthers[] = {"products", "customers", "customer_payments", "expenses", "suppliers", "purchase_invoices",
                                   "supplier_payments", "stock_lots", "shop_categories", "catalog_groups", "recipe_docs"};
    Json body = {{"bills", {bill("b1", "", 10)}},
                 {"stock_movements", {movement("m1", "p1", "sale", 1)}},
                 {"shop", {{"name", "Sharma General Store"}, {"base_version", 0}, {"updated_at_ms", kJanuary}}},
                 {"business_profile", {{"type", "grocery"}, {"updated_at_ms", kJanuary}}}};
    // One record for each kind, its id built from the list's name, so a record that came back
    // under the wrong list would show.
    for (const char* list : kOthers)
        body[list] = {{{"id", std::string(list) + "-1"}, {"name", list}, {"base_version", 0}, {"updated_at_ms", kJanuary}}};
    ASSERT_EQ(push(counterA, body).status, 200);
    const Answer fast = rig.get("/api/sync_pull?since_ms=0&media=meta&include_images=1&fast=1", counterB);
    ASSERT_EQ(fast.status, 200) << fast.bytes;
    for (const char* list : kOthers) {
        SCOPED_TRACE(list);
        // Exactly one: a kind lost at the edge of a range gives 0, and one read twice gives 2.
        ASSERT_EQ(fast.body[list].size(), 1u) << fast.body[list].dump();
        EXPECT_EQ(fast.body[list][0]["id"], std::string(list) + "-1");
    }
    EXPECT_EQ(fast.body["shop"]["name"], "Sharma General Store");
    EXPECT_EQ(fast.body["business_profile"]["type"], "grocery");
    EXPECT_EQ(fast.body["bills"].size(), 1u);
    EXPECT_EQ(fast.body["stock_movements"].size(), 1u);
}

TEST_P(SyncRoutesTest, AProductPhotoGoesUpApartAndComesDownByItsVersion) {
    // The product has to be stored first, as the photo's push names version 1 as its base and
    // brings no name or price.
    push(counterA, {{"products", {product("p1", "Tea", 10, 0)}}});
    const Answer photo = push(counterA, {{"products", {{{"id", "p1"}, {"image_b64", "/9j/4AAQ"}, {"image_ext", "jpg"},
                                                         {"updated_at_ms", kJanuary + 1}, {"base_version", 1}}}}});
    ASSERT_EQ(photo.status, 200);
    ASSERT_EQ(photo.body["entity_versions"].size(), 1u);
    // The photo counts as a change of the product, so other counters learn of it through the usual
    // pull.
    EXPECT_EQ(photo.body["entity_versions"][0]["version"], 2);
    const Answer snapshot = pull(counterB, 0, 0);
    EXPECT_EQ(snapshot.body["image_ids"], Json::array({"p1"}));
    EXPECT_EQ(snapshot.body["products"][0]["name"], "Tea") << "the photo leaves the product as it was";
    // The photo has its own count, 1 for the first one, while the product is already at version 2.
    EXPECT_EQ(snapshot.body["products"][0]["image_version"], 1);
    // The address in the product is relative to "/api/" and is used as it stands, so the test
    // follows whatever the server puts in it.
    const Answer bytes = rig.get("/api/" + snapshot.body["products"][0]["image_url"].get<std::string>(), counterB);
    ASSERT_EQ(bytes.status, 200);
    // Eight base64 characters make six bytes. The length is given because one of them is zero,
    // which would otherwise end the text early.
    EXPECT_EQ(bytes.bytes, std::string("\xff\xd8\xff\xe0\x00\x10", 6));
    EXPECT_EQ(rig.get("/api/sync_image?type=product&id=nope", counterB).status, 404);
}

TEST_P(SyncRoutesTest, TheFloorIsMergedSessionBySessionAndAFloorPullGetsWhatChangedSince) {
    const Json table = {{"id", "t1"}, {"label", "T1"}, {"capacity", 4}};
    // The session's own "updatedAtMs" of 10 is what a later copy of it is weighed against.
    push(counterA, {{"restaurant", {{"tables", {table}},
                                    {"sessions", {{{"id", "s1"}, {"tableId", "t1"}, {"guests", 2}, {"updatedAtMs", 10}}}},
                                    {"waiter_can_bill", false},
                                    {"updated_at_ms", kJanuary}}}});
    // The floor's stamp in this answer is used below as the time to ask for changes after.
    const Json first = rig.get("/api/sync_pull?section=restaurant&since_ms=0", counterB).body["restaurant"];
    ASSERT_EQ(first["sessions"].size(), 1u) << first.dump();
    // Counter B seats another table on an older copy of the first session: both stay, the newer first.
    rig.advanceClock(1000);
    // The floor as a whole is stamped earlier than the stored one, and its s1 is at 5 against the
    // stored 10. Weighed as one record it would lose, and s2 with it; merged by session, only the
    // old s1 is passed over.
    const Answer seated = push(counterB, {{"restaurant", {{"tables", {table}},
                                                          {"sessions", {{{"id", "s1"}, {"tableId", "t1"}, {"guests", 1}, {"updatedAtMs", 5}},
                                                                        {{"id", "s2"}, {"tableId", "t2"}, {"guests", 3}, {"updatedAtMs", 11}}}},
                                                          {"waiter_can_bill", false},
                                                          {"updated_at_ms", kJanuary - 1}}}});
    EXPECT_TRUE(seated.body["conflicts"].empty()) << seated.body.dump();
    const Json changed =
        rig.get("/api/sync_pull?section=restaurant&since_ms=" + std::to_string(first["updated_at_ms"].get<std::int64_t>()), counterA)
            .body["restaurant"];
    // s1 was not changed by the second push, so only the newly seated s2 comes.
    ASSERT_EQ(changed["sessions"].size(), 1u) << changed.dump();
    EXPECT_EQ(changed["sessions"][0]["id"], "s2");
    // The main pulls leave the floor to its own pull.
    EXPECT_FALSE(pull(counterA, 0, 0).body.contains("restaurant"));
    EXPECT_TRUE(pull(counterA, 1).body["events"].empty()) << "the floor came with the changes";
    const Json whole = rig.get("/api/sync_pull?section=restaurant&since_ms=0", counterA).body["restaurant"];
    ASSERT_EQ(whole["sessions"].size(), 2u) << whole.dump();
    // Counter A's 2 guests stay, as counter B's copy with 1 guest carried the older stamp.
    EXPECT_EQ(whole["sessions"][0]["guests"], 2);
    // A field that must not reach the counters in the floor they are handed.
    EXPECT_FALSE(whole.contains("session_stamps"));
    // Asked again from the stamp it was just given, the floor has nothing newer and comes as an
    // empty object.
    EXPECT_TRUE(rig.get("/api/sync_pull?section=restaurant&since_ms=" + std::to_string(changed["updated_at_ms"].get<std::int64_t>()),
                        counterA)
                    .body["restaurant"]
                    .empty());
}

// The first three calls carry no token and get 401. The last is signed in, so its array body is
// what gets refused, with 400.
TEST_P(SyncRoutesTest, Refusals) {
    EXPECT_EQ(rig.post("/api/sync_push", {{"products", Json::array()}}).status, 401);
    EXPECT_EQ(rig.get("/api/sync_pull?since_ms=0").status, 401);
    EXPECT_EQ(rig.get("/api/sync_image?type=product&id=p1").status, 401);
    EXPECT_EQ(rig.post("/api/sync_push", Json::array({1, 2}), counterA).status, 400);
}

// Runs each test above once for each backend in `kBackends`, with the backend's name in the test's
// name so that a failure shows which one it was.
INSTANTIATE_TEST_SUITE_P(Backends, SyncRoutesTest, ::testing::ValuesIn(testing::kBackends),
                         [](const auto& info) { return testing::backendName(info.param); });

}  // namespace
}  // namespace morvane::server
