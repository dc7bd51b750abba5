// New ids for stored records: random version-4 UUIDs in their usual text form.
#pragma once

#include <QString>

namespace morvane {

// 36 characters, lower-case hex in groups of 8-4-4-4-12, no braces: the text QUuid::createUuid
// gives with QUuid::WithoutBraces, and as unique. The 122 random bits come from a generator of
// the calling thread, seeded once from the system's entropy; QUuid asks the system's source for
// every id, which on some virtual machines costs more than the rest of a sale line's posting.
QString newRecordId();

}  // namespace morvane
