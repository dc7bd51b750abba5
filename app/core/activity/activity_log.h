// The device's audit trail of what people did in the shop, newest first, kept in the box
// "settings" under "activity_log_v1" as one JSON array of at most 1,000 entries. Not synced.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/activity/activity_entry.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;

struct ActivityDetails {
    QString entityId{};
    QString before{};
    QString after{};
};

class ActivityLog final {
public:
    static constexpr qsizetype kMaxEntries = 1000;
    // A bill saved and then edited within this long shows as one line.
    static constexpr std::int64_t kMergeWindowMs = 8000;

    // `settings` is the box "settings"; `clock` outlives the log.
    ActivityLog(stowbox::Box<stowbox::Value> settings, const Clock& clock);
    // Stores what is still waiting.
    ~ActivityLog();
    ActivityLog(const ActivityLog&) = delete;
    ActivityLog& operator=(const ActivityLog&) = delete;

    // Records an entry for the signed-in user (AuthSession) and role, or "This device" and
    // "owner" without one. Never fails: an entry that cannot be stored is dropped, since no
    // action may fail for want of its audit line.
    //
    // The list is stored and flushed on the next turn of the event loop (at once without one),
    // with every entry recorded until then: writing a full list costs a few hundred kilobytes,
    // which must not fall inside the action being logged, such as the durable save of a bill.
    void record(const QString& action, const QString& module, const QString& summary,
                const ActivityDetails& details = {}) noexcept;
    // Stores and flushes the entries still waiting; nothing when none are.
    void store() noexcept;

    // Newest first, the entries still waiting included; empty when nothing or nothing readable
    // is stored. The next record after a damaged value starts a new list over it. The stored text
    // is decoded again only when it is not the one this log read or wrote last, so a screen may
    // load on every keystroke.
    QList<ActivityEntry> load() const;

    // The entry in front of the list, merged into the newest one when both are saves of the same
    // bill ("created" or "updated") within the merge window; the list then cut to its newest 1,000.
    static QList<ActivityEntry> prepend(QList<ActivityEntry> entries, ActivityEntry entry);

private:
    // A list with the stored text of each entry, in the same order; no texts while the list was
    // only read.
    struct Listed {
        QList<ActivityEntry> entries;
        std::vector<std::string> texts;
    };
    // What this log read or wrote last, as stored, with the list it holds.
    struct Known {
        std::string text;
        Listed list;
    };

    // The stored list, parsed again only when it is not the text this log read or wrote last: a
    // record comes with every bill saved, and the list runs to a thousand entries, so the list
    // and the texts of the entries already stored are kept rather than made again each time.
    const Listed& stored() const;
    // The stored list with the text of every entry, for a new list to be written from it.
    Listed takeCurrent();
    // Merges or prepends as `prepend` does; true when it merged into the newest entry.
    static bool place(QList<ActivityEntry>& entries, ActivityEntry entry);

    stowbox::Box<stowbox::Value> m_settings;
    const Clock& m_clock;
    mutable std::optional<Known> m_known;
    QList<ActivityEntry> m_waiting;  // recorded, not stored yet, oldest first
    QObject m_storeTurn;             // what the store waits on, gone with the log
};

}  // namespace morvane
