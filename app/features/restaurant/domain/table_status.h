// Where a dining table stands on the floor.
#pragma once

namespace morvane {

// In this order; `available` is the default and what an unknown stored name reads as.
enum class TableStatus { available, occupied, runningOrder, reserved, cleaning };

}  // namespace morvane
