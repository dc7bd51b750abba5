// Merging pulled bills into the bill box: last writer wins by change stamp, deletions remove the
// bill and are remembered, and the server's document version is kept for the next push.
#pragma once

#include "core/sync/sync_json.h"

namespace morvane {

class SyncMeta;

// `list` is the pull's "bills". A bill older than the local stamp (a bill never stamped counts
// its creation time) is skipped; an equal stamp takes the server copy. A deletion removes the
// bill at once and marks it deleted with its stamp. One bad bill is dropped alone and logged.
// Box write errors reach the caller.
void applyPulledBills(const SyncJson& list, SyncMeta& meta);

}  // namespace morvane
