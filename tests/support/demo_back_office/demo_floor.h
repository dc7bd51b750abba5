// The restaurant floor as the demo server keeps it for a shop: every counter's pushed floor merged
// in record by record, each session dated by the server's clock when it last changed here, so a
// counter's pull gets only the sessions changed since the floor it merged last.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace morvane::demo {

// Merges a pushed "restaurant" section, whole or only what changed, into `floor`: tables by id
// (the pushed one replaces), sessions by id (the later "updatedAtMs" wins, the kept one on a
// tie), the waiters' switch as pushed. When anything changed, "updated_at_ms" becomes `nowMs`
// (never going back) and so does the stamp of each session that changed; whether it did.
bool mergeFloor(nlohmann::ordered_json& floor, const nlohmann::ordered_json& pushed, std::int64_t nowMs);

// The floor for a counter that merged it last as of `sinceMs` (the "updated_at_ms" it was sent):
// every table, the waiters' switch and the sessions changed after it, when anything changed
// since; else an empty object. Sessions kept before stamps were kept count as changed at 0.
nlohmann::ordered_json floorChangedAfter(const nlohmann::ordered_json& floor, std::int64_t sinceMs);

}  // namespace morvane::demo
