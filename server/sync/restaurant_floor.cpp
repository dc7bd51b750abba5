/*
 * Folds what counters push of a shop's floor into one JSON object, and picks from it what a
 * counter has yet to receive. mergeFloor runs tables and sessions through the same merge by id
 * with different rules for who wins, then dates the floor and each changed session with one mark.
 * floorChangedAfter compares those marks with the caller's. A session's own "updatedAtMs" only
 * settles merges, so a session altered without a new mark would not reach counters that already
 * hold a later floor.
 */
#include "server/sync/restaurant_floor.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/sync/record_kinds.h"

namespace morvane::server {

namespace {

using Json = nlohmann::ordered_json;

// Beside the floor's own keys: the server's stamp of each session by id.
constexpr const char* kSessionStamps = "session_stamps";

std::int64_t stampUnder(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_number() ? found->get<std::int64_t>() : 0;
}

std::string idOf(const Json& record) {
    const auto found = record.find("id");
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Merges `pushed` into `kept` by id; `wins` decides between a kept record and a pushed one.
// Returns the ids that changed.
template <class Wins>
std::vector<std::string> mergeById(Json& kept, const Json& pushed, Wins wins) {
    if (!kept.is_array()) kept = Json::array();
    std::unordered_map<std::string, std::size_t> at;
    // Kept records without an id share the empty key, which is never looked up because pushed ones
    // without an id are skipped.
    for (std::size_t i = 0; i < kept.size(); ++i) at.emplace(idOf(kept[i]), i);
    std::vector<std::string> changed;
    for (const Json& record : pushed) {
        const std::string id = record.is_object() ? idOf(record) : std::string();
        if (id.empty()) continue;
        const auto here = at.find(id);
        if (here == at.end()) {
            // The size before the append is the new record's index, so a repeat of the id later in
            // the same push is weighed against this record.
            at.emplace(id, kept.size());
            kept.push_back(record);
        } else if (Json& old = kept[here->second]; old != record && wins(old, record)) {
            old = record;
        } else {
            continue;
        }
        changed.push_back(id);
    }
    return changed;
}

}  // namespace

bool mergeFloor(Json& floor, const Json& pushed, std::int64_t nowMs) {
    if (!floor.is_object()) floor = Json::object();
    bool changed = false;
    if (const auto tables = pushed.find("tables"); tables != pushed.end() && tables->is_array())
        changed = !mergeById(floor["tables"], *tables, [](const Json&, const Json&) { return true; }).empty();
    std::vector<std::string> sessions;
    if (const auto pushedSessions = pushed.find("sessions"); pushedSessions != pushed.end() && pushedSessions->is_array())
        sessions = mergeById(floor["sessions"], *pushedSessions, [nowMs](const Json& kept, const Json& incoming) {
            // A copy stamped by a clock years ahead orders below every copy stamped by a true one.
            return stampOrOldest(stampUnder(incoming, "updatedAtMs"), nowMs) >
                   stampOrOldest(stampUnder(kept, "updatedAtMs"), nowMs);
        });
    changed = changed || !sessions.empty();
    if (const auto waiter = pushed.find("waiter_can_bill"); waiter != pushed.end() && waiter->is_boolean()) {
        // A missing switch reads as null, which differs from false, so a first push of false is
        // stored and counts as a change.
        if (floor.value("waiter_can_bill", Json()) != *waiter) {
            floor["waiter_can_bill"] = *waiter;
            changed = true;
        }
    }
    if (!changed) return false;
    // The mark rises with every change even if the clock stands still or steps back: with the
    // floor at 1000 and nowMs at 990 it becomes 1001, so a counter that asks with 1000 still gets
    // the change.
    const std::int64_t at = std::max(nowMs, stampUnder(floor, "updated_at_ms") + 1);
    floor["updated_at_ms"] = at;
    // ordered_json holds its members in a vector, so a key added to the floor after this line
    // could leave the reference dangling.
    Json& stamps = floor[kSessionStamps];
    if (!stamps.is_object()) stamps = Json::object();
    for (const std::string& id : sessions) stamps[id] = at;
    return true;
}

Json floorChangedAfter(const Json& floor, std::int64_t sinceMs) {
    if (!floor.is_object() || stampUnder(floor, "updated_at_ms") <= sinceMs) return Json::object();
    Json answer = Json::object();
    if (const auto tables = floor.find("tables"); tables != floor.end()) answer["tables"] = *tables;
    Json sessions = Json::array();
    // Without stamps each session reads as 0 and is left out for any sinceMs of 0 or more.
    const Json stamps = floor.value(kSessionStamps, Json::object());
    if (const auto kept = floor.find("sessions"); kept != floor.end() && kept->is_array())
        for (const Json& session : *kept)
            if (stampUnder(stamps, idOf(session).c_str()) > sinceMs) sessions.push_back(session);
    answer["sessions"] = std::move(sessions);
    if (const auto waiter = floor.find("waiter_can_bill"); waiter != floor.end()) answer["waiter_can_bill"] = *waiter;
    answer["updated_at_ms"] = stampUnder(floor, "updated_at_ms");
    return answer;
}

}  // namespace morvane::server
