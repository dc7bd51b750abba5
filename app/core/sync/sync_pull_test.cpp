// The pull against a scripted back office: its query, the events and snapshots it merges, the
// cursor that only moves forward, another run after a full page of events, what it keeps for
// later, and the pulls of history pages and of the restaurant floor.
#include "core/sync/sync_pull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/auth/auth_session.h"
#include "core/data/stowbox_database.h"
#include "core/sync/sync_sections.h"
#include "features/customer/data/customer_model.h"
#include "features/shop/data/shop_model.h"
#include "tests/support/started_task.h"
#include "tests/support/sync_test_shop.h"

namespace morvane {
namespace {

using test::RecordedRequest;
using test::ScriptedReply;

// Builds an accepted reply: without "ok" even a 200 is refused. The keys of `extra` are laid over
// it, so a test names only the part it is about.
ScriptedReply pulled(SyncJson extra = SyncJson::object()) {
    SyncJson reply{{"ok", true}};
    reply.update(extra);
    return ScriptedReply::json(200, reply);
}

// The ids run from c0 to c(count - 1), so events(2) brings c0 and c1. Tests look for these ids in
// the customer box to learn whether a reply was merged.
SyncJson events(int count) {
    SyncJson list = SyncJson::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"entity_type", "customer"},
                        {"entity_id", std::string("c").append(std::to_string(i))},
                        {"payload", {{"name", "Guest"}, {"updated_at_ms", 10}}}});
    return list;
}

// Each test gets a shop of its own with a scripted server. A test first sets the reply for a
// route, then runs pull(), which drives the coroutine to its end, and then reads the request, the
// boxes and the marks.
class SyncPullTest : public ::testing::Test {
protected:
    SyncResult pull(SyncExchange::PullOptions options = {}) {
        return test::finish(shop.exchange.pull(QStringLiteral("token-1"), options));
    }
    // Needs an earlier request to this path, since the result is dereferenced unchecked.
    RecordedRequest lastPull() const { return *shop.server.lastRequestTo("/api/sync_pull"); }

    test::SyncTestShop shop;
};

TEST_F(SyncPullTest, TheQueryAsksSinceTheLastPullFromTheCursor) {
    shop.server.on("GET", "/api/sync_pull", pulled());
    shop.meta.setLastSyncMs(5'000);
    shop.meta.setEventCursor(42);
    ASSERT_TRUE(pull().ok);
    // The whole query is compared, so the order counts and an extra parameter fails too: no shop
    // picture is missing here, so include_shop must stay away.
    EXPECT_EQ(lastPull().query.toString(), "since_ms=5000&cursor=42&media=meta&include_images=1");
    EXPECT_EQ(lastPull().header("X-Api-Token"), "token-1");

    // A full snapshot asks from 0 without the cursor, whatever cursor is stored.
    ASSERT_TRUE(pull({.sinceMsOverride = 0, .fastRestore = true}).ok);
    // The cursor 42 is still stored, as the first reply carried no next_cursor. Its absence here
    // therefore comes from the override alone.
    EXPECT_EQ(lastPull().query.toString(), "since_ms=0&media=meta&include_images=1&fast=1");

    auto withMissingLogo = std::make_shared<ShopModel>();
    // The test writes no picture at this path, so the stored logo counts as missing and the next
    // pull must ask for the shop.
    withMissingLogo->logoPath = shop.pictures.path("shop_images/gone.jpg");
    StowboxDatabase::shopBox().put(stowbox::Key("shop_details"), withMissingLogo);
    ASSERT_TRUE(pull().ok);
    EXPECT_TRUE(lastPull().query.hasQueryItem("include_shop"));
}

TEST_F(SyncPullTest, EventsAreMergedAndTheCursorAndServerTimeKept) {
    // The business_profile is put beside the events on purpose: the events branch must pass it
    // over, which the check on the type below shows.
    shop.server.on("GET", "/api/sync_pull",
                   pulled({{"events", events(2)},
                           {"business_profile", {{"type", "restaurant"}}},
                           {"next_cursor", 80},
                           {"server_time_ms", 123'456},
                           {"peer_devices", {{{"device_id", "d2"}, {"device_name", "Counter 2"}, {"last_sync_ms", 9}}}}}));
    const SyncResult result = pull();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, "Synced");
    EXPECT_TRUE(result.changed);
    // c1 is the last customer of events(2), so finding it shows that the merge went past the first
    // event.
    EXPECT_TRUE(StowboxDatabase::customerBox().containsKey(stowbox::Key("c1")));
    EXPECT_EQ(shop.meta.eventCursor(), 80);
    EXPECT_EQ(shop.meta.lastSyncMs(), 123'456);
    EXPECT_EQ(shop.syncStores.stockTrust.peers().size(), 1);
    // The business profile is read only from a snapshot.
    EXPECT_NE(shop.businessProfile.type(), BusinessType::restaurant);
    EXPECT_EQ(shop.syncStores.phase.section(), SyncPullSection::idle);

    // Takes the place of the earlier reply for this route. Its cursor is lower than the stored 80
    // and it names no server time, which tries both fallbacks in one pull.
    shop.server.on("GET", "/api/sync_pull", pulled({{"events", events(1)}, {"next_cursor", 12}}));
    ASSERT_TRUE(pull().ok);
    EXPECT_EQ(shop.meta.eventCursor(), 80);  // never back
    EXPECT_EQ(shop.meta.lastSyncMs(), shop.clock.nowMs());  // no server time: this device's
}

TEST_F(SyncPullTest, AFullPageOfEventsAsksForAnotherRun) {
    // The two sides of kEventsForAnotherRun: 299 must ask for no further run and 300 for exactly
    // one.
    for (const int count : {299, 300}) {
        SCOPED_TRACE(count);
        // The count is reset in each round, so a run asked for in one round cannot be taken for
        // one of the next.
        shop.scheduledSyncs = 0;
        shop.server.on("GET", "/api/sync_pull", pulled({{"events", events(count)}}));
        ASSERT_TRUE(pull().ok);
        EXPECT_EQ(shop.scheduledSyncs, count >= 300 ? 1 : 0);
    }
}

TEST_F(SyncPullTest, ASnapshotReportsAChangeOnlyWhenItCarriedRecords) {
    // A list that is present but empty is no change: bodyChanged() looks for records, not for
    // keys.
    shop.server.on("GET", "/api/sync_pull", pulled({{"products", SyncJson::array()}}));
    EXPECT_FALSE(pull().changed);
    shop.server.on("GET", "/api/sync_pull",
                   pulled({{"customers", {{{"id", "c1"}, {"name", "Ravi"}, {"updated_at_ms", 3}}}},
                           {"business_profile", {{"type", "restaurant"}}}}));
    // The customer makes this a change; the business_profile beside it would not, as it is not
    // among the lists that count. It is still applied, because this reply holds no events.
    EXPECT_TRUE(pull().changed);
    EXPECT_EQ(shop.businessProfile.type(), BusinessType::restaurant);
}

TEST_F(SyncPullTest, TheAdminsLabelTemplatesJoinTheSavedLabels) {
    // The event sends the pull down the events branch. The templates are read after the two
    // branches meet, so they must land here as well.
    shop.server.on("GET", "/api/sync_pull",
                   pulled({{"events", events(1)},
                           {"label_templates", {{{"id", "adm-1"}, {"name", "Shelf"}, {"updated_at_ms", 40}}}}}));
    ASSERT_TRUE(pull().ok);
    const std::vector<LabelPrintTemplate> saved = shop.syncStores.labelTemplates.load();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].name, "Shelf");
}

TEST_F(SyncPullTest, RefusalsGiveTheirTextsAndKeepTheMarks) {
    constexpr const char* kUnreadable = "Pull failed: the server's answer could not be read";
    // nested(2) gives "[[]]": well-formed JSON whose only trouble is its depth.
    const auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    // Three bytes a record make 6,000,000 bytes, well below kMaxReplyBytes, so it is not the cap
    // on the body that refuses this reply. Each record ends in a comma; the row below adds a last
    // "{}" to close the list properly.
    const QByteArray emptyRecords = QByteArray("{},").repeated(2'000'000);
    shop.meta.setLastSyncMs(5'000);
    const struct {
        const char* name;
        ScriptedReply reply;
        const char* message;
        // Whether the user is still signed in after the pull. Only the ended session and the
        // deactivated account sign out; a server error or an unreadable answer must not.
        bool signedIn;
    } cases[] = {
        {"ended session", ScriptedReply::json(401, {{"ok", false}}), "Unauthorized", false},
        {"deactivated", ScriptedReply::json(403, {{"ok", false}, {"code", "INACTIVE"}}), "Account deactivated", false},
        {"server error", ScriptedReply::text(500, "oops"), "Pull failed (500)", true},
        {"no ok", ScriptedReply::json(200, {{"events", events(1)}}), "Pull failed: the server did not accept it (200)", true},
        {"redirect", ScriptedReply::text(301, ""), "Pull failed: the server redirected it to another address (301)", true},
        {"garbage", ScriptedReply::text(200, "<html>Bad gateway"), kUnreadable, true},
        // Its "error" would be written out as text, one recursion a level.
        {"nested 50,000 deep", ScriptedReply::text(200, "{\"ok\":false,\"error\":" + nested(50'000) + "}"),
         kUnreadable, true},
        // Six megabytes of text that would take twenty times that once read: a 240 MB reply of it
        // took the program past 5 GB.
        {"two million empty records", ScriptedReply::text(200, "{\"ok\":true,\"customers\":[" + emptyRecords + "{}]}"),
         kUnreadable, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Signed in anew for each row, because the first two rows sign out and the later ones
        // expect a user who is still there.
        test::TempShopDatabase::signIn(test::TempShopDatabase::owner());
        shop.server.on("GET", "/api/sync_pull", c.reply);
        const SyncResult result = pull();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(AuthSession::instance().isLoggedIn(), c.signedIn);
        // Set once before the loop, so it must survive every row: a refused pull that moved it
        // would skip the changes in between.
        EXPECT_EQ(shop.meta.lastSyncMs(), 5'000);
        // c0 is the customer of events(1) in the row without "ok". Its events are readable, so
        // only the refusal keeps it out of the box.
        EXPECT_FALSE(StowboxDatabase::customerBox().containsKey(stowbox::Key("c0")));
    }
}

// Each record once threw out of the whole pull, so every later pull failed on it again.
TEST_F(SyncPullTest, ARecordThatCannotBeStoredIsSkippedAndTheRestOfThePullLands) {
    // The readable record that travels with the bad one in both cases: in a list beside the bills,
    // and as an event beside the shop map.
    const SyncJson customer = {{"id", "c-later"}, {"name", "Asha"}, {"updated_at_ms", 3}};
    const SyncJson longLine = {{"product_id", std::string(300, 'p')}, {"name", "Tea"}, {"qty", 1}, {"price", 10}};
    const struct {
        const char* name;
        SyncJson reply;
    } cases[] = {
        {"a bill line naming a product id of 300 bytes",
         {{"bills", {{{"id", "b1"}, {"bill_no", "INV-1"}, {"created_at_ms", 5}, {"items", {longLine}}}}},
          {"customers", {customer}}}},
        {"a shop map of events with a name that is a number",
         {{"events", {{{"entity_type", "customer"}, {"entity_id", "c-later"}, {"payload", customer}}}},
          {"shop", {{"name", 42}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases bring the same customer, so the box is emptied; otherwise the one left by the
        // first case would pass the second.
        StowboxDatabase::customerBox().clear();
        // Put back each round, so that 9,000 at the end was written by this round's pull. That the
        // mark moves matters: the next pull then does not ask for the same span again.
        shop.meta.setLastSyncMs(5'000);
        SyncJson reply = c.reply;
        reply["server_time_ms"] = 9'000;
        shop.server.on("GET", "/api/sync_pull", pulled(reply));
        EXPECT_TRUE(pull().ok);
        EXPECT_TRUE(StowboxDatabase::customerBox().containsKey(stowbox::Key("c-later")));
        EXPECT_EQ(shop.meta.lastSyncMs(), 9'000);
    }
}

// A pull shows its items as being pulled only while it fetches a picture: a pull that brings
// none leaves the items screen as it stands.
TEST_F(SyncPullTest, TheItemsShowAsPulledOnlyWhileAPictureIsFetched) {
    std::vector<SyncPullSection> shown;
    // The lambda writes to the local `shown`, which is declared first and so is still alive
    // whenever a pull of this test changes the section.
    QObject::connect(&shop.syncStores.phase, &SyncPullPhase::sectionChanged,
                     [&shown](SyncPullSection section) { shown.push_back(section); });
    const auto showedItems = [&shown] { return std::ranges::find(shown, SyncPullSection::items) != shown.end(); };
    // This pull shows `other` while it merges the event, then idle. Neither may be taken for
    // `items`.
    shop.server.on("GET", "/api/sync_pull", pulled({{"events", events(1)}}));
    ASSERT_TRUE(pull().ok);
    EXPECT_FALSE(showedItems());
    EXPECT_EQ(shop.syncStores.phase.section(), SyncPullSection::idle);

    // Forgets the sections of the first pull, so that `items` can only come from the second.
    shown.clear();
    shop.server.on("GET", "/api/sync_pull", pulled({{"image_ids", {"p1"}}}));
    // The picture is refused with a 404: trying to fetch it is enough to show the items, and the
    // pull still succeeds.
    shop.server.on("GET", "/api/sync_image", ScriptedReply::json(404, {{"ok", false}}));
    // The id in image_ids belongs to a product stored here, so there is a picture to look for.
    shop.storeProduct({.id = "p1", .name = "Tea"}, 100);
    ASSERT_TRUE(pull().ok);
    EXPECT_TRUE(showedItems());
    EXPECT_EQ(shop.syncStores.phase.section(), SyncPullSection::idle);
}

TEST_F(SyncPullTest, AFastRestoreLeavesItsHistoryCursorAndAPullWithoutPicturesDefersThem) {
    shop.server.on("GET", "/api/sync_pull",
                   pulled({{"history",
                            {{"bills_before_ms", 9'000}, {"bills_before_id", "b9"}, {"movements_before_ms", 0}}}}));
    // The pull that leaves a cursor needs fastRestore; the override of 0 alone would not keep one.
    ASSERT_TRUE(pull({.sinceMsOverride = 0, .downloadImages = false, .fastRestore = true}).ok);
    // Older bills alone are enough to keep a cursor: the movement mark is 0, and the missing
    // movement id reads as empty text.
    EXPECT_EQ(shop.exchange.takePendingHistory(),
              (HistoryCursor{.billsBeforeMs = 9'000, .billsBeforeId = "b9", .movesBeforeMs = 0, .movesBeforeId = ""}));
    // Taking the cursor clears it, so the same history is not started twice.
    EXPECT_EQ(shop.exchange.takePendingHistory(), std::nullopt);

    // A history of nothing older leaves no cursor; an ordinary pull never does.
    shop.server.on("GET", "/api/sync_pull", pulled({{"history", {{"bills_before_ms", 0}}}}));
    // A bill mark of 0 and no movement marks mean nothing older is left, so no cursor is kept even
    // though the history object is there.
    ASSERT_TRUE(pull({.sinceMsOverride = 0, .fastRestore = true}).ok);
    EXPECT_EQ(shop.exchange.takePendingHistory(), std::nullopt);
}

TEST_F(SyncPullTest, AHistoryPageSendsTheCursorBackAndGivesTheNextOne) {
    shop.server.on("GET", "/api/sync_pull",
                   pulled({{"customers", {{{"id", "old"}, {"name", "Old friend"}, {"updated_at_ms", 1}}}},
                           {"history", {{"bills_before_ms", 400.0}, {"bills_before_id", "b4"}}}}));
    // All four marks are set and differ, so a swap of bills and movements in the query would show.
    const std::optional<HistoryCursor> next = test::finish(shop.exchange.pullHistoryPage(
        "token-1", {.billsBeforeMs = 900, .billsBeforeId = "b9", .movesBeforeMs = 800, .movesBeforeId = "m8"}));
    EXPECT_EQ(lastPull().query.toString(),
              "fast=1&section=history&before_bills_ms=900&before_bills_id=b9&before_moves_ms=800&before_moves_id=m8");
    // 400.0 is a floating-point number in the reply and must still read as the whole number 400.
    // The movement marks were left out and come back as 0 and empty.
    EXPECT_EQ(next, (HistoryCursor{.billsBeforeMs = 400, .billsBeforeId = "b4"}));
    EXPECT_TRUE(StowboxDatabase::customerBox().containsKey(stowbox::Key("old")));

    shop.server.on("GET", "/api/sync_pull", ScriptedReply::text(500, "oops"));
    // A refused page gives nullopt instead of throwing.
    EXPECT_EQ(test::finish(shop.exchange.pullHistoryPage("token-1", *next)), std::nullopt);
}

TEST_F(SyncPullTest, WithoutARestaurantTheFloorPullAsksNothing) {
    SyncStores stores = shop.stores();
    // Only this copy of the stores loses its restaurant section; the exchange below is built from
    // it, not from the shop's own.
    stores.restaurant = nullptr;
    ServerSyncExchange exchange(stores, {});
    EXPECT_FALSE(test::finish(exchange.pullFloor("token-1")));
    // False alone could also come from a failed request, so the test checks that none was sent.
    EXPECT_TRUE(shop.server.requests().isEmpty());
}

// A restaurant section that keeps each floor handed to it and reports whatever stamp the test sets
// in pulledMs, so both ends of floor() can be checked. Its applyPull() returns true, which floor()
// passes on.
class RecordingFloor final : public RestaurantSyncSection {
public:
    SyncJson payload(std::int64_t) const override { return {{"tables", SyncJson::array()}}; }
    bool applyPull(const SyncJson& section) override {
        applied.push_back(section);
        return true;
    }
    std::int64_t pullSinceMs() const override { return pulledMs; }
    std::vector<SyncJson> applied;
    std::int64_t pulledMs = 0;
};

TEST(SyncFloorPull, TheFloorOfOtherCountersIsMergedWhenTheServerSendsOne) {
    test::SyncTestShop shop;
    RecordingFloor floor;
    SyncStores stores = shop.stores();
    stores.restaurant = &floor;
    ServerSyncExchange exchange(stores, {});
    // The server's stamp of the floor merged last, not this counter's own later change.
    floor.pulledMs = 700;
    // A local change at 900, later than the stamp of 700. Were the query built from it, since_ms
    // would be 900 and a floor change from another counter at 800 would be missed.
    shop.meta.touch("restaurant", "tables", {.atMs = 900, .enqueue = false});

    shop.server.on("GET", "/api/sync_pull", pulled({{"restaurant", {{"tables", {{{"id", "t1"}}}}}}}));
    EXPECT_TRUE(test::finish(exchange.pullFloor("token-1")));
    // A copy of the first request: the header check further down still reads it after the second
    // pull has been sent.
    const RecordedRequest request = *shop.server.lastRequestTo("/api/sync_pull");
    EXPECT_EQ(request.query.toString(), "since_ms=700&section=restaurant");
    // A counter that merged no floor yet asks for the whole floor.
    floor.pulledMs = 0;
    ASSERT_TRUE(test::finish(exchange.pullFloor("token-1")));
    EXPECT_EQ(shop.server.lastRequestTo("/api/sync_pull")->query.toString(), "since_ms=0&section=restaurant");
    EXPECT_EQ(request.header("Accept"), "application/json");
    // Two pulls with a floor, two merges.
    ASSERT_EQ(floor.applied.size(), 2u);

    // The reply is accepted but its floor is empty, so floor() must answer false and the count of
    // merges stays at 2.
    shop.server.on("GET", "/api/sync_pull", pulled({{"restaurant", SyncJson::object()}}));
    EXPECT_FALSE(test::finish(exchange.pullFloor("token-1")));
    EXPECT_EQ(floor.applied.size(), 2u);
}

}  // namespace
}  // namespace morvane
