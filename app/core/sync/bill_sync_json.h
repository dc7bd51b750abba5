// Bills as they travel between the counters of a shop: the push list of changed bills with their
// lines and tombstones, and the reader that turns a bill object of a pull or a push conflict back
// into a stored bill.
#pragma once

#include <qcoro/qcorotask.h>

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "core/sync/sync_json.h"
#include "features/order/data/bill_model.h"

namespace morvane {

class SyncMeta;

// Every stored bill stamped after `sinceMs` (all of them when it is below 1), in the box's key
// order, then a tombstone {"id", "is_deleted", "updated_at_ms"} for every bill deleted after it
// that the box does not hold again. With `images`, each line's picture goes as "image_b64" and
// "image_ext" when its file encodes. The bills stamped after it are found by a walk of every
// bill's stamp, or, given `changed`, among those ids (with the bills never stamped that were
// made after it): the bills the sync queue holds open, once one walk since the start found those
// a stop left without their queue record. Bills never stamped that were made after `untilMs` (a
// push's cut, which leaves them to the next push) are not read.
QCoro::Task<SyncJson> billsPayload(std::int64_t sinceMs, bool images, const SyncMeta& meta,
                                   std::optional<std::vector<QString>> changed = std::nullopt,
                                   std::int64_t untilMs = std::numeric_limits<std::int64_t>::max());

// One bill as a push sends it, with its lines but none of their pictures, and 0 for the server's
// document version: the form in which a bill is kept outside the box, which `billFromJson` reads.
SyncJson billJson(const BillModel& bill, std::int64_t stampMs);

// The bill the object describes, built from the object alone, except that a line without a
// picture of its own keeps the stored line's picture at the same position while that file is
// still here. A picture the object carries is written into the bill line picture folder; a path
// from the object is kept only when it names a picture file inside the picture folders of this
// device. Throws SyncTypeError for a value of the wrong kind; no bill is built then.
BillModel billFromJson(const SyncJson& object, const BillModel* local);

}  // namespace morvane
