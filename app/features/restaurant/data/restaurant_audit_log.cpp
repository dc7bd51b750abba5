/*
 * Keeps the staff log as one JSON array under a single settings key. `log` builds the new entry,
 * adds behind it what `entries` can still read and writes the whole list back, so items that are
 * not objects disappear from the box at the next write.
 */
#include "features/restaurant/data/restaurant_audit_log.h"

#include <utility>

#include "core/data/stored_fields.h"
#include "core/sync/setting_reads.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"
#include "features/restaurant/domain/restaurant_json_fields.h"

namespace morvane {

using Json = nlohmann::ordered_json;

RestaurantAuditLog::RestaurantAuditLog(stowbox::Box<stowbox::Value> settings, const Clock& clock,
                                       std::function<QString()> userName)
    : m_settings(std::move(settings)), m_clock(clock), m_userName(std::move(userName)) {}

Json RestaurantAuditLog::entries() const {
    const std::optional<Json> stored = readJsonText(settingText(m_settings.get(kKey)));
    Json list = Json::array();
    if (!stored || !stored->is_array()) return list;
    for (const Json& entry : *stored)
        if (entry.is_object()) list.push_back(entry);
    return list;
}

void RestaurantAuditLog::log(const RestaurantAuditEntry& entry) {
    using restaurant_json::textOrNull;
    Json list = Json::array();
    // The id is the clock's time in microseconds, as text. Details that were not given are stored
    // as null, so each new entry has the same eight keys.
    list.push_back({{"id", std::to_string(m_clock.nowUs())},
                    {"atMs", m_clock.nowMs()},
                    {"action", entry.action.toStdString()},
                    {"tableId", entry.tableId.toStdString()},
                    {"tableLabel", textOrNull(entry.tableLabel)},
                    {"sessionId", textOrNull(entry.sessionId)},
                    {"details", textOrNull(entry.details)},
                    {"user", (m_userName ? m_userName() : QString()).toStdString()}});
    for (Json& older : entries()) {
        // The new entry is already in the list, so a full log of 300 keeps 299 of its older ones.
        if (list.size() >= std::size_t(kMaxEntries)) break;
        list.push_back(std::move(older));
    }
    m_settings.put(kKey, storedText(writeJsonText(list)));
}

}  // namespace morvane
