// Change stamps and sync state in the settings box: touches, tolerant readers, run state, the
// status chip and its subtitle, deleted-bill marks and the wipe of sync state.
#include "core/sync/sync_meta.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/sync/sync_queue.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;
using stowbox::ValueMap;
using Stored = std::vector<std::pair<const char*, Value>>;

// Exercises SyncMeta over boxes of a temporary stowbox and a fake clock, checking both the raw
// records it writes and what its getters make of records they are given. A test either calls
// `m_meta` and looks at the raw keys, or puts raw values in place and asks `m_meta` to read them.
// Both work because the fixture's `m_settings` and `m_queueBox` are handles to the same boxes that
// `m_meta` and its queue use. Stamps can be compared exactly with `now()`, since the tests
// themselves move the clock.
class SyncMetaTest : public ::testing::Test {
protected:
    // Writes straight to the box, past `m_meta`, so no stamp or queue record comes of it. That
    // also lets a test plant values of types the setters would not write, such as a boolean flag
    // or a number held as text.
    void store(const Stored& values) {
        for (const auto& [key, value] : values) m_settings.put(key, value);
    }
    std::optional<Value> setting(const char* key) const { return m_settings.get(key); }
    // Gives nullopt for a missing record, a record that is not a map and a map without a status
    // alike, so a comparison with "pending" fails in each case instead of following a null
    // pointer.
    std::optional<Value> queueStatus(const char* key) const {
        const std::optional<Value> record = m_queueBox.get(key);
        const ValueMap* map = record ? record->tryAs<ValueMap>() : nullptr;
        const Value* status = map ? map->find(Value("status")) : nullptr;
        return status ? std::optional<Value>(*status) : std::nullopt;
    }
    std::int64_t now() const { return m_clock.nowMs(); }

    // The order of these members matters: C++ initializes them as declared and destroys them in
    // reverse. The boxes come from `m_stowbox`, the queue takes a box and the clock, and `m_meta`
    // refers to the queue and the clock, so it has to stay last.
    test::FakeClock m_clock;
    test::TempStowbox m_stowbox;
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
    stowbox::Box<Value> m_queueBox = m_stowbox.box("sync_queue");
    SyncQueue m_queue{m_queueBox, m_clock};
    SyncMeta m_meta{m_settings, m_stowbox.lazyBox("bill_stamps"), m_stowbox.lazyBox("stock_stamps"), m_queue,
                    m_clock};
};

TEST_F(SyncMetaTest, TouchStoresTheStampAndQueuesTheRecord) {
    m_meta.touchShop();

    EXPECT_EQ(setting("sync_updated_shop_main"), Value(now()));
    EXPECT_EQ(queueStatus("shop|main"), Value("pending"));
    // A shop never stamped also reads as now, so the raw key checked above is what proves that the
    // stamp was written.
    EXPECT_EQ(m_meta.shopUpdated(), now());
}

TEST_F(SyncMetaTest, ARecordFromTheServerIsStampedWithItsTimeButNotQueued) {
    // `enqueue = false` leaves out the queue record and nothing else: the stamp keeps the default
    // origin, as the expected value below shows, unlike one written by `stampFromServer`.
    m_meta.touchBill("b1", {.atMs = 1'650'000'000'000, .enqueue = false});

    EXPECT_EQ(m_meta.changeStamp("bill", "b1"), ChangeStamp{.atMs = 1'650'000'000'000});
    EXPECT_TRUE(m_queueBox.isEmpty());
}

// One local change and three server stamps, each written by a different call, all share the time
// 500. Whatever differs between them below therefore comes from the origin and not from the time.
TEST_F(SyncMetaTest, AStampTheServerGaveReadsAsItsTimeButNoPushTakesItsRecord) {
    m_meta.touchProduct("own", {.atMs = 500});
    m_meta.stampFromServer("product", "theirs", 500);
    m_meta.putStamps("product", {{"batch", 500}});
    m_meta.markDeleted("stock_lot", "gone", 500, ChangeOrigin::server);
    struct Case {
        const char* entity;
        const char* id;
        std::int64_t since;
        std::optional<std::int64_t> pushed;
    };
    // The limit is exclusive: "own", stamped 500, goes with a push since 100 but not with one
    // since 500. A `since` of 0 is a full push and takes "own" again, yet still leaves out
    // "theirs" and "batch".
    const Case cases[] = {
        {"product", "own", 100, 500},     {"product", "own", 500, std::nullopt},
        {"product", "own", 0, 500},       {"product", "theirs", 100, std::nullopt},
        {"product", "theirs", 0, std::nullopt},   {"product", "batch", 0, std::nullopt},
        {"product", "batch", 100, std::nullopt},  {"stock_lot", "gone", 100, std::nullopt},
        {"product", "never", 100, 700},  // a record never stamped counts as changed here at the fallback
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " since " + std::to_string(c.since));
        // The fallback 700 is passed in every case but decides just the one of "never", where 700
        // is after 100. A record that has a stamp is judged by it: "own" yields 500, not 700.
        EXPECT_EQ(m_meta.stampToPush(c.entity, c.id, c.since, 700), c.pushed);
    }
    // The server origin affects pushes alone; the time still reads back for the last-writer-wins
    // comparison, and the deletion mark is kept as for a local deletion.
    EXPECT_EQ(m_meta.updatedAt("product", "theirs"), 500);
    EXPECT_EQ(m_meta.changeStamp("product", "batch"), (ChangeStamp{.atMs = 500, .origin = ChangeOrigin::server}));
    EXPECT_EQ(m_meta.deletedRecords("stock_lot"), (std::map<QString, std::int64_t>{{"gone", 500}}));
    EXPECT_EQ(m_queueBox.length(), 1u);  // only the change made here
}

TEST_F(SyncMetaTest, AFailedStampWriteQueuesNothing) {
    // Closing the box makes the stamp write throw. A product is used because its stamp goes to the
    // settings, the box closed here, while a bill's goes to another. The queue box stays open, so
    // its being empty shows that the stamp is written first.
    m_settings.close();
    EXPECT_THROW(m_meta.touchProduct("p1"), stowbox::StowboxError);
    EXPECT_TRUE(m_queueBox.isEmpty());
}

TEST_F(SyncMetaTest, EveryWrapperStampsAndQueuesUnderItsEntityName) {
    struct Case {
        const char* stampKey;  // among the settings; none for a bill or a movement, whose stamps have boxes
                               // of their own
        const char* queueKey;
        std::function<void(SyncMeta&)> touch;
    };
    const Case cases[] = {
        {nullptr, "bill|b1", [](SyncMeta& m) { m.touchBill("b1"); }},
        {"sync_updated_product_p1", "product|p1", [](SyncMeta& m) { m.touchProduct("p1"); }},
        {"sync_updated_shop_main", "shop|main", [](SyncMeta& m) { m.touchShop(); }},
        {"sync_updated_customer_c1", "customer|c1", [](SyncMeta& m) { m.touchCustomer("c1"); }},
        {"sync_updated_customer_payment_cp1", "customer_payment|cp1",
         [](SyncMeta& m) { m.touchCustomerPayment("cp1"); }},
        {"sync_updated_expense_e1", "expense|e1", [](SyncMeta& m) { m.touchExpense("e1"); }},
        {"sync_updated_supplier_s1", "supplier|s1", [](SyncMeta& m) { m.touchSupplier("s1"); }},
        {"sync_updated_purchase_pi1", "purchase|pi1", [](SyncMeta& m) { m.touchPurchase("pi1"); }},
        {nullptr, "stock|m1", [](SyncMeta& m) { m.touchStock("m1"); }},
        {"sync_updated_stock_lot_l1", "stock_lot|l1", [](SyncMeta& m) { m.touchStockLot("l1"); }},
        {"sync_updated_supplier_payment_sp1", "supplier_payment|sp1",
         [](SyncMeta& m) { m.touchSupplierPayment("sp1"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queueKey);
        c.touch(m_meta);
        // The queue key gives back the entity and the id: "customer_payment|cp1" splits into
        // "customer_payment" and "cp1". This holds as long as no id in the table contains a '|'.
        const QStringList ref = QString::fromLatin1(c.queueKey).split(u'|');
        EXPECT_EQ(m_meta.changeStamp(ref[0], ref[1]), ChangeStamp{.atMs = now()});
        // Bills and movements have no stamp key here; for them the `changeStamp` check above
        // stands in, as it reads from whichever box holds the stamp.
        if (c.stampKey) {
            EXPECT_EQ(setting(c.stampKey), Value(now()));
        }
        EXPECT_EQ(queueStatus(c.queueKey), Value("pending"));
    }
    // Equal counts mean that each wrapper added one record of its own and none wrote an extra one
    // under another name.
    EXPECT_EQ(m_queueBox.length(), std::size(cases));
    EXPECT_FALSE(setting("sync_updated_bill_b1"));
    EXPECT_FALSE(setting("sync_updated_stock_m1"));
}

// A shop makes millions of movements: every way a movement is stamped keeps its stamp in its own
// box, never as a key among the settings, which every start reads whole; it reads back, and a
// push picks it, as a stamp among the settings would. A lot's stamp, one for each lot rewritten in
// place, and a movement's deletion mark stay among the settings.
TEST_F(SyncMetaTest, AMovementsStampStaysOutOfTheSettingsHoweverItIsStamped) {
    // Each stamp made here in the cases below, from 1'500 to 2'000, lies after this marker. The
    // server stamps fall on both sides of it, 1'800 and 900, so neither can pass for unsent merely
    // by its time.
    constexpr std::int64_t kLastPush = 1'000;
    m_clock.setNowMs(2'000);
    m_meta.setLastPushMs(kLastPush);
    struct Case {
        const char* id;
        std::function<void(SyncMeta&)> stamp;
        ChangeStamp expected;
    };
    const Case cases[] = {
        {"touched", [](SyncMeta& m) { m.touchStock("touched"); }, {.atMs = 2'000}},
        {"touched-at",
         [](SyncMeta& m) { m.touch("stock", "touched-at", {.atMs = 1'500, .enqueue = false}); },
         {.atMs = 1'500}},
        {"of-many",
         [](SyncMeta& m) {
             m.touchAll({{"stock", "of-many"}, {"product", "p1"}});
         },
         {.atMs = 2'000}},
        {"of-a-commit",
         [](SyncMeta& m) {
             // The movement is stamped during this call, so `changeStamp` finds it below although
             // `left` is never written to the settings. Its key is for the same reason missing
             // from the returned entries.
             const stowbox::Box<Value>::Entries left =
                 m.queueForCommit({{"stock", "of-a-commit"}, {"stock_lot", "l1"}}, {{"stock_lot", "l2"}});
             std::vector<stowbox::Key> keys;
             for (const auto& [key, value] : left) keys.push_back(key);
             // What the commit still writes: the lot's stamp and the deletion's mark and stamp.
             EXPECT_EQ(keys, (std::vector<stowbox::Key>{"deleted_stock_lot_l2", "sync_updated_stock_lot_l1",
                                                        "sync_updated_stock_lot_l2"}));
         },
         {.atMs = 2'000}},
        {"pulled",
         [](SyncMeta& m) {
             m.putStamps("stock", {{"pulled", 1'800}});
         },
         {.atMs = 1'800, .origin = ChangeOrigin::server}},
        {"from-server",
         [](SyncMeta& m) { m.stampFromServer("stock", "from-server", 900); },
         {.atMs = 900, .origin = ChangeOrigin::server}},
        {"deleted", [](SyncMeta& m) { m.markDeleted("stock", "deleted", 1'700); }, {.atMs = 1'700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        c.stamp(m_meta);
        EXPECT_EQ(m_meta.changeStamp("stock", c.id), c.expected);
        // With all local stamps later than the last push, the answer depends on the origin alone:
        // "pulled" at 1'800 is after 1'000 but came from the server, so it is not an unsent
        // change.
        EXPECT_EQ(m_meta.holdsUnsentChange("stock", c.id), c.expected.origin == ChangeOrigin::here);
    }
    m_meta.touchStockLot("l3");
    std::vector<std::string> stampKeys;
    // The prefix is cut short before the underscore on purpose of the check: it catches a stray
    // movement stamp as well as the stamps of lots, whose entity name begins with the same word.
    for (const stowbox::Key& key : m_settings.keys())
        if (key.isText() && key.asText().starts_with("sync_updated_stock")) stampKeys.push_back(key.asText());
    // Only "l3" appears because the stamps of "l1" and "l2" were handed back by `queueForCommit`
    // and not put in the box by this test.
    EXPECT_EQ(stampKeys, (std::vector<std::string>{"sync_updated_stock_lot_l3"}));
    EXPECT_EQ(setting("deleted_stock_deleted"), Value(std::int64_t{1'700}));
    // The ids come in key order, not in the order they were stamped, so "deleted", stamped last,
    // is first. "pulled" and "from-server" are absent.
    EXPECT_EQ(m_meta.stampedForPush("stock", kLastPush),
              (std::vector<QString>{"deleted", "of-a-commit", "of-many", "touched", "touched-at"}));
    // A full push gives the same list: every local stamp was already after 1'000, and lowering the
    // limit to 0 does not let the server's stamps in.
    EXPECT_EQ(m_meta.stampedForPush("stock", 0),
              (std::vector<QString>{"deleted", "of-a-commit", "of-many", "touched", "touched-at"}));
    EXPECT_EQ(m_meta.stampToPush("stock", "pulled", kLastPush), std::nullopt);
    EXPECT_EQ(m_meta.stampToPush("stock", "touched-at", kLastPush), 1'500);
    EXPECT_EQ(m_meta.updatedAt("stock", "never", 7), 7);
}

TEST_F(SyncMetaTest, TouchingManyAtOnceStampsAndQueuesEachAsTouchingOneByOneDoes) {
    m_meta.touchStock("m1");
    // Gives the queue record of "m1" a history, so that the checks at the end can tell a record
    // that was updated from one that was replaced.
    m_queue.markOpenFailed("offline");  // the record now carries one retry
    m_clock.advance(5'000);
    // Four records are passed but the queue ends with three: the lot whose id is a single space
    // gets no queue record.
    m_meta.touchAll({{"stock", "m1"}, {"product", "p1"}, {"stock_lot", "l1"}, {"stock_lot", " "}});

    for (const char* key : {"sync_updated_product_p1", "sync_updated_stock_lot_l1"})
        EXPECT_EQ(setting(key), Value(now())) << key;
    EXPECT_EQ(m_meta.changeStamp("stock", "m1"), ChangeStamp{.atMs = now()});
    for (const char* key : {"stock|m1", "product|p1", "stock_lot|l1"}) EXPECT_EQ(queueStatus(key), Value("pending")) << key;
    EXPECT_EQ(m_queueBox.length(), 3u);
    const std::optional<Value> record = m_queueBox.get("stock|m1");
    const ValueMap* retried = record->tryAs<ValueMap>();
    // Touching "m1" again sets its status back to pending but keeps its retry count of 1 and its
    // creation time, which is 5'000 ms before the present clock. A fresh record would have lost
    // both.
    EXPECT_EQ(*retried->find(Value("retry_count")), Value(1));
    EXPECT_EQ(*retried->find(Value("created_at_ms")), Value(now() - 5'000));
}

// A commit converts each record's kind and id once, for its queue record and its stamp alike, and
// takes a kind from the record before it when they match: a kind that changes between records, an
// id with white space around it (trimmed in the queue's key, kept in the stamp's) or beyond ASCII
// must land where touching the records one at a time puts them.
TEST_F(SyncMetaTest, ACommitQueuesAndStampsEachRecordWhereTouchingItAloneDoes) {
    const std::vector<SyncRef> touched = {{"product", "p1"},   {"product", "p2"},
                                          {"stock", "m1"},     {"stock", " m2 "},
                                          {"stock_lot", "l1"}, {"product", QStringLiteral("चाय-1")},
                                          {"bill", "b1"},      {"stock_lot", " l2"},
                                          {"stock", "m1"},     {"purchase", "inv-1"}};
    // One deletion of each sort: the lot's stamp is returned for the settings, the movement's goes
    // to its own box at once, and the marks of both belong in the settings.
    const std::vector<SyncRef> deleted = {{"stock_lot", "l3"}, {"stock", "m3"}};
    m_clock.setNowMs(5'000);
    // Plays the writer's part: the call only returns the settings entries, so without this
    // `putAll` the stamps of products, lots and purchases and the deletion marks would be missing
    // from the comparison.
    m_settings.putAll(m_meta.queueForCommit(touched, deleted));

    // A second, separate set of boxes takes the same changes one at a time. It shares the fake
    // clock, which is not moved in between, so times in the two sets are equal and whole boxes can
    // be compared.
    stowbox::Box<Value> aloneSettings = m_stowbox.box("settings_alone");
    stowbox::Box<Value> aloneQueueBox = m_stowbox.box("sync_queue_alone");
    SyncQueue aloneQueue{aloneQueueBox, m_clock};
    SyncMeta alone{aloneSettings, m_stowbox.lazyBox("bill_stamps_alone"),
                   m_stowbox.lazyBox("stock_stamps_alone"), aloneQueue, m_clock};
    for (const SyncRef& ref : touched) alone.touch(ref.entity, ref.id);
    // `queueForCommit` takes no deletion time and uses now; `markDeleted` needs it passed in to
    // come out the same.
    for (const SyncRef& ref : deleted) alone.markDeleted(ref.entity, ref.id, now());

    EXPECT_EQ(m_queueBox.toMap(), aloneQueueBox.toMap());
    EXPECT_EQ(m_settings.toMap(), aloneSettings.toMap());
    // The stamps of these two kinds are not in the settings map compared above, so they are
    // compared through the ids a push would pick.
    for (const char* kind : {"bill", "stock"}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(m_meta.stampedForPush(kind, 0), alone.stampedForPush(kind, 0));
        // With the clock at 5'000 the limit is 4'999, so stamps of 5'000 are just after it. This
        // takes the path of an ordinary push, where the line above takes that of a full one.
        EXPECT_EQ(m_meta.stampedForPush(kind, now() - 1), alone.stampedForPush(kind, now() - 1));
    }
    for (const SyncRef& ref : touched)
        EXPECT_EQ(m_meta.changeStamp(ref.entity, ref.id), ChangeStamp{.atMs = now()});
    // " m2 " was stamped under its id with the spaces, so the trimmed id finds no stamp, while its
    // queue record is found under the trimmed key.
    EXPECT_EQ(m_meta.changeStamp("stock", "m2"), std::nullopt);
    EXPECT_EQ(queueStatus("stock|m2"), Value("pending"));
}

TEST_F(SyncMetaTest, StampsWrittenForManyAreReadBackUnderIdsBeyondAscii) {
    const QString tea = QStringLiteral("चाय-1");
    const QString lot = QStringLiteral("lot-😀");
    // The two ids go through the two bulk writers, `touchAll` and `putStamps`, and are read back
    // one at a time by their QString ids. Both ways must arrive at the same key for the stamp to
    // be found.
    m_meta.touchAll({{"product", tea}});
    m_meta.putStamps(QStringLiteral("stock_lot"), {{lot, 42}});

    EXPECT_EQ(m_meta.updatedAt(QStringLiteral("product"), tea, 0), now());
    EXPECT_EQ(m_meta.updatedAt(QStringLiteral("stock_lot"), lot, 0), 42);
}

// The box orders texts by UTF-16 code units, in which a character beyond the first plane comes
// before the last ones of it, unlike their UTF-8 bytes.
TEST_F(SyncMetaTest, StampsInIdOrderFindEachRecordAskedForInAnyOrder) {
    const QString emoji = QStringLiteral("p-😀");
    // In UTF-16 the emoji (U+1F600) starts with the unit D83D, below this character's FF5E, so it
    // sorts first. In UTF-8 it starts with the byte F0, above EF, and would sort last. A walk that
    // compared bytes would miss one of the two.
    const QString fullWidth = QStringLiteral("p-～");
    // The three kinds cover the three places stamps are kept: the settings, the bills' box and the
    // movements' box. Each has to yield the same order.
    for (const QString& entity :
         {QStringLiteral("product"), QStringLiteral("bill"), QStringLiteral("stock")}) {
        SCOPED_TRACE(entity.toStdString());
        m_meta.putStamps(entity, {{"p-a", 1}, {"p-b", 2}, {emoji, 3}, {fullWidth, 4}});
        // Adds an id that sorts between those of the batch, in a write of its own and with a local
        // origin, so the walk has to merge stamps of both forms.
        m_meta.touch(entity, "p-c", {.atMs = 5, .enqueue = false});
        // The lookups run forward first, then step back, repeat an id, and ask for absent ones:
        // "p-0" sorts before every stored id, "p-zz" between "p-c" and the emoji. A miss must not
        // spoil the lookups after it, which is why known ids follow each one.
        const struct {
            QString id;
            std::optional<std::int64_t> atMs;
        } asked[] = {{"p-a", 1}, {"p-b", 2}, {"p-c", 5}, {emoji, 3}, {fullWidth, 4},
                     {"p-b", 2}, {"p-0", std::nullopt}, {fullWidth, 4}, {"p-zz", std::nullopt}, {"p-a", 1}};
        OrderedStamps stamps = m_meta.stampsInIdOrder(entity);
        for (const auto& [id, atMs] : asked) {
            const std::optional<ChangeStamp> found = stamps.find(id);
            // Compares the time alone, because the origins differ: "p-c" was touched here, the
            // others were put as the server's.
            EXPECT_EQ(found ? std::optional<std::int64_t>(found->atMs) : std::nullopt, atMs) << id.toStdString();
        }
    }
}

TEST_F(SyncMetaTest, StampsAndMarkersReadTolerantly) {
    // Whole numbers in text are parsed, with spaces around them dropped (" 42 " reads as 42). A
    // real is refused even when it is whole, as 17.0 is here, and so are a boolean and a map; each
    // then reads as the default.
    store({{"sync_updated_product_text", Value("1700000000123")},
           {"sync_updated_product_word", Value("yesterday")},
           {"sync_updated_product_real", Value(17.0)},
           {"last_sync_ms", Value(" 42 ")},
           {"last_push_ms", Value(true)},
           {"sync_event_cursor", Value(ValueMap{})},
           {"img_ver_p1", Value("3")}});

    EXPECT_EQ(m_meta.updatedAt("product", "text"), 1'700'000'000'123);
    // A fallback of -1 tells a refused value from a stored 0, which the default fallback could
    // not.
    EXPECT_EQ(m_meta.updatedAt("product", "word", -1), -1);
    EXPECT_EQ(m_meta.updatedAt("product", "real", -1), -1);
    EXPECT_EQ(m_meta.updatedAt("product", "absent"), 0);
    EXPECT_EQ(m_meta.lastSyncMs(), 42);
    EXPECT_EQ(m_meta.lastPushMs(), 0);
    EXPECT_EQ(m_meta.eventCursor(), 0);
    EXPECT_EQ(m_meta.imageVersion("p1"), 3);
    EXPECT_EQ(m_meta.imageVersion("p2"), 0);
}

TEST_F(SyncMetaTest, ShopAndRestaurantStampsFallBackToNow) {
    EXPECT_EQ(m_meta.shopUpdated(), now());
    EXPECT_EQ(m_meta.restaurantUpdated(), now());

    // The two stamps are not added up or taken in order: 500 and 900 give 900, the later one.
    store({{"sync_updated_restaurant_tables", Value(500)}, {"sync_updated_restaurant_sessions", Value(900)}});
    EXPECT_EQ(m_meta.restaurantUpdated(), 900);

    // Stored but not above 0 counts as never stamped, so 0 and -4 give the current time and not 0.
    store({{"sync_updated_restaurant_tables", Value(0)}, {"sync_updated_restaurant_sessions", Value(-4)}});
    EXPECT_EQ(m_meta.restaurantUpdated(), now());
}

TEST_F(SyncMetaTest, RunStateFlagsAreStoredAsIntegers) {
    m_meta.markFailure("  No internet  ", /*offline=*/true);
    EXPECT_EQ(setting("last_sync_attempt_ms"), Value(now()));
    EXPECT_EQ(setting("last_sync_ok"), Value(0));
    EXPECT_EQ(setting("last_sync_error"), Value("No internet"));
    EXPECT_EQ(setting("sync_pending_offline"), Value(1));

    // The clock moves before each further call, so the attempt time checked afterwards must have
    // been written by that call and not left from the one before.
    m_clock.advance(1'000);
    m_meta.markFailure("Server error");  // online failures leave the offline flag as it was
    EXPECT_EQ(setting("last_sync_attempt_ms"), Value(now()));
    EXPECT_EQ(setting("sync_pending_offline"), Value(1));
    EXPECT_EQ(m_meta.lastError(), "Server error");

    m_clock.advance(1'000);
    m_meta.markSuccess();
    EXPECT_EQ(setting("last_sync_attempt_ms"), Value(now()));
    EXPECT_EQ(setting("last_sync_ok"), Value(1));
    // Success deletes the error key but stores the offline flag as 0, so the two are checked
    // differently.
    EXPECT_EQ(setting("last_sync_error"), std::nullopt);
    EXPECT_EQ(setting("sync_pending_offline"), Value(0));
    EXPECT_FALSE(m_meta.pendingOffline());

    m_meta.markPendingOffline();
    EXPECT_EQ(setting("sync_pending_offline"), Value(1));
}

TEST_F(SyncMetaTest, SettersThatStoreNothingOrAClampedValue) {
    // A version of 0, an empty entity, an empty id and a blank notice each write nothing, which
    // the empty box proves for all four together.
    m_meta.setDocVersion("product", "p1", 0);
    m_meta.setDocVersion("", "p1", 3);
    m_meta.setDocVersion("product", "", 3);
    m_meta.setConflictNotice("   ");
    EXPECT_TRUE(m_settings.isEmpty());

    m_meta.setDocVersion("product", "p1", 3);
    m_meta.setEventCursor(-8);
    EXPECT_EQ(setting("sync_doc_ver_product_p1"), Value(3));
    EXPECT_EQ(setting("sync_event_cursor"), Value(0));

    m_meta.setConflictNotice("  Kept the other counter's copy ");
    EXPECT_EQ(setting("sync_conflict_notice"), Value("Kept the other counter's copy"));
    // The notice is trimmed before it is tested for being blank, so a tab deletes the one stored
    // above, just as an empty text would.
    m_meta.setConflictNotice("\t");
    EXPECT_EQ(setting("sync_conflict_notice"), std::nullopt);

    m_meta.setImageCleared("p1", true);
    EXPECT_EQ(setting("sync_image_cleared_p1"), Value(true));
    // Passing false removes the key instead of storing false, so no entry stays behind for the
    // product.
    m_meta.setImageCleared("p1", false);
    EXPECT_EQ(setting("sync_image_cleared_p1"), std::nullopt);
}

// Dates in the subtitle are local time; building them from local fields keeps the test right in
// any time zone.
std::int64_t localMs(int month, int day, int hour, int minute) {
    return QDateTime(QDate(2024, month, day), QTime(hour, minute)).toMSecsSinceEpoch();
}

TEST_F(SyncMetaTest, StatusAndSubtitleFollowTheStoredState) {
    // The month comes first in the call and the day first in the subtitle: `localMs(3, 5, 9, 7)`
    // is 5 March, 09:07, shown as "05/03 09:07".
    const Value lastSync(localMs(3, 5, 9, 7));
    struct Case {
        const char* name;
        Stored stored;
        bool online;
        bool running;
        // A run in progress shows as syncing even without a network and with the pending flag set.
        // No network, or the pending flag, gives offline although a sync time is stored. A failure
        // shows only with an error text that is not blank; with a blank one a stored sync time
        // still gives synced. With no readable sync time and no such failure the status is
        // offline.
        SyncUiStatus status;
        // A pending flag replaces the sync time in the text. After a failure the wording depends
        // on an earlier sync: "Last ok" with its time and the error if there was one, otherwise
        // "Not synced yet" and the error. A conflict notice is put in front and leaves the rest,
        // and the status, as they are.
        const char* subtitle;
    };
    const Case cases[] = {
        {"nothing stored",
         {},
         true,
         false,
         SyncUiStatus::offline,
         "Tap to sync · other phones within 20s when online"},
        {"a run in progress",
         {{"sync_pending_offline", Value(1)}},
         false,
         true,
         SyncUiStatus::syncing,
         "Pending · will sync when online · other phones within 20s"},
        {"no network",
         {{"last_sync_ms", lastSync}},
         false,
         false,
         SyncUiStatus::offline,
         "Last sync 05/03 09:07 · other phones within 20s"},
        {"pending stored as a boolean",
         {{"last_sync_ms", lastSync}, {"sync_pending_offline", Value(true)}},
         true,
         false,
         SyncUiStatus::offline,
         "Pending · will sync when online · other phones within 20s"},
        {"pending stored as 0",
         {{"last_sync_ms", lastSync}, {"sync_pending_offline", Value(0)}},
         true,
         false,
         SyncUiStatus::synced,
         "Last sync 05/03 09:07 · other phones within 20s"},
        {"never synced, last run failed",
         {{"last_sync_ok", Value(0)}, {"last_sync_error", Value(" Server down ")}},
         true,
         false,
         SyncUiStatus::failed,
         "Not synced yet · Server down · other phones within 20s"},
        {"failed after an earlier sync, flag a boolean",
         {{"last_sync_ms", lastSync}, {"last_sync_ok", Value(false)}, {"last_sync_error", Value("Timeout")}},
         true,
         false,
         SyncUiStatus::failed,
         "Last ok 05/03 09:07 · last error: Timeout · other phones within 20s"},
        {"no flag stored: a completed pull counts as ok",
         {{"last_sync_ms", lastSync}, {"last_sync_error", Value("old error")}},
         true,
         false,
         SyncUiStatus::synced,
         "Last sync 05/03 09:07 · other phones within 20s"},
        {"failed with a blank error",
         {{"last_sync_ms", lastSync}, {"last_sync_ok", Value(0)}, {"last_sync_error", Value("  ")}},
         true,
         false,
         SyncUiStatus::synced,
         "Last sync 05/03 09:07 · other phones within 20s"},
        {"ok stored as 1 hides the error",
         {{"last_sync_ok", Value(1)}, {"last_sync_error", Value("stale")}},
         true,
         false,
         SyncUiStatus::offline,
         "Tap to sync · other phones within 20s when online"},
        {"unreadable last sync time",
         {{"last_sync_ms", Value("soon")}},
         true,
         false,
         SyncUiStatus::offline,
         "Tap to sync · other phones within 20s when online"},
        {"conflict notice in front",
         {{"last_sync_ms", lastSync}, {"sync_conflict_notice", Value("Kept the other counter's copy")}},
         true,
         false,
         SyncUiStatus::synced,
         "Kept the other counter's copy · Last sync 05/03 09:07 · other phones within 20s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case lists just the keys it needs, so a flag or notice left from the case before
        // would change the status or the subtitle of this one.
        m_settings.clear();
        store(c.stored);
        EXPECT_EQ(m_meta.uiStatus(c.online, c.running), c.status);
        EXPECT_EQ(m_meta.statusSubtitle(), QString::fromUtf8(c.subtitle));
    }
}

TEST_F(SyncMetaTest, DeletedBillsKeepOnlyMarksWithAnIdAndAPositiveTime) {
    // "b1" and "b2" are kept, the second with its text read as 250. "soon" is no number, and 0 and
    // -1 are not above 0. The last two test the key: one has nothing after the prefix, the other
    // lacks the underscore that ends it.
    store({{"deleted_bill_b1", Value(100)},
           {"deleted_bill_b2", Value("250")},
           {"deleted_bill_b3", Value("soon")},
           {"deleted_bill_b4", Value(0)},
           {"deleted_bill_b5", Value(-1)},
           {"deleted_bill_", Value(5)},
           {"deleted_billb6", Value(5)}});

    EXPECT_EQ(m_meta.deletedBills(), (std::map<QString, std::int64_t>{{"b1", 100}, {"b2", 250}}));
}

TEST_F(SyncMetaTest, MarkingABillDeletedStampsAndQueuesItWithThatTime) {
    // 1'234 is far from the fake clock's time, so finding it in the stamp shows that the
    // deletion's own time is used and not now.
    m_meta.markBillDeleted("b9", 1'234);
    EXPECT_EQ(setting("deleted_bill_b9"), Value(1'234));
    EXPECT_EQ(m_meta.updatedAt("bill", "b9"), 1'234);
    EXPECT_EQ(queueStatus("bill|b9"), Value("pending"));

    m_meta.clearBillDeleted("b9");
    EXPECT_TRUE(m_meta.deletedBills().empty());
}

TEST_F(SyncMetaTest, ClearAllRemovesSyncStateAndLeavesEverythingElse) {
    m_meta.touchBill("b1");
    m_meta.touchStock("m1");
    // The last three entries have to survive. "last_sync_ms_backup" begins with the name of a
    // state key without being one, so that key must be matched whole and not as a prefix.
    store({{"sync_updated_category_c1", Value(5)},  // another store's own stamp, never queued
           {"last_sync_ms", Value(1)},
           {"last_push_ms", Value(1)},
           {"last_sync_attempt_ms", Value(1)},
           {"last_sync_ok", Value(1)},
           {"last_sync_error", Value("x")},
           {"sync_pending_offline", Value(1)},
           {"sync_event_cursor", Value(1)},
           {"sync_conflict_notice", Value("x")},
           {"sync_doc_ver_product_p1", Value(2)},
           {"img_ver_p1", Value(2)},
           {"sync_image_cleared_p1", Value(true)},
           {"deleted_bill_b1", Value(7)},
           {"app_language_v1", Value("hi")},
           {"last_sync_ms_backup", Value(3)}});
    // Box keys can be integers too, so a wipe that looks for text prefixes has to pass over this
    // one without failing on it.
    m_settings.put(stowbox::Key(12), Value("integer key"));

    m_meta.clearAll();

    // The integer key sorts before the texts. The deletion mark of "b1" is still there although
    // the bill's stamp, checked next, is gone from its own box.
    EXPECT_EQ(m_settings.keys(), (std::vector<stowbox::Key>{stowbox::Key(12), "app_language_v1",
                                                            "deleted_bill_b1", "last_sync_ms_backup"}));
    EXPECT_EQ(m_meta.changeStamp("bill", "b1"), std::nullopt);
    EXPECT_EQ(m_meta.changeStamp("stock", "m1"), std::nullopt);
    EXPECT_EQ(queueStatus("bill|b1"), Value("pending"));  // the wipe empties the queue itself
}

}  // namespace
}  // namespace morvane
