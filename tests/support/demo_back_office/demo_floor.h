// The restaurant floor as the demo server keeps it for a shop: every counter's pushed floor merged
// in record by record, dated by the server's clock when it last changed.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

namespace morvane::demo {

// Merges a pushed "restaurant" section into `floor`: tables by id (the pushed one replaces),
// sessions by id (the later "updatedAtMs" wins, the kept one on a tie), the waiters' switch as
// pushed. When anything changed, "updated_at_ms" becomes `nowMs` (never going back); whether it did.
bool mergeFloor(nlohmann::ordered_json& floor, const nlohmann::ordered_json& pushed, std::int64_t nowMs);

// The floor for a counter whose own floor is dated `sinceMs`: all of it when it changed later,
// else an empty object.
nlohmann::ordered_json floorChangedAfter(const nlohmann::ordered_json& floor, std::int64_t sinceMs);

}  // namespace morvane::demo
