// A set of QR order ids kept in the settings box as text: the ids in ascending order joined by
// ",", only the highest kept, so the set stays small whatever the shop's history.
#pragma once

#include <QSet>

#include <cstdint>
#include <optional>

#include "stowbox/binary/value.h"
#include "stowbox/box/box.h"

namespace morvane {

// Ids above 0 as stored; empty for a value that is no text or cannot be read.
QSet<std::int64_t> readOrderIds(const std::optional<stowbox::Box<stowbox::Value>>& settings, const char* key);
// The `limit` highest of `ids`; a box that refuses the write is only logged.
void storeOrderIds(std::optional<stowbox::Box<stowbox::Value>> settings, const char* key,
                   const QSet<std::int64_t>& ids, int limit);

}  // namespace morvane
