// The restaurant floor kept on this device: the tables as one JSON text in the box "settings",
// the open floor's sessions one record each in a box of their own, the sessions that left the
// floor kept by the day they ended, and the restaurant section that sync carries to the shop's
// other counters.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

#include "core/sync/sync_sections.h"
#include "features/restaurant/data/ended_session_days.h"
#include "features/restaurant/data/floor_session_box.h"
#include "features/restaurant/domain/dining_table.h"
#include "features/restaurant/domain/table_session.h"
#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

class Clock;
class SyncMeta;

struct RestaurantBoxes {
    stowbox::Box<stowbox::Value> settings;
    stowbox::Box<stowbox::Value> floor;     // FloorSessionBox::kBoxName
    stowbox::LazyBox<stowbox::Value> days;  // EndedSessionDays::kBoxName
};

// Saves stamp their part ("restaurant"/"tables", "restaurant"/"sessions") and ask for an order
// sync. Box write errors (stowbox::StowboxError) reach the caller; a failed save then stamps and
// schedules nothing. Everything runs on the UI thread and every call completes before it
// returns, so a merge never falls between the steps of a save.
class RestaurantStore final : public RestaurantSyncSection {
public:
    static constexpr const char* kTablesKey = "restaurant_tables_v1";
    // Where older versions kept every session as one list; read once, by migrateStoredList.
    static constexpr const char* kSessionsKey = "restaurant_sessions_v1";
    // The elements of that list that could not be read, kept aside rather than lost.
    static constexpr const char* kUnreadSessionsKey = "restaurant_sessions_unread_v1";
    static constexpr const char* kSeededKey = "restaurant_tables_seeded_v1";
    // The server's stamp of the last floor merged here: the next floor pull asks for what
    // changed after it.
    static constexpr const char* kPulledKey = "restaurant_floor_pulled_ms_v1";

    // The boxes, `meta` and `clock` outlive the store. `scheduleOrderSync` asks for the debounced
    // sync and the live push of the floor. `flushFloor` makes what the saves wrote durable, the
    // sync records they queued included; none: the settings and the floor flushed together.
    RestaurantStore(RestaurantBoxes boxes, SyncMeta& meta, const Clock& clock, std::function<void()> scheduleOrderSync,
                    std::function<void()> flushFloor = {});

    // Tables by sort order. A stored list that cannot be read at all loads empty; a record in it
    // that cannot be read is left out and logged, so one damaged table never empties the floor.
    QList<DiningTable> loadTables() const;
    // The open floor: open sessions and the ended ones not yet kept by day, in the order they
    // joined it.
    QList<TableSession> loadSessions() const;
    // Tables saved without sync leave no stamp; sessions always stamp theirs. A list equal to the
    // stored one writes nothing, and of the sessions only those that changed are written.
    void saveTables(const QList<DiningTable>& tables, bool scheduleSync = true);
    void saveSessions(const QList<TableSession>& sessions, bool scheduleSync = true);
    // What the saves since the last flush wrote, on the disk in one commit: the floor a waiter saw
    // saved, and the ticket the kitchen printed, outlive a power cut, and its tables and sessions
    // come back together or not at all. Box errors reach the caller.
    void flush();
    // Twelve tables for a floor whose table list reads empty; no stamp, no sync.
    void ensureSeeded();
    // The business-data wipe: the floor, the kept days and the waiters' billing switch.
    void clearAll();
    void setWaiterCanBill(bool enabled);

    // Moves the sessions that have left the floor (see sessionsLeavingFloor) into the kept days;
    // whether any moved. The days are on disk before the floor lets them go, so a stop between
    // leaves a session in both, which the readers below count once.
    bool retireEndedSessions();
    // Every session that can count in a report of `from` to `to`: the floor's and the kept days'
    // that ended then or were open by then, each once.
    QList<TableSession> sessionsFor(const QDateTime& from, const QDateTime& to) const;
    // A session of the floor, else one kept for a day around `day`.
    std::optional<TableSession> sessionById(const QString& id, const QDate& day) const;

    // Moves a list that an older version kept under kSessionsKey into the floor and the days,
    // without loss: each place is on disk before the list goes, so a stop anywhere moves it again
    // at the next open, and elements that cannot be read are kept aside under kUnreadSessionsKey.
    // The number of sessions moved.
    std::size_t migrateStoredList();

    // {"tables", "sessions", "waiter_can_bill", "updated_at_ms"}: every table, and the sessions
    // this counter changed after `sinceMs`.
    SyncJson syncPayload(std::int64_t sinceMs = 0) const;
    // Another counter's floor merged into the stored one; whether the tables or sessions changed.
    // The section may hold the whole floor or only what changed: missing sessions stay as they
    // are. A merge that ends where the stored floor is writes nothing. Throws RestaurantJsonError
    // for a section record that cannot be read.
    bool applySyncPull(const SyncJson& section);

    SyncJson payload(std::int64_t sinceMs) const override { return syncPayload(sinceMs); }
    bool applyPull(const SyncJson& section) override { return applySyncPull(section); }
    std::int64_t pullSinceMs() const override;

    // Grows with every merge that wrote the floor, and every write made beside the floor's holder:
    // a holder of the floor in memory reloads before its next save when it changed, so no save
    // puts an older list back over either.
    std::uint64_t mergeRevision() const { return m_mergeRevision; }
    void noteWriteBesideHolder() { ++m_mergeRevision; }

private:
    void writeTables(const QList<DiningTable>& tables);
    void stampFromSection(std::int64_t remoteMs);
    QDate today() const;
    bool mergeRemoteSessions(const QList<TableSession>& floor, const QList<TableSession>& remote,
                             QList<TableSession>& merged);

    stowbox::Box<stowbox::Value> m_settings;
    stowbox::Box<stowbox::Value> m_floorBox;  // the one FloorSessionBox writes
    FloorSessionBox m_floor;
    EndedSessionDays m_days;
    SyncMeta& m_meta;
    const Clock& m_clock;
    std::function<void()> m_scheduleOrderSync;
    std::function<void()> m_flushFloor;
    std::uint64_t m_mergeRevision = 0;
};

}  // namespace morvane
