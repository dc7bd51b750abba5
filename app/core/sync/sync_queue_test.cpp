// The outgoing queue: what enqueue writes, the status walks around a push, back-off and due times.
#include "core/sync/sync_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "stowbox/testing/value_printers.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;
using stowbox::ValueMap;

// The 64-bit type matters to the tests that multiply it: thirty days are 2,592,000,000 ms, more
// than a 32-bit int holds.
constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

// Runs a queue over a temporary box with a clock that moves only when a test advances it, so times
// can be compared exactly. The tests reach the same box directly through m_box, both to plant
// records the queue did not write and to read back what it did write.
class SyncQueueTest : public ::testing::Test {
protected:
    // A record as another run or version may have left it.
    void store(const stowbox::Key& key, const char* status, std::int64_t nextAttemptMs,
               std::int64_t updatedAtMs = 0) {
        // Only the fields the walks decide by are stored. There is no entity_type or entity_id, so
        // a record planted this way counts in the walks but openRecords cannot name it.
        m_box.put(key, ValueMap{{Value("status"), Value(status)},
                                {Value("retry_count"), Value(0)},
                                {Value("updated_at_ms"), Value(updatedAtMs)},
                                {Value("next_attempt_ms"), Value(nextAttemptMs)}});
    }
    // An absent key and a value that is no map both give an empty map, so field() answers with an
    // empty Value for them and a comparison fails plainly instead of reading a missing value.
    ValueMap record(const stowbox::Key& key) const {
        const std::optional<Value> value = m_box.get(key);
        return value && value->is<ValueMap>() ? value->as<ValueMap>() : ValueMap{};
    }
    Value field(const stowbox::Key& key, const char* name) const {
        const ValueMap stored = record(key);
        const Value* value = stored.find(Value(name));
        return value ? *value : Value();
    }
    std::int64_t now() const { return m_clock.nowMs(); }

    // The order of these members matters: the queue is built from the box and keeps a reference to
    // the clock, so both must be declared before it, and it is destroyed before them.
    test::FakeClock m_clock;
    test::TempStowbox m_stowbox;
    stowbox::Box<Value> m_box = m_stowbox.box("sync_queue");
    SyncQueue m_queue{m_box, m_clock};
};

TEST_F(SyncQueueTest, EnqueueWritesACompletePendingRecordUnderTheTrimmedKey) {
    m_queue.enqueue(" b-17 ", " bill ");

    EXPECT_EQ(m_box.keys(), std::vector<stowbox::Key>{"bill|b-17"});
    // The whole map is compared, not field by field, so a field added to or dropped from what
    // enqueue writes fails here too. Creation, update and next attempt all carry the same moment,
    // because the time is taken once.
    const ValueMap expected{
        {Value("id"), Value("bill|b-17")},      {Value("entity_type"), Value("bill")},
        {Value("entity_id"), Value("b-17")},    {Value("operation"), Value("update")},
        {Value("status"), Value("pending")},    {Value("retry_count"), Value(0)},
        {Value("last_error"), Value("")},       {Value("created_at_ms"), Value(now())},
        {Value("updated_at_ms"), Value(now())}, {Value("next_attempt_ms"), Value(now())},
    };
    EXPECT_EQ(Value(record("bill|b-17")), Value(expected));
}

TEST_F(SyncQueueTest, AnIdBeyondAsciiIsKeyedByTheCoalesceKeyInUtf8) {
    // The id has blanks around it and characters of several bytes each, so the trimming and the
    // conversion to UTF-8 are tested together. The key must equal the one coalesceKey builds from
    // the trimmed id.
    m_queue.enqueueAll({{QStringLiteral("product"), QStringLiteral(" चाय-1 ")}});

    const std::string key = SyncQueue::coalesceKey(QStringLiteral("product"), QStringLiteral("चाय-1")).toStdString();
    ASSERT_EQ(m_box.keys(), std::vector<stowbox::Key>{stowbox::Key(key)});
    EXPECT_EQ(field(key, "id"), Value(key));
    EXPECT_EQ(field(key, "entity_id"), Value(QStringLiteral("चाय-1").toStdString()));
}

TEST_F(SyncQueueTest, EnqueueOfABlankIdOrEntityWritesNothing) {
    m_queue.enqueue("   ", "bill");
    m_queue.enqueue("b1", " ");
    m_queue.enqueue("", "");
    EXPECT_TRUE(m_box.isEmpty());
}

TEST_F(SyncQueueTest, EnqueueAgainKeepsTheRetryCountAndFirstCreationTime) {
    const std::int64_t createdAt = now();
    m_queue.enqueue("b1", "bill");
    // Three failures bring the retry count to 3. Each pause of 200 s is longer than the longest
    // back-off of 180 s, so the record is due again at each failure.
    for (int failure = 0; failure < 3; ++failure) {
        m_clock.advance(200'000);
        m_queue.markOpenFailed("offline");
    }
    m_clock.advance(5'000);
    m_queue.enqueue("b1", "bill");

    // Enqueueing again clears the error and makes the record due at once, but the count of 3 and
    // the first creation time stay.
    EXPECT_EQ(field("bill|b1", "status"), Value("pending"));
    EXPECT_EQ(field("bill|b1", "retry_count"), Value(3));
    EXPECT_EQ(field("bill|b1", "last_error"), Value(""));
    EXPECT_EQ(field("bill|b1", "created_at_ms"), Value(createdAt));
    EXPECT_EQ(field("bill|b1", "next_attempt_ms"), Value(now()));

    // The count goes on from the kept 3 to 4, so this failure waits 60 s. Had enqueue set the
    // count back to 0, the wait would be 1 s. The error text is stored trimmed.
    m_clock.advance(1'000);
    m_queue.markOpenFailed("  server said no  ");
    EXPECT_EQ(field("bill|b1", "retry_count"), Value(4));
    EXPECT_EQ(field("bill|b1", "last_error"), Value("server said no"));
    EXPECT_EQ(field("bill|b1", "next_attempt_ms"), Value(now() + 60'000));
}

TEST_F(SyncQueueTest, EnqueueOverAValueThatIsNoMapStartsAFreshRecord) {
    // A plain text has no count or creation time to keep, so enqueue must replace it instead of
    // taking it for a pending record.
    m_box.put("bill|b1", Value("left by an old version"));
    m_queue.enqueue("b1", "bill");
    EXPECT_EQ(field("bill|b1", "retry_count"), Value(0));
    EXPECT_EQ(field("bill|b1", "created_at_ms"), Value(now()));
}

TEST_F(SyncQueueTest, AFailureWaitsTheBackOffOfItsNewRetryCount) {
    struct Case {
        const char* name;
        std::optional<Value> storedCount;  // none: the field is missing
        std::int64_t newCount;
        std::int64_t delayMs;
    };
    // The stored count is raised by one first and the delay is chosen by the result: 2 becomes 3
    // and waits 16 s. A missing count is read as 0, 2.7 as 2, and a result of 0 or below waits not
    // at all.
    const Case cases[] = {
        {"missing count", std::nullopt, 1, 1'000},
        {"negative count", Value(-3), -2, 0},
        {"count -1", Value(-1), 0, 0},
        {"first failure", Value(0), 1, 1'000},
        {"second", Value(1), 2, 4'000},
        {"third", Value(2), 3, 16'000},
        {"fourth", Value(3), 4, 60'000},
        {"fifth", Value(4), 5, 180'000},
        {"sixth repeats the last delay", Value(5), 6, 180'000},
        {"seventh", Value(6), 7, 180'000},
        {"real count is cut to a whole one", Value(2.7), 3, 16'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes the record anew, since the failure of the case before has already
        // raised its count. The missing count is made by leaving the field out, not by storing an
        // empty value.
        ValueMap stored{{Value("status"), Value("failed")}, {Value("next_attempt_ms"), Value(0)}};
        if (c.storedCount) stored.set(Value("retry_count"), *c.storedCount);
        m_box.put("bill|b1", stored);

        m_queue.markOpenFailed("offline");

        EXPECT_EQ(field("bill|b1", "retry_count"), Value(c.newCount));
        EXPECT_EQ(field("bill|b1", "next_attempt_ms"), Value(now() + c.delayMs));
    }
}

TEST_F(SyncQueueTest, MarkOpenSyncingTakesOnlyDuePendingAndFailedRecords) {
    // The limit is inclusive: an attempt due exactly now is taken, one due a millisecond later is
    // not. The synced and conflict records have a due time of 0, so it is their status alone that
    // keeps them out.
    store("a|pending-due", "pending", now());
    store("b|pending-later", "pending", now() + 1);
    store("c|failed-due", "failed", now() - 10);
    store("d|failed-later", "failed", now() + 4'000);
    store("e|synced", "synced", 0);
    store("f|conflict", "conflict", 0);
    m_box.put("g|text", Value("not a record"));

    m_queue.markOpenSyncing();

    EXPECT_EQ(field("a|pending-due", "status"), Value("syncing"));
    EXPECT_EQ(field("a|pending-due", "updated_at_ms"), Value(0));  // when it last changed, not when it went
    EXPECT_EQ(field("b|pending-later", "status"), Value("pending"));
    EXPECT_EQ(field("c|failed-due", "status"), Value("syncing"));
    EXPECT_EQ(field("d|failed-later", "status"), Value("failed"));
    EXPECT_EQ(field("e|synced", "status"), Value("synced"));
    EXPECT_EQ(field("f|conflict", "status"), Value("conflict"));
    EXPECT_EQ(m_box.get("g|text"), Value("not a record"));
}

TEST_F(SyncQueueTest, MarkOpenSyncedLeavesChangesAfterTheCutOpen) {
    // The cut is inclusive as well: an update at the cut itself counts as sent, one a millisecond
    // later stays open.
    const std::int64_t cut = now() - 1'000;
    store("a|before-cut", "syncing", 0, cut);
    store("b|after-cut", "syncing", 0, cut + 1);  // touched by the walk that started after the cut
    m_box.put("c|failed", ValueMap{{Value("status"), Value("failed")},
                                   {Value("retry_count"), Value(2)},
                                   {Value("last_error"), Value("offline")},
                                   {Value("updated_at_ms"), Value(cut - 5)}});
    // A status the queue does not know is closed like an open one, since only synced and conflict
    // records are passed over.
    store("d|unknown", "queued-by-someone", 0, cut);
    store("e|conflict", "conflict", 0, cut);

    m_queue.markOpenSynced(cut);

    EXPECT_EQ(field("a|before-cut", "status"), Value("synced"));
    // Closing a record sets its update time to now, so the seven days that pruneSynced allows it
    // run from the moment it was synced, not from its last change.
    EXPECT_EQ(field("a|before-cut", "updated_at_ms"), Value(now()));
    EXPECT_EQ(field("b|after-cut", "status"), Value("syncing"));
    EXPECT_EQ(field("c|failed", "status"), Value("synced"));
    EXPECT_EQ(field("c|failed", "last_error"), Value(""));
    EXPECT_EQ(field("c|failed", "retry_count"), Value(2));
    EXPECT_EQ(field("d|unknown", "status"), Value("synced"));
    EXPECT_EQ(field("e|conflict", "status"), Value("conflict"));
}

TEST_F(SyncQueueTest, ARecordAPushTookUpIsSyncedAfterTheRunHoweverLongThePushTook) {
    m_queue.enqueue(QStringLiteral("p1"), QStringLiteral("product"));
    // The cut equals the time of p1's change. If markOpenSyncing put its own time on the record,
    // p1 would stand 250 ms after the cut and stay open after a push that had sent it.
    const std::int64_t cut = now();
    m_clock.advance(250);  // the push builds its body, then turns the due records to syncing
    m_queue.markOpenSyncing();
    m_clock.advance(250);
    m_queue.enqueue(QStringLiteral("p2"), QStringLiteral("product"));  // changed while the push was out

    m_queue.markOpenSynced(cut);
    EXPECT_EQ(field("product|p1", "status"), Value("synced"));
    EXPECT_EQ(field("product|p2", "status"), Value("pending"));
}

// A record already pending is left as it is until a push takes its cut; a change after the cut
// writes it again, so that the push does not mark it synced by its first change.
TEST_F(SyncQueueTest, AChangeOfAPendingRecordAfterAPushsCutStaysOpenForTheNextPush) {
    // With the first change at T, the second enqueue at T+100 writes nothing, so the update time
    // stays T.
    const std::int64_t firstChange = now();
    m_queue.enqueue(QStringLiteral("p1"), QStringLiteral("product"));
    m_clock.advance(100);
    m_queue.enqueue(QStringLiteral("p1"), QStringLiteral("product"));  // pending already
    EXPECT_EQ(field("product|p1", "updated_at_ms"), Value(firstChange));

    std::int64_t cut = 0;
    {
        // The cut is T+100 and the sale comes at T+350. Because the hold is in place, the pending
        // record is written again with T+350, and markOpenSynced(T+100) must pass it over. Without
        // the hold it would still carry T and be closed with the sale unsent.
        const SyncQueue::PushCutHold hold(m_queue);
        cut = now();
        m_clock.advance(250);  // a sale while the push builds its body
        m_queue.enqueue(QStringLiteral("p1"), QStringLiteral("product"));
        m_queue.markOpenSyncing();
    }
    m_queue.markOpenSynced(cut);
    EXPECT_EQ(field("product|p1", "status"), Value("syncing"));  // open: changed after the cut
    EXPECT_EQ(m_queue.unsyncedCount(), 1u);

    // The next push takes it, whatever changed in between without a push out.
    m_clock.advance(100);
    // The record stands syncing now, not pending, so this enqueue writes it even with no hold. Its
    // new time equals the next cut, which is inclusive, and the record is closed.
    m_queue.enqueue(QStringLiteral("p1"), QStringLiteral("product"));
    {
        const SyncQueue::PushCutHold hold(m_queue);
        cut = now();
        m_queue.markOpenSyncing();
    }
    m_queue.markOpenSynced(cut);
    EXPECT_EQ(m_queue.unsyncedCount(), 0u);
}

// A record left pending is not read again by the next enqueue, so whatever changes it after
// that, this queue or another holder of the box, by hand or by a walk, must be seen: the next
// enqueue writes it pending again with the new time.
TEST_F(SyncQueueTest, AnEnqueueAfterAPendingRecordChangedWritesItAgain) {
    struct Change {
        const char* name;
        std::function<void()> make;
    };
    // Each entry takes the record out of the state a fresh enqueue leaves, by a walk of this
    // queue, by a second queue on the same box or by a direct write. Any new way of changing a
    // record belongs in this list.
    const Change changes[] = {
        {"taken up by a push", [this] { m_queue.markOpenSyncing(); }},
        {"failed", [this] { m_queue.markOpenFailed("offline"); }},
        {"synced by another holder",
         [this] {
             // A cut of 0 closes every open record whatever its time, so the result does not
             // depend on the clock here.
             SyncQueue other(m_box, m_clock);
             other.markOpenSynced(0);
         }},
        {"stored by hand", [this] { store("product|p1", "failed", 0, now()); }},
        {"pending with an error of an old version",
         [this] {
             ValueMap stored = record("product|p1");
             // The status stays pending but the error is not empty, so the record is not as
             // enqueue would have written it and must be written again.
             stored.set(Value("last_error"), Value("timeout"));
             m_box.put("product|p1", std::move(stored));
         }},
        {"deleted", [this] { m_box.deleteKey("product|p1"); }},
        {"cleared with the box", [this] { m_box.clear(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Clearing first gives each case a fresh record. It also checks that the queue forgets
        // what it knew of the key from the case before, or the enqueue that follows would write
        // nothing.
        m_box.clear();
        m_queue.enqueueAll({{QStringLiteral("product"), QStringLiteral("p1")}});
        m_clock.advance(100);
        // This call finds the record pending and leaves it with its first time. The change then
        // comes at the same moment and the last enqueue 100 ms later, so only a real rewrite can
        // show the current time.
        m_queue.enqueue(QStringLiteral("p1"), QStringLiteral("product"));  // pending already
        change.make();
        m_clock.advance(100);
        m_queue.enqueueAll({{QStringLiteral("product"), QStringLiteral("p1")}});
        EXPECT_EQ(field("product|p1", "status"), Value("pending"));
        EXPECT_EQ(field("product|p1", "last_error"), Value(""));
        EXPECT_EQ(field("product|p1", "updated_at_ms"), Value(now()));
    }
}

TEST_F(SyncQueueTest, MarkOpenSyncedWithCutZeroMarksEveryOpenRecord) {
    // Its update lies 50 s ahead of now, so any real cut taken now would leave it open.
    store("a|later", "syncing", 0, now() + 50'000);
    store("b|pending", "pending", 0, now());
    store("c|conflict", "conflict", 0, 0);

    m_queue.markOpenSynced(0);

    EXPECT_EQ(field("a|later", "status"), Value("synced"));
    EXPECT_EQ(field("b|pending", "status"), Value("synced"));
    EXPECT_EQ(field("c|conflict", "status"), Value("conflict"));
}

TEST_F(SyncQueueTest, PruneDropsSyncedRecordsOlderThanSevenDays) {
    // The limit is strict: exactly seven days is kept, one millisecond more is deleted. An update
    // time of 0 or none at all counts as unknown, not as very old, and keeps the record. Age alone
    // does not remove a failed one, which is still to be sent.
    store("a|exactly-seven-days", "synced", 0, now() - 7 * kDayMs);
    store("b|a-moment-older", "synced", 0, now() - 7 * kDayMs - 1);
    store("c|never-updated", "synced", 0, 0);
    m_box.put("d|no-update-time", ValueMap{{Value("status"), Value("synced")}});
    store("e|old-failed", "failed", 0, now() - 30 * kDayMs);

    m_queue.pruneSynced();

    EXPECT_EQ(m_box.keys(), (std::vector<stowbox::Key>{"a|exactly-seven-days", "c|never-updated",
                                                       "d|no-update-time", "e|old-failed"}));
}

TEST_F(SyncQueueTest, DueTimesCountPendingAndFailedRecordsOnly) {
    struct Record {
        const char* status;
        std::int64_t inMs;  // next attempt, relative to now
    };
    struct Case {
        const char* name;
        std::vector<Record> records;
        std::int64_t msUntilDue;
        bool immediatePending;
    };
    // The wait is the smallest one among pending and failed records, and 0 once any of them is
    // due, never negative. As an empty queue gives 0 too, a caller cannot tell from the wait alone
    // that something is due.
    const Case cases[] = {
        {"empty queue", {}, 0, false},
        {"failed in 5 s, pending in 2 s", {{"failed", 5'000}, {"pending", 2'000}}, 2'000, false},
        {"a failed record already due", {{"failed", -1}, {"pending", 2'000}}, 0, false},
        {"a pending record due now", {{"pending", 0}, {"failed", 9'000}}, 0, true},
        {"syncing counts for neither", {{"syncing", -60'000}, {"failed", 5'000}}, 5'000, false},
        {"only synced and conflict", {{"synced", -1}, {"conflict", 3'000}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Records of the case before would count in this one's minimum, so the queue is emptied
        // first. The running number keeps the keys within a case apart.
        m_queue.clear();
        int n = 0;
        for (const Record& r : c.records) store("bill|" + std::to_string(n++), r.status, now() + r.inMs);
        EXPECT_EQ(m_queue.msUntilDue(), c.msUntilDue);
        EXPECT_EQ(m_queue.hasImmediatePending(), c.immediatePending);
    }
}

TEST_F(SyncQueueTest, EveryRecordNotMarkedSyncedCountsAsUnsynced) {
    // The box length at the end of the key keeps the two synced records apart, as synced4 and
    // synced5. Without it the second would overwrite the first. A conflict counts as unsynced,
    // which makes four.
    for (const char* status : {"pending", "syncing", "failed", "conflict", "synced", "synced"})
        store(std::string("bill|") + status + std::to_string(m_box.length()), status, now());
    m_box.put("bill|damaged", Value("pending"));  // no record: skipped as every walk skips it
    EXPECT_EQ(m_queue.unsyncedCount(), 4u);
}

TEST_F(SyncQueueTest, TheQueueFollowsWritesItDidNotMakeItself) {
    m_queue.enqueue("b1", "bill");
    // Asking once before the foreign writes matters: whatever the queue keeps in memory to answer
    // is made by now, so the later counts are right only if it follows the box.
    EXPECT_EQ(m_queue.unsyncedCount(), 1u);
    // Another holder of the same box, a record rewritten by hand, one deleted, one of old.
    SyncQueue other(m_box, m_clock);
    other.enqueue("p1", "product");
    // This turns b1 from open to synced behind the queue's back, with an age that pruneSynced must
    // find. The count of 2 below is p1 and s1; the damaged s2 is no record.
    store("bill|b1", "synced", 0, now() - 8 * kDayMs);
    store("stock|s1", "failed", now() + 4'000, now());
    m_box.put("stock|s2", Value("damaged"));
    EXPECT_EQ(m_queue.unsyncedCount(), 2u);
    EXPECT_EQ(m_queue.msUntilDue(), 0);  // p1 is due now
    const std::vector<SyncRef> open = m_queue.openRecords();
    ASSERT_EQ(open.size(), 2u);
    // Open records come in key order, so product|p1 stands before stock|s1.
    EXPECT_EQ(open[0].entity + "|" + open[0].id, "product|p1");  // s1, stored by hand, names nothing

    m_queue.pruneSynced();
    EXPECT_FALSE(m_box.containsKey("bill|b1"));
    other.markOpenSynced(0);
    EXPECT_EQ(m_queue.unsyncedCount(), 0u);
    m_box.deleteKey("product|p1");
    // After a clear of the whole box the queue must start from nothing: the new record alone makes
    // the count 1.
    m_box.clear();
    m_queue.enqueue("b2", "bill");
    EXPECT_EQ(m_queue.unsyncedCount(), 1u);
}

TEST_F(SyncQueueTest, DueTimesMoveWithTheClock) {
    m_queue.enqueue("b1", "bill");
    m_queue.markOpenFailed("offline");  // due in 1 s
    // The due time is stored as a moment and the wait worked out at each call: 1,000 ms, then 600
    // after 400 have passed, then 0.
    EXPECT_EQ(m_queue.msUntilDue(), 1'000);
    m_clock.advance(400);
    EXPECT_EQ(m_queue.msUntilDue(), 600);
    m_clock.advance(600);
    EXPECT_EQ(m_queue.msUntilDue(), 0);
    // The record is due but failed, and only a pending one counts as immediate.
    EXPECT_FALSE(m_queue.hasImmediatePending());
}

}  // namespace
}  // namespace morvane
