// The words a counter shows when the server kept another device's copy of a record this counter
// had changed: which record, and which of its values was not kept.
#pragma once

#include <QString>

#include "core/sync/sync_json.h"

namespace morvane {

// How much of a record's name, as the server sends it, a line about the record shows.
inline constexpr qsizetype kShownNameChars = 60;

// "Tea: your price 12.0 was not kept. Another device saved 11.0." for the first value in which
// `mine` (what this counter sent, none when it is not known) and `theirs` (the copy kept) differ;
// a deletion on either side is said as one. Where the server keeps its own figures (a product's
// stock, a bill's number, stamps and versions) no difference counts. The name, the value's name
// and each value are cut to what a line can show.
QString lostEditText(const QString& name, const SyncJson* mine, const SyncJson& theirs);

}  // namespace morvane
