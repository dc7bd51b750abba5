/*
 * Merges a pushed floor into the kept one and answers a counter's pull by comparing one stamp.
 * Tables and sessions share a merge by id and differ only in the rule that picks a winner. A merge
 * that changed something raises the floor's stamp, which the pull then reads.
 */
#include "tests/support/demo_back_office/demo_floor.h"

#include <algorithm>
#include <string>

namespace morvane::demo {

namespace {

using Json = nlohmann::ordered_json;

std::int64_t stamp(const Json& record, const char* key) {
    const auto found = record.find(key);
    return found != record.end() && found->is_number() ? found->get<std::int64_t>() : 0;
}

std::string idOf(const Json& record) {
    const auto found = record.find("id");
    return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Whether the list changed; `wins` decides between the kept record and the pushed one.
template <class Wins>
bool mergeList(Json& kept, const Json& pushed, Wins wins) {
    if (!kept.is_array()) kept = Json::array();
    bool changed = false;
    for (const Json& record : pushed) {
        if (!record.is_object() || idOf(record).empty()) continue;
        // Only a record that differs can count as a change, so the same push sent twice leaves the
        // floor's stamp alone.
        auto here = std::ranges::find_if(kept, [&](const Json& k) { return idOf(k) == idOf(record); });
        if (here == kept.end()) {
            kept.push_back(record);
            changed = true;
        } else if (*here != record && wins(*here, record)) {
            *here = record;
            changed = true;
        }
    }
    return changed;
}

}  // namespace

bool mergeFloor(Json& floor, const Json& pushed, std::int64_t nowMs) {
    if (!floor.is_object()) floor = Json::object();
    bool changed = false;
    if (const auto tables = pushed.find("tables"); tables != pushed.end() && tables->is_array())
        changed = mergeList(floor["tables"], *tables, [](const Json&, const Json&) { return true; }) || changed;
    // The merge stands left of `|| changed`, so it still runs when the tables have already
    // changed.
    if (const auto sessions = pushed.find("sessions"); sessions != pushed.end() && sessions->is_array())
        changed = mergeList(floor["sessions"], *sessions, [](const Json& kept, const Json& incoming) {
                      return stamp(incoming, "updatedAtMs") > stamp(kept, "updatedAtMs");
                  }) || changed;
    if (const auto waiter = pushed.find("waiter_can_bill"); waiter != pushed.end() && waiter->is_boolean()) {
        // The null default equals neither switch value, so a first pushed `false` counts as a
        // change.
        if (floor.value("waiter_can_bill", Json()) != *waiter) {
            floor["waiter_can_bill"] = *waiter;
            changed = true;
        }
    }
    // Strictly rising, or a pull would miss the change: after 500, a merge at 400 gives 501.
    if (changed) floor["updated_at_ms"] = std::max(nowMs, stamp(floor, "updated_at_ms") + 1);
    return changed;
}

Json floorChangedAfter(const Json& floor, std::int64_t sinceMs) {
    if (!floor.is_object() || stamp(floor, "updated_at_ms") <= sinceMs) return Json::object();
    return floor;
}

}  // namespace morvane::demo
