// The push objects of the catalogue: every product changed here after `since`, with its photo encoded
// for the upload that follows an accepted push.
#pragma once

#include <qcoro/qcorotask.h>

#include <cstdint>

#include "core/sync/sync_json.h"

namespace morvane {

class SyncMeta;

// Products in the box's key order. A product never stamped is stamped with `cut`, not queued:
// it goes with this push and counts as pushed once the push succeeds (stamping it "now" would
// put it after the cut, where the push leaves it out, again and again). The photo is carried as
// "image_b64" and "image_ext" when its file encodes; the push takes both out of the body again.
QCoro::Task<SyncJson> productsPayload(std::int64_t since, std::int64_t cut, SyncMeta& meta);

}  // namespace morvane
