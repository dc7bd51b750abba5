// Where a table's sitting stands: open while guests order, billed once the bill is saved, closed
// when the table is free again, cancelled when it was dropped.
#pragma once

namespace morvane {

enum class TableSessionStatus { open, billed, closed, cancelled };

}  // namespace morvane
