// Change stamps of synced records and the sync engine's state, kept in the box "settings"; the
// bills' and the stock movements' stamps, one for each of hundreds of thousands of bills and
// millions of movements, in boxes of their own ("bill_stamps", "stock_stamps").
#pragma once

#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/sync/bill_stamps.h"
#include "core/sync/change_stamp.h"
#include "core/sync/ordered_stamps.h"
#include "core/sync/stock_stamps.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class SyncQueue;
struct SyncRef;
struct SyncRefUtf8;

enum class SyncUiStatus { synced, syncing, failed, offline };

struct SyncTouchOptions {
    std::optional<std::int64_t> atMs{};  // the stamp; now when absent
    bool enqueue = true;                 // false for a change that needs no queue record
};

// Every writer of a synced record touches it after storing it: the stamp "sync_updated_" +
// entity + "_" + id (epoch milliseconds; a bill's and a movement's are kept by BillStamps and
// StockStamps instead) first, then a pending queue record, so a push built from the stamps never
// misses a change the queue knows of. A record taken from the server is stamped with the server's
// time in a form of its own ({"server_ms": time}): it reads as any stamp for the last-writer-wins
// rule, but no push, not even a full one, sends it back as if it were a change of this device's.
//
// Getters read the box's memory only (a bill's or a movement's stamp, its bucket from the file)
// and never fail on odd stored values: integers are taken as they are or parsed from text, else
// the default; texts are trimmed. Box write errors (stowbox::StowboxError) reach the caller
// unchanged; a failed stamp write queues nothing.
class SyncMeta final {
public:
    // `settings` is the box "settings", `billStamps` and `stockStamps` the lazy boxes
    // "bill_stamps" and "stock_stamps"; `queue` and `clock` outlive this store.
    SyncMeta(stowbox::Box<stowbox::Value> settings, stowbox::LazyBox<stowbox::Value> billStamps,
             stowbox::LazyBox<stowbox::Value> stockStamps, SyncQueue& queue, const Clock& clock);
    SyncMeta(const SyncMeta&) = delete;
    SyncMeta& operator=(const SyncMeta&) = delete;

    // Stamps --------------------------------------------------------------------------------
    void touch(const QString& entity, const QString& id, SyncTouchOptions options = {});
    // Every record stamped now and queued, in one write of the stamps and one of the queue: what
    // a change of many records at once does.
    void touchAll(const std::vector<SyncRef>& records);
    // For a writer whose own commit carries the stamps: queues every record of `touched` and of
    // `deleted` in one write, and returns what touching them puts in the box "settings" (the
    // stamps, now; for `deleted` also the deletion mark at that time) for the caller to write
    // with its commit. The queue goes first here, unlike `touch`: until the commit lands, a queue
    // record only names a record whose change may still be undone, which a push reads as it is.
    // A bill or a movement among them is stamped at once, since its stamp is kept in a box of its
    // own, which the writer flushes with the records it flushes.
    stowbox::Box<stowbox::Value>::Entries queueForCommit(const std::vector<SyncRef>& touched,
                                                         const std::vector<SyncRef>& deleted);
    void touchBill(const QString& id, SyncTouchOptions options = {});
    void touchProduct(const QString& id, SyncTouchOptions options = {});
    void touchShop(SyncTouchOptions options = {});  // id "main"
    void touchCustomer(const QString& id, SyncTouchOptions options = {});
    void touchCustomerPayment(const QString& id, SyncTouchOptions options = {});
    // Kinds that only local writers stamp, so every touch of them is queued.
    void touchExpense(const QString& id, std::optional<std::int64_t> atMs = std::nullopt);
    void touchSupplier(const QString& id, std::optional<std::int64_t> atMs = std::nullopt);
    void touchPurchase(const QString& id, std::optional<std::int64_t> atMs = std::nullopt);
    void touchStock(const QString& movementId);
    void touchStockLot(const QString& lotId);
    void touchSupplierPayment(const QString& id);

    // The stamp of a record taken from the server, at the time the server gave it; not queued.
    void stampFromServer(const QString& entity, const QString& id, std::int64_t atMs);
    // The same for many records of one entity, in one write.
    void putStamps(const QString& entity, const std::vector<std::pair<QString, std::int64_t>>& stamps);

    std::int64_t updatedAt(const QString& entity, const QString& id, std::int64_t fallback = 0) const;
    // Whether the record holds a change made here that no accepted push has taken yet: a pull
    // leaves such a record as it is, and the push lets the server decide.
    bool holdsUnsentChange(const QString& entity, const QString& id) const;
    // None for a record never stamped.
    std::optional<ChangeStamp> changeStamp(const QString& entity, const QString& id) const;
    // Whether a push of the records stamped after `since` sends a record of this stamp: a change
    // made here, any when `since` is below 1 (a full push), else one after `since`. A copy taken
    // from the server is the server's already and never goes back, not even with a full push.
    static bool pushedAfter(const ChangeStamp& stamp, std::int64_t since);
    // The ids of the records of `entity` whose stamp such a push sends, and of those whose stamp
    // cannot be read (a push decides on them as on a record never stamped); from the stamps
    // alone, in key order. A record never stamped is not among them.
    std::vector<QString> stampedForPush(const QString& entity, std::int64_t since) const;
    // Every stamp of the records of `entity` in the order of their ids: one walk of the stamps,
    // for a caller that looks up every record of a box.
    OrderedStamps stampsInIdOrder(const QString& entity) const;
    // The stamp that such a push sends with the record, or none when it leaves the record out.
    // `fallback` stands for the stamp of a record never stamped, as a change of this device's.
    std::optional<std::int64_t> stampToPush(const QString& entity, const QString& id, std::int64_t since,
                                            std::int64_t fallback = 0) const;
    // Whether the stamp key of that record fits in a box key; an id from outside that is too long
    // for it would make every touch of it fail.
    static bool stampKeyFits(const QString& entity, const QString& id);
    std::int64_t shopUpdated() const;  // now when never stamped
    // The later of the tables and sessions stamps; 0 when neither was ever stamped.
    std::int64_t restaurantStamp() const;
    // The later of the two stamps that a push after `since` sends (see pushedAfter): a floor
    // merged as the server has it counts as sent; 0 when neither goes.
    std::int64_t restaurantStampToPush(std::int64_t since) const;
    // The later of the tables and sessions stamps, but now when neither is above 0: the date of a
    // floor sent to the server.
    std::int64_t restaurantUpdated() const;
    std::int64_t nowMs() const;

    // Push and pull markers; 0 when absent or unreadable --------------------------------------
    std::int64_t lastSyncMs() const;  // server time of the last completed pull
    std::int64_t lastPushMs() const;  // the next push sends the records stamped after it
    std::int64_t eventCursor() const;
    void setLastSyncMs(std::int64_t ms);
    void setLastPushMs(std::int64_t ms);
    void setEventCursor(std::int64_t cursor);  // a negative cursor is stored as 0

    // Run state ---------------------------------------------------------------------------------
    void markAttempt();
    void markSuccess();
    // The pending-offline flag is only set here, never cleared: only a success clears it.
    void markFailure(const QString& message, bool offline = false);
    void markPendingOffline();
    // A stored flag as it is; absent or unreadable, whether a pull ever completed.
    bool lastSyncOk() const;
    QString lastError() const;
    bool pendingOffline() const;
    // A blank notice deletes the key.
    void setConflictNotice(const QString& text);
    QString conflictNotice() const;

    // Versions and marks ------------------------------------------------------------------------
    // Nothing is written for an empty entity or id, or a version below 1.
    void setDocVersion(const QString& entity, const QString& id, std::int64_t version);
    std::int64_t docVersion(const QString& entity, const QString& id) const;  // 0 when none
    void setImageVersion(const QString& productId, std::int64_t version);
    std::int64_t imageVersion(const QString& productId) const;
    void setImageCleared(const QString& productId, bool cleared);
    bool imageCleared(const QString& productId) const;
    static QString imageClearedKey(const QString& productId);
    // Marks the record deleted at `atMs`, then stamps it with that time: a deletion made here is
    // queued, and the next push sends its tombstone while no record of that id is stored; one the
    // server sent is stamped as the server's and goes back to no one.
    void markDeleted(const QString& entity, const QString& id, std::int64_t atMs,
                     ChangeOrigin origin = ChangeOrigin::here);
    void clearDeleted(const QString& entity, const QString& id);
    // Record id to deletion time, for marks whose time reads as an integer above 0.
    std::map<QString, std::int64_t> deletedRecords(const QString& entity) const;
    void markBillDeleted(const QString& billId, std::int64_t atMs, ChangeOrigin origin = ChangeOrigin::here);
    void clearBillDeleted(const QString& billId);
    std::map<QString, std::int64_t> deletedBills() const;

    // What the status chip and the settings screens show ----------------------------------------
    // `online` is the caller's view of the network; `running`, whether a sync run is in progress.
    SyncUiStatus uiStatus(bool online, bool running) const;
    QString statusSubtitle() const;

    // Deletes every stamp (also those other stores keep under "sync_updated_") and every sync
    // state key. Deletion marks stay: the business-data wipe removes them itself.
    void clearAll();

    // The box the bills' stamps are kept in, for a writer that flushes it with its bills.
    stowbox::LazyBox<stowbox::Value>& billStampsBox() { return m_billStamps.box(); }
    // The box the movements' stamps are kept in, for a writer that flushes it with its movements.
    stowbox::LazyBox<stowbox::Value>& stockStampsBox() { return m_stockStamps.box(); }

private:
    std::optional<stowbox::Value> read(const QString& key) const;
    std::int64_t integer(const QString& key, std::int64_t fallback) const;
    QString trimmedText(const QString& key) const;
    void put(const QString& key, stowbox::Value value);
    void remove(const QString& key);
    // The box of its own a bill's or a movement's stamp goes to; none for another entity.
    StampBuckets* bucketsOf(const QString& entity);
    const StampBuckets* bucketsOf(const QString& entity) const;
    // Stamps the bills and movements of `records` in their boxes, and returns the other records'
    // stamps for the settings.
    stowbox::Box<stowbox::Value>::Entries stampAtOnceInTheirBoxes(std::span<const SyncRefUtf8> records,
                                                                  std::int64_t atMs);
    QString statusBody() const;

    stowbox::Box<stowbox::Value> m_settings;
    BillStamps m_billStamps;
    StockStamps m_stockStamps;
    SyncQueue& m_queue;
    const Clock& m_clock;
};

}  // namespace morvane
