// The device's audit trail of what people did in the shop, kept in a box of its own: one entry per
// key, the JSON text of the entry under a sequence number that grows with each entry, at most
// 1,000 entries. Not synced.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/activity/activity_entry.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"
#include "stowbox/box/key_print.h"

namespace morvane {

class Clock;

struct ActivityDetails {
    QString entityId{};
    QString before{};
    QString after{};
};

class ActivityLog final {
public:
    // The box the entries live in, opened lazily: a screen reads only the entries it shows.
    static constexpr const char* kBoxName = "activity_log";
    static constexpr qsizetype kMaxEntries = 1000;
    // A bill saved and then edited within this long shows as one line.
    static constexpr std::int64_t kMergeWindowMs = 8000;

    // `entries` is the box kBoxName; `clock` outlives the log.
    ActivityLog(stowbox::LazyBox<stowbox::Value> entries, const Clock& clock);
    // Makes what is still not durable so.
    ~ActivityLog();
    ActivityLog(const ActivityLog&) = delete;
    ActivityLog& operator=(const ActivityLog&) = delete;

    // Records an entry for the signed-in user (AuthSession) and role, or "This device" and
    // "owner" without one. Never fails: an entry that cannot be stored is dropped, since no
    // action may fail for want of its audit line.
    //
    // The entry is written at once, one small append (merged into the newest entry in its place,
    // or the oldest entry dropped beyond the 1,000), and made durable by the next flush of the
    // box: the bill's own commit takes the box along, and any other action's entry is flushed on
    // the next turn of the event loop (at once without one).
    void record(const QString& action, const QString& module, const QString& summary,
                const ActivityDetails& details = {}) noexcept;
    // Makes the entries written so far durable; nothing when they are.
    void flush() noexcept;
    // The box of the entries, for a commit that makes them durable with its own writes.
    const stowbox::LazyBox<stowbox::Value>& box() const { return m_entries; }

    // Where a newest-first read goes on from: the key of the next older entry to look at.
    using ReadFrom = std::uint32_t;
    struct Page {
        QList<ActivityEntry> entries;  // newest first
        std::optional<ReadFrom> next;  // none when the read reached the oldest entry
    };
    // Up to `count` entries that `keep` takes (every entry without it), newest first, from the
    // newest or from `from` on; only the entries looked at are read from the file. An entry whose
    // stored value does not read as one is passed over.
    Page read(const std::function<bool(const ActivityEntry&)>& keep, qsizetype count,
              std::optional<ReadFrom> from = std::nullopt) const;
    // Every stored entry, newest first.
    QList<ActivityEntry> load() const { return read({}, kMaxEntries).entries; }

    // `added` as it stands in place of `newest` when both are saves of the same bill ("created"
    // or "updated") within the merge window, a "created" kept as created; none when it does not
    // merge.
    static std::optional<ActivityEntry> mergedInto(const ActivityEntry& newest, const ActivityEntry& added);

    // Older versions kept the whole list as one JSON array, newest first, in the box "settings";
    // its entries move once into `entries`, which they replace, and the setting goes. A stop half
    // way leaves the setting, and the next open moves it again. How many entries moved.
    static std::size_t moveStoredList(stowbox::Box<stowbox::Value> settings,
                                      stowbox::LazyBox<stowbox::Value> entries);

private:
    // The sequence keys as this log's last write left them, for as long as the box's keys are
    // those `keys` tells: any other writer's entry, a clear or a failed write shows as another print.
    struct Sequence {
        stowbox::KeyPrint keys;
        std::uint32_t newest = 0;  // none below 1
        std::size_t count = 0;
    };

    // Writes `entry` merged into the newest or under the next key, and drops the oldest beyond
    // the cap: one look-up of the newest key where the sequence is known, a walk of the keys only
    // where the box changed under the log.
    void write(ActivityEntry entry);
    Sequence sequence() const;
    // The oldest `count` sequence keys, without a walk past them.
    std::vector<stowbox::Key> oldest(std::size_t count) const;
    // The entry stored under the newest key, taken from this log's own last write where the box
    // still holds its text there, so that a bill's save parses no entry to see whether it merges.
    std::optional<ActivityEntry> storedNewest(std::uint32_t key) const;
    // Stores `entry` under `key`, and keeps it as the newest this log wrote.
    void put(std::uint32_t key, ActivityEntry entry);

    // The newest entry as this log last stored it, with the text it stored; none after a failed
    // write. Any other writer's entry under that key shows as another text.
    struct Newest {
        std::uint32_t key = 0;
        std::string text;
        ActivityEntry entry;
    };

    stowbox::LazyBox<stowbox::Value> m_entries;
    std::optional<Sequence> m_sequence;  // none until the first write, and after a failed one
    std::optional<Newest> m_newest;
    const Clock& m_clock;
    QObject m_flushTurn;  // what the flush waits on, gone with the log
    bool m_flushWaits = false;
};

}  // namespace morvane
