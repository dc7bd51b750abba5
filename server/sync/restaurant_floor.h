// The restaurant floor of a shop, merged from every counter's pushes table by table and session
// by session, each session dated by the server's clock when it last changed here, so that a
// counter's floor pull gets only the sessions changed since the floor it merged last.
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace morvane::server {

// Merges a pushed "restaurant" section, whole or only what changed, into `floor`: tables by id
// (the pushed one replaces), sessions by id (the later "updatedAtMs" wins, the kept one on a tie),
// the waiters' switch as pushed. When anything changed, "updated_at_ms" becomes `nowMs` (never
// going back) and so does the stamp of each session that changed; returns whether anything did.
bool mergeFloor(nlohmann::ordered_json& floor, const nlohmann::ordered_json& pushed, std::int64_t nowMs);

// The floor for a counter that merged it last as of `sinceMs`: every table, the waiters' switch
// and the sessions changed after it, when anything changed since; else an empty object.
nlohmann::ordered_json floorChangedAfter(const nlohmann::ordered_json& floor, std::int64_t sinceMs);

}  // namespace morvane::server
