// Queue records of changed records: enqueueing, the status walks around a push, and due times.
#include "core/sync/sync_queue.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/utils/clock.h"
#include "core/utils/utf8_text.h"
#include "stowbox/box/key_comparator.h"

namespace morvane {
namespace {

using stowbox::Value;
using stowbox::ValueMap;

// A record starts as pending, turns syncing in markOpenSyncing, and ends a run as synced or
// failed; a failed one is taken again once due. Conflict is only read here, never set: the marking
// methods pass over such a record, yet it stays in the unsynced set.
const QString kPending = QStringLiteral("pending");
const QString kSyncing = QStringLiteral("syncing");
const QString kSynced = QStringLiteral("synced");
const QString kFailed = QStringLiteral("failed");
const QString kConflict = QStringLiteral("conflict");

constexpr const char* kStatus = "status";
constexpr const char* kRetryCount = "retry_count";
constexpr const char* kLastError = "last_error";
constexpr const char* kCreatedAtMs = "created_at_ms";
constexpr const char* kUpdatedAtMs = "updated_at_ms";
constexpr const char* kNextAttemptMs = "next_attempt_ms";

// Seven days, 604,800,000 ms; the LL keeps the product in 64 bits.
constexpr std::int64_t kSyncedKeptMs = 7LL * 24 * 60 * 60 * 1000;

// Delay after the n-th failure, for n = 1, 2, ...; the last one repeats.
constexpr std::array<std::int64_t, 5> kBackoffMs = {1'000, 4'000, 16'000, 60'000, 180'000};

QString status(const ValueMap& record) {
    return settingText(record.find(Value(kStatus)));
}

// Numbers are whole: a real is cut towards zero; anything but a number counts as missing.
std::optional<std::int64_t> optionalNumber(const ValueMap& record, const char* field) {
    const Value* value = record.find(Value(field));
    if (!value) return std::nullopt;
    if (const std::int64_t* integer = value->tryAs<std::int64_t>()) return *integer;
    const double* real = value->tryAs<double>();
    if (!real || !std::isfinite(*real)) return std::nullopt;
    // Casting a double outside the integer's range is undefined, hence the clamp; NaN would slip
    // through a clamp, so it is refused above. 1500.9 gives 1500 and -1500.9 gives -1500.
    constexpr double kLimit = 9.2e18;  // inside the 64-bit range, far past any time or count
    return static_cast<std::int64_t>(std::clamp(std::trunc(*real), -kLimit, kLimit));
}

// A missing number reads as 0, so a record without "next_attempt_ms" is due at once and one
// without "retry_count" counts from its first failure.
std::int64_t number(const ValueMap& record, const char* field) {
    return optionalNumber(record, field).value_or(0);
}

// Records that a run still has to send: new changes and those whose last run failed.
bool awaitsAttempt(const QString& s) {
    return s == kPending || s == kFailed;
}

}  // namespace

// Sorts the box's records in memory so that walks need not scan the whole box. A text key stands
// either in unsynced or in both synced containers, and only take() may move it. syncedAt remembers
// the time a key is filed under, without which its pair in syncedByTime could not be found again.
struct SyncQueue::Index {
    struct KeyOrder {
        bool operator()(const std::string& a, const std::string& b) const { return stowbox::compareTextKeys(a, b) < 0; }
    };
    std::set<std::string, KeyOrder> unsynced;
    std::set<std::pair<std::int64_t, std::string>> syncedByTime;  // by "updated_at_ms"
    std::unordered_map<std::string, std::int64_t> syncedAt;

    // Takes the key out of wherever it stood, then files it by its new value; a null value means
    // the record is gone. A record synced at 5000 that turns pending loses its {5000, key} pair
    // and its syncedAt entry, then joins unsynced.
    void take(const stowbox::Key& key, const Value* value) {
        if (!key.isText()) return;
        const std::string& text = key.asText();
        unsynced.erase(text);
        if (const auto held = syncedAt.find(text); held != syncedAt.end()) {
            // The pair is rebuilt from the old time, since the new value may carry another; it has
            // to go before the syncedAt entry that holds that time.
            syncedByTime.erase({held->second, text});
            syncedAt.erase(held);
        }
        const ValueMap* record = value ? value->tryAs<ValueMap>() : nullptr;
        if (!record) return;
        // Whatever is not synced counts as unsynced, a conflict or an unknown status included.
        if (status(*record) != kSynced) {
            unsynced.insert(text);
            return;
        }
        const std::int64_t updatedAtMs = number(*record, kUpdatedAtMs);
        syncedByTime.emplace(updatedAtMs, text);
        syncedAt.emplace(text, updatedAtMs);
    }
};

// Keys whose stored record is already as an enqueue would leave it, so that repeated changes of
// one record need neither a read nor a write.
struct SyncQueue::PendingKeys {
    std::unordered_set<std::string> keys;
};

SyncQueue::SyncQueue(stowbox::Box<stowbox::Value> box, const Clock& clock)
    : m_box(std::move(box)), m_clock(clock) {}

// False means only "not known": pendingRecord then looks at the stored record itself.
bool SyncQueue::knownPending(const std::string& key) const {
    if (!m_pending) return false;
    // A closed box sends no more events: what is held may no longer stand.
    if (m_box.impl()->notifier().isClosed()) m_pending->keys.clear();
    return m_pending->keys.contains(key);
}

// Call this only after the record is stored, because the event of its own write would take the key
// out again. The listener is added once, with the set.
void SyncQueue::notePending(std::string key) const {
    if (m_box.impl()->notifier().isClosed()) return;
    if (!m_pending) {
        m_pending = std::make_shared<PendingKeys>();
        // Heard only for the keys held, so that a write of any other record copies no value for it.
        const std::weak_ptr<PendingKeys> held = m_pending;
        m_box.impl()->notifier().listen(
            [held](const stowbox::BoxEvent& event) {
                // The weak pointer lets the set go with its owner; the listener then does nothing.
                // Any event for a held key drops it, whatever was written, and a later enqueue may
                // note it again.
                if (const std::shared_ptr<PendingKeys> pending = held.lock(); pending && event.key.isText())
                    pending->keys.erase(event.key.asText());
            },
            [held](const stowbox::Key& key) {
                const std::shared_ptr<PendingKeys> pending = held.lock();
                return pending && key.isText() && pending->keys.contains(key.asText());
            });
    }
    m_pending->keys.insert(std::move(key));
}

// The first call scans the whole box; from then on the box's events keep the index current.
SyncQueue::Index& SyncQueue::index() const {
    if (m_index) return *m_index;
    m_index = std::make_shared<Index>();
    for (const stowbox::Key& key : m_box.keys()) m_index->take(key, m_box.impl()->get(key));
    m_box.impl()->notifier().listen([held = std::weak_ptr<Index>(m_index)](const stowbox::BoxEvent& event) {
        if (const std::shared_ptr<Index> index = held.lock()) index->take(event.key, event.value ? &*event.value : nullptr);
    });
    return *m_index;
}

// A copy, because the writes made during a walk change the index's set through the box's events.
std::vector<stowbox::Key> SyncQueue::unsyncedKeys() const {
    const Index& held = index();
    return {held.unsynced.begin(), held.unsynced.end()};
}

// Null both for a missing key and for a value that is no map. The result points at the stored
// value, not at a copy.
const ValueMap* SyncQueue::record(const stowbox::Key& key) const {
    const Value* value = m_box.impl()->get(key);
    return value ? value->tryAs<ValueMap>() : nullptr;
}

// One record has one key, so its repeated changes share one queue record: " sale" and "42 " give
// "sale|42". pendingRecord builds the same text in UTF-8, and the two must stay alike.
QString SyncQueue::coalesceKey(const QString& entity, const QString& recordId) {
    return entity.trimmed() + u'|' + recordId.trimmed();
}

// The count is capped before 1 is taken off, which keeps the index inside the table: 1 gives 1,000
// ms, 3 gives 16,000, and 9 becomes index 4, 180,000.
std::int64_t SyncQueue::backoffMs(std::int64_t retryCount) {
    if (retryCount <= 0) return 0;
    const auto index = std::min<std::int64_t>(retryCount, kBackoffMs.size()) - 1;
    return kBackoffMs[static_cast<std::size_t>(index)];
}

// Each result keeps a pointer to its source record, so the given records must outlive the returned
// list.
std::vector<SyncRefUtf8> inUtf8(std::span<const SyncRef> records) {
    std::vector<SyncRefUtf8> texts;
    texts.reserve(records.size());
    const SyncRef* previous = nullptr;
    for (const SyncRef& ref : records) {
        // A change's records come grouped by kind: the kind's text is taken from the one before.
        std::string entity =
            previous && previous->entity == ref.entity ? texts.back().entity : utf8Of(ref.entity);
        texts.push_back({&ref, std::move(entity), utf8Of(ref.id)});
        previous = &ref;
    }
    return texts;
}

void SyncQueue::enqueue(const QString& recordId, const QString& entity) {
    const SyncRef ref{entity, recordId};
    enqueueAll(inUtf8({&ref, 1}));
}

void SyncQueue::enqueueAll(const std::vector<SyncRef>& records) {
    enqueueAll(inUtf8(records));
}

// The batch shares one time and one putAll, and nothing is written when no record needs it. Keys
// are noted only after putAll, so a record given twice can yield two entries.
void SyncQueue::enqueueAll(std::span<const SyncRefUtf8> records) {
    const std::int64_t now = m_clock.nowMs();
    stowbox::Box<Value>::Entries entries;
    entries.reserve(records.size());
    std::vector<std::string> written;
    written.reserve(records.size());
    std::string key;
    for (const SyncRefUtf8& ref : records) {
        if (auto record = pendingRecord(ref, now, key)) {
            entries.push_back(std::move(*record));
            written.push_back(key);
        }
    }
    if (entries.empty()) return;
    m_box.impl()->putAll(std::move(entries));
    // Held once on disk as written: the box's events for them were sent before.
    for (std::string& text : written) notePending(std::move(text));
}

// Gives the entry to store, or nothing if a part is blank or the record is already pending. A
// failed record with three failures becomes pending and due now but keeps its count, so the next
// failure is its fourth and waits 60,000 ms. The key is filled in whenever an entry is returned.
std::optional<std::pair<stowbox::Key, Value>> SyncQueue::pendingRecord(const SyncRefUtf8& ref,
                                                                       std::int64_t now,
                                                                       std::string& key) const {
    const QStringView type = QStringView(ref.ref->entity).trimmed();
    const QStringView id = QStringView(ref.ref->id).trimmed();
    if (id.isEmpty() || type.isEmpty()) return std::nullopt;
    // The key is coalesceKey's text; the separator keeps the two parts' UTF-8 apart. A part with
    // white space around it, which the given UTF-8 still holds, is converted again.
    std::string trimmedType;
    std::string trimmedId;
    std::string_view typeText = ref.entity;
    std::string_view idText = ref.id;
    // Trimming only shortens, so equal sizes mean that nothing was cut. The views may point into
    // trimmedType and trimmedId, which therefore live as long as the method.
    if (type.size() != ref.ref->entity.size()) typeText = trimmedType = utf8Of(type);
    if (id.size() != ref.ref->id.size()) idText = trimmedId = utf8Of(id);
    key.assign(typeText).append(1, '|').append(idText);

    // Pending as this write would leave it: only its times would change, and a pending record is
    // due already.
    if (m_pushCutsHeld == 0 && knownPending(key)) return std::nullopt;
    stowbox::Key boxKey(key);

    // The names and fixed values are copied from values made once.
    static const Value kIdName("id"), kTypeName("entity_type"), kEntityIdName("entity_id"),
        kOperationName("operation"), kStatusName(kStatus), kRetryCountName(kRetryCount), kLastErrorName(kLastError),
        kCreatedAtName(kCreatedAtMs), kUpdatedAtName(kUpdatedAtMs), kNextAttemptName(kNextAttemptMs),
        kUpdate("update"), kPendingText(storedText(kPending)), kNoError("");
    const auto holds = [](const ValueMap& record, const Value& name, const Value& wanted) {
        const Value* value = record.find(name);
        return value && *value == wanted;
    };

    std::int64_t retryCount = 0;
    std::int64_t createdAtMs = now;
    // Read in place: a copy of the old record would cost as much as writing the new one.
    if (const Value* old = m_box.impl()->get(boxKey)) {
        if (const ValueMap* record = old->tryAs<ValueMap>()) {
            // While m_pushCutsHeld is not 0, even a pending record is written again to renew its
            // "updated_at_ms". Otherwise one stored at 1000 and changed again at 2500 would still
            // show 1000, and markOpenSynced with a cut of 2000 would mark the later change as
            // synced.
            if (m_pushCutsHeld == 0 && holds(*record, kStatusName, kPendingText) &&
                holds(*record, kOperationName, kUpdate) && holds(*record, kLastErrorName, kNoError)) {
                notePending(key);
                return std::nullopt;
            }
            // Only these two values survive from the old record; the creation time falls back to
            // now if it is missing or no number.
            retryCount = number(*record, kRetryCount);
            createdAtMs = optionalNumber(*record, kCreatedAtMs).value_or(now);
        }
    }
    // Built in the fields' stored order: every sale queues a record for each line.
    std::vector<ValueMap::Entry> fields;
    // Ten fields follow, each name once, as fromDistinctEntries expects; a new field must not
    // repeat a name.
    fields.reserve(10);
    fields.emplace_back(kIdName, Value(key));
    fields.emplace_back(kTypeName, Value(typeText));
    fields.emplace_back(kEntityIdName, Value(idText));
    fields.emplace_back(kOperationName, kUpdate);
    fields.emplace_back(kStatusName, kPendingText);
    fields.emplace_back(kRetryCountName, Value(retryCount));
    fields.emplace_back(kLastErrorName, kNoError);
    fields.emplace_back(kCreatedAtName, Value(createdAtMs));
    fields.emplace_back(kUpdatedAtName, Value(now));
    // Due at once: a fresh change ends any wait left from an earlier failure.
    fields.emplace_back(kNextAttemptName, Value(now));
    return std::pair{std::move(boxKey), Value(ValueMap::fromDistinctEntries(std::move(fields)))};
}

void SyncQueue::markOpenSyncing() {
    const std::int64_t now = m_clock.nowMs();
    // "updated_at_ms" stays when the record last changed: the push turns records to syncing after
    // its cut, and the run's end marks synced only what changed up to the cut.
    walk(unsyncedKeys(), [now](ValueMap& record) {
        // A failed record due at 5000 is passed over at 4999 and taken at 5000.
        if (!awaitsAttempt(status(record)) || number(record, kNextAttemptMs) > now) return Step::keep;
        record.set(Value(kStatus), storedText(kSyncing));
        return Step::write;
    });
}

// Covers pending and failed records as well as syncing ones. With a cut of 2000, a record changed
// at 2000 is marked and one changed at 2001 stays open; a cut below 1 sets no limit.
void SyncQueue::markOpenSynced(std::int64_t cutMs) {
    const std::int64_t now = m_clock.nowMs();
    walk(unsyncedKeys(), [now, cutMs](ValueMap& record) {
        const QString s = status(record);
        if (s == kSynced || s == kConflict) return Step::keep;
        if (cutMs >= 1 && number(record, kUpdatedAtMs) > cutMs) return Step::keep;
        record.set(Value(kStatus), storedText(kSynced));
        record.set(Value(kLastError), Value(""));
        // The time of syncing replaces that of the change, and pruneSynced counts its seven days
        // from here.
        record.set(Value(kUpdatedAtMs), Value(now));
        return Step::write;
    });
}

void SyncQueue::markOpenFailed(const QString& error) {
    const std::int64_t now = m_clock.nowMs();
    const Value message = storedText(error.trimmed());
    walk(unsyncedKeys(), [now, &message](ValueMap& record) {
        const QString s = status(record);
        if (s != kPending && s != kSyncing && s != kFailed) return Step::keep;
        // The delay follows the raised count: a second failure at 10,000 sets the next attempt to
        // 14,000.
        const std::int64_t retryCount = number(record, kRetryCount) + 1;
        record.set(Value(kStatus), storedText(kFailed));
        record.set(Value(kRetryCount), Value(retryCount));
        record.set(Value(kLastError), message);
        record.set(Value(kUpdatedAtMs), Value(now));
        record.set(Value(kNextAttemptMs), Value(now + backoffMs(retryCount)));
        return Step::write;
    });
}

void SyncQueue::pruneSynced() {
    const std::int64_t now = m_clock.nowMs();
    // Records without a time of their own are never old.
    std::vector<stowbox::Key> old;
    const Index& held = index();
    // Pairs sort by time first, so the walk starts past times of 0 or less and stops at the first
    // record still young enough. At 700,000,000 a record synced at 95,199,999 goes and one at
    // 95,200,000 stays.
    for (auto synced = held.syncedByTime.lower_bound({1, std::string()});
         synced != held.syncedByTime.end() && now - synced->first > kSyncedKeptMs; ++synced)
        old.emplace_back(synced->second);
    // Removal waits until the keys are collected, as each delete would change the set being read.
    walk(old, [](ValueMap&) { return Step::remove; });
}

// Counts pending records only; a failed one that is due again shows in msUntilDue, not here.
bool SyncQueue::hasImmediatePending() const {
    const std::int64_t now = m_clock.nowMs();
    for (const std::string& key : index().unsynced) {
        const ValueMap* stored = record(stowbox::Key(key));
        if (stored && status(*stored) == kPending && number(*stored, kNextAttemptMs) <= now) return true;
    }
    return false;
}

// Zero means either that a record is due now or that none awaits an attempt. At 1000, records due
// at 1500 and 1200 give 200.
std::int64_t SyncQueue::msUntilDue() const {
    const std::int64_t now = m_clock.nowMs();
    std::optional<std::int64_t> firstDueMs;
    for (const std::string& key : index().unsynced) {
        const ValueMap* stored = record(stowbox::Key(key));
        if (!stored || !awaitsAttempt(status(*stored))) continue;
        const std::int64_t dueMs = number(*stored, kNextAttemptMs);
        if (dueMs <= now) return 0;
        firstDueMs = std::min(firstDueMs.value_or(dueMs), dueMs);
    }
    return firstDueMs ? *firstDueMs - now : 0;
}

// Includes conflicts and unknown statuses, so it can exceed the number of openRecords.
std::size_t SyncQueue::unsyncedCount() const {
    return index().unsynced.size();
}

std::vector<SyncRef> SyncQueue::openRecords() const {
    std::vector<SyncRef> open;
    for (const std::string& key : index().unsynced) {
        const ValueMap* stored = record(stowbox::Key(key));
        if (!stored) continue;
        const QString s = status(*stored);
        if (s != kPending && s != kSyncing && s != kFailed) continue;
        // Kind and id come from the record's own fields, so the key never has to be split at its
        // separator.
        open.push_back({settingText(stored->find(Value("entity_type"))), settingText(stored->find(Value("entity_id")))});
    }
    return open;
}

void SyncQueue::clear() {
    m_box.clear();
}

// Looks each record up afresh, since it may have gone after the keys were listed. The decision
// works on a copy: changes count only with Step::write, whose put also lets the box's listeners
// hear of them.
void SyncQueue::walk(const std::vector<stowbox::Key>& keys, const std::function<Step(ValueMap& record)>& decide) {
    for (const stowbox::Key& key : keys) {
        const ValueMap* stored = record(key);
        if (!stored) continue;
        ValueMap copy = *stored;
        switch (decide(copy)) {
            case Step::keep:
                break;
            case Step::write:
                m_box.put(key, std::move(copy));
                break;
            case Step::remove:
                m_box.deleteKey(key);
                break;
        }
    }
}

}  // namespace morvane
