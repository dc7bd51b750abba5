// The outgoing queue: one record per changed synced record in the box "sync_queue", carrying its
// status and retry back-off around each push. The push itself is built from the change stamps.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;

// One synced record: its entity name ("product", "stock", ...) and its id.
struct SyncRef {
    QString entity;
    QString id;
};

// A synced record with its entity and id in UTF-8 as well, converted once for all that a commit
// writes of it (its queue record, its stamp): a sale touches some sixty records.
struct SyncRefUtf8 {
    const SyncRef* ref;  // outlives this
    std::string entity;  // the UTF-8 of ref.entity as it is, untrimmed
    std::string id;      // the same of ref.id
};

// The records in UTF-8, in their order.
std::vector<SyncRefUtf8> inUtf8(std::span<const SyncRef> records);

// A queue record is a map under the key entity + "|" + id: "id", "entity_type", "entity_id",
// "operation", "status" ("pending", "syncing", "synced", "failed", "conflict"), "retry_count",
// "last_error", "created_at_ms", "updated_at_ms", "next_attempt_ms". Values that are not maps are
// skipped by every operation; "conflict" is never written here and is left alone.
//
// Every operation takes the time once at its start. Box write errors (stowbox::StowboxError)
// reach the caller; a walk that fails part-way keeps the records it already rewrote.
class SyncQueue final {
public:
    // `box` is the box "sync_queue"; `clock` outlives the queue.
    SyncQueue(stowbox::Box<stowbox::Value> box, const Clock& clock);
    SyncQueue(const SyncQueue&) = delete;
    SyncQueue& operator=(const SyncQueue&) = delete;

    // Both parts trimmed.
    static QString coalesceKey(const QString& entity, const QString& recordId);
    // How long a record waits after its `retryCount`-th failure: 1 s, 4 s, 16 s, 60 s, then 180 s
    // for every later one; none before the first.
    static std::int64_t backoffMs(std::int64_t retryCount);

    // Writes the record as pending and due now. The retry count and first creation time of an
    // earlier record under the key are kept: the count only grows while the record lives.
    // A record pending already is left as it is, unless a push holds its cut (PushCutHold): it is
    // due already, and the next push to take its cut sends the record's newest change with it, so
    // a sale need not rewrite the queue record of every product it touched since the last push.
    // A blank id or entity writes nothing.
    void enqueue(const QString& recordId, const QString& entity);
    // The same for many records in one write, for a change that touches many at once.
    void enqueueAll(const std::vector<SyncRef>& records);
    void enqueueAll(std::span<const SyncRefUtf8> records);

    // Pending and failed records that are due become syncing; when they last changed is kept.
    void markOpenSyncing();
    // Every record neither synced nor in conflict becomes synced, when `cutMs` is below 1 or the
    // record was last updated at or before it; later changes stay open for the next run.
    void markOpenSynced(std::int64_t cutMs);
    // Pending, syncing and failed records become failed, one retry more, due after the back-off
    // of their new retry count.
    void markOpenFailed(const QString& error);
    // Deletes synced records last updated more than seven days ago.
    void pruneSynced();

    // Some pending record is due. Failed records do not count.
    bool hasImmediatePending() const;
    // Milliseconds until the first pending or failed record is due; 0 when one is due already or
    // when there is none.
    std::int64_t msUntilDue() const;
    // Records that have not reached the server: every record not marked synced.
    std::size_t unsyncedCount() const;
    // The records a run still has to send (pending, syncing or failed), in key order.
    std::vector<SyncRef> openRecords() const;

    void clear();

    // Held by a push from the moment it takes its cut until it ends. In between, the push may
    // mark a pending record syncing and then synced by the time it last changed, so a later
    // change must write the record again with its own time, or it would pass for sent.
    class PushCutHold final {
    public:
        explicit PushCutHold(SyncQueue& queue) : m_queue(queue) { ++m_queue.m_pushCutsHeld; }
        ~PushCutHold() { --m_queue.m_pushCutsHeld; }
        PushCutHold(const PushCutHold&) = delete;
        PushCutHold& operator=(const PushCutHold&) = delete;

    private:
        SyncQueue& m_queue;
    };

private:
    enum class Step { keep, write, remove };

    // The pending record of `ref`, keeping what an earlier one under its key carried; none for a
    // blank id or entity, or where the record stands pending already. `key` is room for the key's
    // text, reused from one record to the next, which holds it after the call.
    std::optional<std::pair<stowbox::Key, stowbox::Value>> pendingRecord(const SyncRefUtf8& ref,
                                                                         std::int64_t now,
                                                                         std::string& key) const;

    // The keys whose record stands pending as a write would leave it, known without a look at the
    // box: a sale enqueues every product and lot it touched, most of them pending since the last
    // push. A key is forgotten at the box's next event for it, whoever writes it, so a record
    // changed since is read again; they are all forgotten when the box closes. Made at first use.
    struct PendingKeys;
    bool knownPending(const std::string& key) const;
    void notePending(std::string key) const;

    // Which records stand synced and which not, kept in step with the box by its change events
    // (whoever writes it), so that a run's walks and the schedule's questions visit only the
    // records they concern, never the week of synced ones the queue keeps. Made at first use.
    struct Index;
    Index& index() const;

    // Visits `keys` in their order, reading each value fresh: a touch between two writes of the
    // walk is seen when its key comes up, and keys added meanwhile are not visited.
    void walk(const std::vector<stowbox::Key>& keys, const std::function<Step(stowbox::ValueMap& record)>& decide);
    // The records not marked synced, in key order.
    std::vector<stowbox::Key> unsyncedKeys() const;
    // A record of the box read in place; none when absent or not a map.
    const stowbox::ValueMap* record(const stowbox::Key& key) const;

    stowbox::Box<stowbox::Value> m_box;
    const Clock& m_clock;
    int m_pushCutsHeld = 0;
    mutable std::shared_ptr<Index> m_index;
    mutable std::shared_ptr<PendingKeys> m_pending;
};

}  // namespace morvane
