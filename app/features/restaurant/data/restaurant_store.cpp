#include "features/restaurant/data/restaurant_store.h"

#include <QDebug>

#include <algorithm>
#include <utility>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/sync/sync_meta.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"
#include "features/restaurant/data/waiter_billing.h"
#include "features/restaurant/domain/floor_merge.h"
#include "features/restaurant/domain/table_json.h"

namespace morvane {

namespace {

using Json = nlohmann::ordered_json;

const QString kEntity = QStringLiteral("restaurant");
const QString kTablesPart = QStringLiteral("tables");
const QString kSessionsPart = QStringLiteral("sessions");

// The records of a stored list; an element that cannot be read is left out and logged.
template <class Record, class Read>
QList<Record> readRecords(const Json& list, const char* what, Read read) {
    QList<Record> records;
    records.reserve(qsizetype(list.size()));
    for (const Json& element : list) {
        if (!element.is_object()) continue;
        try {
            records.append(read(element));
        } catch (const RestaurantJsonError& error) {
            const Json* id = restaurant_json::present(element, "id");
            qWarning().noquote() << QStringLiteral("[restaurant] skipped an unreadable %1 %2: %3")
                                        .arg(QLatin1String(what), id ? restaurant_json::textForm(*id) : QString(),
                                             QString::fromUtf8(error.what()));
        }
    }
    return records;
}

std::optional<Json> storedList(const stowbox::Box<stowbox::Value>& settings, const char* key) {
    const QString text = settingText(settings.get(key));
    if (text.isEmpty()) return std::nullopt;
    std::optional<Json> list = readJsonText(text);
    if (!list || !list->is_array()) return std::nullopt;
    return list;
}

template <class Record, class Write>
Json arrayOf(const QList<Record>& records, Write write) {
    return restaurant_json::listJson(records, write);
}

// Section records, read strictly: one that cannot be read fails the whole merge.
template <class Record, class Read>
QList<Record> sectionRecords(const Json& list, Read read) {
    QList<Record> records;
    for (const Json& element : list)
        if (element.is_object()) records.append(read(element));
    return records;
}

}  // namespace

RestaurantStore::RestaurantStore(stowbox::Box<stowbox::Value> settings, SyncMeta& meta, const Clock& clock,
                                 std::function<void()> scheduleOrderSync)
    : m_settings(std::move(settings)), m_meta(meta), m_clock(clock), m_scheduleOrderSync(std::move(scheduleOrderSync)) {}

QList<DiningTable> RestaurantStore::loadTables() const {
    const std::optional<Json> list = storedList(m_settings, kTablesKey);
    if (!list) return {};
    QList<DiningTable> tables = readRecords<DiningTable>(*list, "table", diningTableFromJson);
    std::ranges::stable_sort(tables, {}, &DiningTable::sortOrder);
    return tables;
}

QList<TableSession> RestaurantStore::loadSessions() const {
    const std::optional<stowbox::Value> stored = m_settings.get(kSessionsKey);
    if (!m_lastSessionsText.empty() && settingIsText(stored ? &*stored : nullptr, m_lastSessionsText))
        return m_lastSessions;
    const std::optional<Json> list = storedList(m_settings, kSessionsKey);
    if (!list) return {};
    QList<TableSession> sessions = readRecords<TableSession>(*list, "table session", tableSessionFromJson);
    if (const std::string* text = stored ? stored->tryAs<std::string>() : nullptr) {
        m_lastSessionsText = *text;
        m_lastSessions = sessions;
    }
    return sessions;
}

void RestaurantStore::writeSessions(const QList<TableSession>& sessions) {
    std::string text = "[";
    QHash<QString, WrittenSession> written;
    written.reserve(sessions.size());
    for (const TableSession& session : sessions) {
        const auto known = m_writtenSessions.constFind(session.id);
        std::string json = known != m_writtenSessions.cend() && known->session == session
                               ? known->json
                               : writeJsonUtf8(tableSessionToJson(session));
        if (text.size() > 1) text += ',';
        text += json;
        written.insert(session.id, {session, std::move(json)});
    }
    text += ']';
    m_settings.put(kSessionsKey, stowbox::Value(text));
    m_writtenSessions = std::move(written);
    m_lastSessionsText = std::move(text);
    m_lastSessions = sessions;
}

void RestaurantStore::writeList(const char* key, const Json& list) {
    m_settings.put(key, storedText(writeJsonText(list)));
}

void RestaurantStore::saveTables(const QList<DiningTable>& tables, bool scheduleSync) {
    writeList(kTablesKey, arrayOf(tables, diningTableToJson));
    if (!scheduleSync) return;
    m_meta.touch(kEntity, kTablesPart);
    if (m_scheduleOrderSync) m_scheduleOrderSync();
}

void RestaurantStore::saveSessions(const QList<TableSession>& sessions, bool scheduleSync) {
    writeSessions(sessions);
    m_meta.touch(kEntity, kSessionsPart);
    if (scheduleSync && m_scheduleOrderSync) m_scheduleOrderSync();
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
                          stowbox::Key(WaiterBilling::kKey)});
    WaiterBilling::hydrate(m_settings);
}

void RestaurantStore::setWaiterCanBill(bool enabled) {
    WaiterBilling::setEnabled(m_settings, enabled);
    m_meta.touch(kEntity, kSessionsPart);
    if (m_scheduleOrderSync) m_scheduleOrderSync();
}

SyncJson RestaurantStore::syncPayload() const {
    return {{"tables", arrayOf(loadTables(), diningTableToJson)},
            {"sessions", arrayOf(loadSessions(), tableSessionToJson)},
            {"waiter_can_bill", WaiterBilling::enabled(m_settings)},
            {"updated_at_ms", m_meta.restaurantUpdated()}};
}

bool RestaurantStore::applySyncPull(const SyncJson& section) {
    if (!section.is_object()) return false;
    const QList<TableSession> localSessions = loadSessions();
    const QList<DiningTable> localTables = loadTables();
    const Json* stamp = restaurant_json::present(section, "updated_at_ms");
    const std::int64_t remoteMs = stamp && stamp->is_number() ? jsonInteger(*stamp).value_or(0) : 0;
    const std::int64_t localMs = m_meta.updatedAt(kEntity, kTablesPart);

    // A section older than this floor's last table change is refused once orders were taken here.
    const bool ordersHere = std::ranges::any_of(
        localSessions, [](const TableSession& s) { return !s.kots.isEmpty() || !s.lines.isEmpty(); });
    if (remoteMs > 0 && remoteMs < localMs && ordersHere) return false;

    const QDateTime now = QDateTime::fromMSecsSinceEpoch(m_clock.nowMs());
    bool changed = false;
    if (const auto waiter = section.find("waiter_can_bill"); waiter != section.end())
        changed = WaiterBilling::applyRemote(m_settings, *waiter);
    QList<TableSession> sessions = localSessions;
    if (const auto remote = section.find("sessions"); remote != section.end() && remote->is_array()) {
        sessions = mergeSessions(localSessions, sectionRecords<TableSession>(*remote, tableSessionFromJson), now);
        if (sessions != localSessions) {
            writeSessions(sessions);
            ++m_mergeRevision;
            changed = true;
        }
    }
    if (const auto remote = section.find("tables"); remote != section.end() && remote->is_array()) {
        const QList<DiningTable> tables =
            mergeTables(localTables, sectionRecords<DiningTable>(*remote, diningTableFromJson), sessions);
        if (!tables.isEmpty() && tables != localTables) {
            writeList(kTablesKey, arrayOf(tables, diningTableToJson));
            m_settings.put(kSeededKey, true);
            ++m_mergeRevision;
            changed = true;
        }
    }
    if (remoteMs > 0) stampFromSection(remoteMs);
    return changed;
}

// The floor is now at least as new as the section; a stamp never moves back, or the next
// change here would look older than the floor it was made on.
void RestaurantStore::stampFromSection(std::int64_t remoteMs) {
    for (const QString& part : {kTablesPart, kSessionsPart})
        if (remoteMs > m_meta.updatedAt(kEntity, part)) m_meta.touch(kEntity, part, {.atMs = remoteMs});
}

}  // namespace morvane
