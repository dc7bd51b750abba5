// The push against a scripted back office: which records go and in which form, the push id of a
// retry, the refusals, and what an accepted reply changes here (renames, versions, conflicts,
// photos and the push mark).
#include "core/sync/sync_push.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/sync/lost_edit_text.h"
#include "core/sync/shop_funnel.h"
#include "features/customer/data/customer_model.h"
#include "features/expense/data/expense_model.h"
#include "features/order/data/bill_model.h"
#include "features/shop/data/shop_model.h"
#include "stowbox/stowbox_impl.h"
#include "tests/support/crash_disk.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

using test::RecordedRequest;
using test::ScriptedReply;

// The push mark each fixture test starts from. It becomes `since`: a record stamped 100 counts as
// already pushed, one stamped 101 is due. It is above zero on purpose, because a mark below 1
// means a device that never pushed.
constexpr std::int64_t kSince = 100;
// The clock's reading when a push begins, and so its cut. The range that goes is open at the mark
// and closed at the cut: 1000 is sent now, 1001 waits.
constexpr std::int64_t kCut = 1'000;

// Gives the keys in the object's own order, not sorted, so comparing them with a list checks the
// order in which the body was filled as well as which keys it has.
std::vector<std::string> keysOf(const SyncJson& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

// A 200 reply with `ok` true, which the push requires before it applies anything; `extra` is
// merged over it, so a key given there wins over the default.
ScriptedReply accepted(SyncJson extra = SyncJson::object()) {
    SyncJson reply{{"ok", true}};
    reply.update(extra);
    return ScriptedReply::json(200, reply);
}

// Holds a shop whose mark is 100 and whose clock stands at 1000 until a test moves it, so stamps,
// cuts and push ids can be written as exact numbers. GoogleTest builds a new fixture for each
// test, so the mark and the clock start afresh each time.
class SyncPushTest : public ::testing::Test {
protected:
    SyncPushTest() {
        shop.meta.setLastPushMs(kSince);
        shop.clock.setNowMs(kCut);
    }

    // Runs the push coroutine to its end before returning, so a test can look at the server, the
    // queue and the boxes right after it.
    SyncResult push(bool force = false) { return test::finish(shop.exchange.push(QStringLiteral("token-1"), force)); }
    // Picks the requests by path, in the order they arrived, which leaves out pulls. Photo uploads
    // use the same path and are therefore included.
    std::vector<RecordedRequest> pushes() const {
        std::vector<RecordedRequest> sent;
        for (const RecordedRequest& request : shop.server.requests())
            if (request.path == "/api/sync_push") sent.push_back(request);
        return sent;
    }
    // Needs at least one push to have been sent, since `back()` of an empty vector is undefined.
    // After a "Nothing to push" it still gives the body of the push before, and after photos it
    // gives the last photo's.
    SyncJson lastBody() const { return pushes().back().json(); }
    // Stores the record and then stamps it. `createdAtMs` is 50, before the mark, so an expense
    // that goes does so because of `stampMs` and not its creation time.
    void storeExpense(const QString& id, std::int64_t stampMs) {
        auto expense = std::make_shared<ExpenseModel>();
        expense->id = id;
        expense->title = QStringLiteral("Rent");
        expense->amount = 250;
        expense->createdAtMs = 50;
        StowboxDatabase::expenseBox().put(stowbox::Key(id.toStdString()), expense);
        shop.meta.touchExpense(id, stampMs);
    }
    // Like an expense, the bill is created before the mark and chosen by its stamp. Touching it
    // also opens a queue record, which is how pushes after the first one of a run find it.
    void storeBill(const QString& id, const QString& number, std::int64_t stampMs) {
        auto bill = std::make_shared<BillModel>();
        bill->id = id;
        bill->billNo = number;
        bill->createdAtMs = 10;
        StowboxDatabase::billBox().put(stowbox::Key(id.toStdString()), bill);
        shop.meta.touchBill(id, {.atMs = stampMs});
    }

    test::SyncTestShop shop;
};

// The early return for an empty push comes before the queue is marked as syncing and before a push
// id is made, so a run with nothing to send must leave no trace.
TEST_F(SyncPushTest, NothingChangedSendsNothingAndLeavesTheQueueAlone) {
    // Stamped exactly at the mark: 100 is not later than 100, so the product counts as taken by
    // the push before.
    shop.storeProduct({.id = "p1", .name = "Tea"}, kSince);
    const SyncResult result = push();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Nothing to push");
    EXPECT_TRUE(shop.server.requests().isEmpty());
    EXPECT_EQ(shop.queue.openRecords().size(), 1u);  // still pending, not turned to syncing
}

// Checks both ends of the range with one record on each side: stamps 100 and 1001 stay out, 500,
// 600 and 1000 go.
TEST_F(SyncPushTest, TheBodyHoldsWhatChangedSinceTheMarkAndNothingAfterTheCut) {
    shop.server.on("POST", "/api/sync_push", accepted());
    shop.storeProduct({.id = "at-mark", .name = "Old"}, kSince);
    shop.storeProduct({.id = "changed", .name = "Tea", .price = 12.5}, 500);
    shop.storeProduct({.id = "after-cut", .name = "Later"}, kCut + 1);
    // Exactly at the cut, which `capped` keeps because it compares with "not later than".
    storeExpense("e1", kCut);
    storeBill("b1", "INV-A1B2-0001", 600);

    ASSERT_TRUE(push().ok);
    const SyncJson body = lastBody();
    // Empty lists leave no key at all, while the push id and the stock tracking flag are in the
    // body of every whole push. Products and bills come first, then the other lists.
    EXPECT_EQ(keysOf(body),
              (std::vector<std::string>{"push_id", "products", "bills", "expenses", "stock_tracking"}));
    // The id travels twice, in the header and in the body, and the two must be the same.
    EXPECT_EQ(pushes().back().header("X-Sync-Push-Id"), QByteArray::fromStdString(body["push_id"].get<std::string>()));
    ASSERT_EQ(body["products"].size(), 1u);
    const SyncJson& product = body["products"][0];
    EXPECT_EQ(product["id"], "changed");
    // The full product form, in order. A field added to or dropped from the payload fails here, so
    // a change of the wire format has to be made on purpose.
    EXPECT_EQ(keysOf(product),
              (std::vector<std::string>{"id", "name", "barcode", "barcode_type", "price", "stock", "category",
                                        "hsn_code", "gst_rate", "reorder_level", "is_favourite", "short_code",
                                        "modifiers_json", "sku", "purchase_price", "mrp", "unit", "purchase_unit",
                                        "units_per_purchase", "recipe_json", "min_stock", "supplier_name",
                                        "item_discount_percent", "is_active", "brand", "attributes_json", "notes",
                                        "extra_barcodes_json", "base_version", "updated_at_ms"}));
    // The record's own stamp goes out, not the time of the push.
    EXPECT_EQ(product["updated_at_ms"], 500);
    EXPECT_EQ(body["expenses"][0]["updated_at_ms"], kCut);
    EXPECT_EQ(body["bills"][0]["bill_no"], "INV-A1B2-0001");
    EXPECT_EQ(body["stock_tracking"], false);
    // The record changed after the push began goes with the next one.
    shop.clock.setNowMs(kCut + 10);
    // The range is now after 1000 up to 1010, so the product stamped 1001 falls into it and comes
    // first in the list; the expense stamped 1000 is at the new mark and is done.
    ASSERT_TRUE(push().ok);
    EXPECT_EQ(lastBody()["products"][0]["id"], "after-cut");
}

// A sale's save leaves its stock's last write in the settings for a later flush to take along:
// a push makes it durable before the server can learn of the sale, so that a power cut can no
// longer take the sale's stock back and have the next start post it again.
TEST(SyncPushPowerCutTest, WhatTheSettingsHeldUnflushedWhenAPushLeftOutlivesAPowerCutThen) {
    // The disk tracks what was synced, and the shop has to be built on it. That is why this test
    // does without the fixture and sets the mark and clock itself.
    auto disk = std::make_shared<test::CrashDisk>();
    test::SyncTestShop shop(disk);
    shop.meta.setLastPushMs(kSince);
    shop.clock.setNowMs(kCut);
    QTemporaryDir afterTheCut;
    ASSERT_TRUE(afterTheCut.isValid());
    // Runs when the request arrives: after the push flushed the settings, before any of the reply
    // is applied. The copy taken here is the folder as a power cut at that moment would leave it,
    // so later writes cannot make the test pass.
    shop.server.on("POST", "/api/sync_push", [&](const RecordedRequest&) {
        test::copyAsAPowerCutLeavesIt(shop.database.folder(), afterTheCut.path(), disk->synced());
        return accepted();
    });
    // Gives the push something to send. Without a change it would return before it reaches the
    // flush.
    shop.storeProduct({.id = "tea", .name = "Tea"}, 500);
    const stowbox::Key leftUnflushed(std::string("a_sale_s_last_write"));
    // Put without a flush, so it is only durable if the push flushes the settings box itself.
    StowboxDatabase::settingsBox().put(leftUnflushed, stowbox::Value(true));

    ASSERT_TRUE(test::finish(shop.exchange.push(QStringLiteral("token-1"), false)).ok);
    // Proves that the request went out, and so that the handler filled the folder opened below.
    ASSERT_TRUE(shop.server.lastRequestTo(QStringLiteral("/api/sync_push")).has_value());
    // A second engine on the copied folder reads only what is on disk there, as the next start
    // would; the running database still holds the key in memory and would prove nothing.
    stowbox::StowboxImpl engine;
    engine.init(afterTheCut.path().toStdString());
    // Fails if the flush in `push` is removed or moved after the request.
    EXPECT_TRUE(engine.openBox<stowbox::Value>("settings").containsKey(leftUnflushed));
}

// Records can reach a box without a stamp, as these two do. The push gives them the cut as their
// stamp, 1000, so that they are sent and then count as done.
TEST_F(SyncPushTest, AProductOrShopNeverStampedGoesOnceStampedWithTheCut) {
    shop.server.on("POST", "/api/sync_push", accepted());
    shop.storeProduct({.id = "imported", .name = "Sugar"});
    auto stored = std::make_shared<ShopModel>();
    stored->name = QStringLiteral("Chai Point");
    StowboxDatabase::shopBox().put(stowbox::Key("shop_details"), stored);

    ASSERT_TRUE(push().ok);
    const SyncJson body = lastBody();
    ASSERT_EQ(body["products"].size(), 1u);
    EXPECT_EQ(body["products"][0]["updated_at_ms"], kCut);
    EXPECT_EQ(body["shop"]["updated_at_ms"], kCut);
    EXPECT_EQ(body["shop"]["name"], "Chai Point");
    // The mark now equals the stamps just given, so neither record is later than it.
    EXPECT_EQ(shop.meta.lastPushMs(), kCut);

    // The next cut is 6000. If records were stamped anew at each push, both would get 6000 and go
    // again for ever.
    shop.clock.advance(5'000);
    EXPECT_EQ(push().message, "Nothing to push");
}

// The open id is kept in the settings under the mark it was made for. A failure moves neither the
// mark nor the id, so the retry finds the same key; success moves the mark and deletes the key.
TEST_F(SyncPushTest, ARetryOfAFailedPushSendsTheSamePushIdAndASuccessSpendsIt) {
    storeExpense("e1", 500);
    shop.server.on("POST", "/api/sync_push", ScriptedReply::text(502, "Bad gateway"));
    EXPECT_EQ(push().message, "Push failed (502)");
    const QByteArray first = *pushes().back().header("X-Sync-Push-Id");
    // The id is made of the user's id, the mark and the time it was made: user 12, mark 100, then
    // the clock.
    EXPECT_TRUE(first.startsWith("12-100-"));
    EXPECT_EQ(shop.meta.lastPushMs(), kSince);

    // Moves the clock to 61000, so that an id made afresh for the retry would end differently and
    // the comparison below would catch it.
    shop.clock.advance(60'000);
    shop.server.on("POST", "/api/sync_push", accepted());
    ASSERT_TRUE(push().ok);
    EXPECT_EQ(*pushes().back().header("X-Sync-Push-Id"), first);
    EXPECT_EQ(lastBody()["push_id"], first.toStdString());

    // The successful retry left the mark at 61000. The new expense is stamped 61005, which is both
    // after that mark and exactly at the next cut.
    shop.clock.advance(5);
    storeExpense("e2", shop.clock.nowMs());
    ASSERT_TRUE(push().ok);
    EXPECT_EQ(lastBody()["expenses"][0]["id"], "e2");
    EXPECT_NE(*pushes().back().header("X-Sync-Push-Id"), first);
}

// Goes through the answers that are not an acceptance. Each must give its own text, leave the mark
// at 100 so the record is still due, and end the session only for a 401 or a deactivated account.
TEST_F(SyncPushTest, RefusalsGiveTheirTextsAndSignOutWhereTheSessionEnded) {
    // `signedIn` is the state expected after the push, not before it.
    struct Case {
        const char* name;
        ScriptedReply reply;
        const char* message;
        bool signedIn;
    };
    // The two 403 rows differ only in the code: INACTIVE signs out, another refusal shows the
    // server's error and keeps the session. The rows with status 200 show that the status alone
    // does not make a push accepted.
    const Case cases[] = {
        {"ended session", ScriptedReply::json(401, {{"ok", false}}), "Unauthorized", false},
        {"deactivated", ScriptedReply::json(403, {{"ok", false}, {"code", "INACTIVE"}}), "Account deactivated", false},
        {"other refusal", ScriptedReply::json(403, {{"ok", false}, {"error", "Plan expired"}}), "Plan expired", true},
        {"not accepted", ScriptedReply::json(200, {{"ok", false}, {"error", "Busy, try later"}}), "Busy, try later", true},
        {"no JSON", ScriptedReply::text(200, "<html>"), "Push failed: the server's answer could not be read", true},
        {"no ok", ScriptedReply::json(200, {{"bill_renames", SyncJson::array()}}),
         "Push failed: the server did not accept it (200)", true},
        {"redirect", ScriptedReply::text(302, ""), "Push failed: the server redirected it to another address (302)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier row may have signed the user out, so each row signs in again and does not
        // depend on the order of the table.
        test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
        storeExpense("e1", 500);
        shop.server.on("POST", "/api/sync_push", c.reply);
        const SyncResult result = push();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(AuthSession::instance().isLoggedIn(), c.signedIn);
        EXPECT_EQ(shop.meta.lastPushMs(), kSince);
    }
}

// One reply with renames, versions and conflicts together, since `accepted` applies them in one
// run and each part must work beside the others.
TEST_F(SyncPushTest, AnAcceptedReplyRenamesBillsKeepsVersionsAndTellsOfConflicts) {
    storeBill("b1", "INV-A1B2-0001", 500);
    storeBill("b2", "INV-A1B2-0002", 500);
    // The stock use posted by the first bill names it twice, in `sourceId` and inside the
    // transaction id. A rename has to change both.
    shop.syncStores.recipes.putConsumption({{"id", "s1"}, {"sourceType", "SALE"}, {"sourceId", "INV-A1B2-0001"},
                                            {"clientTransactionId", "SALE:INV-A1B2-0001:P7:0.000:2.000"},
                                            {"menuItemId", "P7"}, {"menuQty", 2.0}});
    QStringList stockRenames;
    // Records the call in place of moving stock, so the test can check the bill's id, old number
    // and new number.
    shop.syncStores.renameBillStock = [&](const QString& id, const QString& from, const QString& to) {
        stockRenames << id + u' ' + from + u' ' + to;
    };
    auto customer = std::make_shared<CustomerModel>();
    customer->id = QStringLiteral("c1");
    customer->name = QStringLiteral("Ravi");
    StowboxDatabase::customerBox().put(stowbox::Key("c1"), customer);
    shop.meta.touchCustomer("c1", {.atMs = 500});
    // A printed bill makes the funnel event pending, so this push carries it. It is marked as sent
    // only once the reply is accepted.
    ShopFunnel funnel(StowboxDatabase::settingsBox());
    funnel.notePrintedBill();
    StowboxDatabase::settingsBox().put("stock_tracking_sync_dirty_v1", stowbox::Value(true));
    // Besides the good entries, the reply has ones that must do no harm: a rename of a bill this
    // device does not hold, a version of 0, and a conflict without a server copy.
    shop.server.on("POST", "/api/sync_push",
                   accepted({{"bill_renames", {{{"id", "b1"}, {"to", "INV/0042"}}, {{"id", "gone"}, {"to", "INV/9"}}}},
                             {"entity_versions",
                              {{{"type", "bill"}, {"id", "b1"}, {"version", 4}},
                               {{"type", "bill"}, {"id", "b2"}, {"version", 0}}}},
                             {"conflicts",
                              {{{"type", "customer"},
                                {"id", "c1"},
                                {"version", 7},
                                {"name", "Ravi K"},
                                {"server", {{"name", "Ravi Kumar"}, {"mobile", "9876543210"}, {"credit_limit", 500}}}},
                               {{"type", "stock"}, {"id", "m1"}, {"name", "Tea stock"}, {"server", SyncJson::object()}},
                               {{"type", "bill"}, {"id", "b9"}, {"name", "no copy"}}}}}));
    // The version held before the push, which the 0 in the reply must not overwrite.
    shop.meta.setDocVersion("bill", "b2", 3);

    const SyncResult result = push();
    EXPECT_TRUE(result.ok);
    // The names come from the conflict entries in the order of the reply. The bill without a
    // server copy is not told, because nothing was kept in its place.
    EXPECT_EQ(result.message, "Another device saved Ravi K, Tea stock. That copy was kept.");
    EXPECT_EQ(lastBody()["funnel_event"], "first_print");
    EXPECT_EQ(StowboxDatabase::billBox().get(stowbox::Key("b1"))->billNo, "INV/0042");
    EXPECT_EQ(shop.meta.updatedAt("bill", "b1"), 500);  // the rename is the server's, not a change
    // What the bill posted follows it, so its void finds it.
    EXPECT_EQ(stockRenames, QStringList{"b1 INV-A1B2-0001 INV/0042"});
    const QList<RecipeStore::Json> consumption = shop.syncStores.recipes.consumptionForBill("INV/0042");
    ASSERT_EQ(consumption.size(), 1);
    // The number is replaced within the transaction id, and the item and the quantities after it
    // stay as they were.
    EXPECT_EQ(consumption.first()["clientTransactionId"], "SALE:INV/0042:P7:0.000:2.000");
    EXPECT_EQ(shop.meta.docVersion("bill", "b1"), 4);
    EXPECT_EQ(shop.meta.docVersion("bill", "b2"), 3);  // a version of 0 keeps the one held
    const std::shared_ptr<CustomerModel> kept = StowboxDatabase::customerBox().get(stowbox::Key("c1"));
    // The stored record takes the name of the server's copy, while the notice above uses the
    // entry's own name, "Ravi K".
    EXPECT_EQ(kept->name, "Ravi Kumar");
    EXPECT_EQ(kept->creditLimit, 500);
    EXPECT_EQ(shop.meta.docVersion("customer", "c1"), 7);
    // The stamp goes from 500 to the cut. It equals the new mark, so the copy taken from the
    // server is not sent back as a change.
    EXPECT_EQ(shop.meta.updatedAt("customer", "c1"), kCut);
    EXPECT_EQ(shop.meta.conflictNotice(), result.message);
    EXPECT_FALSE(funnel.pending());
    EXPECT_FALSE(StowboxDatabase::settingsBox().get("stock_tracking_sync_dirty_v1"));
    EXPECT_EQ(shop.meta.lastPushMs(), kCut);
    // An accepted push starts the live push once.
    EXPECT_EQ(shop.livePushes, 1);

    // The next accepted push without conflicts clears the notice, and the funnel is not sent again.
    shop.server.on("POST", "/api/sync_push", accepted());
    // Stamped 1005, between the mark of 1000 and the next cut of 1010, so there is something to
    // push.
    storeExpense("e1", kCut + 5);
    shop.clock.advance(10);
    EXPECT_EQ(push().message, "Pushed");
    EXPECT_EQ(shop.meta.conflictNotice(), "");
    EXPECT_FALSE(lastBody().contains("funnel_event"));
}

// The server names each record whose copy it kept; a name of 5,063 characters made a notice, and a
// line of the status, as long.
TEST_F(SyncPushTest, TheConflictNoticeShowsNoMoreOfANameThanALineHolds) {
    storeExpense("e1", 500);
    const std::string longName(5'063, 'N');
    shop.server.on("POST", "/api/sync_push",
                   accepted({{"conflicts", {{{"type", "stock"}, {"id", "m1"}, {"name", longName}, {"server", SyncJson::object()}}}}}));
    // The name is cut only for display; the push itself is accepted as usual.
    const SyncResult result = push();
    EXPECT_TRUE(result.ok);
    // The ellipsis counts toward the limit, so one character fewer of the name is shown.
    EXPECT_EQ(result.message, QStringLiteral("Another device saved ") + QString(kShownNameChars - 1, u'N') + QChar(0x2026) +
                                  QStringLiteral(". That copy was kept."));
}

// A key holds at most 255 bytes: an entry naming a record by a longer id cannot be kept here,
// and once it failed the whole reply, so the same push went again at every run.
TEST_F(SyncPushTest, AnEntryWhoseIdCannotBeAKeyIsSkippedAndTheRestOfTheReplyApplies) {
    storeBill("b1", "INV-A1B2-0001", 500);
    auto customer = std::make_shared<CustomerModel>();
    customer->id = QStringLiteral("c1");
    customer->name = QStringLiteral("Ravi");
    StowboxDatabase::customerBox().put(stowbox::Key("c1"), customer);
    // 300 bytes, over the limit of a key.
    const std::string longId(300, 'x');
    // In each of the three lists the entry with the long id comes before the good one. A loop that
    // threw or stopped at it would lose the good entry too, and the checks below would fail.
    shop.server.on("POST", "/api/sync_push",
                   accepted({{"bill_renames", {{{"id", longId}, {"to", "INV/1"}}, {{"id", "b1"}, {"to", "INV/0042"}}}},
                             {"entity_versions",
                              {{{"type", "bill"}, {"id", longId}, {"version", 9}},
                               {{"type", "bill"}, {"id", "b1"}, {"version", 4}}}},
                             {"conflicts",
                              {{{"type", "customer"}, {"id", longId}, {"name", "Long"}, {"server", {{"name", "L"}}}},
                               {{"type", "customer"},
                                {"id", "c1"},
                                {"version", 7},
                                {"name", "Ravi K"},
                                {"server", {{"name", "Ravi Kumar"}}}}}}}));

    const SyncResult result = push();
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    // The skipped conflict is not named either, as its copy was not kept here.
    EXPECT_EQ(result.message, "Another device saved Ravi K. That copy was kept.");
    EXPECT_EQ(shop.meta.lastPushMs(), kCut);
    EXPECT_EQ(StowboxDatabase::billBox().get(stowbox::Key("b1"))->billNo, "INV/0042");
    EXPECT_EQ(shop.meta.docVersion("bill", "b1"), 4);
    EXPECT_EQ(StowboxDatabase::customerBox().get(stowbox::Key("c1"))->name, "Ravi Kumar");
    EXPECT_EQ(shop.meta.docVersion("customer", "c1"), 7);
    shop.clock.advance(10);
    EXPECT_EQ(push().message, "Nothing to push") << "the push was spent";
}

// The shop is a single record, and its conflict replaces the whole of it: the footer changes too,
// though the notice speaks only of the name.
TEST_F(SyncPushTest, AShopRecordTheServerKeptReplacesTheOneThisCounterPushedAndIsTold) {
    auto stored = std::make_shared<ShopModel>();
    stored->name = QStringLiteral("Chai Corner");
    stored->footerText = QStringLiteral("See you soon");
    StowboxDatabase::shopBox().put(stowbox::Key("shop_details"), stored);
    shop.meta.touchShop({.atMs = 500});
    // The version this counter's edit was based on. The push sends it as `base_version`, and the
    // reply raises it to 2.
    shop.meta.setDocVersion("shop", "main", 1);
    // The server's copy is stamped 400, older than the edit made here at 500, and is still taken:
    // the server has decided, and the stamps are not compared again.
    shop.server.on("POST", "/api/sync_push",
                   accepted({{"conflicts",
                              {{{"type", "shop"},
                                {"id", "main"},
                                {"version", 2},
                                {"name", "Chai Point"},
                                {"server",
                                 {{"name", "Chai Point"}, {"footerText", "Visit again"}, {"updated_at_ms", 400},
                                  {"version", 2}}}}}}}));

    const SyncResult result = push();
    EXPECT_EQ(result.message, "Another device saved Chai Point. That copy was kept.");
    EXPECT_EQ(lastBody()["shop"]["base_version"], 1);  // the copy this edit was made on
    const std::shared_ptr<ShopModel> kept = StowboxDatabase::shopBox().get(stowbox::Key("shop_details"));
    EXPECT_EQ(kept->name, "Chai Point");
    EXPECT_EQ(kept->footerText, "Visit again");
    EXPECT_EQ(shop.meta.docVersion("shop", "main"), 2);
    shop.clock.advance(10);
    // Storing the server's copy must not count as an edit, or the shop would go out again with
    // each push.
    EXPECT_EQ(push().message, "Nothing to push");
}

// Another counter's changes taken from a pull are not this counter's: sent back, the server would
// log each of them again, and once a third copy is newer, make a conflict of a record nobody
// edited here.
TEST_F(SyncPushTest, RecordsTakenFromAPullNeverGoBack) {
    constexpr std::int64_t kOther = 600;  // after this counter's last push, before the cut
    const SyncJson stamp{{"updated_at_ms", kOther}};
    // Adds the other counter's stamp to a record. `fields` is taken by value, so each call fills
    // its own copy.
    const auto record = [&stamp](SyncJson fields) {
        fields.update(stamp);
        return fields;
    };
    // Covers several kinds of record, with a deleted product and a deleted bill among them, since
    // a deletion taken from the server must not go back either.
    shop.server.on(
        "GET", "/api/sync_pull",
        ScriptedReply::json(
            200, {{"ok", true},
                  {"shop", record({{"name", "Chai Point"}, {"version", 3}})},
                  {"products",
                   {record({{"id", "p1"}, {"name", "Tea"}, {"price", 10}, {"version", 1}}),
                    record({{"id", "p2"}, {"is_deleted", true}})}},
                  {"bills",
                   {record({{"id", "b1"}, {"bill_no", "INV/26-27/0001"}, {"created_at_ms", kOther}}),
                    record({{"id", "b2"}, {"is_deleted", true}})}},
                  {"stock_movements",
                   {record({{"id", "m1"}, {"product_id", "p1"}, {"type", "opening"}, {"quantity", 5},
                            {"previous_stock", 0}, {"new_stock", 5}, {"created_at_ms", kOther}})}},
                  {"customers", {record({{"id", "c1"}, {"name", "Ravi"}})}},
                  {"stock_lots", {record({{"id", "l1"}, {"product_id", "p1"}, {"qty", 5}})}},
                  {"shop_categories", {record({{"id", "cat1"}, {"name", "Drinks"}})}}}));
    shop.server.on("POST", "/api/sync_push", accepted());
    // The pull starts from 0 whatever this counter pulled before, and stores the records stamped
    // 600.
    ASSERT_TRUE(test::finish(shop.exchange.pull(QStringLiteral("token-1"), {.sinceMsOverride = 0})).ok);
    // Makes sure the pull stored something. With nothing stored, the "Nothing to push" below would
    // pass without proving anything.
    ASSERT_TRUE(shop.product("p1"));

    // The stamp 600 lies between the mark of 100 and the cut of 1000, so a push that went by that
    // range alone would send them all.
    EXPECT_EQ(push().message, "Nothing to push");
    EXPECT_TRUE(pushes().empty());
    EXPECT_TRUE(shop.queue.openRecords().empty());

    // An edit here of a pulled record is this counter's own change, made on the server's version.
    shop.storeProduct({.id = "p1", .name = "Masala Tea", .price = 12}, 700);
    // The push before sent nothing and so left the mark at 100; the edit stamped 700 is in range
    // and goes alone.
    ASSERT_TRUE(push().ok);
    EXPECT_EQ(keysOf(lastBody()), (std::vector<std::string>{"push_id", "products", "stock_tracking"}));
    // The version came with the pull, which tells the server that the edit was made on its current
    // copy.
    EXPECT_EQ(lastBody()["products"][0]["base_version"], 1);

    // A forced push goes to the server, with only what changed since it took the last one (and
    // the restaurant floor, which a forced push always carries whole).
    shop.clock.advance(10);
    // The mark is 1000 by now, so the product stamped 700 does not go again even though the push
    // is forced.
    ASSERT_TRUE(push(true).ok);
    EXPECT_EQ(keysOf(lastBody()), (std::vector<std::string>{"push_id", "restaurant", "stock_tracking"}));

    // A counter that never pushed sends everything of its own, and still nothing it pulled.
    shop.meta.setLastPushMs(0);
    ASSERT_TRUE(push().ok);
    EXPECT_EQ(keysOf(lastBody()), (std::vector<std::string>{"push_id", "products", "stock_tracking"}));
    // Only the product edited here goes; the bill, customer, lot and category from the pull stay
    // out although the mark is 0.
    EXPECT_EQ(lastBody()["products"].size(), 1u);
}

// The first push of a run walks every bill's stamp, so a bill a stop left stamped without its
// queue record still goes; later pushes look only at the bills the queue holds open.
TEST_F(SyncPushTest, TheFirstPushWalksTheBillStampsAndLaterOnesFollowTheQueue) {
    shop.server.on("POST", "/api/sync_push", accepted());
    storeBill(QStringLiteral("b-stopped"), QStringLiteral("INV-1"), 500);
    // Leaves the stamp at 500 but takes away the queue record, so only the walk over the stamps
    // can find this bill.
    shop.queue.clear();
    ASSERT_TRUE(push().ok);
    ASSERT_EQ(lastBody()["bills"].size(), 1u);
    EXPECT_EQ(lastBody()["bills"][0]["id"], "b-stopped");

    shop.clock.advance(10);
    storeBill(QStringLiteral("b-next"), QStringLiteral("INV-2"), kCut + 5);
    shop.clock.advance(10);
    // The first push completed the walk, so this one asks the queue, which holds the bill touched
    // at 1005.
    ASSERT_TRUE(push().ok);
    ASSERT_EQ(lastBody()["bills"].size(), 1u);
    EXPECT_EQ(lastBody()["bills"][0]["id"], "b-next");
    shop.clock.advance(10);
    EXPECT_EQ(push().message, "Nothing to push");
}

TEST_F(SyncPushTest, ChangedStockTrackingIsPushedWithoutAnyChangedRecord) {
    shop.server.on("POST", "/api/sync_push", accepted());
    // The flag alone is reason enough for a request; an accepted reply clears it.
    StowboxDatabase::settingsBox().put("stock_tracking_sync_dirty_v1", stowbox::Value(true));
    ASSERT_TRUE(push().ok);
    EXPECT_EQ(keysOf(lastBody()), (std::vector<std::string>{"push_id", "stock_tracking"}));
}

// Adds three products with a picture each, all due at the first push. The base constructor has
// already set the mark and the clock when they are stored.
class SyncPushPhotoTest : public SyncPushTest {
protected:
    SyncPushPhotoTest() {
        for (const char* id : {"p1", "p2", "p3"}) {
            const QString path = shop.pictures.write(QStringLiteral("product_images/%1.png").arg(id),
                                                     test::pictureBytes({20, 20}, "png"));
            shop.storeProduct({.id = id, .name = id, .imagePath = path}, 500);
        }
    }
    // A photo request has "-img-" in its push id and otherwise looks like a push, so the id is
    // what tells the two apart.
    std::vector<RecordedRequest> mainPushes() const {
        std::vector<RecordedRequest> main;
        for (const RecordedRequest& request : pushes())
            if (request.json()["push_id"].get<std::string>().find("-img-") == std::string::npos) main.push_back(request);
        return main;
    }
    std::vector<RecordedRequest> photoRequests() const {
        std::vector<RecordedRequest> photos;
        for (const RecordedRequest& request : pushes())
            if (request.json()["push_id"].get<std::string>().find("-img-") != std::string::npos) photos.push_back(request);
        return photos;
    }
    // Answers the main push with versions for p1 and p3 only, which makes p2 a product the server
    // did not write, and each photo request with `photoReply`. The reply is captured by value
    // because the handler runs long after this call has returned.
    void acceptWritingFirstAndThird(ScriptedReply photoReply) {
        shop.server.on("POST", "/api/sync_push", [photoReply](const RecordedRequest& request) {
            const std::string id = request.json()["push_id"].get<std::string>();
            if (id.find("-img-") != std::string::npos) return photoReply;
            return accepted({{"entity_versions",
                              {{{"type", "product"}, {"id", "p1"}, {"version", 2}},
                               {{"type", "product"}, {"id", "p3"}, {"version", 5}}}}});
        });
    }
};

TEST_F(SyncPushPhotoTest, PhotosGoApartAndOnlyForProductsTheServerWrote) {
    acceptWritingFirstAndThird(accepted());
    ASSERT_TRUE(push().ok);

    // The main push is the first request, because photos wait for its reply to learn which
    // products were written.
    const SyncJson main = pushes().front().json();
    // The main body names the picture's path but holds none of its bytes.
    for (const SyncJson& product : main["products"]) {
        EXPECT_FALSE(product.contains("image_b64"));
        EXPECT_TRUE(product.contains("imagePath"));
    }
    const std::vector<RecordedRequest> photos = photoRequests();
    ASSERT_EQ(photos.size(), 2u);
    const std::string mainId = main["push_id"].get<std::string>();
    // The versions are those the main push's reply gave, so each photo builds on the record just
    // written and not on the copy held before.
    const struct {
        const char* id;
        int version;
    } expected[] = {{"p1", 2}, {"p3", 5}};
    for (std::size_t i = 0; i < photos.size(); ++i) {
        SCOPED_TRACE(i);
        const SyncJson body = photos[i].json();
        // The number counts the photos sent, not the products: p3 is the third product but its
        // photo is number 1.
        EXPECT_EQ(body["push_id"], mainId + "-img-" + std::to_string(i));
        EXPECT_EQ(*photos[i].header("X-Sync-Push-Id"), QByteArray::fromStdString(body["push_id"].get<std::string>()));
        const SyncJson& photo = body["products"][0];
        EXPECT_EQ(photo["id"], expected[i].id);
        EXPECT_EQ(photo["base_version"], expected[i].version);
        // One past the cut, 1001, so that the photo is later than the record it belongs to.
        EXPECT_EQ(photo["updated_at_ms"], kCut + 1);
        // The pictures are written as PNG, yet they go up as JPEG.
        EXPECT_EQ(photo["image_ext"], "jpg");
        EXPECT_FALSE(photo["image_b64"].get<std::string>().empty());
    }
    EXPECT_EQ(shop.meta.lastPushMs(), kCut);
}

TEST_F(SyncPushPhotoTest, AFailedPhotoKeepsTheMarkAtTheCutAndSendsItsProductsAgain) {
    // The photo request itself is accepted with `ok` true, and `media_failed` alone makes the
    // upload count as failed.
    acceptWritingFirstAndThird(ScriptedReply::json(200, {{"ok", true}, {"media_failed", true}}));
    const SyncResult result = push();
    // The records did reach the server, so the push is still a success; only the photos are owed.
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Pushed");
    EXPECT_EQ(photoRequests().size(), 1u);  // the first failure ends the upload
    EXPECT_EQ(shop.meta.lastPushMs(), kCut);
    // Touched at the mark plus one, 1001, the smallest stamp that the next push will pick up.
    EXPECT_EQ(shop.meta.updatedAt("product", "p1"), kCut + 1);
    EXPECT_EQ(shop.meta.updatedAt("product", "p2"), 500);  // not written by the server: no photo went

    shop.clock.advance(10);
    acceptWritingFirstAndThird(accepted());
    ASSERT_TRUE(push().ok);
    std::vector<std::string> again;
    const SyncJson body = mainPushes().back().json();
    for (const SyncJson& product : body["products"]) again.push_back(product["id"]);
    // p3 goes again too, though its photo was never tried: after a failure all products whose
    // photos were due are touched.
    EXPECT_EQ(again, (std::vector<std::string>{"p1", "p3"}));
}

TEST_F(SyncPushPhotoTest, ARecordChangedDuringAPushWithPhotosIsNotLost) {
    // Stamped a moment after the cut while the push is on its way: with the mark moved past the
    // cut, the next push would skip it for good.
    shop.server.on("POST", "/api/sync_push", [this](const RecordedRequest& request) {
        const std::string id = request.json()["push_id"].get<std::string>();
        // Stored only while the main push is being answered. Doing it for the photo requests too
        // would blur when the change happened.
        if (id.find("-img-") == std::string::npos) storeExpense("during", kCut + 1);
        return accepted({{"entity_versions",
                          {{{"type", "product"}, {"id", "p1"}, {"version", 2}},
                           {{"type", "product"}, {"id", "p2"}, {"version", 2}},
                           {{"type", "product"}, {"id", "p3"}, {"version", 2}}}}});
    });
    ASSERT_TRUE(push().ok);
    ASSERT_EQ(photoRequests().size(), 3u);

    shop.clock.advance(10);
    // Covers the range after 1000 up to 1010. The expense stamped 1001 is in it only because the
    // mark stayed at the cut and did not follow the photos' stamp.
    ASSERT_TRUE(push().ok);
    const SyncJson next = mainPushes().back().json();
    EXPECT_FALSE(next.contains("products"));  // the photos went: their products are not sent again
    ASSERT_EQ(next["expenses"].size(), 1u);
    EXPECT_EQ(next["expenses"][0]["id"], "during");
}

}  // namespace
}  // namespace morvane
