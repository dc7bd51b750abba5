// Where a kitchen ticket, or the part of it for one printer, stands in printing.
#pragma once

namespace morvane {

// In this order; `pending` is the default. A void ticket is `cancelled` and has no printer jobs.
enum class KotPrintStatus { pending, printed, failed, cancelled };

}  // namespace morvane
