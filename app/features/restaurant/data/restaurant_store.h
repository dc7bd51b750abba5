// The restaurant floor kept on this device: the tables and the table sessions, each list as one
// JSON text in the box "settings", and the restaurant section that sync carries to the shop's
// other counters.
#pragma once

#include <QHash>
#include <QList>

#include <cstdint>
#include <functional>
#include <string>

#include "core/sync/sync_sections.h"
#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class SyncMeta;

// Saves stamp their part ("restaurant"/"tables", "restaurant"/"sessions") and ask for an order
// sync. Box write errors (stowbox::StowboxError) reach the caller; a failed save then stamps and
// schedules nothing. Everything runs on the UI thread and every call completes before it
// returns, so a merge never falls between the steps of a save.
class RestaurantStore final : public RestaurantSyncSection {
public:
    static constexpr const char* kTablesKey = "restaurant_tables_v1";
    static constexpr const char* kSessionsKey = "restaurant_sessions_v1";
    static constexpr const char* kSeededKey = "restaurant_tables_seeded_v1";

    // `settings` is the box "settings"; `meta` and `clock` outlive the store. `scheduleOrderSync`
    // asks for the debounced sync and the live push of the floor.
    RestaurantStore(stowbox::Box<stowbox::Value> settings, SyncMeta& meta, const Clock& clock,
                    std::function<void()> scheduleOrderSync);

    // Tables by sort order; sessions in stored order. A stored list that cannot be read at all
    // loads empty; a record in it that cannot be read is left out and logged, so one damaged
    // session never empties the floor.
    QList<DiningTable> loadTables() const;
    QList<TableSession> loadSessions() const;
    // Tables saved without sync leave no stamp; sessions always stamp theirs.
    void saveTables(const QList<DiningTable>& tables, bool scheduleSync = true);
    void saveSessions(const QList<TableSession>& sessions, bool scheduleSync = true);
    // Twelve tables for a floor whose table list reads empty; no stamp, no sync.
    void ensureSeeded();
    // The business-data wipe: the floor and the waiters' billing switch.
    void clearAll();
    void setWaiterCanBill(bool enabled);

    // {"tables", "sessions", "waiter_can_bill", "updated_at_ms"}.
    SyncJson syncPayload() const;
    // Another counter's floor merged into the stored one; whether the tables or sessions changed.
    // A merge that ends where the stored lists are writes nothing. Throws RestaurantJsonError for
    // a section record that cannot be read.
    bool applySyncPull(const SyncJson& section);

    SyncJson payload() const override { return syncPayload(); }
    bool applyPull(const SyncJson& section) override { return applySyncPull(section); }

    // Grows with every merge that wrote the floor: a holder of the floor in memory reloads before
    // its next save when it changed, so no save puts an older list back over a merge.
    std::uint64_t mergeRevision() const { return m_mergeRevision; }

private:
    void writeList(const char* key, const nlohmann::ordered_json& list);
    void writeSessions(const QList<TableSession>& sessions);
    void stampFromSection(std::int64_t remoteMs);

    // A floor keeps every ended session, so its list runs to megabytes: a save writes again only
    // the sessions that changed since the last one, and a load of the list this store wrote or read
    // last, still stored as it was, reads nothing again.
    struct WrittenSession {
        TableSession session;
        std::string json;
    };
    mutable QHash<QString, WrittenSession> m_writtenSessions;
    mutable std::string m_lastSessionsText;
    mutable QList<TableSession> m_lastSessions;

    stowbox::Box<stowbox::Value> m_settings;
    SyncMeta& m_meta;
    const Clock& m_clock;
    std::function<void()> m_scheduleOrderSync;
    std::uint64_t m_mergeRevision = 0;
};

}  // namespace morvane
