#include "features/restaurant/data/restaurant_store.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

#include "core/data/stored_fields.h"
#include "core/sync/change_stamp.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"
#include "features/restaurant/data/stored_session_json.h"
#include "features/restaurant/data/waiter_billing.h"
#include "features/restaurant/domain/floor_merge.h"
#include "features/restaurant/domain/floor_retirement.h"
#include "features/restaurant/domain/table_json.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

const QString kEntity = QStringLiteral("restaurant");
const QString kTablesPart = QStringLiteral("tables");
const QString kSessionsPart = QStringLiteral("sessions");

// Section records, read strictly: one that cannot be read fails the whole merge.
template <class Record, class Read>
QList<Record> sectionRecords(const Json& list, Read read) {
    QList<Record> records;
    for (const Json& element : list)
        if (element.is_object()) records.append(read(element));
    return records;
}

const TableSession* findById(const QList<TableSession>& sessions, const QHash<QString, qsizetype>& at, const QString& id) {
    const auto found = at.constFind(id);
    return found == at.cend() ? nullptr : &sessions[*found];
}

QHash<QString, qsizetype> positions(const QList<TableSession>& sessions) {
    QHash<QString, qsizetype> at;
    at.reserve(sessions.size());
    for (qsizetype i = 0; i < sessions.size(); ++i) at.insert(sessions[i].id, i);
    return at;
}

}  // namespace

RestaurantStore::RestaurantStore(RestaurantBoxes boxes, SyncMeta& meta, const Clock& clock,
                                 std::function<void()> scheduleOrderSync, std::function<void()> flushFloor)
    : m_settings(std::move(boxes.settings)), m_floorBox(boxes.floor), m_floor(std::move(boxes.floor)),
      m_days(std::move(boxes.days)), m_meta(meta), m_clock(clock), m_scheduleOrderSync(std::move(scheduleOrderSync)),
      m_flushFloor(std::move(flushFloor)) {}

QList<DiningTable> RestaurantStore::loadTables() const {
    const QString text = settingText(m_settings.get(kTablesKey));
    if (text.isEmpty()) return {};
    const std::optional<Json> list = readJsonText(text);
    if (!list || !list->is_array()) return {};
    QList<DiningTable> tables;
    for (const Json& element : *list) {
        if (!element.is_object()) continue;
        try {
            tables.append(diningTableFromJson(element));
        } catch (const RestaurantJsonError& error) {
            const Json* id = restaurant_json::present(element, "id");
            qWarning().noquote() << QStringLiteral("[restaurant] skipped an unreadable table %1: %2")
                                        .arg(id ? restaurant_json::textForm(*id) : QString(), QString::fromUtf8(error.what()));
        }
    }
    std::ranges::stable_sort(tables, {}, &DiningTable::sortOrder);
    return tables;
}

QList<TableSession> RestaurantStore::loadSessions() const {
    return m_floor.load();
}

QDate RestaurantStore::today() const {
    return QDateTime::fromMSecsSinceEpoch(m_clock.nowMs()).date();
}

void RestaurantStore::writeTables(const QList<DiningTable>& tables) {
    const stowbox::Value text = storedText(writeJsonText(restaurant_json::listJson(tables, diningTableToJson)));
    if (m_settings.get(kTablesKey) != text) m_settings.put(kTablesKey, text);
}

void RestaurantStore::saveTables(const QList<DiningTable>& tables, bool scheduleSync) {
    writeTables(tables);
    if (!scheduleSync) return;
    m_meta.touch(kEntity, kTablesPart);
    if (m_scheduleOrderSync) m_scheduleOrderSync();
}

void RestaurantStore::saveSessions(const QList<TableSession>& sessions, bool scheduleSync) {
    m_floor.replace(sessions, m_clock.nowMs());
    m_meta.touch(kEntity, kSessionsPart);
    if (scheduleSync && m_scheduleOrderSync) m_scheduleOrderSync();
}

void RestaurantStore::flush() {
    if (m_flushFloor) m_flushFloor();
    else stowbox::flushTogether(m_settings, m_floorBox);
}

void RestaurantStore::ensureSeeded() {
    const bool seeded = settingBool(m_settings.get(kSeededKey)).value_or(false);
    const bool empty = loadTables().isEmpty();
    if (seeded && !empty) return;
    if (empty) {
        QList<DiningTable> tables;
        for (int n = 1; n <= 12; ++n)
            tables.append({.id = QStringLiteral("tbl_%1").arg(n),
                           .label = QStringLiteral("T%1").arg(n),
                           .capacity = n <= 4 ? 2 : n <= 8 ? 4 : 6,
                           .sortOrder = n,
                           .floorId = QStringLiteral("main")});
        saveTables(tables, false);
    }
    m_settings.put(kSeededKey, true);
}

void RestaurantStore::clearAll() {
    m_settings.deleteAll({stowbox::Key(kTablesKey), stowbox::Key(kSessionsKey), stowbox::Key(kSeededKey),
                          stowbox::Key(WaiterBilling::kKey), stowbox::Key(kUnreadSessionsKey), stowbox::Key(kPulledKey)});
    m_floor.clear();
    m_days.clear();
    WaiterBilling::hydrate(m_settings);
}

void RestaurantStore::setWaiterCanBill(bool enabled) {
    WaiterBilling::setEnabled(m_settings, enabled);
    m_meta.touch(kEntity, kSessionsPart);
    if (m_scheduleOrderSync) m_scheduleOrderSync();
}

bool RestaurantStore::retireEndedSessions() {
    const QList<TableSession> floor = m_floor.load();
    const std::int64_t pushedUpTo = m_meta.lastPushMs();
    const QSet<QString> leaving = sessionsLeavingFloor(
        floor, loadTables(), today(), [&](const TableSession& s) { return m_floor.changedAt(s.id) <= pushedUpTo; });
    if (leaving.isEmpty()) return false;
    QList<TableSession> moving;
    for (const TableSession& session : floor)
        if (leaving.contains(session.id)) moving.append(session);
    m_days.keep(moving);
    m_days.flush();
    m_floor.write({}, leaving);
    return true;
}

QList<TableSession> RestaurantStore::sessionsFor(const QDateTime& from, const QDateTime& to) const {
    QList<TableSession> sessions = m_floor.load();
    QSet<QString> seen;
    for (const TableSession& session : sessions) seen.insert(session.id);
    // A day either side: the days are the local days of the device that kept them. Newest day
    // first, so a session billed again on a later day counts as it ended last.
    QList<TableSession> kept = m_days.around(from.date().addDays(-1), to.date().addDays(1));
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        if (seen.contains(it->id)) continue;
        seen.insert(it->id);
        sessions.append(std::move(*it));
    }
    return sessions;
}

std::optional<TableSession> RestaurantStore::sessionById(const QString& id, const QDate& day) const {
    for (const TableSession& session : m_floor.load())
        if (session.id == id) return session;
    if (!day.isValid()) return std::nullopt;
    for (int offset : {0, -1, 1})
        for (const TableSession& session : m_days.day(day.addDays(offset)))
            if (session.id == id) return session;
    return std::nullopt;
}

std::size_t RestaurantStore::migrateStoredList() {
    const std::optional<stowbox::Value> stored = m_settings.get(kSessionsKey);
    if (!stored) return 0;
    const std::string* text = stored->tryAs<std::string>();
    const Json list = text ? Json::parse(*text, nullptr, false) : Json();
    QList<TableSession> sessions;
    Json unread = Json::array();
    if (list.is_array()) {
        for (const Json& element : list) {
            std::optional<TableSession> session = readStoredSession(element);
            if (session && FloorSessionBox::keyable(session->id)) sessions.append(std::move(*session));
            else unread.push_back(element);
        }
    } else if (text && !text->empty()) {
        unread.push_back(*text);
    }
    // The list tells no session's own change from the others': when something changed after the
    // last push, every session that stays on the floor goes with the next push. One that changed
    // before the push and ended days before it is on the server already.
    const std::int64_t pushedUpTo = m_meta.lastPushMs();
    const std::int64_t sessionsChangedAt = m_meta.updatedAt(kEntity, kSessionsPart);
    const std::int64_t unpushed = sessionsChangedAt > pushedUpTo ? sessionsChangedAt : 0;
    const QDate pushedDay = QDateTime::fromMSecsSinceEpoch(pushedUpTo).date();
    const auto changedAt = [&](const TableSession& s) -> std::int64_t {
        return std::max<std::int64_t>(unpushed, s.updatedAt.toMSecsSinceEpoch());
    };
    const QSet<QString> leaving = sessionsLeavingFloor(sessions, loadTables(), today(), [&](const TableSession& s) {
        return pushedUpTo > 0 && s.updatedAt.toMSecsSinceEpoch() <= pushedUpTo &&
               (unpushed == 0 || endedDay(s) < pushedDay.addDays(-1));
    });
    QList<TableSession> kept;
    QList<FloorSessionBox::Change> floor;
    for (const TableSession& session : sessions) {
        if (leaving.contains(session.id)) kept.append(session);
        else floor.append({session, changedAt(session)});
    }
    m_days.keep(kept);
    m_days.flush();
    m_floor.write(floor);
    m_floor.flush();
    if (!unread.empty()) {
        qWarning().noquote() << QStringLiteral("[restaurant] kept %1 unreadable stored session(s) aside").arg(unread.size());
        m_settings.put(kUnreadSessionsKey, stowbox::Value(writeJsonUtf8(unread)));
    }
    m_settings.deleteKey(kSessionsKey);
    m_settings.flush();
    return std::size_t(sessions.size());
}

SyncJson RestaurantStore::syncPayload(std::int64_t sinceMs) const {
    return {{"tables", restaurant_json::listJson(loadTables(), diningTableToJson)},
            {"sessions", restaurant_json::listJson(m_floor.changedAfter(sinceMs), tableSessionToJson)},
            {"waiter_can_bill", WaiterBilling::enabled(m_settings)},
            {"updated_at_ms", m_meta.restaurantUpdated()}};
}

std::int64_t RestaurantStore::pullSinceMs() const {
    return settingInteger(m_settings.get(kPulledKey)).value_or(0);
}

// Remote sessions go where their copy here lives: the floor, or the day an ended one was kept
// for; one new here joins the floor, which lets it go again when its time comes.
bool RestaurantStore::mergeRemoteSessions(const QList<TableSession>& floor, const QList<TableSession>& remote,
                                          QList<TableSession>& merged) {
    const QHash<QString, qsizetype> onFloor = positions(floor);
    const QDate yesterday = today().addDays(-1);
    QHash<QDate, QSet<QString>> keptIds;
    QList<TableSession> toFloor, toDays;
    for (const TableSession& session : remote) {
        if (!FloorSessionBox::keyable(session.id)) {
            qWarning().noquote() << QStringLiteral("[restaurant] skipped a pulled session whose id cannot be kept");
            continue;
        }
        const bool floorFirst = onFloor.contains(session.id) || session.status == TableSessionStatus::open ||
                                endedDay(session) >= yesterday;
        if (!floorFirst) {
            const QDate day = endedDay(session);
            if (!keptIds.contains(day)) {
                QSet<QString>& ids = keptIds[day];
                for (const TableSession& kept : m_days.day(day)) ids.insert(kept.id);
            }
            if (keptIds.value(day).contains(session.id)) {
                toDays.append(session);
                continue;
            }
        }
        toFloor.append(session);
    }

    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs());
    merged = toFloor.isEmpty() ? floor : mergeSessions(floor, toFloor, now);
    bool wrote = false;
    if (merged != floor) {
        const QHash<QString, qsizetype> sent = positions(toFloor);
        const QHash<QString, qsizetype> result = positions(merged);
        QList<FloorSessionBox::Change> changes;
        for (const TableSession& session : merged) {
            const TableSession* here = findById(floor, onFloor, session.id);
            if (here && *here == session) continue;
            // Taken as the server has it, it need not go back; made here by folding, it must.
            const TableSession* theirs = findById(toFloor, sent, session.id);
            changes.append({session, theirs && *theirs == session ? 0 : now.toMSecsSinceEpoch()});
        }
        QSet<QString> gone;
        for (const TableSession& session : floor)
            if (!result.contains(session.id)) gone.insert(session.id);
        wrote = m_floor.write(changes, gone);
    }
    if (!toDays.isEmpty()) wrote = m_days.keep(toDays) || wrote;
    return wrote;
}

bool RestaurantStore::applySyncPull(const SyncJson& section) {
    if (!section.is_object()) return false;
    const QList<TableSession> floor = m_floor.load();
    const QList<DiningTable> localTables = loadTables();
    const Json* stamp = restaurant_json::present(section, "updated_at_ms");
    // A sender whose clock says 2100 would date this floor, and the mark the next pull asks from,
    // past every real change to come: the guard below would then refuse them all.
    const std::int64_t remoteMs =
        trustedPeerStamp(stamp && stamp->is_number() ? jsonInteger(*stamp).value_or(0) : 0, m_clock.nowMs());
    const std::int64_t localMs = m_meta.updatedAt(kEntity, kTablesPart);

    // A section older than this floor's last table change is refused once orders were taken here
    // (sessions kept by day all left a floor that had them).
    const bool ordersHere =
        !m_days.isEmpty() ||
        std::ranges::any_of(floor, [](const TableSession& s) { return !s.kots.isEmpty() || !s.lines.isEmpty(); });
    if (remoteMs > 0 && remoteMs < localMs && ordersHere) return false;

    bool changed = false;
    if (const auto waiter = section.find("waiter_can_bill"); waiter != section.end())
        changed = WaiterBilling::applyRemote(m_settings, *waiter);
    QList<TableSession> sessions = floor;
    if (const auto remote = section.find("sessions"); remote != section.end() && remote->is_array()) {
        // A session stamped by a clock years ahead would win over every later change of it here,
        // and the floor pull brings it again at every pull: its stamp is not taken as one, so any
        // copy stamped by a true clock wins over it, and it is kept only where none is held.
        QList<TableSession> pulled = sectionRecords<TableSession>(*remote, tableSessionFromJson);
        for (TableSession& session : pulled) {
            const std::int64_t stamp = session.updatedAt.toMSecsSinceEpoch();
            session.updatedAt = session.updatedAt.addMSecs(peerStampOrOldest(stamp, m_clock.nowMs()) - stamp);
        }
        if (mergeRemoteSessions(floor, pulled, sessions)) {
            ++m_mergeRevision;
            changed = true;
        }
    }
    if (const auto remote = section.find("tables"); remote != section.end() && remote->is_array()) {
        const QList<DiningTable> tables =
            mergeTables(localTables, sectionRecords<DiningTable>(*remote, diningTableFromJson), sessions);
        if (!tables.isEmpty() && tables != localTables) {
            writeTables(tables);
            m_settings.put(kSeededKey, true);
            ++m_mergeRevision;
            changed = true;
        }
    }
    if (remoteMs > 0) {
        stampFromSection(remoteMs);
        if (remoteMs > pullSinceMs()) m_settings.put(kPulledKey, stowbox::Value(remoteMs));
    }
    // The merged floor is shown at once: it outlives a power cut as a change made here does.
    if (changed) flush();
    return changed;
}

// The floor is now at least as new as the section; a stamp never moves back, or the next
// change here would look older than the floor it was made on. A part merged as the server has it
// is in step with the server and goes to no push; one that holds a change made here and not yet
// pushed stays this counter's change, so the push still carries it.
void RestaurantStore::stampFromSection(std::int64_t remoteMs) {
    for (const QString& part : {kTablesPart, kSessionsPart}) {
        if (remoteMs <= m_meta.updatedAt(kEntity, part)) continue;
        if (m_meta.holdsUnsentChange(kEntity, part)) m_meta.touch(kEntity, part, {.atMs = remoteMs, .enqueue = false});
        else m_meta.stampFromServer(kEntity, part, remoteMs);
    }
}

}  // namespace morvane
